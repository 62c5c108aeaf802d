/*
 * Forwards notification changes to the API wrapper of one context, which is held weakly: once that
 * context is destroyed, both calls return having sent nothing.
 */
#include "base/manager/usernotificationscontroller.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "core/applog.h"

namespace cvd::base {

UserNotificationsController::UserNotificationsController(Context* context)
    : m_context(context)
{}

void UserNotificationsController::updateState(qint8 kind, const NotifySettingState& state)
{
    // Both ends of the range are accepted; a kind outside it is logged and dropped before the
    // context is touched.
    if (kind < PeerId::User || kind > PeerId::ExternalUser) {
        AppLog::instance()->write(nullptr, LogLevel::Error, false, 0,
                                  "UserNotificationsController::updateState() unknown peer type");
        return;
    }
    if (!m_context.isNull()) {
        m_context->apiWrapper()->updateUserNotifySettings(kind, state);
    }
}

void UserNotificationsController::reset()
{
    if (!m_context.isNull()) {
        m_context->apiWrapper()->resetUserNotifySettings();
    }
}

} // namespace cvd::base
