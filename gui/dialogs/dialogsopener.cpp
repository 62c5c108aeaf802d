/*
 * Creates each dialog on request and hands it to the main window or the facade, after checking for
 * what that dialog needs, such as a service, a persistent account or an active context. When a
 * check fails the call returns quietly, so callers get no sign that nothing was shown. Dialogs
 * already open are kept in each case.
 */
#include "gui/dialogs/dialogsopener.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/account.h"
#include "base/manager/accountmanager.h"
#include "base/manager/accountnotificationscontroller.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "base/manager/usernotificationscontroller.h"
#include "gui/dialogs/connectionstatedialog.h"
#include "gui/dialogs/languagedialog.h"
#include "gui/dialogs/notificationssettingsdialog.h"
#include "gui/dialogs/passcodedialog.h"
#include "gui/dialogs/userstatusprivacydialog.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void DialogsOpener::showConnectionStateDialog(NetworkService* service)
{
    // The window is checked before the dialog is built, because the dialog is created without a
    // parent and would otherwise have nobody to take it. Clicks outside are ignored here, unlike
    // for the other dialogs.
    if (MainWindow* main = m_facade->window(); main != nullptr && service != nullptr) {
        main->showDialog(new ConnectionStateDialog(service), OutsideClick::Ignored, OtherDialogs::Kept);
    }
}

void DialogsOpener::showPasscodeDialog()
{
    if (MainWindow* main = m_facade->window(); main != nullptr && m_facade->application() != nullptr) {
        main->showDialog(new PasscodeDialog(m_facade->application()), OutsideClick::Closes,
                         OtherDialogs::Kept);
    }
}

void DialogsOpener::showLanguageDialog()
{
    m_facade->showDialog(new LanguageDialog(), OutsideClick::Closes, OtherDialogs::Kept);
}

void DialogsOpener::showNotificationsSettingsDialog(bool accountWide)
{
    if (m_facade->window() == nullptr) {
        return;
    }
    if (accountWide) {
        base::AccountManager* accounts = base::AccountManager::instance();
        base::Account* account = accounts != nullptr ? accounts->account() : nullptr;
        // Tested before asPersistent() is used below: the account-wide settings are read from a
        // persistent account only.
        if (account == nullptr || !account->isPersistent()) {
            return;
        }
        // The dialog takes over the controller but only points to the settings; it subscribes to
        // them to learn when they go away.
        auto* dialog =
            new NotificationsSettingsDialog(account->asPersistent()->notifySettings(),
                                            std::make_unique<base::AccountNotificationsController>());
        // Named apart from the community's, whose boxes are the same.
        dialog->setTitle(NotificationsSettingsDialog::tr("Account Notifications"));
        m_facade->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
        return;
    }
    // Settings and controller come from the same context, so what the boxes show and what a click
    // changes belong together.
    if (base::Context* context = base::activeContext()) {
        auto* dialog =
            new NotificationsSettingsDialog(&context->model()->notificationsSettings(),
                                            std::make_unique<base::UserNotificationsController>(context));
        dialog->setTitle(NotificationsSettingsDialog::tr("Community Notifications"));
        m_facade->showDialog(dialog, OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void DialogsOpener::showUserStatusPrivacyDialog()
{
    if (m_facade->window() != nullptr && base::activeContext() != nullptr) {
        m_facade->showDialog(new UserStatusPrivacyDialog(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

} // namespace cvd::gui
