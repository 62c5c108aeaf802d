/*
 * Plays a meeting server out of memory: the constructor binds handlers to request types in the
 * fixture table, and they read and change lists of meetings plus participants, joins and token
 * renewals kept by meeting id. A handler reads its request, takes a pending fault if there is one,
 * and after that changes state, notes the action and tells the accounts concerned. What an account
 * gets to see is worked out on reading: seen() filters the stored lists by the asker and the
 * participants' status, and page(), search() and calendarOf() build on it. Starting and finishing
 * a call go through hooks, which may be unset.
 */
#include "devserver/meetings/scheduledmeetingstore.h"

#include "devserver/readrequest.h"
#include "devserver/replies.h"
#include "tl/generated/calendar.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/search.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace cvd::devserver {

namespace {

namespace meeting = tl::calls::scheduled::meeting;

// A missing time counts as 0, so a list request without an offset date asks from the very
// beginning.
qint64 seconds(const tl::Ptr<tl::TLRealDateTime>& time)
{
    return time ? time->timestamp.value : 0;
}

// An item of another constructor counts as starting at 0. It sorts to the front of its list and,
// as page() compares strictly, stays out of a Requests or Upcoming page asked from offset 0.
qint64 startOf(const tl::Ptr<meeting::TLScheduledMeeting>& item)
{
    const auto* known = dynamic_cast<const meeting::TL_scheduledMeeting*>(item.data());
    return known != nullptr ? seconds(known->startAt) : 0;
}

// Gives 0 for an item of another constructor, so such items all share the id 0 wherever ids are
// compared.
qint64 idOf(const tl::Ptr<meeting::TLScheduledMeeting>& item)
{
    const auto* known = dynamic_cast<const meeting::TL_scheduledMeeting*>(item.data());
    return known != nullptr ? known->id.value : 0;
}

// The cancel request carries a list of ids where the others carry one; the first is taken, and an
// empty list gives 0. Being no template, this overload wins over the one below for that request.
qint64 meetingIdOf(const meeting::TLPCancelScheduledMeeting& request)
{
    return request.scheduledMeetingIds.isEmpty() ? 0 : request.scheduledMeetingIds.first().value;
}

template <typename Request> qint64 meetingIdOf(const Request& request)
{
    return request.scheduledMeetingId.value;
}

// The list requests share their field names, so one template reads them all and hands on plain
// numbers. The lambda holds its own copy of the answer function, since the one passed in is a
// temporary that ends with the call.
template <typename Request>
void listHandler(FixtureTable* fixtures,
                 const std::function<DevServer::Reply(const DevServer::Call&, qint64, qint32)>& answer)
{
    fixtures->setHandler(Request::TypeId, [answer](const DevServer::Call& call) {
        const auto request = readRequest<Request>(call);
        return answer(call, seconds(request.offsetDate), request.limit);
    });
}

// Null for an item of another constructor, so callers must test the result before using it.
const meeting::TL_scheduledMeeting* known(const tl::Ptr<meeting::TLScheduledMeeting>& item)
{
    return dynamic_cast<const meeting::TL_scheduledMeeting*>(item.data());
}

// The meeting as the account sees it: its own when the account scheduled it.
tl::Ptr<meeting::TLScheduledMeeting> viewFor(const meeting::TL_scheduledMeeting& item, qint32 account)
{
    // A new object is needed because the stored one is shared by all accounts while isOwn differs
    // between them. A view is a snapshot: a chat id given to the stored meeting later does not
    // reach it.
    auto view = tl::Ptr<meeting::TL_scheduledMeeting>::create();
    view->id = item.id;
    view->scheduledBy = item.scheduledBy;
    view->title = item.title;
    view->startAt = item.startAt;
    view->invitationToken = item.invitationToken;
    view->chatId = item.chatId;
    view->isOwn = item.scheduledBy.value == account;
    view->tempUsersAllowed = item.tempUsersAllowed;
    return view;
}

// Gives -1 when the entry is not this account's, 1 for accepted, 2 for declined and 0 for pending
// or another status. Callers rely on the numbers: seen() lists 1 as a meeting and 0 as a request,
// and answer() skips what is below 0.
qint32 statusOf(const tl::Ptr<meeting::TLScheduledMeetingParticipant>& participant, qint32 account)
{
    const auto* p = dynamic_cast<const meeting::TL_scheduledMeetingParticipant*>(participant.data());
    if (p == nullptr || p->userId.value != account) {
        return -1;
    }
    if (dynamic_cast<const meeting::TL_invitationStatusAccepted*>(p->invitationStatus.data()) != nullptr) {
        return 1;
    }
    if (dynamic_cast<const meeting::TL_invitationStatusDeclined*>(p->invitationStatus.data()) != nullptr) {
        return 2;
    }
    return 0;
}

} // namespace

// The handlers keep a pointer to this store, so it must live as long as the table may call them.
// The account hook is looked up at each request and not here, so setAccounts() may come after
// construction; until then the asker is 0.
ScheduledMeetingStore::ScheduledMeetingStore(FixtureTable* fixtures)
{
    listHandler<meeting::TLPGetScheduledMeetingsRequests>(
        fixtures, [this](const DevServer::Call& call, qint64 offset, qint32 limit) {
            return page(Requests, offset, limit, m_accountOf ? m_accountOf(call) : 0);
        });
    listHandler<meeting::TLPGetUpcomingScheduledMeetings>(
        fixtures, [this](const DevServer::Call& call, qint64 offset, qint32 limit) {
            return page(Upcoming, offset, limit, m_accountOf ? m_accountOf(call) : 0);
        });
    listHandler<meeting::TLPGetPreviousScheduledMeetings>(
        fixtures, [this](const DevServer::Call& call, qint64 offset, qint32 limit) {
            return page(Previous, offset, limit, m_accountOf ? m_accountOf(call) : 0);
        });
    fixtures->setHandler(
        meeting::TLPGetScheduledMeetingParticipants::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<meeting::TLPGetScheduledMeetingParticipants>(call);
            if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
                return failed;
            }
            auto answer = tl::Ptr<meeting::TL_scheduledMeetingParticipants>::create();
            // value() gives an empty list for a meeting without participants and adds no entry, so
            // an unknown id is answered with an empty list and not with an error.
            for (const auto& participant : m_participants.value(request.scheduledMeetingId.value)) {
                answer->participants.append(participant);
            }
            answer->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
            return DevServer::Reply::result(answer);
        });
    fixtures->setHandler(
        meeting::TLPUpdateScheduledMeetingInvitationToken::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<meeting::TLPUpdateScheduledMeetingInvitationToken>(call);
            if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
                return failed;
            }
            const qint64 id = request.scheduledMeetingId.value;
            // The counter starts at 0 and is raised before use, so meeting 7 gets "token-7-1"
            // first and "token-7-2" next. The suffix 0 belongs to the token that schedule() hands
            // out.
            const int renewal = ++m_renewals[id];
            auto answer = tl::Ptr<meeting::TL_invitationTokenResponse>::create();
            answer->token = QStringLiteral("token-%1-%2").arg(id).arg(renewal);
            for (const auto& list : m_meetings) {
                for (const auto& item : list) {
                    // The meeting is changed in place, in whichever lists hold it. byToken()
                    // compares with the stored token, so from here on the earlier one finds
                    // nothing.
                    if (auto* renewed = dynamic_cast<meeting::TL_scheduledMeeting*>(item.data());
                        renewed != nullptr && renewed->id.value == id) {
                        renewed->invitationToken = answer->token;
                    }
                }
            }
            return DevServer::Reply::result(answer);
        });
    fixtures->setHandler(tl::search::TLPSearchScheduledMeetings::TypeId,
                         [this](const DevServer::Call& call) { return search(call); });
    fixtures->setHandler(meeting::TLPGetInvitationInfo::TypeId,
                         [this](const DevServer::Call& call) { return invitationInfo(call); });
    fixtures->setHandler(meeting::TLPJoinScheduledMeeting::TypeId,
                         [this](const DevServer::Call& call) { return join(call); });
    // The last argument says which lists the meeting leaves: a cancelled one goes from all of
    // them, a declined one from the requests at most.
    actionHandler<meeting::TLPCancelScheduledMeeting>(fixtures, "cancel", LeavesAll);
    actionHandler<meeting::TLPDeclineScheduledMeetingRequest>(fixtures, "decline", LeavesRequests);
    fixtures->setHandler(meeting::TLPStartScheduledMeeting::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<meeting::TLPStartScheduledMeeting>(call);
        return start(m_accountOf ? m_accountOf(call) : 0, request.scheduledMeetingId.value);
    });
    fixtures->setHandler(meeting::TLPFinishScheduledMeeting::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<meeting::TLPFinishScheduledMeeting>(call);
        return finish(m_accountOf ? m_accountOf(call) : 0, request.scheduledMeetingId.value);
    });
    fixtures->setHandler(
        meeting::TLPAcceptScheduledMeetingRequest::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<meeting::TLPAcceptScheduledMeetingRequest>(call);
            if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
                return failed;
            }
            const qint64 id = request.scheduledMeetingId.value;
            m_actions.append(QStringLiteral("accept %1").arg(id));
            const qint32 asker = m_accountOf ? m_accountOf(call) : 0;
            // Marking the participant as accepted is what moves the meeting from this account's
            // requests to its upcoming ones. An asker who is no participant changes nothing and
            // hears nothing, yet the action is noted and the reply is the same.
            if (answer(id, asker, true)) {
                announceAccept(id, asker);
            }
            return done();
        });
    fixtures->setHandler(meeting::TLPScheduleMeeting::TypeId, [this](const DevServer::Call& call) {
        const auto request = readRequest<meeting::TLPScheduleMeeting>(call);
        return schedule(m_accountOf ? m_accountOf(call) : 0, request);
    });
    fixtures->setHandler(
        meeting::TLPAddParticipantToScheduledMeeting::TypeId, [this](const DevServer::Call& call) {
            const auto request = readRequest<meeting::TLPAddParticipantToScheduledMeeting>(call);
            if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
                return failed;
            }
            QList<qint64> ids;
            for (const auto& user : request.users) {
                if (const auto* known = dynamic_cast<const tl::TL_inputUser*>(user.data())) {
                    ids.append(known->userId.value);
                }
            }
            // Sorted as numbers, so the noted action does not depend on the order in the request:
            // users 30 and 7 are written "7 30".
            std::sort(ids.begin(), ids.end());
            QStringList names;
            // The first participant changes who sees the meeting. With none it is shown to
            // everybody; with one, seen() keeps it in the upcoming list to its scheduler and those
            // who accepted.
            auto& participants = m_participants[request.scheduledMeetingId.value];
            for (const qint64 id : std::as_const(ids)) {
                names.append(QString::number(id));
                auto participant = tl::Ptr<meeting::TL_scheduledMeetingParticipant>::create();
                participant->userId = qint32(id);
                participant->role = tl::Ptr<tl::TL_roleRegular>::create();
                participant->invitationStatus = tl::Ptr<meeting::TL_invitationStatusPending>::create();
                participants.append(participant);
            }
            m_actions.append(
                QStringLiteral("invite %1 %2").arg(request.scheduledMeetingId.value).arg(names.join(' ')));
            return done();
        });
}

// Serves requests that do no more than note an action and take a meeting away. The name is kept as
// a bare pointer, so it must be a string literal or something else that outlives the handler.
template <typename Request>
void ScheduledMeetingStore::actionHandler(FixtureTable* fixtures, const char* name, Leaving leaving)
{
    fixtures->setHandler(Request::TypeId, [this, name, leaving](const DevServer::Call& call) {
        const auto request = readRequest<Request>(call);
        if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
            return failed;
        }
        const qint64 id = meetingIdOf(request);
        const qint32 asker = m_accountOf ? m_accountOf(call) : 0;
        m_actions.append(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(id));
        // The announcement must come before the removal below, because it finds the meeting's
        // title and scheduler in the lists. A decline by a participant ends in the second branch:
        // it marks that one entry, and the meeting stays for its scheduler and the other invitees.
        if (leaving == LeavesAll) {
            announceCancel(id, asker);
        } else if (leaving == LeavesRequests && answer(id, asker, false)) {
            return done();
        }
        if (leaving == LeavesAll) {
            // Walks the enum by number, so the lists must stay consecutive with Requests first and
            // Previous last.
            for (int list = Requests; list <= Previous; ++list) {
                remove(List(list), id);
            }
        } else if (leaving == LeavesRequests) {
            // Reached when the asker is not among the participants, as with a request that was put
            // in the list without any.
            remove(Requests, id);
        }
        return done();
    });
}

// The pointer is writable though the method is const, and start() uses that to store the chat id.
// The lists own the meeting, so the pointer must not be kept past its removal.
meeting::TL_scheduledMeeting* ScheduledMeetingStore::byId(qint64 meetingId) const
{
    for (const auto& list : m_meetings) {
        for (const auto& item : list) {
            if (idOf(item) == meetingId) {
                return dynamic_cast<meeting::TL_scheduledMeeting*>(item.data());
            }
        }
    }
    return nullptr;
}

// An empty token matches nothing; otherwise it would find the first meeting that has no token.
meeting::TL_scheduledMeeting* ScheduledMeetingStore::byToken(const QString& token) const
{
    for (const auto& list : m_meetings) {
        for (const auto& item : list) {
            auto* found = dynamic_cast<meeting::TL_scheduledMeeting*>(item.data());
            if (found != nullptr && !token.isEmpty() && found->invitationToken.toQString() == token) {
                return found;
            }
        }
    }
    return nullptr;
}

// Either out pointer may be null. An unknown token gives the meeting id 0, the chat id 0 and no
// guests, so callers need not preset the values.
qint64 ScheduledMeetingStore::meetingOfToken(const QString& token, qint32* chatId, bool* guestsAllowed) const
{
    const meeting::TL_scheduledMeeting* found = byToken(token);
    if (chatId != nullptr) {
        *chatId = found != nullptr ? found->chatId.value : 0;
    }
    if (guestsAllowed != nullptr) {
        *guestsAllowed = found != nullptr && found->tempUsersAllowed;
    }
    return found != nullptr ? found->id.value : 0;
}

DevServer::Reply ScheduledMeetingStore::invitationInfo(const DevServer::Call& call)
{
    const auto request = readRequest<meeting::TLPGetInvitationInfo>(call);
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    const meeting::TL_scheduledMeeting* found = byToken(request.token.toQString());
    if (found == nullptr) {
        return refused(tl::TL_errorNotFoundMeeting::TypeId);
    }
    const qint32 asker = m_accountOf ? m_accountOf(call) : 0;
    auto info = tl::Ptr<meeting::TL_invitationInfo>::create();
    info->meetingId = found->id;
    info->title = found->title;
    // True once join() has noted this account for the meeting; accepting an invitation does not
    // count as joining.
    info->isJoined = m_joined.value(found->id.value).contains(asker);
    info->startAt = found->startAt;
    info->chatId = found->chatId;
    tl::Ptr<tl::calls::conference::TLConferenceCallInfo> running;
    // A chat id of 0 means the meeting has not got its chat yet, so there is no call to ask for.
    // The empty call info then stands in, as it does when the hook finds no call.
    if (m_callOf && found->chatId.value != 0) {
        running = m_callOf(found->chatId.value);
    }
    info->callInfo = running ? running : tl::Ptr<tl::calls::conference::TL_conferenceCallInfoEmpty>::create();
    return DevServer::Reply::result(info);
}

DevServer::Reply ScheduledMeetingStore::join(const DevServer::Call& call)
{
    const auto request = readRequest<meeting::TLPJoinScheduledMeeting>(call);
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    const meeting::TL_scheduledMeeting* found = byToken(request.token.toQString());
    if (found == nullptr) {
        return refused(tl::TL_errorNotFoundMeeting::TypeId);
    }
    const qint32 asker = m_accountOf ? m_accountOf(call) : 0;
    // A second join by the same account adds no second entry, though the action is noted again.
    // start() reads this list to bring in those who came by token.
    QList<qint32>& joined = m_joined[found->id.value];
    if (!joined.contains(asker)) {
        joined.append(asker);
    }
    m_actions.append(QStringLiteral("join %1").arg(found->id.value));
    return done();
}

DevServer::Reply ScheduledMeetingStore::schedule(qint32 asker, const meeting::TLPScheduleMeeting& request)
{
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    // Raised before use, so the new id is one above the last and a failed request uses none up.
    const qint64 id = ++m_lastMeetingId;
    auto created = tl::Ptr<meeting::TL_scheduledMeeting>::create();
    created->id = id;
    created->title = request.title;
    created->startAt = request.start;
    created->invitationToken = QStringLiteral("token-%1-0").arg(id);
    created->scheduledBy = asker;
    created->isOwn = true;
    created->tempUsersAllowed = request.allowNonRegistered;
    // Stored once, as upcoming, even for the invitees. Their requests are not stored: seen()
    // derives them from the pending status set below.
    add(Upcoming, created);
    QStringList invited;
    auto& participants = m_participants[id];
    for (const auto& item : request.participants) {
        if (const auto* known =
                dynamic_cast<const meeting::TL_inputScheduledMeetingParticipant*>(item.data())) {
            invited.append(QString::number(known->userId.value));
            auto participant = tl::Ptr<meeting::TL_scheduledMeetingParticipant>::create();
            participant->userId = known->userId;
            participant->role = tl::Ptr<tl::TL_roleRegular>::create();
            participant->invitationStatus = tl::Ptr<meeting::TL_invitationStatusPending>::create();
            participants.append(participant);
        }
    }
    m_actions.append(QStringLiteral("schedule %1 \"%2\" at %3 with %4")
                         .arg(id)
                         .arg(request.title.toQString())
                         .arg(seconds(request.start))
                         .arg(invited.join(QLatin1Char(' '))));
    // The invitees are told here; the scheduler learns the id and token from the reply. The update
    // is built when the hook supplies the account's sequence number, with a view made for that
    // invitee, so isOwn is false for an invitee who did not schedule it.
    if (m_announce) {
        for (const QString& invitee : std::as_const(invited)) {
            const qint32 account = invitee.toInt();
            m_announce(account, [this, created, account](qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
                auto update = tl::Ptr<tl::updates::TL_userUpdateRequestScheduledMeeting>::create();
                update->organizationId = m_organizationId;
                update->scheduledMeeting = viewFor(*created, account);
                update->seq = seq;
                return update;
            });
        }
    }
    auto answer = tl::Ptr<meeting::TL_scheduleMeetingResponse>::create();
    answer->scheduledMeetingId = id;
    answer->invitationToken = created->invitationToken;
    return DevServer::Reply::result(answer);
}

DevServer::Reply ScheduledMeetingStore::start(qint32 asker, qint64 id)
{
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    meeting::TL_scheduledMeeting* found = byId(id);
    // Only its scheduler starts a meeting.
    if (m_accountOf && (found == nullptr || found->scheduledBy.value != asker)) {
        return refused(tl::TL_errorNotFoundMeeting::TypeId);
    }
    m_actions.append(QStringLiteral("start %1").arg(id));
    // Without a meeting or the hooks, the request ends as a noted action. With accounts set, an
    // unknown meeting has been refused above already.
    if (found == nullptr || !m_start || !m_announce) {
        return done();
    }
    // The scheduler comes first, then participants who accepted, then those who joined by token,
    // none of them twice. With scheduler 1, participant 2 accepted, 3 pending, and 2 and 4 joined,
    // the members are 1, 2 and 4.
    QList<qint32> members{asker};
    for (const auto& participant : m_participants.value(id)) {
        const auto* p = dynamic_cast<const meeting::TL_scheduledMeetingParticipant*>(participant.data());
        if (p != nullptr && statusOf(participant, p->userId.value) == 1 &&
            !members.contains(p->userId.value)) {
            members.append(p->userId.value);
        }
    }
    for (const qint32 joined : m_joined.value(id)) {
        // Account 0 is what join() notes while no account hook is set, so it is nobody to invite.
        if (joined != 0 && !members.contains(joined)) {
            members.append(joined);
        }
    }
    // The chat is made once and its id kept on the meeting. A second start uses the same chat but
    // tells the members and calls the begin hook again. If the hook gives 0, there is no chat and
    // nobody is told.
    if (found->chatId.value == 0) {
        found->chatId = m_start(id, found->title.toQString(), members);
    }
    const qint32 chatId = found->chatId.value;
    if (chatId == 0) {
        return done();
    }
    for (const qint32 member : std::as_const(members)) {
        m_announce(member, [this, id, chatId](qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
            auto update = tl::Ptr<tl::updates::TL_userUpdateScheduledMeetingStarted>::create();
            update->organizationId = m_organizationId;
            update->scheduledMeetingId = id;
            update->chatId = chatId;
            update->seq = seq;
            return update;
        });
    }
    // Called after the announcements, so the members' updates naming the chat are handed over
    // before the call begins.
    if (m_begin) {
        m_begin(chatId, asker);
    }
    return done();
}

DevServer::Reply ScheduledMeetingStore::finish(qint32 asker, qint64 id)
{
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    const meeting::TL_scheduledMeeting* found = byId(id);
    if (found == nullptr) {
        return refused(tl::TL_errorNotFoundMeeting::TypeId);
    }
    // Only its scheduler ends a meeting for everybody.
    if (m_accountOf && found->scheduledBy.value != asker) {
        return refused(tl::TL_errorForbidden::TypeId);
    }
    // The finish hook stands last because it acts: it runs only for a started meeting and after
    // the scheduler check. The action is noted below only once it has succeeded, so a refused
    // finish leaves no trace in the actions.
    if (found->chatId.value == 0 || !m_finish || !m_finish(found->chatId.value, asker)) {
        return refused(tl::TL_errorNotFoundCall::TypeId);
    }
    m_actions.append(QStringLiteral("finish %1").arg(id));
    return done();
}

void ScheduledMeetingStore::remove(List list, qint64 meetingId)
{
    m_meetings[list].removeIf([meetingId](const auto& item) { return idOf(item) == meetingId; });
}

// Keeps the list ordered by start, which page() depends on; meetings with equal starts keep the
// order in which they were added. The pointer itself is stored, so one object put in two lists
// changes in both.
void ScheduledMeetingStore::add(List list, const tl::Ptr<meeting::TLScheduledMeeting>& item)
{
    m_meetings[list].append(item);
    std::stable_sort(m_meetings[list].begin(), m_meetings[list].end(),
                     [](const auto& a, const auto& b) { return startOf(a) < startOf(b); });
}

// Replaces the whole list. An empty one makes the meeting visible to everybody again.
void ScheduledMeetingStore::setParticipants(
    qint64 meetingId, const QList<tl::Ptr<meeting::TLScheduledMeetingParticipant>>& participants)
{
    m_participants.insert(meetingId, participants);
}

// The handlers all draw on the one key 0, so a fault hits whichever request comes next, of
// whatever kind. calendarOf() is no request and uses none up.
void ScheduledMeetingStore::fail(qint32 errorCode, int times)
{
    m_faults.set(0, errorCode, times);
}

// Without an account hook the asker is 0, which seen() answers with the unfiltered lists and
// start() and finish() with no scheduler check. Without an announce hook no updates go out.
void ScheduledMeetingStore::setAccounts(qint32 organizationId, AccountOf accountOf, Announce announce)
{
    m_organizationId = organizationId;
    m_accountOf = std::move(accountOf);
    m_announce = std::move(announce);
}

QList<tl::Ptr<tl::calendar::TLCalendarEvent>> ScheduledMeetingStore::calendarOf(qint32 account) const
{
    QList<tl::Ptr<tl::calendar::TLCalendarEvent>> events;
    QSet<qint64> ids;
    // The order matters: a meeting found in several lists becomes one event, and with Requests
    // first it is marked as a request.
    for (const List list : {Requests, Upcoming, Previous}) {
        for (const auto& item : seen(list, account)) {
            if (ids.contains(idOf(item))) {
                continue;
            }
            ids.insert(idOf(item));
            auto event = tl::Ptr<tl::calendar::TL_calendarEventScheduledMeeting>::create();
            event->scheduledMeeting = item;
            event->isRequest = list == Requests;
            events.append(event);
        }
    }
    return events;
}

QList<tl::Ptr<meeting::TLScheduledMeeting>> ScheduledMeetingStore::seen(List list, qint32 asker) const
{
    // No account known: the stored meetings themselves are returned, not views, with isOwn as it
    // was stored.
    if (asker == 0) {
        return m_meetings[list];
    }
    QList<tl::Ptr<meeting::TLScheduledMeeting>> found;
    const auto add = [&found, asker](const tl::Ptr<meeting::TLScheduledMeeting>& item) {
        if (const meeting::TL_scheduledMeeting* meeting = known(item)) {
            found.append(viewFor(*meeting, asker));
        }
    };
    for (const auto& item : m_meetings[list]) {
        const QList<tl::Ptr<meeting::TLScheduledMeetingParticipant>> invited =
            m_participants.value(idOf(item));
        // The demo's own meetings are everybody's; one scheduled here is its scheduler's and its
        // invitees'.
        const auto* meeting = known(item);
        // Previous meetings are shown whatever the participants' status, so the filter below
        // concerns the other two lists.
        if (invited.isEmpty() || list == Previous ||
            (meeting != nullptr && meeting->scheduledBy.value == asker)) {
            add(item);
            continue;
        }
        for (const auto& participant : invited) {
            if (statusOf(participant, asker) == 1) {
                add(item);
            }
        }
    }
    // Pending invitations are read out of the upcoming list. If 1 schedules a meeting and invites
    // 2, it is upcoming for 1 and a request for 2; accepting makes it upcoming for 2, declining
    // takes it out of both lists for 2. These come after the stored requests, so the result is
    // sorted again.
    if (list == Requests) {
        for (const auto& item : m_meetings[Upcoming]) {
            for (const auto& participant : m_participants.value(idOf(item))) {
                if (statusOf(participant, asker) == 0) {
                    add(item);
                }
            }
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return startOf(a) < startOf(b); });
    }
    return found;
}

// True when the account is a participant, whose entry is then replaced. Callers act on the result:
// an accept is announced only on true, and a decline on false removes the stored request instead.
bool ScheduledMeetingStore::answer(qint64 meetingId, qint32 account, bool accepted)
{
    for (auto& participant : m_participants[meetingId]) {
        if (statusOf(participant, account) < 0) {
            continue;
        }
        // The entry is swapped for a new object and not edited, because the old one may be shared
        // with the list given to setParticipants().
        auto changed = tl::Ptr<meeting::TL_scheduledMeetingParticipant>::create();
        changed->userId = account;
        changed->role = tl::Ptr<tl::TL_roleRegular>::create();
        if (accepted) {
            changed->invitationStatus = tl::Ptr<meeting::TL_invitationStatusAccepted>::create();
        } else {
            changed->invitationStatus = tl::Ptr<meeting::TL_invitationStatusDeclined>::create();
        }
        participant = changed;
        return true;
    }
    return false;
}

// Tells the accepting account itself, with the meeting as that account sees it. The view is made
// before the hook is called, so the update does not depend on the stored meeting afterwards.
void ScheduledMeetingStore::announceAccept(qint64 meetingId, qint32 account)
{
    const meeting::TL_scheduledMeeting* accepted = nullptr;
    for (const auto& list : m_meetings) {
        for (const auto& candidate : list) {
            if (idOf(candidate) == meetingId) {
                accepted = known(candidate);
            }
        }
    }
    if (accepted == nullptr || !m_announce) {
        return;
    }
    const auto view = viewFor(*accepted, account);
    m_announce(account, [this, view, account](qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
        auto update = tl::Ptr<tl::updates::TL_userUpdateAcceptScheduledMeetingRequest>::create();
        update->organizationId = m_organizationId;
        update->scheduledMeeting = view;
        update->userId = account;
        update->seq = seq;
        return update;
    });
}

// Must run while the meeting is still in a list; once removed it is not found and nobody is told.
void ScheduledMeetingStore::announceCancel(qint64 meetingId, qint32 asker)
{
    tl::Ptr<meeting::TLScheduledMeeting> item;
    for (const auto& list : m_meetings) {
        for (const auto& candidate : list) {
            if (idOf(candidate) == meetingId) {
                item = candidate;
            }
        }
    }
    const meeting::TL_scheduledMeeting* cancelled = known(item);
    if (!m_announce || cancelled == nullptr) {
        return;
    }
    // The scheduler and the participants of any status are told, declined ones too. The check for
    // repeats keeps a scheduler who is also a participant from hearing it twice.
    QList<qint32> told{cancelled->scheduledBy.value};
    for (const auto& participant : m_participants.value(meetingId)) {
        const auto* p = dynamic_cast<const meeting::TL_scheduledMeetingParticipant*>(participant.data());
        if (p != nullptr && !told.contains(p->userId.value)) {
            told.append(p->userId.value);
        }
    }
    // Copied, as the meeting leaves the lists right after this and the update must not need it.
    const QString title = cancelled->title.toQString();
    for (const qint32 account : std::as_const(told)) {
        m_announce(account,
                   [this, meetingId, asker, title](qint32 seq) -> tl::Ptr<tl::updates::TLUserUpdate> {
                       auto update = tl::Ptr<tl::updates::TL_userUpdateCancelScheduledMeeting>::create();
                       update->organizationId = m_organizationId;
                       update->scheduledMeetingId = meetingId;
                       update->userId = asker;
                       update->title = title;
                       update->seq = seq;
                       return update;
                   });
    }
}

DevServer::Reply ScheduledMeetingStore::search(const DevServer::Call& call)
{
    const auto request = readRequest<tl::search::TLPSearchScheduledMeetings>(call);
    if (DevServer::Reply failed = m_faults.take(0); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    const QString query = request.query.toQString().trimmed();
    const qint32 asker = m_accountOf ? m_accountOf(call) : 0;
    QList<tl::Ptr<meeting::TLScheduledMeeting>> found;
    QSet<qint64> ids;
    // This order is also the order of the hits, and a meeting seen in two lists counts once, at
    // its first place. An empty or blank query finds nothing.
    for (const List list : {Upcoming, Requests, Previous}) {
        for (const auto& item : seen(list, asker)) {
            const meeting::TL_scheduledMeeting* meeting = known(item);
            if (meeting != nullptr && !query.isEmpty() &&
                meeting->title.toQString().contains(query, Qt::CaseInsensitive) &&
                !ids.contains(meeting->id.value)) {
                ids.insert(meeting->id.value);
                found.append(item);
            }
        }
    }
    auto response = tl::Ptr<tl::search::TL_searchScheduledMeetingsResponse>::create();
    // With 5 hits, offset 3 and limit 10 give the last 2, and offset 9 is cut to 5 and gives none.
    // A negative limit is raised to 0, since mid() would take it as all the rest. The total below
    // still counts all 5.
    const qsizetype offset = std::clamp<qsizetype>(request.offset.value, 0, found.size());
    response->meetings.append(found.mid(offset, std::max(request.limit.value, 0)));
    response->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    response->totalHits = qint32(found.size());
    return DevServer::Reply::result(response);
}

DevServer::Reply ScheduledMeetingStore::page(List list, qint64 offset, qint32 limit, qint32 asker)
{
    // Written before the offset may be replaced below, so the noted page shows what was asked and
    // not what was used.
    const QString asked = QStringLiteral("%1 %2 %3").arg(int(list)).arg(offset).arg(limit);
    if (DevServer::Reply failed = m_faults.take(0, asked, m_pages); failed.kind == DevServer::Reply::Error) {
        return failed;
    }
    // Makes any request get the first page again: from the end of time for Previous, which is read
    // backwards, and from 0 for the others.
    if (m_ignoresOffset) {
        offset = list == Previous ? std::numeric_limits<qint64>::max() : 0;
    }
    QList<tl::Ptr<meeting::TLScheduledMeeting>> found;
    const QList<tl::Ptr<meeting::TLScheduledMeeting>> visible = seen(list, asker);
    for (const auto& item : visible) {
        // The comparison is strict, so the last start of one page serves as the offset of the
        // next. With starts 100, 200 and 300, offset 100 and limit 1 give 200 as a slice; offset
        // 200 then gives 300 as the full, final response.
        if (list == Previous ? startOf(item) < offset : startOf(item) > offset) {
            found.append(item);
        }
    }
    // The stored order is earliest first, but previous meetings are paged from the latest back:
    // starts 100 and 200 before offset 300 come as 200, 100. This must precede the cut to the
    // limit, which would otherwise keep the oldest.
    if (list == Previous) {
        std::reverse(found.begin(), found.end());
    }
    tl::Ptr<meeting::TLGetScheduledMeetingsResponse> response;
    // The response type tells the client whether more remain: a slice when the limit cut something
    // off, the plain response when all matches fit, as with 3 matches and a limit of 3.
    if (found.size() > limit) {
        found = found.mid(0, std::max(limit, 0));
        response = tl::Ptr<meeting::TL_getScheduledMeetingsResponseSlice>::create();
    } else {
        response = tl::Ptr<meeting::TL_getScheduledMeetingsResponse>::create();
    }
    for (const auto& item : std::as_const(found)) {
        response->meetings.append(item);
    }
    response->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    return DevServer::Reply::result(response);
}

} // namespace cvd::devserver
