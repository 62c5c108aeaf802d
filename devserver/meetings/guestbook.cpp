/*
 * Turns a key without an account into a guest of one meeting when it presents a token that opens
 * one. authorize() fills two tables, from key to guest id and from guest id to guest, and the
 * lookups go through them in that order. Both tables have to change together, as a key leads to
 * its meeting only through the id.
 */
#include "devserver/meetings/guestbook.h"

#include "core/randomutils.h"
#include "devserver/accounts/accountbook.h"
#include "devserver/fixturetable.h"
#include "devserver/readrequest.h"
#include "tl/generated/acl.h"
#include "tl/generated/auth.h"
#include "tl/generated/tl.h"

#include <QByteArray>
#include <QDateTime>

namespace cvd::devserver {

GuestBook::GuestBook(DevServer* server, FixtureTable* table, const AccountBook* accounts,
                     qint32 organizationId, MeetingOf meetingOf)
    : m_server(server)
    , m_accounts(accounts)
    , m_organizationId(organizationId)
    , m_meetingOf(std::move(meetingOf))
{
    table->setHandler(tl::auth::TLPAuthorizeTempAccount::TypeId,
                      [this](const DevServer::Call& call) { return authorize(call); });
}

qint64 GuestBook::guestOf(const DevServer::Call& call) const
{
    return guestOfKey(m_server->sessions().value(call.sessionId).keyId);
}

qint64 GuestBook::guestOfKey(quint64 keyId) const
{
    // Key 0 means no key and is never looked up; an unknown key gives 0 as well.
    return keyId != 0 ? m_keys.value(keyId) : 0;
}

// The pointer leads into the hash, so use it at once and do not keep it past a new authorization.
const GuestBook::Guest* GuestBook::guest(qint64 id) const
{
    const auto found = m_guests.constFind(id);
    return found != m_guests.cend() ? &found.value() : nullptr;
}

bool GuestBook::mayJoin(qint64 guestId, qint64 meetingId) const
{
    // A meeting id of 0 is refused by itself, so "no meeting" cannot match anything.
    const Guest* found = guest(guestId);
    return found != nullptr && meetingId != 0 && found->meetingId == meetingId;
}

void GuestBook::setName(qint64 guestId, const QString& name)
{
    const auto found = m_guests.find(guestId);
    if (found != m_guests.end()) {
        found->name = name;
    }
}

DevServer::Reply GuestBook::authorize(const DevServer::Call& call)
{
    const auto request = readRequest<tl::auth::TLPAuthorizeTempAccount>(call);
    // Comes before the token is looked at, so a signed-in key gets this error whatever token it
    // sends.
    if (m_accounts->accountOf(call) != 0) {
        return DevServer::Reply::error(tl::Ptr<tl::TL_errorBadRequestAlreadyAuthorized>::create());
    }
    const qint64 meetingId = m_meetingOf ? m_meetingOf(request.token.toQString()) : 0;
    if (meetingId == 0) {
        return DevServer::Reply::error(tl::Ptr<tl::TL_errorNotFoundMeeting>::create());
    }
    // 16 random bytes, sent as 32 hex digits. They are drawn before the tables change, so a
    // failure leaves an earlier guest of the key in place.
    QByteArray secret(16, '\0');
    if (!randomBytes(secret.data(), int(secret.size()))) {
        return DevServer::Reply::error(tl::Ptr<tl::TL_errorInternalServerError>::create());
    }
    // A second authorization of the key replaces its guest.
    const quint64 keyId = m_server->sessions().value(call.sessionId).keyId;
    // For a new key value() gives 0, and removing 0 does nothing since guest ids start at
    // FirstGuestId.
    m_guests.remove(m_keys.value(keyId));
    // Counts up from FirstGuestId - 1, so the first guest is 2000000001 and a replaced guest's id
    // is not given out again.
    const qint64 id = ++m_lastGuestId;
    m_keys.insert(keyId, id);
    m_guests.insert(id, {id, meetingId, QString()});

    auto join = tl::Ptr<tl::acl::TL_tempPermissionJoinMeeting>::create();
    join->meetingId = meetingId;
    auto permissions = tl::Ptr<tl::acl::TL_tempPermissionSet>::create();
    permissions->permissions.append(join);
    permissions->organizationId = m_organizationId;
    permissions->organizationToken = QString::fromLatin1(secret.toHex());
    auto authorization = tl::Ptr<tl::auth::TL_tempAuthorization>::create();
    authorization->expires = qint32(QDateTime::currentSecsSinceEpoch() + AuthorizationSeconds);
    authorization->tempAccountId = id;
    authorization->permissions.append(permissions);
    return DevServer::Reply::result(authorization);
}

} // namespace cvd::devserver
