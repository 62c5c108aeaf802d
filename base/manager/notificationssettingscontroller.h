#pragma once

#include "base/objects/notifysettingstate.h"

namespace cvd::base {

// Asks the server to change the notification settings of one level; the stored settings follow
// when the server's update arrives.
class NotificationsSettingsController
{
public:
    virtual ~NotificationsSettingsController() = default;

    virtual void updateState(qint8 kind, const NotifySettingState& state) = 0;
    virtual void reset() = 0;

protected:
    NotificationsSettingsController() = default;
    NotificationsSettingsController(const NotificationsSettingsController&) = default;
    NotificationsSettingsController& operator=(const NotificationsSettingsController&) = default;
};

} // namespace cvd::base
