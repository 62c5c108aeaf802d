#pragma once

#include "base/manager/notificationssettingscontroller.h"
#include "rpc/rpcsender.h"

#include <QPointer>

namespace cvd::base {

class Context;

// The user's notification settings inside one organization, changed through the requests the
// API wrapper makes in that organization (sent here until the wrapper exists). Without its
// context it sends nothing.
class UserNotificationsController : public NotificationsSettingsController, public rpc::RpcSender
{
public:
    explicit UserNotificationsController(Context* context);

    void updateState(qint8 kind, const NotifySettingState& state) override;
    void reset() override;

private:
    QPointer<Context> m_context;
};

} // namespace cvd::base
