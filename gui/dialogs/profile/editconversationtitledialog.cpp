#include "gui/dialogs/profile/editconversationtitledialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvpeerdata.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/dialogs/profile/requestoutcome.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"

namespace cvd::gui {

EditConversationTitleDialog::EditConversationTitleDialog(base::CVPeerData* conversation)
    : ContextDialog(tr("Converstation Title"), tr("Save"), tr("Cancel"),
                    makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_conversation(conversation)
    , m_input(makeDialogInput(this, tr("Title"), false, config::serverConfig().maxChatTitleLength))
{
    connect(m_input, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    setFocusProxy(m_input);
}

void EditConversationTitleDialog::onShown()
{
    m_input->setText(m_conversation->displayName());
}

bool EditConversationTitleDialog::validate()
{
    return !m_input->text().isEmpty();
}

bool EditConversationTitleDialog::apply()
{
    const QString title = m_input->text();
    if (title == m_conversation->displayName() || context() == nullptr) {
        return true;
    }
    setBusy(true);
    context()->apiWrapper()->editConversationTitle(m_conversation, title, requestOutcome(this));
    return false;
}

int EditConversationTitleDialog::contentHeight() const
{
    return m_input->sizeHint().height();
}

void EditConversationTitleDialog::layoutContent()
{
    m_input->setGeometry(0, 0, contentWidth(), m_input->sizeHint().height());
}

} // namespace cvd::gui
