#include "app/appnotificationshost.h"

#include "base/manager/accountmanager.h"
#include "base/manager/persistentaccount.h"
#include "platform/notifications/notificationentry.h"

namespace cvd {

QList<base::NotifySettingState>
AppNotificationsHost::notifyStates(const platform::NotificationMessage& message)
{
    QList<base::NotifySettingState> states;
    const base::AccountManager* accounts = base::AccountManager::instance();
    base::Account* account = accounts != nullptr ? accounts->account() : nullptr;
    if (account != nullptr && account->isPersistent()) {
        const base::NotificationsSettings* settings =
            static_cast<base::PersistentAccount*>(account)->notifySettings();
        states << settings->general() << settings->settingsFor(qint8(message.peerId.kind));
    }
    return states;
}

} // namespace cvd
