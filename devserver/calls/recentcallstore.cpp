/*
 * Answers requests for recent calls from lists filled by the caller. Each request is first checked
 * against the planned faults, then served by filtering, sorting and cutting the stored calls,
 * which stay unchanged.
 */
#include "devserver/calls/recentcallstore.h"

#include "devserver/readrequest.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::devserver {

RecentCallStore::RecentCallStore(FixtureTable* fixtures)
{
    // The handler holds a bare pointer to this store, which must therefore live as long as the
    // table can call it.
    fixtures->setHandler(tl::calls::recent::TLPGetRecentCalls::TypeId,
                         [this](const DevServer::Call& call) { return answer(call); });
}

void RecentCallStore::addUser(const tl::Ptr<tl::TLUser>& user)
{
    m_users.append(user);
}

void RecentCallStore::add(const tl::Ptr<tl::calls::recent::TLRecentCall>& call, qint32 account)
{
    m_calls.append({account, call});
}

void RecentCallStore::fail(qint32 errorCode, int times)
{
    m_faults.set(0, errorCode, times);
}

DevServer::Reply RecentCallStore::answer(const DevServer::Call& call)
{
    const auto request = readRequest<tl::calls::recent::TLPGetRecentCalls>(call);
    const qint64 offset = request.offsetId.value;
    // A negative limit counts as 0, which keeps the resize below valid; the log text shows the
    // clamped value.
    const qint32 limit = std::max(request.limit.value, 0);
    const QString page = QStringLiteral("%1 %2").arg(offset).arg(limit);
    if (DevServer::Reply failed = m_faults.take(0, page, m_requests);
        failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    const qint32 asker = m_asker ? m_asker(call) : 0;
    QList<tl::Ptr<tl::calls::recent::TLRecentCall>> older;
    for (const Entry& known : std::as_const(m_calls)) {
        // The comparison is strict, so a client can pass the last id of one page as the next
        // offset without getting that call twice.
        if ((known.account == 0 || known.account == asker) && known.call->callId.value < offset) {
            older.append(known.call);
        }
    }
    std::sort(older.begin(), older.end(),
              [](const auto& a, const auto& b) { return a->callId.value > b->callId.value; });
    tl::Ptr<tl::calls::recent::TLRecentCalls> answer;
    // With ids 4, 3 and 2 below offset 5 and a limit of 2, the slice holds 4 and 3; offset 3 then
    // finds only 2 and gets the final type.
    if (older.size() > limit) {
        answer = tl::Ptr<tl::calls::recent::TL_recentCallsSlice>::create();
        older.resize(limit);
    } else {
        answer = tl::Ptr<tl::calls::recent::TL_recentCalls>::create();
    }
    answer->calls.append(older);
    auto entities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    entities->users.append(m_users);
    answer->mentionedUserEntities = entities;
    return DevServer::Reply::result(answer);
}

} // namespace cvd::devserver
