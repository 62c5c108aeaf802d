/*
 * Takes a numeric code and sends it to reset the two-step password. validate() and apply() parse
 * the text the same way, and apply() starts the request but returns false, leaving the closing to
 * the success callback. A failure returns the dialog to an editable state with the field marked.
 */
#include "gui/dialogs/twostep/twoauthrecoverpassworddialog.h"

#include "core/applog.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "tl/core/error.h"

namespace cvd::gui {

namespace {

// The code travels as a 32-bit integer: nine digits always fit.
constexpr int MaxCodeDigits = 9;

} // namespace

TwoAuthRecoverPasswordDialog::TwoAuthRecoverPasswordDialog()
    : Dialog(tr("Password Reset"), QStringLiteral("dlg_recover_account_password"), tr("Reset"), QString(),
             makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_code(makeDialogInput(this, tr("Code"), false, MaxCodeDigits, LineInput::Digits))
    , m_explanation(makeExplanationLabel(this, tr("We sent a code to your recovery e-mail.")))
{
    setFocusProxy(m_code);
    connect(m_code, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
}

bool TwoAuthRecoverPasswordDialog::validate()
{
    // toInt() reports failure for an empty field, so no separate check is needed. Leading zeros
    // are accepted and do not count: "000123" parses as 123.
    bool number = false;
    m_code->text().toInt(&number, 10);
    return number;
}

bool TwoAuthRecoverPasswordDialog::apply()
{
    bool number = false;
    const qint32 code = m_code->text().toInt(&number, 10);
    // Parsed again because apply() needs the number itself; unparsable text marks the field and
    // sends nothing.
    if (!number) {
        m_code->setError(true, QString());
        return false;
    }
    setBusy(true);
    m_api.resetTwoAuthPassword(
        code,
        [this] {
            UiFacade::instance()->showMessage(tr("Two-step verification was disabled."), QString());
            finish();
        },
        [this](const Error& error) {
            // The log gets the error's details, while the user sees a general message.
            log(nullptr, LogLevel::Error, 0, "TLPResetPassword", error.toString());
            setBusy(false);
            m_code->setError(true, QString());
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
        });
    // The answer is still pending here, so the dialog must stay open; finish() is called when the
    // reset succeeds.
    return false;
}

int TwoAuthRecoverPasswordDialog::minimumContentHeight(int width, int) const
{
    // The explanation wraps, so its height depends on the width offered. The sum matches
    // layoutContent(): text, a gap of px(8), then the input.
    return m_code->sizeHint().height() + px(8) + m_explanation->heightForWidth(width);
}

void TwoAuthRecoverPasswordDialog::layoutContent()
{
    // The label needs its maximum width before adjustSize(), and its final height before the input
    // below can be placed.
    m_explanation->setMaxWidth(contentWidth());
    m_explanation->adjustSize();
    m_explanation->move(0, 0);
    m_code->setGeometry(0, m_explanation->height() + px(8), contentWidth(), m_code->sizeHint().height());
}

} // namespace cvd::gui
