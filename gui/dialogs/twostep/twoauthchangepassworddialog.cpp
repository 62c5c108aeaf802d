#include "gui/dialogs/twostep/twoauthchangepassworddialog.h"

#include "gui/dialogs/dialoginput.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

TwoAuthChangePasswordDialog::TwoAuthChangePasswordDialog(const QString& currentPassword,
                                                         std::function<void(const QString&)> onChanged)
    : Dialog(tr("Two-Step Verification Password"), QStringLiteral("dlg_change_account_password"), tr("OK"),
             tr("Close"), makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_currentPassword(currentPassword)
    , m_onChanged(std::move(onChanged))
    , m_password(makeDialogInput(this, tr("Enter password"), true))
    , m_confirmation(makeDialogInput(this, tr("Re-enter password"), true))
    , m_hint(makeDialogInput(this, tr("Enter password hint"), false))
    , m_explanation(makeExplanationLabel(this, tr("This password will be required when you log in on a new "
                                                  "device in addition to the security code.")))
{
    setFocusProxy(m_password);
    for (LineInput* input : {m_password, m_confirmation, m_hint}) {
        connect(input, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    }
}

bool TwoAuthChangePasswordDialog::validate()
{
    return !m_password->text().isEmpty() && !m_confirmation->text().isEmpty();
}

bool TwoAuthChangePasswordDialog::apply()
{
    if (m_password->text() != m_confirmation->text()) {
        m_confirmation->setError(true, QString());
        return false;
    }
    setBusy(true);
    const QString password = m_password->text();
    m_api.updateTwoAuthPassword(
        m_currentPassword, password, m_hint->text(),
        [this, password] {
            if (m_onChanged) {
                m_onChanged(password);
            }
            finish();
        },
        [this](const Error&) {
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
            finish();
        });
    return false;
}

int TwoAuthChangePasswordDialog::minimumContentHeight(int width, int) const
{
    return m_password->sizeHint().height() + m_confirmation->sizeHint().height() +
           m_hint->sizeHint().height() + m_explanation->heightForWidth(width) + 3 * px(8);
}

void TwoAuthChangePasswordDialog::layoutContent()
{
    const int w = contentWidth();
    m_explanation->setMaxWidth(w);
    m_explanation->adjustSize();
    int y = 0;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_password, m_confirmation, m_hint, m_explanation}) {
        if (widget == m_explanation) {
            widget->move(0, y);
        } else {
            widget->setGeometry(0, y, w, widget->sizeHint().height());
        }
        y = widget->geometry().bottom() + 1 + px(8);
    }
}

} // namespace cvd::gui
