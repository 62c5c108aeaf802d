#pragma once

#include "devserver/countedfaults.h"
#include "devserver/fixturetable.h"
#include "tl/core/tlptr.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

namespace tl::calls::scheduled::meeting {
class TLScheduledMeeting;
class TLScheduledMeetingParticipant;
class TL_scheduledMeeting;
class TLPScheduleMeeting;
} // namespace tl::calls::scheduled::meeting

namespace tl::calls::conference {
class TLConferenceCallInfo;
}

namespace tl::calendar {
class TLCalendarEvent;
}

namespace tl::updates {
class TLUserUpdate;
}

namespace cvd::devserver {

// The server's three lists of meetings and their participants, kept as data. A page of the
// invitations or the upcoming meetings holds the meetings that start after the request's offset
// date, earliest first; a page of the previous ones those that started before it, latest first;
// at most the request's limit, a slice while more remain. A renewed invitation token is
// "token-<meeting id>-<renewal>". A cancelled meeting leaves every list, a declined invitation the
// invitations; invitees added are pending. The meetings search finds them by their titles. What the
// user did is written down in actions(). Faults are data too: the next requests of the store fail with an
// error code a number of times.
class ScheduledMeetingStore
{
public:
    enum List
    {
        Requests,
        Upcoming,
        Previous,
    };

    // Who asks, and how an account is told of a change: the update made for the seq it goes under.
    using AccountOf = std::function<qint32(const DevServer::Call&)>;
    using Announce = std::function<void(
        qint32 account, const std::function<tl::Ptr<tl::updates::TLUserUpdate>(qint32 seq)>& update)>;

    // Answers the list, participants, token and meeting action requests of the table.
    explicit ScheduledMeetingStore(FixtureTable* fixtures);

    // Meetings seen by accounts, as programs signed in as different accounts see them: a meeting
    // scheduled here is its scheduler's own and lies among its upcoming meetings, among an
    // invitee's invitations until the invitee accepts (then upcoming) or declines; its invitees hear
    // of it, and the scheduler and the invitees of its cancellation.
    void setAccounts(qint32 organizationId, AccountOf accountOf, Announce announce);

    // The conference running in a meeting's chat; without it no meeting's call has started.
    using CallOf = std::function<tl::Ptr<tl::calls::conference::TLConferenceCallInfo>(qint32 chatId)>;
    void setCalls(CallOf callOf) { m_callOf = std::move(callOf); }

    // A meeting's start by its scheduler makes the meeting's chat of the members given, the
    // scheduler first; the chat's id, 0 when none could be made. Without it a start only writes
    // itself down. Once the members heard the meeting started, its conference begins in the chat
    // in the scheduler's name.
    using Start = std::function<qint32(qint64 meetingId, const QString& title, const QList<qint32>& members)>;
    using Begin = std::function<void(qint32 chatId, qint32 scheduler)>;
    void setStart(Start start, Begin begin)
    {
        m_start = std::move(start);
        m_begin = std::move(begin);
    }

    // A meeting's finish by its scheduler ends the conference in its chat; false when none runs.
    using Finish = std::function<bool(qint32 chatId, qint32 asker)>;
    void setFinish(Finish finish) { m_finish = std::move(finish); }

    // The requests as the account sends them. A start is its scheduler's: the meeting's chat is
    // made when it has none, and each of its members hears the meeting started. So is a finish:
    // a meeting whose conference does not run is refused.
    DevServer::Reply schedule(qint32 asker, const tl::calls::scheduled::meeting::TLPScheduleMeeting& request);
    DevServer::Reply start(qint32 asker, qint64 meetingId);
    DevServer::Reply finish(qint32 asker, qint64 meetingId);

    // The meeting a link's current token leads to, 0 when none; with its chat (0 before its start)
    // and whether it lets guests in.
    qint64 meetingOfToken(const QString& token, qint32* chatId = nullptr,
                          bool* guestsAllowed = nullptr) const;

    void add(List list, const tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>& meeting);
    // The meetings the account sees as calendar events, each once: its invitations as requests,
    // then its upcoming and previous meetings.
    QList<tl::Ptr<tl::calendar::TLCalendarEvent>> calendarOf(qint32 account) const;
    void setParticipants(
        qint64 meetingId,
        const QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeetingParticipant>>& participants);
    void fail(qint32 errorCode, int times = 1);
    // A server that pages wrongly answers every page from the list's start.
    void setIgnoresOffset(bool ignores) { m_ignoresOffset = ignores; }

    // The pages asked, "<list> <offset> <limit>" in the order the requests came, failed ones
    // written "failed <list> <offset> <limit>".
    const QStringList& pages() const { return m_pages; }
    // "cancel <id>", "decline <id>", "accept <id>", "start <id>", "finish <id>",
    // "invite <id> <user ids, ascending>", "join <id>",
    // "schedule <id> \"<title>\" at <start> with <user ids>" in the order the requests came. A
    // scheduled meeting is upcoming, its ids count up from 1000, its token is "token-<id>-0".
    const QStringList& actions() const { return m_actions; }

private:
    // The meetings the asker sees whose title holds the query (any case): the upcoming ones, the
    // invitations, then the previous ones, each once, a slice of them by the request's offset.
    DevServer::Reply search(const DevServer::Call& call);
    DevServer::Reply page(List list, qint64 offset, qint32 limit, qint32 asker);
    // The meetings of a list the asker sees (every one without accounts), as the asker sees them.
    QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>> seen(List list, qint32 asker) const;
    // The meeting of the id in any list; null when there is none.
    tl::calls::scheduled::meeting::TL_scheduledMeeting* byId(qint64 meetingId) const;
    // The meeting a link's token leads to: only its current token, a renewed one revokes the old.
    tl::calls::scheduled::meeting::TL_scheduledMeeting* byToken(const QString& token) const;
    DevServer::Reply invitationInfo(const DevServer::Call& call);
    DevServer::Reply join(const DevServer::Call& call);
    // The participant's answer; false when the account is not invited.
    bool answer(qint64 meetingId, qint32 account, bool accepted);
    // The invitee's programs learn the accepted meeting is among its upcoming ones.
    void announceAccept(qint64 meetingId, qint32 account);
    void announceCancel(qint64 meetingId, qint32 asker);
    enum Leaving
    {
        LeavesRequests,
        LeavesAll,
    };

    void remove(List list, qint64 meetingId);
    // Answers a request on a meeting with void, writing down the action done.
    template <typename Request> void actionHandler(FixtureTable* fixtures, const char* name, Leaving leaving);

    QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting>> m_meetings[3];
    QMap<qint64, QList<tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeetingParticipant>>> m_participants;
    QMap<qint64, int> m_renewals;
    CountedFaults<int> m_faults;
    bool m_ignoresOffset = false;
    QStringList m_pages;
    QStringList m_actions;
    qint64 m_lastMeetingId = 999;
    qint32 m_organizationId = 0;
    AccountOf m_accountOf;
    Announce m_announce;
    CallOf m_callOf;
    Start m_start;
    Begin m_begin;
    Finish m_finish;
    // The accounts that joined a meeting through its link.
    QMap<qint64, QList<qint32>> m_joined;
};

} // namespace cvd::devserver
