#include "gui/dialogs/twostep/recoveryemaildialog.h"

#include "core/applog.h"
#include "core/textpatterns.h"
#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "tl/core/error.h"

#include <QRegularExpressionValidator>

namespace cvd::gui {

RecoveryEmailDialog::RecoveryEmailDialog(const QString& password, const QString& currentEmail)
    : Dialog(tr("Recovery E-Mail"), QStringLiteral("dlg_recovery_email"), tr("Save"), tr("Close"),
             makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_password(password)
    , m_currentEmail(currentEmail)
    , m_email(makeDialogInput(this, currentEmail.isEmpty() ? tr("E-Mail") : tr("New E-Mail"), false))
    , m_explanation(makeExplanationLabel(
          this, tr("%0Please add your valid e-mail. It is the only way to recover a forgotten password.")
                    .replace(QLatin1String("%0"),
                             currentEmail.isEmpty()
                                 ? QString()
                                 : tr("Current e-mail: %0. ").replace(QLatin1String("%0"), currentEmail))))
{
    m_email->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(emailPattern())), this));
    setFocusProxy(m_email);
    connect(m_email, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
}

bool RecoveryEmailDialog::validate()
{
    return !m_email->text().isEmpty() && m_email->hasAcceptableInput();
}

bool RecoveryEmailDialog::apply()
{
    setBusy(true);
    m_api.updateTwoAuthPasswordRecoveryEmail(
        m_email->text(), m_password, [this] { finish(); },
        [this](const Error& error) {
            log(nullptr, LogLevel::Error, 0, "TLPUpdatePasswordRecoveryEmail", error.toString());
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
            finish();
        });
    return false;
}

int RecoveryEmailDialog::minimumContentHeight(int width, int) const
{
    return m_email->sizeHint().height() + px(8) + m_explanation->heightForWidth(width);
}

void RecoveryEmailDialog::layoutContent()
{
    m_email->setGeometry(0, 0, contentWidth(), m_email->sizeHint().height());
    m_explanation->setMaxWidth(contentWidth());
    m_explanation->adjustSize();
    m_explanation->move(0, m_email->height() + px(8));
}

} // namespace cvd::gui
