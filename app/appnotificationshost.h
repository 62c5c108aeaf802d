#pragma once

#include "platform/notifications/notificationshost.h"

namespace cvd {

// The program as the desktop notifications see it. The mute states are the current account's and
// those the message's organization keeps in its context. This build has no chat screen, so the
// user is never looking at a chat, and no tray icon: the tray's attention does nothing yet. The
// new-message sound is the player's.
class AppNotificationsHost : public platform::NotificationsHost
{
public:
    QList<base::NotifySettingState> notifyStates(const platform::NotificationMessage& message) override;
    bool isLookingAt(const platform::NotificationMessage&) override { return false; }
    void playNewMessageSound() override;
    // The tray badge fades in.
    void startTrayAttention() override;
    bool isLocked() const override;
    void raiseLockScreen() override;
};

} // namespace cvd
