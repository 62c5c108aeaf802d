// The account operations of ApiWrapper: the two-step password, the e-mail password, the
// signed-in sessions and the own status privacy.

#include "base/api/apiwrapper.h"
#include "base/api/authsession.h"
#include "rpc/rpccallbackex.h"
#include "tl/core/error.h"
#include "tl/generated/account.h"
#include "tl/generated/auth.h"
#include "tl/generated/tl.h"
#include "tl/generated/users.h"

namespace cvd::base {

namespace {

tl::Ptr<tl::TLUserStatusPrivacy> userStatusPrivacy(int value)
{
    switch (value) {
    case 1:
        return tl::Ptr<tl::TL_userStatusPrivacyForContacts>::create();
    case 2:
        return tl::Ptr<tl::TL_userStatusPrivacyForNobody>::create();
    default:
        return tl::Ptr<tl::TL_userStatusPrivacyForAll>::create();
    }
}

} // namespace

AsyncOp ApiWrapper::sendVoid(const tl::Ptr<tl::core::CVLRequest>& request, std::function<void()> onDone,
                             ErrorHandler onError)
{
    return sendRequest(request, rpc::RpcCallbackEx<tl::CVLVoid>::create(
                                    [onDone](const tl::CVLVoid&) {
                                        if (onDone) {
                                            onDone();
                                        }
                                    },
                                    [onError](const Error& error) {
                                        if (onError) {
                                            onError(error);
                                        }
                                    }));
}

AsyncOp ApiWrapper::setNewTwoAuthPasswordWithEmail(const QString& password, const QString& hint,
                                                   const QString& email, std::function<void()> onDone,
                                                   ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::account::TLPSetNewTwoAuthPasswordWithEmail>::create(password, hint, email),
                    std::move(onDone), std::move(onError));
}

AsyncOp ApiWrapper::updateTwoAuthPassword(const QString& currentPassword, const QString& password,
                                          const QString& hint, std::function<void()> onDone,
                                          ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::account::TLPUpdateTwoAuthPassword>::create(currentPassword, password, hint),
                    std::move(onDone), std::move(onError));
}

AsyncOp ApiWrapper::updateTwoAuthPasswordRecoveryEmail(const QString& email, const QString& password,
                                                       std::function<void()> onDone, ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::account::TLPUpdateTwoAuthPasswordRecoveryEmail>::create(email, password),
                    std::move(onDone), std::move(onError));
}

AsyncOp ApiWrapper::requestTwoAuthPasswordRecovery(std::function<void()> onDone, ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::account::TLPRequestTwoAuthPasswordRecovery>::create(), std::move(onDone),
                    std::move(onError));
}

AsyncOp ApiWrapper::resetTwoAuthPassword(qint32 code, std::function<void()> onDone, ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::account::TLPResetTwoAuthPassword>::create(code), std::move(onDone),
                    std::move(onError));
}

AsyncOp ApiWrapper::changeEmailPassword(const QString& currentPassword, const QString& password,
                                        std::function<void()> onDone, ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::auth::TLPChangeEmailPassword>::create(currentPassword, password),
                    std::move(onDone), std::move(onError));
}

AsyncOp ApiWrapper::getActiveSessions(std::function<void(const QList<AuthSession>&)> onResult,
                                      ErrorHandler onError)
{
    return sendRequest(tl::Ptr<tl::auth::TLPGetActiveSessions>::create(),
                       rpc::RpcCallbackEx<tl::auth::TLActiveSessions>::create(
                           [onResult](const tl::auth::TLActiveSessions& answer) {
                               const auto* list = dynamic_cast<const tl::auth::TL_activeSessions*>(&answer);
                               if (list == nullptr || !onResult) {
                                   return;
                               }
                               QList<AuthSession> sessions;
                               for (const auto& listed : list->sessions) {
                                   if (const auto* session =
                                           dynamic_cast<const tl::auth::TL_authSession*>(listed.data())) {
                                       sessions.append({session->authKeyId, session->appTitle.toQString(),
                                                        session->deviceTitle.toQString(), session->authTime,
                                                        session->authLocation.toQString()});
                                   }
                               }
                               onResult(sessions);
                           },
                           [onError](const Error& error) {
                               if (onError) {
                                   onError(error);
                               }
                           }));
}

AsyncOp ApiWrapper::terminateSession(qint64 authKeyId, std::function<void()> onDone, ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::auth::TLPTerminateSession>::create(authKeyId), std::move(onDone),
                    std::move(onError));
}

AsyncOp ApiWrapper::resetAuthorizations(std::function<void()> onDone, ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::auth::TLPResetAuthorizations>::create(), std::move(onDone),
                    std::move(onError));
}

AsyncOp ApiWrapper::updateUserStatusPrivacy(int value, std::function<void()> onDone, ErrorHandler onError)
{
    return sendVoid(tl::Ptr<tl::users::TLPUpdateUserStatusPrivacy>::create(userStatusPrivacy(value)),
                    std::move(onDone), std::move(onError));
}

} // namespace cvd::base
