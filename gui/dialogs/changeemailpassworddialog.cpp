/*
 * Takes the current password and the new one twice, and sends the change to the server. Each edit
 * refreshes the accept button, which depends on validate(); apply() then compares the two new
 * entries and starts the request. The dialog stays busy until a callback closes it, on success and
 * on failure alike.
 */
#include "gui/dialogs/changeemailpassworddialog.h"

#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "tl/core/error.h"

namespace cvd::gui {

ChangeEmailPasswordDialog::ChangeEmailPasswordDialog()
    : Dialog(tr("Change Account Password"), QStringLiteral("dlg_emailpassword"), tr("Save"), tr("Close"),
             makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_current(makeDialogInput(this, tr("Password"), true))
    , m_new(makeDialogInput(this, tr("New Password"), true))
    , m_confirmation(makeDialogInput(this, tr("Confirm New Password"), true))
{
    // A shortest length of 8 gives ^\S{8,}$, eight or more characters with no white space. A
    // length of zero or less counts as 1. The setting is read once, when the dialog is made.
    const QString pattern =
        QStringLiteral("^\\S{%1,}$").arg(qMax(1, config::serverConfig().minPasswordLength));
    for (LineInput* input : {m_current, m_new, m_confirmation}) {
        input->setValidationPattern(pattern, tr("Must be a valid password"));
        connect(input, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    }
    setFocusProxy(m_current);
}

// The confirmation is not looked at here; apply() reports a mismatch.
bool ChangeEmailPasswordDialog::validate()
{
    // An empty field passes the pattern check of its input; a password is never empty here.
    return !m_current->text().isEmpty() && !m_new->text().isEmpty() && m_current->isValid() &&
           m_new->isValid();
}

bool ChangeEmailPasswordDialog::apply()
{
    // A mismatch marks the confirmation field and sends nothing, so the user can correct it in
    // place.
    if (m_new->text() != m_confirmation->text()) {
        m_confirmation->setError(true, QString());
        return false;
    }
    setBusy(true);
    m_api.changeEmailPassword(
        m_current->text(), m_new->text(), [this] { finish(); },
        [this](const Error& error) {
            log(nullptr, LogLevel::Error, 0, "TLPChangeEmailPassword", error.toString());
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
            finish();
        });
    // False because the request is still running: the callbacks call finish() once the answer is
    // there.
    return false;
}

int ChangeEmailPasswordDialog::contentHeight() const
{
    // Uses size hints, not current heights, so the sum does not depend on an earlier layout.
    return m_current->sizeHint().height() + m_new->sizeHint().height() + m_confirmation->sizeHint().height() +
           2 * px(16);
}

void ChangeEmailPasswordDialog::layoutContent()
{
    const int w = contentWidth();
    int y = 0;
    for (LineInput* input : {m_current, m_new, m_confirmation}) {
        input->setGeometry(0, y, w, input->sizeHint().height());
        y = input->geometry().bottom() + px(16);
    }
}

} // namespace cvd::gui
