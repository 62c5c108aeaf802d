/*
 * Collects a password and passes it to m_onPassword, without checking it against the server. The
 * hint and the recovery link appear according to the account settings, and the same two conditions
 * decide the height the dialog asks for. Recovery is a separate way out: once the server accepts
 * the request, the code dialog replaces this one and the password callback is not called.
 */
#include "gui/dialogs/twostep/twoauthpassworddialog.h"

#include "gui/dialogs/dialoginput.h"
#include "gui/dialogs/twostep/twoauthrecoverpassworddialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/label.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

namespace cvd::gui {

TwoAuthPasswordDialog::TwoAuthPasswordDialog(const base::AccountPasswordSettings& settings,
                                             std::function<void(const QString&)> onPassword)
    : Dialog(tr("Enter Your Password"), QStringLiteral("dlg_account_password"), tr("OK"), tr("Close"),
             makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_onPassword(std::move(onPassword))
    , m_settings(settings)
    , m_password(makeDialogInput(this, QStringLiteral("Password"), true))
    , m_hint(new Label(this, QString(), StyleFont(px(13), 0, 0)))
    , m_recovery(new TextButton(this, tr("Forgot password"), TextButton::Link,
                                guiStyle().color(ColorSlot::Accent),
                                guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0)))
{
    setFocusProxy(m_password);
    // The prefix is added just when there is a hint, so an account without one gets no bare "Hint:
    // " line.
    if (!m_settings.hint().isEmpty()) {
        m_hint->setText(tr("Hint: ") + m_settings.hint());
    }
    m_hint->setVisible(!m_settings.hint().isEmpty());
    m_recovery->setVisible(m_settings.emailConfirmed());
    m_recovery->setCursor(Qt::PointingHandCursor);
    connect(m_password, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    connect(m_recovery, &AbstractButton::clicked, this, &TwoAuthPasswordDialog::requestRecovery);
}

bool TwoAuthPasswordDialog::validate()
{
    // Blocks just the empty password; spaces count as input, as the text is not trimmed.
    return !m_password->text().isEmpty();
}

bool TwoAuthPasswordDialog::apply()
{
    // The callback runs while this dialog still exists, and an empty std::function is skipped
    // because calling it would throw.
    if (m_onPassword) {
        m_onPassword(m_password->text());
    }
    return true;
}

void TwoAuthPasswordDialog::requestRecovery()
{
    setBusy(true);
    m_api.requestTwoAuthPasswordRecovery(
        [this] {
            // The code dialog opens after the server has confirmed the request, not on the click.
            // On an error this dialog leaves the busy state and the password can still be entered.
            UiFacade::instance()->showDialog(new TwoAuthRecoverPasswordDialog(), OutsideClick::Closes,
                                             OtherDialogs::Kept);
            finish();
        },
        [this](const Error&) {
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
            setBusy(false);
        });
}

int TwoAuthPasswordDialog::minimumContentHeight(int, int) const
{
    int height = m_password->sizeHint().height();
    // Tests the settings rather than the widgets' visibility; the constructor derives both from
    // the same values, so change them together. With a hint and a confirmed address, two gaps of
    // px(16) are added; with neither, the input's height is the whole result.
    if (!m_settings.hint().isEmpty()) {
        height += m_hint->sizeHint().height() + px(16);
    }
    if (m_settings.emailConfirmed()) {
        height += m_recovery->sizeHint().height() + px(16);
    }
    return height;
}

void TwoAuthPasswordDialog::layoutContent()
{
    m_password->setGeometry(0, 0, contentWidth(), m_password->sizeHint().height());
    int y = m_password->geometry().bottom() + px(16);
    // y advances for shown widgets alone, so without a hint the recovery link moves up into its
    // place. isHidden() reflects the widget's own setting, which makes this work before the dialog
    // is on screen.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_hint, m_recovery}) {
        if (!widget->isHidden()) {
            widget->adjustSize();
            widget->move(0, y);
            y = widget->geometry().bottom() + px(16);
        }
    }
}

} // namespace cvd::gui
