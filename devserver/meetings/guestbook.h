#pragma once

#include "devserver/devserver.h"

#include <QHash>
#include <QString>

#include <functional>

namespace cvd::devserver {

class AccountBook;
class FixtureTable;

// The temporary accounts of guests who open a meeting's link without an account of their own. A
// key that is signed in to nobody asks for one with the link's token (TLPAuthorizeTempAccount);
// when the token is the current one of a meeting open to guests, the key becomes a guest with the
// right to join that meeting alone. A guest's key stays signed in to no account: the account
// book's accountOf() is 0 for it, so the members' requests answer a guest as nobody. Guests' ids
// lie above every account's and fit 32 bits, as the conferences take them.
class GuestBook
{
public:
    static constexpr qint64 FirstGuestId = 2000000001;
    static constexpr qint32 AuthorizationSeconds = 24 * 3600;

    struct Guest
    {
        qint64 id = 0;
        qint64 meetingId = 0;
        // The name the guest gave when joining; empty before.
        QString name;
    };

    // The meeting a link's token opens to guests; 0 when it opens none.
    using MeetingOf = std::function<qint64(const QString& token)>;

    GuestBook(DevServer* server, FixtureTable* table, const AccountBook* accounts, qint32 organizationId,
              MeetingOf meetingOf);

    // The guest the call's key is, 0 when none.
    qint64 guestOf(const DevServer::Call& call) const;
    qint64 guestOfKey(quint64 keyId) const;
    const Guest* guest(qint64 id) const;
    // Whether the guest holds the right to join the meeting.
    bool mayJoin(qint64 guestId, qint64 meetingId) const;
    void setName(qint64 guestId, const QString& name);

private:
    DevServer::Reply authorize(const DevServer::Call& call);

    DevServer* m_server;
    const AccountBook* m_accounts;
    qint32 m_organizationId;
    MeetingOf m_meetingOf;
    qint64 m_lastGuestId = FirstGuestId - 1;
    QHash<quint64, qint64> m_keys;
    QHash<qint64, Guest> m_guests;
};

} // namespace cvd::devserver
