/*
 * Checks how ContextModel keeps scheduled meetings, scheduled calls, recent calls and calendar
 * events: their order, the start times tracked per list, the hooks they fire and what a clear
 * leaves. Builders make the schema objects, and Fixture joins the model with an EventsMember that
 * logs hooks as strings. Entries come in through merges that take a list number, through single
 * adds or inside calendar events, and are read back by id or key. Tests compare the log as a
 * whole, so a surplus hook fails them as much as a missing one.
 */
#include "base/context/contextmodel.h"
#include "base/objects/cvuser.h"
#include "base/objects/recentcall.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"

#include "tests/base/support/contextfixture.h"
#include "tl/generated/calendar.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

#include <QDateTime>
#include <QTest>

using namespace cvd::base;
using meetings::ScheduledCall;
using meetings::ScheduledMeeting;
namespace sched = tl::calls::scheduled;

namespace {

tl::Ptr<tl::TL_realDateTime> at(qint64 seconds)
{
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = seconds;
    return time;
}

// The chat id defaults to 0, meaning no chat; dayMarkers() depends on this to tell a chat's
// meeting from a plain one.
tl::Ptr<sched::meeting::TL_scheduledMeeting> meeting(qint64 id, qint64 start, qint32 chatId = 0)
{
    auto m = tl::Ptr<sched::meeting::TL_scheduledMeeting>::create();
    m->id = id;
    m->title = QStringLiteral("M%1").arg(id);
    m->startAt = at(start);
    m->chatId = chatId;
    return m;
}

// The peer is a user here. callsInKeyOrder() replaces it with a chat after the call is built.
tl::Ptr<sched::TL_scheduledCall> call(qint64 id, qint32 userId, qint64 start)
{
    auto c = tl::Ptr<sched::TL_scheduledCall>::create();
    c->id = id;
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = userId;
    c->peer = peer;
    c->startAt = at(start);
    return c;
}

tl::Ptr<tl::calls::recent::TL_recentCall> recent(qint64 id)
{
    auto r = tl::Ptr<tl::calls::recent::TL_recentCall>::create();
    r->callId = id;
    r->createdAt = at(1);
    return r;
}

// Records the call and meeting hooks in the order they arrive.
class EventsMember : public ContextMember
{
public:
    using ContextMember::ContextMember;

    void onScheduledMeetingAdded(ScheduledMeeting* m) override
    {
        heard.append(QStringLiteral("meeting %1").arg(m->id()));
    }
    void onScheduledMeetingsChanged() override { heard.append(QStringLiteral("meetings")); }
    void onScheduledCallAdded(ScheduledCall* c) override
    {
        heard.append(QStringLiteral("call %1").arg(c->id()));
    }
    void onScheduledCallsChanged() override { heard.append(QStringLiteral("calls")); }
    void onRecentCallAdded(RecentCall* c) override
    {
        heard.append(QStringLiteral("recent %1").arg(c->callId()));
    }

    // Holds one string per hook in order of arrival. A test can clear it to look at a single merge
    // on its own.
    QStringList heard;
};

struct Fixture : ContextFixture
{
    // As a member of the derived struct it is built after the base's context and destroyed before
    // it, so the pointer it is given stays valid for its whole life.
    EventsMember events{&context};
};

// Noon in local time leaves room on both sides: an hour earlier still falls on the same day.
qint64 noon(const QDate& day)
{
    return QDateTime(day, QTime(12, 0)).toSecsSinceEpoch();
}

} // namespace

class TestMeetingsRegistry : public QObject
{
    Q_OBJECT

private slots:
    void meetingsMergedByList();
    void callsKeepTheirFirstRequestFlag();
    void callsInKeyOrder();
    void calendarRange_data();
    void calendarRange();
    void dayMarkers();
    void recentCalls();
    void clearAndReset();
};

void TestMeetingsRegistry::meetingsMergedByList()
{
    Fixture f;
    // The meetings arrive out of order. The hooks follow the order of the argument, while
    // scheduledMeetings() lists them as 1, 2, 3.
    f.model()->mergeScheduledMeetings({meeting(3, 300), meeting(1, 100), meeting(2, 200)}, 2);
    QCOMPARE(f.model()->meetingsEarliestStart(2), qint64(100));
    QCOMPARE(f.model()->meetingsLatestStart(2), qint64(300));
    // A list that nothing was merged through reports the largest qint64 as its earliest start and
    // 0 as its latest.
    QCOMPARE(f.model()->meetingsEarliestStart(0), qint64(0x7FFFFFFFFFFFFFFFLL));
    QCOMPARE(f.model()->meetingsLatestStart(1), qint64(0));
    QCOMPARE(f.events.heard, (QStringList{"meeting 3", "meeting 1", "meeting 2"}));
    QList<qint64> ids;
    for (ScheduledMeeting* m : f.model()->scheduledMeetings()) {
        ids.append(m->id());
    }
    QCOMPARE(ids, (QList<qint64>{1, 2, 3}));

    // Through list 0 a new meeting is an invitation and the set counts as changed; a known one
    // is answered unchanged and announced nobody.
    f.events.heard.clear();
    ScheduledMeeting* known = f.model()->scheduledMeeting(2);
    f.model()->mergeScheduledMeetings({meeting(2, 900), meeting(4, 50, 8)}, 0);
    QCOMPARE(f.events.heard, (QStringList{"meeting 4", "meetings"}));
    QCOMPARE(f.model()->scheduledMeeting(2), known);
    QCOMPARE(known->startAt(), qint64(200));
    // The known meeting counts with its stored start of 200, not the incoming 900, so the latest
    // start is the larger of 200 and 50.
    QCOMPARE(f.model()->meetingsLatestStart(0), qint64(200));
    // The counts separate invitations from the rest: meeting 4 is the one invitation, and meetings
    // 1 to 3 make up the other count though they came through list 2. Seeing meeting 2 again
    // through list 0 does not turn it into an invitation, and closing it takes it out of the
    // count.
    QCOMPARE(f.model()->scheduledMeetingsCount(0), 1);
    QCOMPARE(f.model()->scheduledMeetingsCount(1), 3);
    known->setClosed(true);
    QCOMPARE(f.model()->scheduledMeetingsCount(1), 2);
}

void TestMeetingsRegistry::callsKeepTheirFirstRequestFlag()
{
    Fixture f;
    f.model()->mergeScheduledCalls({call(7, 5, 400)}, 0);
    QCOMPARE(f.events.heard, (QStringList{"call 7", "calls"}));
    // Call 7 is known by now, so it fires no hook and stays a pending request although this merge
    // goes through list 1. The two new calls are announced without a closing "calls", which came
    // with list 0.
    f.model()->mergeScheduledCalls({call(7, 5, 400), call(8, 5, 900), call(9, 5, 600)}, 1);
    QCOMPARE(f.events.heard, (QStringList{"call 7", "calls", "call 8", "call 9"}));
    ScheduledCall* first = f.model()->scheduledCall(ScheduledCallKey{PeerId::User, 5, 7});
    QVERIFY(first != nullptr);
    QVERIFY(first->isPendingRequest());
    QCOMPARE(f.model()->scheduledCallsLatestStart(0), 400);
    // The latest start is a maximum, not the last value seen: 400, 900 and 600 give 900.
    QCOMPARE(f.model()->scheduledCallsLatestStart(1), 900);
    QCOMPARE(f.model()->scheduledCallsCount(0), 1);
    QCOMPARE(f.model()->scheduledCallsCount(1), 2);
}

void TestMeetingsRegistry::callsInKeyOrder()
{
    Fixture f;
    auto inChat = call(1, 0, 10);
    auto chat = tl::Ptr<tl::TL_peerChat>::create();
    chat->chatId = 2;
    inChat->peer = chat;
    // The four calls share the start 10, so the order can come from their keys alone: user -6 with
    // call 4, user 5 with calls 3 and -1, then chat 2 with call 1.
    f.model()->addScheduledCall(*inChat, true);
    f.model()->addScheduledCall(*call(-1, 5, 10), true);
    f.model()->addScheduledCall(*call(3, 5, 10), true);
    f.model()->addScheduledCall(*call(4, -6, 10), true);
    // Users before chats, a negative user id first, a call id of -1 as the largest unsigned value.
    const QList<qint64> expected{4, 3, -1, 1};
    QList<qint64> ids;
    for (ScheduledCall* c : f.model()->scheduledCalls()) {
        ids.append(c->id());
    }
    QCOMPARE(ids, expected);
}

// The ranges are a flat list of from and to pairs, so a row needs an even number of values.
void TestMeetingsRegistry::calendarRange_data()
{
    QTest::addColumn<QList<qint64>>("ranges");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");

    QTest::newRow("the first range is taken") << QList<qint64>{100, 200} << qint64(100) << qint64(200);
    // One add moves at most one end, and the lower end goes first: 50 to 300 around 100 to 200
    // gives 50 to 200.
    QTest::newRow("both ends out: only from moves")
        << QList<qint64>{100, 200, 50, 300} << qint64(50) << qint64(200);
    // In the third add 60 is not below 50, so the lower end stays and the upper one moves to 400.
    QTest::newRow("then to moves") << QList<qint64>{100, 200, 50, 300, 60, 400} << qint64(50) << qint64(400);
    QTest::newRow("inside: nothing") << QList<qint64>{100, 200, 120, 150} << qint64(100) << qint64(200);
}

void TestMeetingsRegistry::calendarRange()
{
    QFETCH(QList<qint64>, ranges);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    Fixture f;
    for (int i = 0; i < ranges.size(); i += 2) {
        // The event list is empty, which shows that the range is recorded even when it brings no
        // events.
        f.model()->addCalendarEvents({}, TimeRange{ranges.at(i), ranges.at(i + 1)});
    }
    QCOMPARE(f.model()->calendarRange().from, from);
    QCOMPARE(f.model()->calendarRange().to, to);
}

// Markers follow the start of the events themselves; the range of 1 to 2 passed along does not
// cover the day and does not hide them.
void TestMeetingsRegistry::dayMarkers()
{
    Fixture f;
    const QDate day(2026, 3, 14);
    auto meetingEvent = [](const tl::Ptr<sched::meeting::TL_scheduledMeeting>& m, bool request) {
        auto e = tl::Ptr<tl::calendar::TL_calendarEventScheduledMeeting>::create();
        e->scheduledMeeting = m;
        e->isRequest = request;
        return tl::Ptr<tl::calendar::TLCalendarEvent>(e);
    };
    auto callEvent = [](const tl::Ptr<sched::TL_scheduledCall>& c, bool request) {
        auto e = tl::Ptr<tl::calendar::TL_calendarEventScheduledCall>::create();
        e->scheduledCall = c;
        e->isRequest = request;
        return tl::Ptr<tl::calendar::TLCalendarEvent>(e);
    };
    // Meetings earlier in the day than the calls still come after them.
    f.model()->addCalendarEvents(
        {meetingEvent(meeting(1, noon(day) - 3600), true),
         meetingEvent(meeting(2, noon(day) - 3600, 9), false),
         meetingEvent(meeting(3, noon(day) - 3600), false),
         meetingEvent(meeting(4, noon(day.addDays(1))), false), callEvent(call(5, 5, noon(day)), true),
         callEvent(call(6, 5, noon(day)), false), callEvent(call(7, 5, noon(day)), false)},
        TimeRange{1, 2});
    // Closing the call after it was added still removes its marker, so markers reflect the state
    // at the time of the query.
    f.model()->scheduledCall(ScheduledCallKey{PeerId::User, 5, 7})->setClosed(true);
    // Calls come first: request 5 gives 0, call 6 gives 2 and closed call 7 gives nothing. Then
    // request 1 gives 0, meeting 2 with its chat gives 1 and meeting 3 gives 2. Meeting 4 belongs
    // to the next day.
    QCOMPARE(f.model()->dayMarkers(day), (QList<int>{0, 2, 0, 1, 2}));
    QVERIFY(f.model()->dayMarkers(day.addDays(-1)).isEmpty());
}

void TestMeetingsRegistry::recentCalls()
{
    Fixture f;
    RecentCall* first = f.model()->addRecentCall(*recent(40));
    f.model()->addRecentCall(*recent(12));
    QCOMPARE(f.model()->addRecentCall(*recent(40)), first);
    QCOMPARE(f.model()->lowestRecentCallId(), quint64(12));
    // Compared as unsigned values: a negative id is a large one.
    f.model()->addRecentCall(*recent(-5));
    // Read as unsigned, -5 is 18446744073709551611, so 12 stays the lowest and -5 is listed last.
    QCOMPARE(f.model()->lowestRecentCallId(), quint64(12));
    // Adding 40 a second time returned the first object and fired no hook.
    QCOMPARE(f.events.heard, (QStringList{"recent 40", "recent 12", "recent -5"}));
    QList<qint64> ids;
    for (RecentCall* c : f.model()->recentCalls()) {
        ids.append(c->callId());
    }
    QCOMPARE(ids, (QList<qint64>{12, 40, -5}));
    QCOMPARE(f.model()->recentCall(40), first);
}

void TestMeetingsRegistry::clearAndReset()
{
    Fixture f;
    f.model()->mergeScheduledMeetings({meeting(1, 100)}, 1);
    f.model()->mergeScheduledCalls({call(2, 5, 100)}, 1);
    f.model()->addRecentCall(*recent(3));
    f.model()->addCalendarEvents({}, TimeRange{10, 20});
    // Cleared through the context, not the model, so this also shows that the context passes the
    // clear on to its model.
    f.context.clear();
    QVERIFY(f.model()->scheduledMeetings().isEmpty());
    QVERIFY(f.model()->scheduledCalls().isEmpty());
    QVERIFY(f.model()->recentCall(3) == nullptr);
    // The tracked bounds must return to their starting values along with the entries, or later
    // merges would be measured against meetings that are gone.
    QCOMPARE(f.model()->meetingsEarliestStart(1), qint64(0x7FFFFFFFFFFFFFFFLL));
    QCOMPARE(f.model()->scheduledCallsLatestStart(1), 0);
    QCOMPARE(f.model()->lowestRecentCallId(), quint64(0x7FFFFFFFFFFFFFFFULL));
    QCOMPARE(f.model()->calendarRange().from, qint64(0));
}

QTEST_GUILESS_MAIN(TestMeetingsRegistry)
#include "tst_meetingsregistry.moc"
