/*
 * Lists and ends the sign-ins of an account, where a sign-in is an authorization key and not a
 * connection. The handlers turn the call into an account, then work on the keys the account book
 * holds for it. The server's live sessions only add the program and device names to the list.
 * Ending a sign-in goes through signOut, and neither of the two requests that do so touches the
 * caller's own key.
 */
#include "devserver/accounts/accountbook.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/auth.h"
#include "tl/generated/tl.h"

namespace cvd::devserver {

namespace {

constexpr auto Location = "Loopback, 127.0.0.1";

// Empty parts are dropped before joining, so a missing value leaves no stray separator: "Linux"
// and "" joined by a space give "Linux", not "Linux ".
QString joined(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(separator);
}

} // namespace

void AccountBook::installSessions(FixtureTable* table)
{
    namespace auth = tl::auth;

    // Every key signed in to the account, told by the program that last used it.
    table->setHandler(auth::TLPGetActiveSessions::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = accountOf(call);
        if (accountId == 0) {
            return unauthorized();
        }
        const QHash<qint64, DevServer::SessionInfo> sessions = m_server->sessions();
        auto answer = tl::Ptr<auth::TL_activeSessions>::create();
        // Going by keys and not by live sessions keeps a key in the list when no program is
        // connected with it; its titles then stay unset.
        for (const quint64 key : keysOfAccount(accountId)) {
            auto session = tl::Ptr<auth::TL_authSession>::create();
            session->authKeyId = qint64(key);
            session->authTime = qint32(m_signedInAt.value(key));
            session->authLocation = QString::fromLatin1(Location);
            for (const DevServer::SessionInfo& info : sessions) {
                // A session that has not named its program is passed over, so it cannot blank the
                // titles another session of the same key has set. Where several named sessions
                // share a key, the last one visited decides, and a QHash promises no order.
                if (info.keyId == key && !info.appName.isEmpty()) {
                    session->appTitle = joined({info.appName, info.appVersion}, QStringLiteral(" "));
                    // The inner join makes the system one part, so model "Laptop", type "Linux"
                    // and version "6" read "Laptop, Linux 6".
                    session->deviceTitle =
                        joined({info.deviceModel,
                                joined({info.systemType, info.systemVersion}, QStringLiteral(" "))},
                               QStringLiteral(", "));
                }
            }
            answer->sessions.append(session);
        }
        return DevServer::Reply::result(answer);
    });

    // Ends another session of the same account; the caller's own key is ended by logging out.
    table->setHandler(auth::TLPTerminateSession::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = accountOf(call);
        if (accountId == 0) {
            return unauthorized();
        }
        const quint64 key = quint64(readRequest<auth::TLPTerminateSession>(call).authKeyId);
        // The caller's own key and a key that is not signed in to this account get the same error,
        // so the answer does not tell which it was.
        if (key == keyOf(call) || accountOfKey(key) != accountId) {
            return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequest>::create());
        }
        signOut(key);
        return done();
    });

    // Signs out the account's other keys and leaves the caller signed in.
    table->setHandler(auth::TLPResetAuthorizations::TypeId, [this](const DevServer::Call& call) {
        const qint32 accountId = accountOf(call);
        if (accountId == 0) {
            return unauthorized();
        }
        const quint64 own = keyOf(call);
        for (const quint64 key : keysOfAccount(accountId)) {
            if (key != own) {
                signOut(key);
            }
        }
        return done();
    });
}

} // namespace cvd::devserver
