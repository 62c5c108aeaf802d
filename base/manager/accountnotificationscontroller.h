#pragma once

#include "base/manager/notificationssettingscontroller.h"
#include "rpc/rpcsender.h"

namespace cvd::base {

// The account-wide notification settings, changed through the account requests.
class AccountNotificationsController : public NotificationsSettingsController, public rpc::RpcSender
{
public:
    void updateState(qint8 kind, const NotifySettingState& state) override;
    void reset() override;
};

} // namespace cvd::base
