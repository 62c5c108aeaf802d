/*
 * Asks for a name and registers the user in the organization passed to the constructor. apply()
 * sends the request, and its callback leads either to onRegistered(), which enters the
 * organization and closes the dialog, or to onRegisterError(), which shows a message and leaves
 * the dialog open for another try.
 */
#include "gui/creation/registerinorganizationdialog.h"

#include "base/manager/cvappmanager.h"
#include "base/objects/peerid.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Gap = 16;
constexpr int NameFontSize = 15;

} // namespace

RegisterInOrganizationDialog::RegisterInOrganizationDialog(int organizationId, const QString& name)
    : Dialog(tr("Registration"), tr("Join"), tr("Cancel"), makeDialogStyle(guiStyle(), 320, 360, 30, 30))
    , m_organizationId(organizationId)
    , m_name(new Label(this, QStringLiteral("\"%1\"").arg(name), StyleFont(px(NameFontSize), 0, 0)))
    , m_firstName(makeDialogInput(this, tr("Name"), false, -1))
    , m_lastName(makeDialogInput(this, tr("Last Name"), false, -1))
{
    for (LineInput* input : {m_firstName, m_lastName}) {
        connect(input, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    }
    setFocusProxy(m_firstName);
}

bool RegisterInOrganizationDialog::validate()
{
    // An empty last name is accepted and goes to registerUser() as it is.
    return !m_firstName->text().isEmpty();
}

bool RegisterInOrganizationDialog::apply()
{
    // Both outcome handlers clear the busy state; a new way out of the callback has to clear it
    // too, or the dialog stays busy.
    setBusy(true);
    m_api.registerUser(m_organizationId, m_firstName->text(), m_lastName->text(), [this](bool registered) {
        if (registered) {
            onRegistered();
        } else {
            onRegisterError();
        }
    });
    // The outcome belongs to the callback, so false is returned here and onRegistered() calls
    // finish() itself.
    return false;
}

void RegisterInOrganizationDialog::onRegistered()
{
    setBusy(false);
    // Without a manager the organization is not entered, but the dialog still closes.
    if (base::CVAppManager* manager = base::CVAppManager::instance()) {
        manager->activateContext(m_organizationId, base::PeerId(), false);
    }
    finish();
}

void RegisterInOrganizationDialog::onRegisterError()
{
    setBusy(false);
    UiFacade::instance()->showErrorMessage(tr("Failed to register user."), QString());
}

int RegisterInOrganizationDialog::contentHeight() const
{
    // Three stacked items have two gaps between them; this sum has to match the positions set in
    // layoutContent().
    return m_name->sizeHint().height() + m_firstName->sizeHint().height() + m_lastName->sizeHint().height() +
           2 * px(Gap);
}

void RegisterInOrganizationDialog::layoutContent()
{
    const int w = contentWidth();
    const QSize label = m_name->sizeHint();
    // The name is centred and cut to the content width: with w = 260 a label of 100 starts at 80,
    // while one of 300 starts at 0 and gets 260.
    m_name->setGeometry((w - qMin(label.width(), w)) / 2, 0, qMin(label.width(), w), label.height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap.
    m_firstName->setGeometry(0, m_name->geometry().bottom() + 1 + px(Gap), w,
                             m_firstName->sizeHint().height());
    m_lastName->setGeometry(0, m_firstName->geometry().bottom() + 1 + px(Gap), w,
                            m_lastName->sizeHint().height());
}

} // namespace cvd::gui
