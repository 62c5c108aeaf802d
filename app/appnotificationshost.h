#pragma once

#include "platform/notifications/notificationshost.h"

namespace cvd {

// The program as the desktop notifications see it. The mute states are the current account's and
// those the message's organization keeps in its context. The user looks at a chat when the active
// main window shows it on the main screen in the active context. The new-message sound is the
// player's.
class AppNotificationsHost : public platform::NotificationsHost
{
public:
    QList<base::NotifySettingState> notifyStates(const platform::NotificationMessage& message) override;
    bool isLookingAt(const platform::NotificationMessage& message) override;
    void playNewMessageSound() override;
    // The tray badge fades in.
    void startTrayAttention() override;
    bool isLocked() const override;
    void raiseLockScreen() override;
};

} // namespace cvd
