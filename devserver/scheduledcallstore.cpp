/*
 * Serves two lists of scheduled calls to the fixture table's requests. The constructor registers
 * one handler per list request; each reads its request and passes the offset date and limit to
 * answer, which first spends a pending failure and otherwise cuts a page. add keeps each list
 * sorted by start, and answer relies on that order.
 */
#include "devserver/scheduledcallstore.h"

#include "tl/generated/calls_scheduled.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

#include <algorithm>

namespace cvd::devserver {

namespace {

// A missing date counts as 0, so a request without an offset date starts its page after time 0.
qint64 seconds(const tl::Ptr<tl::TLRealDateTime>& time)
{
    return time ? time->timestamp.value : 0;
}

} // namespace

ScheduledCallStore::ScheduledCallStore(FixtureTable* fixtures)
{
    // The handlers capture this, so the store has to live as long as the table may call them.
    fixtures->setHandler(tl::calls::scheduled::TLPGetScheduledCallsRequests::TypeId,
                         [this](const DevServer::Call& call) {
                             tl::calls::scheduled::TLPGetScheduledCallsRequests request;
                             tl::server::read(*call.body, request);
                             return answer(Requests, seconds(request.offsetDate), request.limit);
                         });
    fixtures->setHandler(tl::calls::scheduled::TLPGetScheduledCalls::TypeId,
                         [this](const DevServer::Call& call) {
                             tl::calls::scheduled::TLPGetScheduledCalls request;
                             tl::server::read(*call.body, request);
                             return answer(Calls, seconds(request.offsetDate), request.limit);
                         });
}

void ScheduledCallStore::add(List list, const tl::Ptr<tl::calls::scheduled::TLScheduledCall>& call)
{
    m_calls[list].append(call);
    // Sorting on every insert lets answer filter without sorting; being stable, it leaves calls
    // with equal starts in the order they were added.
    std::stable_sort(m_calls[list].begin(), m_calls[list].end(),
                     [](const auto& a, const auto& b) { return seconds(a->startAt) < seconds(b->startAt); });
}

void ScheduledCallStore::fail(qint32 errorCode, int times)
{
    m_errorCode = errorCode;
    m_failures = times;
}

DevServer::Reply ScheduledCallStore::answer(List list, qint64 offset, qint32 limit)
{
    const QString page = QStringLiteral("%1 %2").arg(int(list)).arg(offset);
    // One counter serves both lists, so a failure set once hits whichever list is asked next.
    if (m_failures > 0) {
        --m_failures;
        m_pages.append(QStringLiteral("failed ") + page);
        return DevServer::Reply::error(FixtureTable::errorObject(m_errorCode));
    }
    m_pages.append(page);
    QList<tl::Ptr<tl::calls::scheduled::TLScheduledCall>> later;
    for (const auto& call : std::as_const(m_calls[list])) {
        // The comparison is strict: a call starting exactly at the offset is left out, so passing
        // the last start received does not return that call again.
        if (seconds(call->startAt) > offset) {
            later.append(call);
        }
    }
    tl::Ptr<tl::calls::scheduled::TLGetScheduledCallsResponse> response;
    // The size is compared before the cut: 5 later calls with limit 2 give a slice of 2, while
    // limit 5 gives the full response.
    if (later.size() > limit) {
        later = later.mid(0, limit);
        response = tl::Ptr<tl::calls::scheduled::TL_getScheduledCallsResponseSlice>::create();
    } else {
        response = tl::Ptr<tl::calls::scheduled::TL_getScheduledCallsResponse>::create();
    }
    for (const auto& call : std::as_const(later)) {
        response->calls.append(call);
    }
    response->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    return DevServer::Reply::result(response);
}

} // namespace cvd::devserver
