/*
 * Shows three stacked link buttons, each leading to a follow-up that needs the current password.
 * The two change entries go through withPassword(), which runs its action at once with the stored
 * password or asks for one first; the action then opens the next dialog and finishes this one.
 * Turning the protection off skips the stored password, prompts for it and sends the request from
 * here through m_api.
 */
#include "gui/dialogs/twostep/twoauthdialog.h"

#include "gui/dialogs/twostep/recoveryemaildialog.h"
#include "gui/dialogs/twostep/twoauthchangepassworddialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QPointer>

namespace cvd::gui {

namespace {

// Sized at creation because contentHeight() and layoutContent() read the buttons' height()
// directly.
TextButton* menuButton(QWidget* parent, const QString& text)
{
    auto* button = new TextButton(parent, text, TextButton::Link, guiStyle().color(ColorSlot::Accent),
                                  guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0));
    button->setCursor(Qt::PointingHandCursor);
    button->adjustSize();
    return button;
}

} // namespace

TwoAuthDialog::TwoAuthDialog(const base::AccountPasswordSettings& settings, const QString& password)
    : Dialog(tr("Two-Step Verification"), QString(), QString(), tr("Close"),
             makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_password(password)
    , m_changePassword(menuButton(this, tr("Change Password")))
    , m_changeEmail(menuButton(this, tr("Change Recovery E-Mail")))
    , m_turnOff(menuButton(this, tr("Turn Password Off")))
{
    m_turnOff->setColor(guiStyle().color(ColorSlot::DialogError));
    connect(m_changePassword, &AbstractButton::clicked, this, [this] {
        withPassword([this](const QString& current) {
            // The next dialog is opened before finish(), since current may refer to this dialog's
            // own m_password. The completion callback captures nothing, so it does not depend on
            // this menu still existing when the change is done.
            UiFacade::instance()->showDialog(
                new TwoAuthChangePasswordDialog(
                    current,
                    [](const QString&) { UiFacade::instance()->showMessage(tr("Done"), QString()); }),
                OutsideClick::Closes, OtherDialogs::Kept);
            finish();
        });
    });
    // settings is captured by value: the constructor's reference need not live until the click.
    connect(m_changeEmail, &AbstractButton::clicked, this, [this, settings] {
        withPassword([this, settings](const QString& current) {
            UiFacade::instance()->showDialog(new RecoveryEmailDialog(current, settings.obfuscatedEmail()),
                                             OutsideClick::Closes, OtherDialogs::Kept);
            finish();
        });
    });
    // Turning the protection off is confirmed with the password itself, every time.
    connect(m_turnOff, &AbstractButton::clicked, this, [this] {
        // The prompt's answer may arrive after this dialog is destroyed; QPointer then reads null
        // and the typed password is dropped.
        QPointer<TwoAuthDialog> self(this);
        UiFacade::instance()->requestAccountPassword([self](const QString& typed) {
            if (self) {
                self->turnPasswordOff(typed);
            }
        });
    });
}

// A typed password is passed straight to the action and not stored in m_password, so a later call
// would prompt again.
void TwoAuthDialog::withPassword(std::function<void(const QString&)> action)
{
    if (!m_password.isEmpty()) {
        action(m_password);
        return;
    }
    QPointer<TwoAuthDialog> self(this);
    UiFacade::instance()->requestAccountPassword([self, action](const QString& typed) {
        if (self) {
            action(typed);
        }
    });
}

void TwoAuthDialog::turnPasswordOff(const QString& password)
{
    // Success leaves the dialog busy and finishes it; a failure clears the busy state, so the menu
    // stays open for another attempt.
    setBusy(true);
    m_api.updateTwoAuthPassword(
        password, QString(), QString(),
        [this] {
            UiFacade::instance()->showMessage(tr("Two-step verification disabled"), QString());
            finish();
        },
        [this](const Error&) {
            UiFacade::instance()->showErrorMessage(tr("Error happened"), QString());
            setBusy(false);
        });
}

int TwoAuthDialog::contentHeight() const
{
    return m_changePassword->height() + m_changeEmail->height() + m_turnOff->height();
}

void TwoAuthDialog::layoutContent()
{
    // Rows follow each other without a gap, so the last one ends exactly at contentHeight().
    m_changePassword->move(0, 0);
    m_changeEmail->move(0, m_changePassword->height());
    m_turnOff->move(0, m_changePassword->height() + m_changeEmail->height());
}

} // namespace cvd::gui
