/*
 * Keeps scheduled calls and serves the requests that list, create, accept, decline and cancel
 * them. Two sources feed the lists: ready-made calls put in with add(), which are shown to every
 * asker, and calls scheduled through requests, which depend on who asks. A scheduled call is a
 * request to its callee until accepted, and each change is announced to both sides if accounts
 * were set. All the requests draw on one fault countdown, taken before anything changes, so a
 * failed request leaves the calls as they were.
 */
#include "devserver/meetings/scheduledcallstore.h"

#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <algorithm>

namespace cvd::devserver {

namespace {

// An unset date counts as 0, so a list request without an offset date begins with the earliest
// call after 0.
qint64 seconds(const tl::Ptr<tl::TLRealDateTime>& time)
{
    return time ? time->timestamp.value : 0;
}

} // namespace

ScheduledCallStore::ScheduledCallStore(FixtureTable* fixtures)
{
    // The handlers keep a pointer to this store, so it has to stay alive as long as the table may
    // call them.
    fixtures->setHandler(
        tl::calls::scheduled::TLPGetScheduledCallsRequests::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::calls::scheduled::TLPGetScheduledCallsRequests>(call);
            return answer(Requests, seconds(request.offsetDate), request.limit,
                          m_accountOf ? m_accountOf(call) : 0);
        });
    fixtures->setHandler(
        tl::calls::scheduled::TLPGetScheduledCalls::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::calls::scheduled::TLPGetScheduledCalls>(call);
            return answer(Calls, seconds(request.offsetDate), request.limit,
                          m_accountOf ? m_accountOf(call) : 0);
        });
    fixtures->setHandler(tl::calls::scheduled::TLPScheduleCall::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<tl::calls::scheduled::TLPScheduleCall>(call);
        return schedule(askerOf(call), request);
    });
    fixtures->setHandler(
        tl::calls::scheduled::TLPAcceptScheduledCallRequest::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::calls::scheduled::TLPAcceptScheduledCallRequest>(call);
            return answerRequest(askerOf(call), request.scheduledCallId.value, Accept);
        });
    fixtures->setHandler(
        tl::calls::scheduled::TLPDeclineScheduledCallRequest::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::calls::scheduled::TLPDeclineScheduledCallRequest>(call);
            return answerRequest(askerOf(call), request.scheduledCallId.value, Decline);
        });
    fixtures->setHandler(
        tl::calls::scheduled::TLPCancelScheduledCall::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<tl::calls::scheduled::TLPCancelScheduledCall>(call);
            return cancel(askerOf(call), request);
        });
}

qint32 ScheduledCallStore::askerOf(const DevServer::Call& call) const
{
    // 0 stands for an unknown asker, which is also the result for everybody until setAccounts()
    // has supplied the lookup.
    return m_accountOf ? m_accountOf(call) : 0;
}

DevServer::Reply ScheduledCallStore::answerRequest(qint32 asker, qint64 id, Answer answer)
{
    // Taken ahead of the checks, so a pending fault is used up even by a request that would be
    // refused anyway.
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    const auto found = std::find_if(m_scheduled.begin(), m_scheduled.end(),
                                    [id](const Scheduled& scheduled) { return scheduled.id == id; });
    // Only the callee answers a request, and only once.
    if (found == m_scheduled.end() || found->callee != asker || found->accepted) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    m_actions.append(QStringLiteral("%1 %2").arg(answer == Accept ? "accept" : "decline").arg(id));
    if (answer == Decline) {
        // Copied before the erase, which invalidates the iterator; the announcement still needs
        // the call's sides and title.
        const Scheduled declined = *found;
        m_scheduled.erase(found);
        // A decline reaches both sides as a cancelled call with the callee as the one who
        // cancelled.
        announceCancel(declined, asker);
        return done();
    }
    // From now on the callee finds the call among Calls and no longer among Requests.
    found->accepted = true;
    if (m_announce) {
        // The copy is captured by value, so the update can be built at any later time without
        // relying on the list. Each account gets its own view, because the peer differs.
        const Scheduled accepted = *found;
        for (const qint32 account : {accepted.scheduledBy, accepted.callee}) {
            m_announce(account, [this, accepted, account](qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
                auto update = tl::Ptr<tl::updates::TL_userUpdateAcceptScheduledCallRequest>::create();
                update->organizationId = m_organizationId;
                update->scheduledCall = viewFor(accepted, account);
                update->seq = seq;
                return update;
            });
        }
    }
    return done();
}

DevServer::Reply ScheduledCallStore::cancel(qint32 asker,
                                            const tl::calls::scheduled::TLPCancelScheduledCall& request)
{
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    // Entries are handled one by one. One that names no known call, or a call of other people, is
    // skipped, and the reply still reports success for the request.
    for (const auto& input : request.calls) {
        const auto* named = input ? input->asCancelScheduledCallInput() : nullptr;
        const qint64 id = named != nullptr ? named->scheduledCallId.value : 0;
        const auto found = std::find_if(m_scheduled.begin(), m_scheduled.end(),
                                        [id](const Scheduled& scheduled) { return scheduled.id == id; });
        // Either side cancels its call, nobody else.
        if (found == m_scheduled.end() ||
            (m_accountOf && found->scheduledBy != asker && found->callee != asker)) {
            continue;
        }
        m_actions.append(QStringLiteral("cancel %1").arg(id));
        // As with a decline, the copy has to be taken before the erase.
        const Scheduled cancelled = *found;
        m_scheduled.erase(found);
        announceCancel(cancelled, asker);
    }
    return done();
}

// Both sides are told, also the one who cancelled, so that other programs of that account drop the
// call too.
void ScheduledCallStore::announceCancel(const Scheduled& call, qint32 by)
{
    if (!m_announce) {
        return;
    }
    for (const qint32 account : {call.scheduledBy, call.callee}) {
        m_announce(account, [this, call, account, by](qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
            auto update = tl::Ptr<tl::updates::TL_userUpdateCancelScheduledCall>::create();
            update->organizationId = m_organizationId;
            update->scheduledCallId = call.id;
            auto peer = tl::Ptr<tl::TL_peerUser>::create();
            // The peer is the other side as the receiver sees it. If 5 scheduled a call with 7,
            // the update for 5 names 7 and the update for 7 names 5.
            peer->userId = account == call.callee ? call.scheduledBy : call.callee;
            update->peer = peer;
            update->cancelledBy = by;
            update->title = call.title;
            update->seq = seq;
            return update;
        });
    }
}

// Optional: without it the store works for an unnamed asker 0 and sends no updates. The
// organization id is put into each update.
void ScheduledCallStore::setAccounts(qint32 organizationId, AccountOf accountOf, Announce announce)
{
    m_organizationId = organizationId;
    m_accountOf = std::move(accountOf);
    m_announce = std::move(announce);
}

// The same call looks different to its two sides: the callee sees who scheduled it, and any other
// account, 0 included, sees the callee. The view is made anew each time, so changing it does not
// touch the stored call.
tl::Ptr<tl::calls::scheduled::TLScheduledCall> ScheduledCallStore::viewFor(const Scheduled& call,
                                                                           qint32 account)
{
    auto view = tl::Ptr<tl::calls::scheduled::TL_scheduledCall>::create();
    view->id = call.id;
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = account == call.callee ? call.scheduledBy : call.callee;
    view->peer = peer;
    view->scheduledBy = call.scheduledBy;
    view->title = call.title;
    auto start = tl::Ptr<tl::TL_realDateTime>::create();
    start->timestamp = call.start;
    view->startAt = start;
    view->audioOnly = false;
    return view;
}

DevServer::Reply ScheduledCallStore::schedule(qint32 asker,
                                              const tl::calls::scheduled::TLPScheduleCall& request)
{
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    // Only a user can be called; a missing peer or a chat is refused before an id is used up.
    const auto* user = request.peer ? request.peer->asInputPeerUser() : nullptr;
    if (user == nullptr) {
        return refused(tl::TL_errorBadRequest::TypeId);
    }
    Scheduled created;
    created.id = ++m_lastCallId;
    created.scheduledBy = asker;
    created.callee = user->userId.value;
    created.title = request.title.toQString();
    created.start = seconds(request.start);
    // Appended in the order of the requests, not by start; answer() sorts when it builds a page.
    m_scheduled.append(created);
    m_actions.append(QStringLiteral("schedule %1 \"%2\" at %3 with %4")
                         .arg(created.id)
                         .arg(created.title)
                         .arg(created.start)
                         .arg(created.callee));
    if (m_announce) {
        for (const qint32 account : {created.scheduledBy, created.callee}) {
            m_announce(account, [this, created, account](qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
                auto update = tl::Ptr<tl::updates::TL_userUpdateRequestScheduledCall>::create();
                update->organizationId = m_organizationId;
                update->scheduledCall = viewFor(created, account);
                update->seq = seq;
                return update;
            });
        }
    }
    // The scheduler gets the new id here, and the peer is the callee because the asker is the
    // other side.
    auto response = tl::Ptr<tl::calls::scheduled::TL_scheduleCallResponse>::create();
    response->scheduledCallId = created.id;
    auto callee = tl::Ptr<tl::TL_peerUser>::create();
    callee->userId = created.callee;
    response->peer = callee;
    return DevServer::Reply::result(response);
}

void ScheduledCallStore::add(List list, const tl::Ptr<tl::calls::scheduled::TLScheduledCall>& call)
{
    m_calls[list].append(call);
    // Keeps each list ordered by start. The sort is stable, so calls with equal starts stay in the
    // order they were added.
    std::stable_sort(m_calls[list].begin(), m_calls[list].end(),
                     [](const auto& a, const auto& b) { return seconds(a->startAt) < seconds(b->startAt); });
}

void ScheduledCallStore::fail(qint32 errorCode, int times)
{
    // One key for the whole store: after a fail() with two times, a list request and a schedule
    // request can take one fault each.
    m_faults.set(0, errorCode, times);
}

// Gives one page of a list, earliest start first, with the start of the last call as the next
// offset. With starts 100, 200 and 300 and a limit of 2, offset 0 gives 100 and 200 as a slice,
// and offset 200 gives 300 as the complete kind.
DevServer::Reply ScheduledCallStore::answer(List list, qint64 offset, qint32 limit, qint32 asker)
{
    // The record holds the number of the list and the offset, but not the limit or the asker.
    const QString page = QStringLiteral("%1 %2").arg(int(list)).arg(offset);
    if (DevServer::Reply failed = m_faults.take(0, page, m_pages); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    QList<tl::Ptr<tl::calls::scheduled::TLScheduledCall>> later;
    for (const auto& call : std::as_const(m_calls[list])) {
        // Strictly later, so the call whose start was passed as the offset is not repeated.
        if (seconds(call->startAt) > offset) {
            later.append(call);
        }
    }
    for (const Scheduled& call : std::as_const(m_scheduled)) {
        // If 5 schedules a call with 7, then 5 has it in Calls at once, while 7 has it in Requests
        // and gets it in Calls only after accepting. Asker 0 sees all scheduled calls in Calls.
        const bool listed =
            list == Calls ? asker == 0 || call.scheduledBy == asker || (call.accepted && call.callee == asker)
                          : call.callee == asker && !call.accepted;
        if (listed && call.start > offset) {
            later.append(viewFor(call, asker));
        }
    }
    // Needed because the two sources were appended one after the other. At equal starts the added
    // calls stay ahead of the scheduled ones.
    std::stable_sort(later.begin(), later.end(),
                     [](const auto& a, const auto& b) { return seconds(a->startAt) < seconds(b->startAt); });
    tl::Ptr<tl::calls::scheduled::TLGetScheduledCallsResponse> response;
    // The slice kind tells the client that more calls follow. Exactly as many calls as the limit
    // make a complete answer, so no empty page is asked for after it.
    if (later.size() > limit) {
        later = later.mid(0, limit);
        response = tl::Ptr<tl::calls::scheduled::TL_getScheduledCallsResponseSlice>::create();
    } else {
        response = tl::Ptr<tl::calls::scheduled::TL_getScheduledCallsResponse>::create();
    }
    for (const auto& call : std::as_const(later)) {
        response->calls.append(call);
    }
    // Set although it names nobody, so the field is not left unset in the answer.
    response->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    return DevServer::Reply::result(response);
}

} // namespace cvd::devserver
