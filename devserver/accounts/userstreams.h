#pragma once

#include "devserver/devserver.h"
#include "tl/core/tlptr.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <functional>

namespace tl {
class TL_mentionedUserEntities;
}
namespace tl::updates {
class TLUserUpdate;
}

namespace cvd::devserver {

class AccountBook;

// The user streams of one organization's accounts: each account's updates there, logged under its
// own seqs and pushed to every session signed in to it, and read again by the difference request.
class UserStreams
{
public:
    UserStreams(DevServer* server, const AccountBook* accounts, qint32 organizationId);

    qint32 organizationId() const { return m_organizationId; }
    // The seq of the account's newest update; 0 before any.
    qint32 seq(qint32 account) const { return m_streams.value(account).seq; }
    // The account's updates after the seq, oldest first.
    QList<tl::Ptr<tl::updates::TLUserUpdate>> updatesAfter(qint32 account, qint32 seq) const;

    // Logs the update, which carries the seq given, and pushes it to the account's sessions, with
    // the peers it names that the account does not know yet.
    void deliver(qint32 account, qint32 seq, const tl::Ptr<tl::updates::TLUserUpdate>& update,
                 const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {});
    // Delivers the update of the organization as the next of the account's stream.
    template <typename Update>
    void deliverNext(qint32 account, const tl::Ptr<Update>& update,
                     const tl::Ptr<tl::TL_mentionedUserEntities>& entities = {})
    {
        update->organizationId = m_organizationId;
        update->seq = seq(account) + 1;
        deliver(account, update->seq.value, update, entities);
    }
    // Delivers the update the builder makes with the account's next seq.
    void announce(qint32 account, const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& make);
    // Delivers the update made for the organization and the account's next seq.
    void announceUpdate(
        qint32 account,
        const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 organizationId, qint32 seq)>& make);

private:
    struct Stream
    {
        qint32 seq = 0;
        QMap<qint32, tl::Ptr<tl::updates::TLUserUpdate>> updates;
    };

    DevServer* m_server;
    const AccountBook* m_accounts;
    qint32 m_organizationId;
    QHash<qint32, Stream> m_streams;
};

} // namespace cvd::devserver
