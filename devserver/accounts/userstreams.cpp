/*
 * Keeps a numbered log of updates for each account and pushes new ones to the sessions signed in
 * to it. Both announcing methods work out the next seq, have the caller build the update with it
 * and end in deliver, which logs before it pushes. The log is not trimmed.
 */
#include "devserver/accounts/userstreams.h"

#include "devserver/accounts/accountbook.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

namespace cvd::devserver {

UserStreams::UserStreams(DevServer* server, const AccountBook* accounts, qint32 organizationId)
    : m_server(server)
    , m_accounts(accounts)
    , m_organizationId(organizationId)
{}

// The seq given is excluded: with 1 to 4 logged, 2 gives 3 and 4, and 4 gives nothing. An account
// without a stream gives an empty list, and none is created for it.
QList<tl::Ptr<tl::updates::TLUserUpdate>> UserStreams::updatesAfter(qint32 account, qint32 seq) const
{
    const Stream stream = m_streams.value(account);
    QList<tl::Ptr<tl::updates::TLUserUpdate>> updates;
    for (auto it = stream.updates.upperBound(seq); it != stream.updates.cend(); ++it) {
        updates.append(it.value());
    }
    return updates;
}

// The seq must equal the one inside the update, which is not checked here. It becomes the
// account's newest, and a seq used before replaces the logged entry.
void UserStreams::deliver(qint32 account, qint32 seq, const tl::Ptr<tl::updates::TLUserUpdate>& update,
                          const tl::Ptr<tl::TL_mentionedUserEntities>& entities)
{
    Stream& stream = m_streams[account];
    stream.seq = seq;
    stream.updates.insert(seq, update);
    const QHash<qint64, DevServer::SessionInfo> sessions = m_server->sessions();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        if (m_accounts->accountOfKey(it->keyId) != account) {
            continue;
        }
        // Only the full container is given the entities; without them the short one carries the
        // single update.
        if (entities) {
            auto container = tl::Ptr<tl::updates::TL_userUpdates>::create();
            container->organizationId = m_organizationId;
            container->updates.append(update);
            container->mentionedUserEntities = entities;
            m_server->pushUpdateTo(it.key(), container);
        } else {
            auto container = tl::Ptr<tl::updates::TL_userUpdatesShort>::create();
            container->organizationId = m_organizationId;
            container->update = update;
            m_server->pushUpdateTo(it.key(), container);
        }
    }
}

// The builder must not deliver to the same account itself, as the seq is already chosen and would
// be used twice.
void UserStreams::announce(qint32 account,
                           const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& make)
{
    const qint32 next = seq(account) + 1;
    deliver(account, next, make(next));
}

void UserStreams::announceUpdate(
    qint32 account,
    const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 organizationId, qint32 seq)>& make)
{
    const qint32 next = seq(account) + 1;
    deliver(account, next, make(m_organizationId, next));
}

} // namespace cvd::devserver
