#pragma once

namespace cvd::base {

// Told of every change of the notification settings it was added to; whoever holds it adds and
// removes it.
class NotificationsSettingsSubscriber
{
public:
    virtual ~NotificationsSettingsSubscriber() = default;
    virtual void onNotificationsSettingsChanged() = 0;
    // The settings are being destroyed; a subscriber that outlives them forgets them.
    virtual void onNotificationsSettingsDestroyed() {}

protected:
    NotificationsSettingsSubscriber() = default;
    NotificationsSettingsSubscriber(const NotificationsSettingsSubscriber&) = default;
    NotificationsSettingsSubscriber& operator=(const NotificationsSettingsSubscriber&) = default;
};

} // namespace cvd::base
