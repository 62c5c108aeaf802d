/*
 * Changes account-wide notification settings by sending one request per call and treating the
 * server's answer as fire and forget. A kind number selects the constructor that names the peer
 * class, the new state is put into it, and the request goes out with a callback that only logs
 * failures.
 */
#include "base/manager/accountnotificationscontroller.h"

#include "core/applog.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/tl.h"

namespace cvd::base {

namespace {

QSharedPointer<rpc::RpcAbstractCallback> loggingCallback(const char* name)
{
    // Success is ignored. The error handler keeps the bare name pointer until the answer arrives,
    // so pass a string literal or other text that outlives the request.
    return rpc::RpcCallbackEx<tl::CVLVoid>::create(
        [](const tl::CVLVoid&) {},
        [name](const Error& error) {
            AppLog::instance()->write(nullptr, LogLevel::Error, false, 0, name, error.toString());
        });
}

tl::Ptr<tl::TLAccountNotifySettings> accountSettingsOf(qint8 kind)
{
    switch (kind) {
    case 0:
        return tl::Ptr<tl::TL_accountNotifySettingsUsers>::create();
    case 1:
        return tl::Ptr<tl::TL_accountNotifySettingsChats>::create();
    case 2:
        return tl::Ptr<tl::TL_accountNotifySettingsChannels>::create();
    case 3:
        return tl::Ptr<tl::TL_accountNotifySettingsEmails>::create();
    // Null tells updateState() that the kind has no constructor; it then logs and sends nothing.
    default:
        return nullptr;
    }
}

} // namespace

void AccountNotificationsController::updateState(qint8 kind, const NotifySettingState& state)
{
    const tl::Ptr<tl::TLAccountNotifySettings> settings = accountSettingsOf(kind);
    if (!settings) {
        AppLog::instance()->write(nullptr, LogLevel::Error, false, 0,
                                  "AccountNotificationsController::updateState() unknown peer type");
        return;
    }
    // The four constructors differ only by type here, so the shared base field takes the state
    // whatever the kind.
    settings->state = state.toTL();
    const auto request = tl::Ptr<tl::account::TLPUpdateAccountNotifySettings>::create();
    request->settings = settings;
    send(request, loggingCallback("TLPUpdateAccountNotifySettings"), {}, 0, nullptr);
}

void AccountNotificationsController::reset()
{
    send(tl::Ptr<tl::account::TLPResetAccountNotifySettings>::create(),
         loggingCallback("TLPResetAccountNotifySettings"), {}, 0, nullptr);
}

} // namespace cvd::base
