/*
 * Supplies the desktop notifications with the program's state and carries out their sound, tray
 * and window requests. Mute settings are gathered from the account and from the message's
 * organization and handed over unmerged; the other calls rest on the window facade, the active
 * context and the player. The object keeps no state, so an answer reflects the moment of the call.
 */
#include "app/appnotificationshost.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/accountmanager.h"
#include "base/manager/cvappmanager.h"
#include "base/manager/persistentaccount.h"
#include "gui/screens/uifacade.h"
#include "mmedia/player.h"
#include "platform/notifications/notificationentry.h"

namespace cvd {

namespace {

// Adds the general setting first, then the one for the peer's kind; the chat's own mute time is
// not here but in the message entry.
void appendStates(QList<base::NotifySettingState>& states, const base::NotificationsSettings& settings,
                  const base::PeerId& peer)
{
    states << settings.general() << settings.settingsFor(qint8(peer.kind));
}

} // namespace

QList<base::NotifySettingState>
AppNotificationsHost::notifyStates(const platform::NotificationMessage& message)
{
    QList<base::NotifySettingState> states;
    const base::AccountManager* accounts = base::AccountManager::instance();
    base::Account* account = accounts != nullptr ? accounts->account() : nullptr;
    // The test justifies the static_cast below; for another kind of account no account settings
    // are added.
    if (account != nullptr && account->isPersistent()) {
        appendStates(states, *static_cast<base::PersistentAccount*>(account)->notifySettings(),
                     message.peerId);
    }
    const base::CVAppManager* manager = base::CVAppManager::instance();
    const base::Context* context =
        manager != nullptr ? manager->findContext(qint32(message.organizationId)) : nullptr;
    if (context != nullptr) {
        appendStates(states, context->model()->notificationsSettings(), message.peerId);
    }
    return states;
}

bool AppNotificationsHost::isLookingAt(const platform::NotificationMessage& message)
{
    const gui::UiFacade* facade = gui::UiFacade::instance();
    if (!facade->isMainWindowActive() || !facade->isHistoryShown()) {
        return false;
    }
    const base::Context* context = base::findContext(qint32(message.organizationId));
    // A peer id counts only together with its organization, so an equal id in an inactive context
    // is no match.
    return context != nullptr && base::isActiveContext(context) && context->currentPeerId() == message.peerId;
}

void AppNotificationsHost::playNewMessageSound()
{
    mmedia::Player::instance()->playSound(mmedia::Player::NewMessage, false);
}

void AppNotificationsHost::startTrayAttention()
{
    gui::UiFacade::instance()->fadeInTrayBadge();
}

bool AppNotificationsHost::isLocked() const
{
    return gui::UiFacade::instance()->isLocked();
}

void AppNotificationsHost::raiseLockScreen()
{
    gui::UiFacade::instance()->activateMainWindow();
}

} // namespace cvd
