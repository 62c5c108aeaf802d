#pragma once

#include "base/manager/notificationssettingscontroller.h"

#include <QPointer>

namespace cvd::base {

class Context;

// The user's notification settings inside one organization, changed through that context's API
// wrapper. Without its context it sends nothing.
class UserNotificationsController : public NotificationsSettingsController
{
public:
    explicit UserNotificationsController(Context* context);

    void updateState(qint8 kind, const NotifySettingState& state) override;
    void reset() override;

private:
    QPointer<Context> m_context;
};

} // namespace cvd::base
