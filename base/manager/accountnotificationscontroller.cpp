#include "base/manager/accountnotificationscontroller.h"

#include "core/applog.h"
#include "core/error.h"
#include "rpc/rpccallbackex.h"
#include "tl/generated/account.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

QSharedPointer<rpc::RpcAbstractCallback> loggingCallback(const char* name)
{
    return rpc::RpcCallbackEx<tl::CVLVoid>::create([](const tl::CVLVoid&) {},
                                                   [name](const Error& error) {
                                                       AppLog::instance()->write(nullptr, 3, false, 0, name,
                                                                                 error.toString());
                                                   });
}

QSharedPointer<tl::TLAccountNotifySettings> accountSettingsOf(qint8 kind)
{
    switch (kind) {
    case 0:
        return QSharedPointer<tl::TL_accountNotifySettingsUsers>::create();
    case 1:
        return QSharedPointer<tl::TL_accountNotifySettingsChats>::create();
    case 2:
        return QSharedPointer<tl::TL_accountNotifySettingsChannels>::create();
    case 3:
        return QSharedPointer<tl::TL_accountNotifySettingsEmails>::create();
    default:
        return nullptr;
    }
}

} // namespace

void AccountNotificationsController::updateState(qint8 kind, const NotifySettingState& state)
{
    const QSharedPointer<tl::TLAccountNotifySettings> settings = accountSettingsOf(kind);
    if (!settings) {
        AppLog::instance()->write(nullptr, 3, false, 0,
                                  "AccountNotificationsController::updateState() unknown peer type");
        return;
    }
    settings->state = state.toTL();
    const auto request = QSharedPointer<tl::account::TLPUpdateAccountNotifySettings>::create();
    request->settings = settings;
    send(request, loggingCallback("TLPUpdateAccountNotifySettings"), {}, 0, nullptr);
}

void AccountNotificationsController::reset()
{
    send(QSharedPointer<tl::account::TLPResetAccountNotifySettings>::create(),
         loggingCallback("TLPResetAccountNotifySettings"), {}, 0, nullptr);
}

} // namespace cvd::base
