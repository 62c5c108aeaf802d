#pragma once

#include "devserver/countedfaults.h"
#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace tl {
class TLUser;
}
namespace tl::calls::recent {
class TLRecentCall;
}

namespace cvd::devserver {

// The server's recent calls, kept as data: a page holds the calls older than the request's
// offset id, newest first and at most the request's limit; it is a slice while older calls
// remain. A call is everybody's or one account's, as each side of a call sees it. The users given
// travel with every page. Faults are data too: the next requests fail with an error code a number
// of times.
class RecentCallStore
{
public:
    // The account a request comes from; 0 sees everybody's calls only.
    using Asker = std::function<qint32(const DevServer::Call& call)>;

    // Answers the recent calls request of the table.
    explicit RecentCallStore(FixtureTable* fixtures);

    void setAsker(Asker asker) { m_asker = std::move(asker); }
    void addUser(const tl::Ptr<tl::TLUser>& user);
    // account 0: listed to everybody.
    void add(const tl::Ptr<tl::calls::recent::TLRecentCall>& call, qint32 account = 0);
    void fail(qint32 errorCode, int times = 1);

    // The pages asked, "<offset> <limit>" in the order they came, failed ones written
    // "failed <offset> <limit>".
    const QStringList& requests() const { return m_requests; }

private:
    DevServer::Reply answer(const DevServer::Call& call);

    struct Entry
    {
        qint32 account = 0;
        tl::Ptr<tl::calls::recent::TLRecentCall> call;
    };

    Asker m_asker;
    QList<tl::Ptr<tl::TLUser>> m_users;
    QList<Entry> m_calls;
    CountedFaults<int> m_faults;
    QStringList m_requests;
};

} // namespace cvd::devserver
