#pragma once

#include "devserver/countedfaults.h"
#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace tl::calls::scheduled {
class TLScheduledCall;
class TLPScheduleCall;
class TLPCancelScheduledCall;
} // namespace tl::calls::scheduled

namespace tl::updates {
class TLUserUpdate;
}

namespace cvd::devserver {

// The server's two lists of scheduled calls, kept as data. A page holds the calls of its list
// that start after the request's offset date, earliest first and at most the request's limit; it
// is a slice while later calls remain. Faults are data too: the next requests fail with an error
// code a number of times. A call scheduled here (ids from 2000) is among its scheduler's calls and
// its callee's requests, each seeing the other as its peer; both hear of it in their user streams.
// The callee accepts it (then it is among the callee's calls too) or declines it, either side
// cancels it; both hear of that, and a declined or cancelled call leaves the lists.
class ScheduledCallStore
{
public:
    enum List
    {
        Requests,
        Calls,
    };

    using AccountOf = std::function<qint32(const DevServer::Call&)>;
    using Announce = std::function<void(
        qint32 account, const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& update)>;

    // Answers the two list requests and the scheduling of the table.
    explicit ScheduledCallStore(FixtureTable* fixtures);

    // Who asks, and how an account is told: without them a scheduled call is everybody's own.
    void setAccounts(qint32 organizationId, AccountOf accountOf, Announce announce);

    // The requests as the account sends them; only the callee answers a request, and only
    // its sides cancel a call.
    DevServer::Reply schedule(qint32 asker, const tl::calls::scheduled::TLPScheduleCall& request);
    enum Answer
    {
        Accept,
        Decline,
    };
    DevServer::Reply answerRequest(qint32 asker, qint64 id, Answer answer);
    DevServer::Reply cancel(qint32 asker, const tl::calls::scheduled::TLPCancelScheduledCall& request);

    void add(List list, const tl::Ptr<tl::calls::scheduled::TLScheduledCall>& call);
    void fail(qint32 errorCode, int times = 1);

    // The pages asked, "<list> <offset>" in the order the requests came, failed ones written
    // "failed <list> <offset>".
    const QStringList& pages() const { return m_pages; }
    // "schedule <id> \"<title>\" at <start> with <callee>", "accept <id>", "decline <id>" and
    // "cancel <id>" in the order the requests came.
    const QStringList& actions() const { return m_actions; }

private:
    struct Scheduled
    {
        qint64 id = 0;
        qint32 scheduledBy = 0;
        qint32 callee = 0;
        QString title;
        qint64 start = 0;
        bool accepted = false;
    };

    DevServer::Reply answer(List list, qint64 offset, qint32 limit, qint32 asker);
    qint32 askerOf(const DevServer::Call& call) const;
    // Both sides hear the call has gone, cancelled by the account.
    void announceCancel(const Scheduled& call, qint32 by);
    // The call as the account sees it: the other side is its peer.
    static tl::Ptr<tl::calls::scheduled::TLScheduledCall> viewFor(const Scheduled& call, qint32 account);

    QList<tl::Ptr<tl::calls::scheduled::TLScheduledCall>> m_calls[2];
    QList<Scheduled> m_scheduled;
    qint64 m_lastCallId = 1999;
    qint32 m_organizationId = 0;
    AccountOf m_accountOf;
    Announce m_announce;
    QStringList m_actions;
    CountedFaults<int> m_faults;
    QStringList m_pages;
};

} // namespace cvd::devserver
