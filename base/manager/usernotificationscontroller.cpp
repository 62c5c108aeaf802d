#include "base/manager/usernotificationscontroller.h"

#include "base/context/context.h"
#include "base/manager/logcategories.h"
#include "core/applog.h"
#include "core/error.h"
#include "rpc/rpccallbackex.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"

namespace cvd::base {

namespace {

constexpr rpc::RpcSendOptions Options{5000, 3};

QSharedPointer<rpc::RpcAbstractCallback> loggingCallback(const char* name)
{
    return rpc::RpcCallbackEx<tl::CVLVoid>::create([](const tl::CVLVoid&) {},
                                                   [name](const Error& error) {
                                                       AppLog::instance()->write(logcat::Api, 3, true, 0,
                                                                                 name, error.toString());
                                                   });
}

QSharedPointer<tl::TLNotifyPeer> notifyPeerOf(qint8 kind)
{
    switch (kind) {
    case 0:
        return QSharedPointer<tl::TL_notifyPeerUsers>::create();
    case 1:
        return QSharedPointer<tl::TL_notifyPeerChats>::create();
    case 2:
        return QSharedPointer<tl::TL_notifyPeerChannels>::create();
    case 3:
        return QSharedPointer<tl::TL_notifyPeerEmails>::create();
    default:
        return nullptr;
    }
}

} // namespace

UserNotificationsController::UserNotificationsController(Context* context)
    : m_context(context)
{}

void UserNotificationsController::updateState(qint8 kind, const NotifySettingState& state)
{
    const QSharedPointer<tl::TLNotifyPeer> peer = notifyPeerOf(kind);
    if (!peer) {
        AppLog::instance()->write(nullptr, 3, false, 0,
                                  "UserNotificationsController::updateState() unknown peer type");
        return;
    }
    if (m_context.isNull()) {
        return;
    }
    const auto request = QSharedPointer<tl::users::TLPUpdateUserNotifySettings>::create();
    request->peer = peer;
    request->state = state.toTL();
    send(request, loggingCallback("TLPUpdateUserNotifySettings"), Options, 0, m_context.data());
}

void UserNotificationsController::reset()
{
    if (m_context.isNull()) {
        return;
    }
    send(QSharedPointer<tl::users::TLPResetUserNotifySettings>::create(),
         loggingCallback("TLPResetUserNotifySettings"), Options, 0, m_context.data());
}

} // namespace cvd::base
