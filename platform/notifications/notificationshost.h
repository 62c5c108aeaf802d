#pragma once

#include "base/objects/notifysettingstate.h"

#include <QList>

namespace cvd::platform {

struct NotificationMessage;

// What the notification manager asks of the program around it.
class NotificationsHost
{
public:
    virtual ~NotificationsHost() = default;

    // The states that may mute the message besides the peer's own: the account's general and
    // peer-kind states when there is an account, the organization's general and peer-kind states.
    virtual QList<base::NotifySettingState> notifyStates(const NotificationMessage& message) = 0;
    // The main window is active and shows the message's chat in the active context.
    virtual bool isLookingAt(const NotificationMessage& message) = 0;
    virtual void playNewMessageSound() = 0;
    // The tray icon draws attention.
    virtual void startTrayAttention() = 0;
    // Locked by the passcode: what is shown tells nothing of its content.
    virtual bool isLocked() const = 0;
    // Brings the main window with its lock screen forward.
    virtual void raiseLockScreen() = 0;

protected:
    NotificationsHost() = default;
    NotificationsHost(const NotificationsHost&) = default;
    NotificationsHost& operator=(const NotificationsHost&) = default;
};

} // namespace cvd::platform
