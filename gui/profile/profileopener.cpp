#include "gui/profile/profileopener.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/manager/accountpasswordsettings.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/cvuser.h"
#include "gui/dialogs/activesessionsdialog.h"
#include "gui/dialogs/changeemailpassworddialog.h"
#include "gui/dialogs/profile/blockedusersdialog.h"
#include "gui/dialogs/profile/contactinfodialog.h"
#include "gui/dialogs/profile/edituserinfodialog.h"
#include "gui/dialogs/profile/editusernamedialog.h"
#include "gui/dialogs/twostep/enabletwostepverificationdialog.h"
#include "gui/dialogs/twostep/twoauthdialog.h"
#include "gui/dialogs/twostep/twoauthpassworddialog.h"
#include "gui/screens/mainscreen.h"
#include "gui/screens/mainwindow.h"
#include "gui/screens/uifacade.h"

namespace cvd::gui {

void ProfileOpener::showPeerInfo(base::CVPeerData* peer, bool reset)
{
    if (!m_facade->enterPeerContext(peer, false, "showPeerInfo()")) {
        return;
    }
    m_facade->showScreen(ScreenId::Main);
    if (MainWindow* main = m_facade->window(); main != nullptr && main->mainScreen() != nullptr) {
        main->mainScreen()->showProfile(peer, reset);
    }
}

void ProfileOpener::showActiveSessions()
{
    if (MainWindow* main = m_facade->window()) {
        main->showDialog(new ActiveSessionsDialog(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void ProfileOpener::showBlockedUsers()
{
    if (MainWindow* main = m_facade->window(); main != nullptr && base::activeContext() != nullptr) {
        main->showDialog(new BlockedUsersDialog(), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void ProfileOpener::showContactInfo(base::CVUser* user)
{
    MainWindow* main = m_facade->window();
    if (main == nullptr || user == nullptr) {
        return;
    }
    int mode = ContactInfoDialog::AddKnownUser;
    if (user->isContact()) {
        mode = ContactInfoDialog::EditContact;
    } else if (!user->phone().isEmpty() || !user->email().isEmpty()) {
        mode = ContactInfoDialog::AddByPhoneOrEmail;
    }
    main->showDialog(new ContactInfoDialog(mode, quint64(user->peerId().id), user->firstName(),
                                           user->lastName(), user->phone(), user->email()),
                     OutsideClick::Closes, OtherDialogs::Kept);
}

void ProfileOpener::showAddContact()
{
    if (MainWindow* main = m_facade->window(); main != nullptr && base::activeContext() != nullptr) {
        main->showDialog(new ContactInfoDialog(ContactInfoDialog::AddByPhoneOrEmail, 0, QString(), QString(),
                                               QString(), QString()),
                         OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void ProfileOpener::editProfile()
{
    base::Context* context = base::activeContext();
    base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr;
    if (MainWindow* main = m_facade->window(); main != nullptr && self != nullptr) {
        main->showDialog(new EditUserInfoDialog(self), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void ProfileOpener::editUsername()
{
    base::Context* context = base::activeContext();
    const base::CVUser* self = context != nullptr ? context->model()->selfUser() : nullptr;
    if (MainWindow* main = m_facade->window(); main != nullptr && self != nullptr) {
        main->showDialog(new EditUsernameDialog(self->alias()), OutsideClick::Closes, OtherDialogs::Kept);
    }
}

void ProfileOpener::requestAccountPassword(std::function<void(const QString&)> onPassword)
{
    base::AccountManager* accounts = base::AccountManager::instance();
    if (accounts == nullptr || m_facade->window() == nullptr) {
        return;
    }
    accounts->getPasswordSettings(
        [this, onPassword](const base::AccountPasswordSettings& settings) {
            m_facade->showDialog(new TwoAuthPasswordDialog(settings, onPassword), OutsideClick::Closes,
                                 OtherDialogs::Kept);
        },
        [this] { m_facade->showErrorHappened(); });
}

void ProfileOpener::showTwoStepVerification()
{
    base::AccountManager* accounts = base::AccountManager::instance();
    if (accounts == nullptr || m_facade->window() == nullptr) {
        return;
    }
    accounts->getPasswordSettings(
        [this](const base::AccountPasswordSettings& settings) {
            if (!settings.emailConfirmed()) {
                m_facade->showDialog(new TwoAuthDialog(settings, QString()), OutsideClick::Closes,
                                     OtherDialogs::Kept);
                return;
            }
            requestAccountPassword([this, settings](const QString& password) {
                base::AccountManager* manager = base::AccountManager::instance();
                if (manager == nullptr) {
                    return;
                }
                manager->verifyPassword(
                    password,
                    [this, settings, password] {
                        m_facade->showDialog(new TwoAuthDialog(settings, password), OutsideClick::Closes,
                                             OtherDialogs::Kept);
                    },
                    [this] { m_facade->showMessage(UiFacade::tr("Incorrect Password"), QString()); });
            });
        },
        [this] {
            m_facade->showDialog(new EnableTwoStepVerificationDialog(), OutsideClick::Closes,
                                 OtherDialogs::Kept);
        });
}

void ProfileOpener::showChangeAccountPassword()
{
    m_facade->showDialog(new ChangeEmailPasswordDialog(), OutsideClick::Closes, OtherDialogs::Kept);
}

} // namespace cvd::gui
