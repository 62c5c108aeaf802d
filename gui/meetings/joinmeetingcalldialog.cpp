/*
 * Asks for one mandatory name and hands it on through a signal; any other way of closing stops the
 * application.
 */
#include "gui/meetings/joinmeetingcalldialog.h"

#include "base/manager/cvappmanager.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

JoinMeetingCallDialog::JoinMeetingCallDialog(base::Context* context)
    : ContextDialog(context, tr("Join meeting call"), tr("Join"), tr("Quit"),
                    makeDialogStyle(guiStyle(), 300, 0, 30, 30))
    , m_name(new LineInput(this, tr("Your name"), config::serverConfig().maxFirstNameLength,
                           StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0), 0, LineInput::AnyText))
{
    m_name->setMandatory(true);
    setFocusProxy(m_name);
    setFlag(NotDismissable, true);
    // Ties the accept button to the text, so each edit has it updated.
    connect(m_name, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
}

bool JoinMeetingCallDialog::validate()
{
    // An empty name is refused here as well as by the field's own check.
    return !m_name->text().isEmpty() && m_name->isValid();
}

bool JoinMeetingCallDialog::apply()
{
    // The name goes out before the return value lets the dialog close, while the field still holds
    // it.
    emit finished(m_name->text());
    return true;
}

bool JoinMeetingCallDialog::canClose()
{
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        // The stop comes first; the dialog then agrees to close even when no manager exists to
        // stop.
        manager->stop(AppExitReasons::UserQuit);
    }
    return true;
}

int JoinMeetingCallDialog::contentHeight() const
{
    return m_name->sizeHint().height();
}

void JoinMeetingCallDialog::layoutContent()
{
    m_name->setGeometry(0, 0, contentWidth(), m_name->sizeHint().height());
}

} // namespace cvd::gui
