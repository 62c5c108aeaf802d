/*
 * Runs the calls controller against a loopback server and checks what it sends, how its answers
 * change the model and the load states, and which boxes, screens and log lines follow. The rig,
 * the two stores and the calls manager are shared by the whole run, while the context and the
 * recorded events are cleared before each test. A typical test marks how much the server has
 * recorded, calls the controller, waits for the request, lets a fence bring the answer through and
 * then compares. Recorded pages and store settings outlive a test, so results are read from the
 * test's own mark onwards.
 */
#include "base/calls/callscontroller.h"
#include "base/objects/conferencecall.h"
#include "base/objects/cvchat.h"
#include "base/objects/invitationinfo.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "devserver/meetings/scheduledcallstore.h"
#include "devserver/meetings/scheduledmeetingstore.h"
#include "tests/base/api/apirig.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_recent.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"

#include <QtTest>

using namespace cvd::base;
using cvd::CallListLoadState;
using cvd::calls::CallsController;
using cvd::devserver::ScheduledCallStore;
using cvd::devserver::ScheduledMeetingStore;
using fixtures::codeOf;

namespace {

namespace sched = tl::calls::scheduled;
namespace tlmeeting = tl::calls::scheduled::meeting;

// The user behind the calls and meetings built here. The model knows this user only after
// knownCall() has added it; scheduledCallOfAnUnknownPeer uses 43 to get a peer that cannot be
// resolved.
constexpr qint32 Peer = 42;

// The start time is the value to choose with care: the page cursors the tests expect are start
// times, so a page that ends with call 15, starting at 1015, is followed by a request from 1015.
tl::Ptr<sched::TLScheduledCall> scheduled(qint64 id, qint64 start)
{
    auto call = tl::Ptr<sched::TL_scheduledCall>::create();
    call->id = id;
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = Peer;
    call->peer = peer;
    call->title = QStringLiteral("C%1").arg(id);
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = start;
    call->startAt = time;
    return call;
}

// A chatId of 0 means a meeting without a chat, for which openingAMeeting expects the waiting
// room. The title comes from the id, so meeting 500 appears as M500 in the recorded screen events.
tl::Ptr<tlmeeting::TL_scheduledMeeting> meeting(qint64 id, qint64 start, qint32 chatId = 0)
{
    auto item = tl::Ptr<tlmeeting::TL_scheduledMeeting>::create();
    item->id = id;
    item->scheduledBy = Peer;
    item->title = QStringLiteral("M%1").arg(id);
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = start;
    item->startAt = time;
    item->chatId = chatId;
    return item;
}

// Role and status travel as typed objects; the controller's side turns them into the plain numbers
// that participantsReplaceTheMeetingsList compares.
tl::Ptr<tlmeeting::TL_scheduledMeetingParticipant> participant(qint32 userId, tl::Ptr<tl::TLRole> role,
                                                               tl::Ptr<tlmeeting::TLInvitationStatus> status)
{
    auto item = tl::Ptr<tlmeeting::TL_scheduledMeetingParticipant>::create();
    item->userId = userId;
    item->role = std::move(role);
    item->invitationStatus = std::move(status);
    return item;
}

using RecentPage = QList<qint64>;

// A page of recent calls; the slice constructor while more are said to follow.
tl::Ptr<tl::core::CVLObject> recentPage(const RecentPage& ids, bool slice)
{
    // Held through the common base so that one loop can fill either constructor. Two pages with
    // the same ids then differ only in their type, which is what lets the tests tell the effect of
    // a slice from that of a last page.
    tl::Ptr<tl::calls::recent::TLRecentCalls> page;
    if (slice) {
        page = tl::Ptr<tl::calls::recent::TL_recentCallsSlice>::create();
    } else {
        page = tl::Ptr<tl::calls::recent::TL_recentCalls>::create();
    }
    for (const qint64 id : ids) {
        auto call = tl::Ptr<tl::calls::recent::TL_recentCall>::create();
        call->callId = id;
        auto peer = tl::Ptr<tl::TL_peerUser>::create();
        peer->userId = Peer;
        call->peer = peer;
        call->type = tl::Ptr<tl::calls::TL_callTypeRegular>::create();
        auto time = tl::Ptr<tl::TL_realDateTime>::create();
        // The time grows with the id: call 9 is created at 1009 and call 8 at 1008, so the page
        // {9, 8} runs from newest to oldest and {7} continues it.
        time->timestamp = 1000 + id;
        call->createdAt = time;
        page->calls.append(call);
    }
    page->mentionedUserEntities = tl::Ptr<tl::TL_mentionedUserEntities>::create();
    return page;
}

} // namespace

// QTest's data columns store their values by metatype. The macro has to stand at global scope,
// hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(RecentPage)
Q_DECLARE_METATYPE(ScheduledMeetingType)

// The lists of scheduled calls a context's calls controller loads from the loopback back end:
// page after page from the registry's cursor, each call with the request flag of its list.
class TestCallsController : public QObject
{
    Q_OBJECT

private:
    // Declared before the stores and therefore destroyed after them, since they are built on a
    // plain pointer to the rig's fixtures.
    ApiRig m_rig;
    std::unique_ptr<ScheduledCallStore> m_store;
    std::unique_ptr<ScheduledMeetingStore> m_meetings;
    RecordingCallsManager m_calls;

    // The three accessors go through the rig on each call and keep nothing, so they follow
    // whichever context is active at that moment.
    Context* context() { return m_rig.active(); }
    CallsController* controller() { return context()->callsController(); }
    ContextModel* model() { return context()->model(); }
    const meetings::ScheduledCall* call(qint64 id)
    {
        // The key holds the peer as well as the call id. A call with any peer other than user 42
        // is not found here, even when its id matches.
        return model()->scheduledCall({PeerId::User, Peer, quint64(id)});
    }

    // User 42 known and a request for a call with it.
    meetings::ScheduledCall* knownCall()
    {
        // The user goes in before the call: a call whose peer the model does not know has a null
        // peer(), and the controller then shows an error instead of sending a request.
        model()->addUsers({fixtures::user(Peer)}, true);
        // With false the call starts out as a pending request, which
        // acceptedCallRequestIsNoLongerPending checks before it accepts the call.
        return model()->addScheduledCall(*scheduled(100, 5000), false);
    }

    static InvitationInfo invitation(qint32 chat)
    {
        // The token ends up in the bytes of the join request and the title in the waiting room
        // event, so changing either one here breaks the rows of actions_data or
        // openingAMeeting_data that spell them out.
        tlmeeting::TL_invitationInfo info;
        info.meetingId = 500;
        info.title = QStringLiteral("M500");
        info.isJoined = false;
        info.chatId = chat;
        return InvitationInfo::fromMeetingInfo(QStringLiteral("tok"), info);
    }

    // The action of the name on meeting 500 and the call request 100 with user 42.
    void act(const QString& action)
    {
        // The actions test calls this twice for one row. Looking the meeting up first reuses what
        // the first round left in the model, and adding it when absent keeps the second round
        // working if the action removed it.
        meetings::ScheduledMeeting* held = model()->scheduledMeeting(500);
        if (held == nullptr) {
            held = model()->addScheduledMeeting(*meeting(500, 3000), false);
        }
        // Same rule as for the meeting: an existing request is reused, otherwise knownCall()
        // creates both the user and the call.
        meetings::ScheduledCall* request =
            call(100) != nullptr ? model()->scheduledCall({PeerId::User, Peer, 100}) : knownCall();
        // The names are more than labels: the actions test expects the controller to log the same
        // text, as in "accept meeting successful!". A name that matches no branch sends nothing,
        // and the caller's wait for the request then fails.
        if (action == "accept meeting") {
            controller()->acceptMeeting(held);
        } else if (action == "decline meeting") {
            controller()->declineMeeting(held);
        } else if (action == "cancel meeting") {
            controller()->cancelMeeting(held);
        } else if (action == "start meeting") {
            controller()->startMeeting(held);
        } else if (action == "join meeting") {
            controller()->joinMeeting(invitation(0));
        } else if (action == "acceptScheduledCallRequest") {
            controller()->acceptScheduledCallRequest(request);
        } else if (action == "declineScheduledCallRequest") {
            controller()->declineScheduledCallRequest(request);
        } else if (action == "cancelScheduledCall") {
            controller()->cancelScheduledCall(request);
        }
    }

    bool loaded(ScheduledCallType type)
    {
        // Becomes true once the list has left Open, whether it finished or was stopped by an
        // error, so a caller that cares which one it was must compare the state itself. A true
        // result also ends the wait early; false means the time ran out.
        return QTest::qWaitFor(
            [&] { return controller()->scheduledCallsLoadState(type) != CallListLoadState::Open; },
            ApiRig::WaitMs);
    }

private slots:
    void initTestCase()
    {
        // The rig has to be running first, because both stores take its fixtures when they are
        // created.
        QVERIFY(m_rig.start());
        m_store = std::make_unique<ScheduledCallStore>(m_rig.fixtures.get());
        // Twenty agreed calls, a page and a third; one request.
        for (qint64 id = 1; id <= 20; ++id) {
            // Start times run from 1001 to 1020. With fifteen calls to a page the first one ends
            // at 1015, which is the cursor expected for the second.
            m_store->add(ScheduledCallStore::Calls, scheduled(id, 1000 + id));
        }
        m_store->add(ScheduledCallStore::Requests, scheduled(100, 5000));
        m_meetings = std::make_unique<ScheduledMeetingStore>(m_rig.fixtures.get());
        m_meetings->add(ScheduledMeetingStore::Requests, meeting(300, 3000));
        // Start times run from 2001 to 2020, so the first page of fifteen ends with meeting 215 at
        // 2015 and the second holds 216 to 220.
        for (qint64 id = 201; id <= 220; ++id) {
            m_meetings->add(ScheduledMeetingStore::Upcoming, meeting(id, 1800 + id));
        }
        for (qint64 id = 401; id <= 403; ++id) {
            m_meetings->add(ScheduledMeetingStore::Previous, meeting(id, 600 + id));
        }
    }

    void cleanupTestCase()
    {
        // The stores go before the rig stops, in the reverse order of their creation, as they work
        // on its fixtures.
        m_meetings.reset();
        m_store.reset();
        m_rig.stop();
    }

    void init()
    {
        // Empties the model and opens the lists again, so that no test depends on what an earlier
        // one loaded. It comes before the event lists are cleared, which also drops anything
        // recorded while clearing. The stores are not touched here: a test that changes how they
        // answer has to undo that itself.
        context()->clear();
        m_rig.ui.events.clear();
        m_rig.host.events.clear();
        // openingAMeeting sets an active call in some of its rows; without this reset the call
        // would still block the chat in the row after them.
        m_calls.setCall(0, PeerId(), 0, cvd::CallStates::INACTIVE);
    }

    void loadsEveryPageOfAList_data()
    {
        // The type is passed as a number, 1 for agreed calls and 0 for requests, and it is also
        // the first figure of each recorded page. The second figure is the cursor, 0 for the start
        // of the list.
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("requests");
        // The ids are the edges of the two pages: 1 and 15 bound the first, 16 and 20 the second.
        // A call lost or skipped at the cursor would show up here.
        QTest::newRow("agreed calls")
            << 1 << QStringList{"1 0", "1 1015"} << QList<qint64>{1, 15, 16, 20} << false;
        QTest::newRow("requests") << 0 << QStringList{"0 0"} << QList<qint64>{100} << true;
    }

    void loadsEveryPageOfAList()
    {
        QFETCH(int, type);
        QFETCH(QStringList, pages);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, requests);
        const auto list = ScheduledCallType(type);
        // The store keeps its record of pages for the whole run, so the test compares only what is
        // added after this count.
        const qsizetype before = m_store->pages().size();
        // One call is enough for both pages: the controller asks for the next one itself until the
        // list is done. Meetings differ, as each of their pages needs a call of its own.
        controller()->loadScheduledCalls(list);
        QVERIFY(loaded(list));
        QCOMPARE(controller()->scheduledCallsLoadState(list), CallListLoadState::Complete);
        QCOMPARE(m_store->pages().mid(before), pages);
        for (const qint64 id : ids) {
            QVERIFY2(call(id) != nullptr, qPrintable(QString::number(id)));
            // The flag must come from the list the call was loaded through; the calls in the store
            // are built alike for both lists.
            QCOMPARE(call(id)->isPendingRequest(), requests);
        }
        // A complete list asks nothing more.
        controller()->loadScheduledCalls(list);
        // Proving that nothing was sent needs a point in time to look at. The fence gives a
        // wrongly sent request the chance to reach the store before the pages are counted.
        QVERIFY(m_rig.fence());
        QCOMPARE(m_store->pages().size(), before + pages.size());
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    void failure_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("retryMs");
        QTest::addColumn<QStringList>("boxes");
        // The wait of 20 seconds named by the error becomes a timer interval of 20000
        // milliseconds, and the user is shown nothing. A retryMs of 0, as in the next row, stands
        // for no retry at all.
        QTest::newRow("flood wait: asked again after the back-off")
            << tl::TL_errorBadRequestFloodWait20::TypeId << "WARN" << 20000 << QStringList();
        QTest::newRow("other error: shown, the list stops")
            << tl::TL_errorBadRequest::TypeId << "ERROR" << 0
            << QStringList{"error Failed to load scheduled calls.|"};
    }

    void failure()
    {
        QFETCH(quint32, error);
        QFETCH(QString, level);
        QFETCH(int, retryMs);
        QFETCH(QStringList, boxes);
        // Captures from here on, so it has to exist before the request whose failure is to be
        // logged.
        LogCapture log;
        // Only the next request fails. The one after it is answered normally, which is why the
        // retry below finds call 100.
        m_store->fail(codeOf(error));
        const qsizetype before = m_store->pages().size();
        controller()->loadScheduledCalls(ScheduledCallType::Requests);
        // The list may stay Open after a failure, so loaded() would be of no use here. The test
        // waits for the store to see the request instead, and the fence then lets the error reach
        // the controller.
        QVERIFY(QTest::qWaitFor([&] { return m_store->pages().size() > before; }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.ui.events, boxes);
        QCOMPARE(call(100), nullptr);
        QVERIFY(log.contains(level.toLatin1().constData(), "calls::controller",
                             "onGetScheduledCallsError: 0 " + cvd::Error(codeOf(error)).toString()));
        QTimer& retry = controller()->scheduledCallsRetry(ScheduledCallType::Requests);
        QCOMPARE(retry.isActive(), retryMs != 0);
        // A stopped list ignores further loads: the record still holds the single failed page
        // after the second call.
        if (retryMs == 0) {
            QCOMPARE(controller()->scheduledCallsLoadState(ScheduledCallType::Requests),
                     CallListLoadState::Stopped);
            controller()->loadScheduledCalls(ScheduledCallType::Requests);
            QVERIFY(m_rig.fence());
            QCOMPARE(m_store->pages().mid(before), QStringList{"failed 0 0"});
            return;
        }
        QCOMPARE(retry.interval(), retryMs);
        // Fires the timer's signal by hand so that the test need not sit through the 20 seconds.
        // The interval was checked just before, which covers the length of the wait.
        QMetaObject::invokeMethod(&retry, "timeout");
        QVERIFY(loaded(ScheduledCallType::Requests));
        // The retry repeats the failed page from the same cursor, 0, as no answer had moved it on.
        QCOMPARE(m_store->pages().mid(before), (QStringList{"failed 0 0", "0 0"}));
        QVERIFY(call(100) != nullptr);
    }

    void clearDropsTheLateAnswerAndOpensTheList()
    {
        // One list is brought to Complete first, to show that clearing opens a finished list and
        // not just one that is still loading.
        controller()->loadMeetings(ScheduledMeetingType::Previous);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return controller()->meetingsLoadState(ScheduledMeetingType::Previous) ==
                       CallListLoadState::Complete;
            },
            ApiRig::WaitMs));
        // Both requests are under way when the context is cleared. No event loop runs between
        // these lines, so their answers can only be handled afterwards, during the fence.
        controller()->loadScheduledCalls(ScheduledCallType::Calls);
        controller()->loadMeetings(ScheduledMeetingType::Upcoming);
        context()->clear();
        QVERIFY(m_rig.fence());
        // Call 1 and meeting 201 would be the first entries of the two late answers; their absence
        // shows that the answers were dropped and did not fill the cleared model.
        QCOMPARE(call(1), nullptr);
        QCOMPARE(model()->scheduledMeeting(201), nullptr);
        QCOMPARE(controller()->scheduledCallsLoadState(ScheduledCallType::Calls), CallListLoadState::Open);
        QCOMPARE(controller()->meetingsLoadState(ScheduledMeetingType::Previous), CallListLoadState::Open);
        // Counted after the fence, so that the page asked before the clear is left out. The new
        // load has to start at cursor 0 again and go through both pages.
        const qsizetype before = m_store->pages().size();
        controller()->loadScheduledCalls(ScheduledCallType::Calls);
        QVERIFY(loaded(ScheduledCallType::Calls));
        QCOMPARE(m_store->pages().mid(before), (QStringList{"1 0", "1 1015"}));
    }

    // How a page of recent calls ends the list or keeps it open: the second page is asked only
    // while the first left it open.
    void recentCallsPageEnds_data()
    {
        QTest::addColumn<RecentPage>("first");
        QTest::addColumn<bool>("firstSlice");
        QTest::addColumn<RecentPage>("second");
        // True means that the list is no longer open, either because it ended or because it was
        // stopped; the expected box tells the two apart.
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("an empty slice ends the list")
            << RecentPage{} << true << RecentPage{} << true << QStringList();
        QTest::newRow("an empty last page ends the list")
            << RecentPage{} << false << RecentPage{} << true << QStringList();
        QTest::newRow("a slice of new calls keeps it open")
            << RecentPage{9, 8} << true << RecentPage{7} << false << QStringList();
        // Call 8 is already in the model, so the second page brings nothing new. Asking on from
        // there could repeat for ever, and the list stops with an error.
        QTest::newRow("a slice of known calls stops it")
            << RecentPage{9, 8} << true << RecentPage{8} << true
            << QStringList{"error Failed to load recent calls.|"};
        // Call 8 is a repeat but 6 is new. One new call is enough to keep the list open.
        QTest::newRow("known calls before new ones are skipped")
            << RecentPage{9, 8} << true << RecentPage{8, 6} << false << QStringList();
    }

    void recentCallsPageEnds()
    {
        QFETCH(RecentPage, first);
        QFETCH(bool, firstSlice);
        QFETCH(RecentPage, second);
        QFETCH(bool, complete);
        QFETCH(QStringList, boxes);
        const quint32 request = tl::calls::recent::TLPGetRecentCalls::TypeId;
        // The replies are used up in order, one for each request. The second page is a slice in
        // every row, so what ends or stops the list there is its content and not its type.
        m_rig.fixtures->setReplies(request,
                                   {cvd::devserver::DevServer::Reply::result(recentPage(first, firstSlice)),
                                    cvd::devserver::DevServer::Reply::result(recentPage(second, true))});
        const int before = m_rig.mark();
        controller()->loadRecentCalls();
        QVERIFY(m_rig.fence());
        // A list ended by the first page skips this, and the second reply stays unused.
        if (controller()->recentCallsLoadState() == CallListLoadState::Open) {
            controller()->loadRecentCalls();
            QVERIFY(m_rig.fence());
        }
        QCOMPARE(controller()->recentCallsLoadState() != CallListLoadState::Open, complete);
        QCOMPARE(m_rig.ui.events, boxes);
        const int asked =
            int(std::count_if(m_rig.fixtures->received().cbegin() + before, m_rig.fixtures->received().cend(),
                              [&](const auto& received) { return received.typeId == request; }));
        // An empty first page ends the list after one request; in the rows with calls on the first
        // page, the second is asked as well.
        QCOMPARE(asked, first.isEmpty() ? 1 : 2);
        for (const qint64 id : first + second) {
            QVERIFY(model()->recentCall(quint64(id)) != nullptr);
        }
        controller()->loadRecentCalls();
        QVERIFY(m_rig.fence());
        const int after =
            int(std::count_if(m_rig.fixtures->received().cbegin() + before, m_rig.fixtures->received().cend(),
                              [&](const auto& received) { return received.typeId == request; }));
        // One more load tells an open list from a closed one by what reaches the server: with {9,
        // 8} then {7} the count goes from 2 to 3, with {9, 8} then {8} it stays at 2.
        QCOMPARE(after, asked + (complete ? 0 : 1));
        QVERIFY(m_rig.fence());
    }

    // Each meetings list a page per ask from its kind's first cursor to its end; a page in flight
    // is not asked twice and a complete list asks nothing more.
    void meetingsPages_data()
    {
        // Each recorded page reads as the list type, the cursor and the page size, so "1 2015 15"
        // asks for fifteen upcoming meetings from start time 2015.
        QTest::addColumn<ScheduledMeetingType>("type");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<bool>("requests");
        QTest::newRow("invitations") << ScheduledMeetingType::Requests << QStringList{"0 0 15"}
                                     << QList<qint64>{300} << true;
        QTest::newRow("upcoming, a page and a third")
            << ScheduledMeetingType::Upcoming << QStringList{"1 0 15", "1 2015 15"}
            << QList<qint64>{201, 215, 216, 220} << false;
        // Past meetings are read backwards in time, so the first cursor is the largest qint64
        // value, where the other lists begin at 0.
        QTest::newRow("previous, from the far end")
            << ScheduledMeetingType::Previous << QStringList{"2 9223372036854775807 15"}
            << QList<qint64>{401, 403} << false;
    }

    void meetingsPages()
    {
        QFETCH(ScheduledMeetingType, type);
        QFETCH(QStringList, pages);
        QFETCH(QList<qint64>, ids);
        QFETCH(bool, requests);
        const qsizetype before = m_meetings->pages().size();
        // The second condition keeps a list that never completes from looping for ever: after the
        // expected number of pages the loop ends and the state check below fails.
        while (controller()->meetingsLoadState(type) == CallListLoadState::Open &&
               m_meetings->pages().size() - before < pages.size()) {
            const qsizetype asked = m_meetings->pages().size();
            controller()->loadMeetings(type);
            // The repeated call comes while the first is still waiting for its answer and must be
            // swallowed. If it were sent, an extra page would appear in the record.
            controller()->loadMeetings(type);
            // Seeing the request at the store is not enough to go on: the fence has the answer
            // handled, so that the loop condition reads the new state and the next load uses the
            // new cursor.
            QVERIFY(QTest::qWaitFor([&] { return m_meetings->pages().size() > asked; }, ApiRig::WaitMs));
            QVERIFY(m_rig.fence());
        }
        QCOMPARE(controller()->meetingsLoadState(type), CallListLoadState::Complete);
        QCOMPARE(m_meetings->pages().mid(before), pages);
        for (const qint64 id : ids) {
            const meetings::ScheduledMeeting* found = model()->scheduledMeeting(quint64(id));
            QVERIFY2(found != nullptr, qPrintable(QString::number(id)));
            QCOMPARE(found->isPendingRequest(), requests);
        }
        controller()->loadMeetings(type);
        QVERIFY(m_rig.fence());
        QCOMPARE(m_meetings->pages().size(), before + pages.size());
        QVERIFY(m_rig.ui.events.isEmpty());
    }

    // A server that answers the first page again: the repeated slice brings nothing new and stops
    // the list.
    void meetingsSliceOfKnownMeetingsStops()
    {
        LogCapture log;
        // The server now answers with meetings 201 to 215 whatever cursor it is given.
        m_meetings->setIgnoresOffset(true);
        const qsizetype before = m_meetings->pages().size();
        // Three loads but two requests: the first brings the page, the second asks from 2015 and
        // gets the same meetings back, which stops the list, and the third sends nothing.
        for (int ask = 0; ask < 3; ++ask) {
            controller()->loadMeetings(ScheduledMeetingType::Upcoming);
            QVERIFY(m_rig.fence());
        }
        // Switched back before the first comparison, because a failing check leaves the function
        // at once and the store would carry the setting into later tests.
        m_meetings->setIgnoresOffset(false);
        QCOMPARE(m_meetings->pages().mid(before), (QStringList{"1 0 15", "1 2015 15"}));
        QCOMPARE(controller()->meetingsLoadState(ScheduledMeetingType::Upcoming), CallListLoadState::Stopped);
        QCOMPARE(m_rig.ui.events, QStringList{"error Failed to load meetings.|"});
        QVERIFY(log.contains("ERROR", "calls::controller", "onGetMeetings(): no new meetings"));
        // Stopping the list keeps what the first page had brought.
        QVERIFY(model()->scheduledMeeting(215) != nullptr);
    }

    void meetingsFailure_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("level");
        QTest::addColumn<CallListLoadState>("state");
        QTest::addColumn<QStringList>("boxes");
        // Unlike the scheduled calls, this list is asked again by the next load and not by a
        // timer, so the test can repeat the request straight away.
        QTest::newRow("flood wait: the list stays open")
            << tl::TL_errorBadRequestFloodWait20::TypeId << "WARN" << CallListLoadState::Open
            << QStringList();
        QTest::newRow("other error: shown, the list stops")
            << tl::TL_errorBadRequest::TypeId << "ERROR" << CallListLoadState::Stopped
            << QStringList{"error Failed to load meetings.|"};
    }

    void meetingsFailure()
    {
        QFETCH(quint32, error);
        QFETCH(QString, level);
        QFETCH(CallListLoadState, state);
        QFETCH(QStringList, boxes);
        LogCapture log;
        m_meetings->fail(codeOf(error));
        const qsizetype before = m_meetings->pages().size();
        controller()->loadMeetings(ScheduledMeetingType::Requests);
        QVERIFY(QTest::qWaitFor([&] { return m_meetings->pages().size() > before; }, ApiRig::WaitMs));
        QVERIFY(m_rig.fence());
        QCOMPARE(controller()->meetingsLoadState(ScheduledMeetingType::Requests), state);
        QCOMPARE(m_rig.ui.events, boxes);
        QVERIFY(log.contains(level.toLatin1().constData(), "calls::controller",
                             "onGetMeetingsError: 0 " + cvd::Error(codeOf(error)).toString()));
        // Asked again only while the list is open.
        controller()->loadMeetings(ScheduledMeetingType::Requests);
        QVERIFY(m_rig.fence());
        // The failed request did not move the cursor, so the second page in the open case again
        // starts at 0. In the stopped case the second load never reaches the store.
        QCOMPARE(m_meetings->pages().mid(before), state == CallListLoadState::Open
                                                      ? QStringList({"failed 0 0 15", "0 0 15"})
                                                      : QStringList{"failed 0 0 15"});
    }

    // A guest context asks for no page and no participants.
    void temporaryContextAsksNothing()
    {
        TestContext guest(9, true);
        const int mark = m_rig.mark();
        bool loaded = false;
        CallsController* guestController = guest.callsController();
        guestController->loadMeetings(ScheduledMeetingType::Upcoming);
        guestController->loadScheduledCalls(ScheduledCallType::Calls);
        guestController->loadRecentCalls();
        guestController->loadParticipants(300, [&loaded] { loaded = true; });
        QVERIFY(m_rig.fence());
        // The only request after the mark is the one that belongs to the fence. Comparing the
        // complete list, and not just looking for certain types, catches a request of any kind.
        QCOMPARE(m_rig.fixtures->receivedTypeIds().mid(mark), QList<quint32>{tl::bot::TLPStopBot::TypeId});
        // The callback is not run when nothing was asked, so a caller cannot count on it to learn
        // that the load is over.
        QVERIFY(!loaded);
    }

    void participantsReplaceTheMeetingsList()
    {
        meetings::ScheduledMeeting* held = model()->addScheduledMeeting(*meeting(500, 3000), false);
        // The four participants cover four roles and three invitation states, in an order the
        // result has to keep.
        m_meetings->setParticipants(500,
                                    {participant(1, tl::Ptr<tl::TL_roleRegular>::create(),
                                                 tl::Ptr<tlmeeting::TL_invitationStatusAccepted>::create()),
                                     participant(2, tl::Ptr<tl::TL_roleAdmin>::create(),
                                                 tl::Ptr<tlmeeting::TL_invitationStatusPending>::create()),
                                     participant(3, tl::Ptr<tl::TL_roleCreator>::create(),
                                                 tl::Ptr<tlmeeting::TL_invitationStatusDeclined>::create()),
                                     participant(4, tl::Ptr<tl::TL_roleOutsider>::create(),
                                                 tl::Ptr<tlmeeting::TL_invitationStatusPending>::create())});
        int loaded = 0;
        // Counted rather than flagged. The counter is captured by reference, so the wait below
        // must see the callback before the function returns.
        controller()->loadParticipants(500, [&loaded] { ++loaded; });
        QVERIFY(QTest::qWaitFor([&loaded] { return loaded == 1; }, ApiRig::WaitMs));
        QStringList listed;
        for (const meetings::ScheduledMeetingParticipant& one : held->participants()) {
            // Each participant points back to the very meeting object that holds it, not to an
            // equal one.
            QCOMPARE(one.meeting, held);
            listed.append(QStringLiteral("%1 %2 %3").arg(one.userId).arg(one.role).arg(one.invitationStatus));
        }
        // Each entry is user, role and invitation state. User 3, for example, is a creator who
        // declined and reads "3 6 3", while the outsider with a pending invitation reads "4 0 1".
        QCOMPARE(listed, (QStringList{"1 1 2", "2 2 1", "3 6 3", "4 0 1"}));
    }

    void participantsNotLoaded_data()
    {
        QTest::addColumn<qint32>("error");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("boxes");
        // An error of 0 marks the row in which the server does answer but the model has no meeting
        // 500 to put the participants in. That is logged without a box.
        QTest::newRow("meeting no longer held")
            << 0 << "CallsController::loadParticipants() meeting not found" << QStringList();
        QTest::newRow("request failed") << codeOf(tl::TL_errorBadRequest::TypeId)
                                        << "TLPGetScheduledMeetingParticipants " +
                                               cvd::Error(codeOf(tl::TL_errorBadRequest::TypeId)).toString()
                                        << QStringList{"error Failed to load meeting participants.|"};
    }

    void participantsNotLoaded()
    {
        QFETCH(qint32, error);
        QFETCH(QString, line);
        QFETCH(QStringList, boxes);
        LogCapture log;
        if (error != 0) {
            model()->addScheduledMeeting(*meeting(500, 3000), false);
            m_meetings->fail(error);
        }
        bool loaded = false;
        const int mark = m_rig.mark();
        controller()->loadParticipants(500, [&loaded] { loaded = true; });
        // The request goes out in both rows, as loadParticipants() takes an id and looks for the
        // meeting only once the answer is there.
        QVERIFY(m_rig.waitFor(tlmeeting::TLPGetScheduledMeetingParticipants::TypeId, 1, mark));
        QVERIFY(m_rig.fence());
        QVERIFY(!loaded);
        QVERIFY(log.contains("ERROR", "calls::controller", line));
        QCOMPARE(m_rig.ui.events, boxes);
    }

    // What each action of the user sends, and what it writes when answered or refused.
    void actions_data()
    {
        using cvd::testing::le32;
        using cvd::testing::le64;
        // A user peer on the wire is its type id followed by the user id, four bytes each and
        // lowest byte first.
        const QByteArray peer = le32(tl::TL_peerUser::TypeId) + le32(Peer);
        QTest::addColumn<QString>("action");
        QTest::addColumn<quint32>("request");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("accept meeting")
            << "accept meeting" << tlmeeting::TLPAcceptScheduledMeetingRequest::TypeId
            << le32(tlmeeting::TLPAcceptScheduledMeetingRequest::TypeId) + le64(500);
        QTest::newRow("decline meeting")
            << "decline meeting" << tlmeeting::TLPDeclineScheduledMeetingRequest::TypeId
            << le32(tlmeeting::TLPDeclineScheduledMeetingRequest::TypeId) + le64(500);
        // Cancelling takes a list of ids even for one meeting, so the id is wrapped in a vector of
        // one. The request that cancels a call does the same with a pair of call id and peer.
        QTest::newRow("cancel meeting")
            << "cancel meeting" << tlmeeting::TLPCancelScheduledMeeting::TypeId
            << le32(tlmeeting::TLPCancelScheduledMeeting::TypeId) + wire::vector(1, le64(500));
        QTest::newRow("start meeting") << "start meeting" << tlmeeting::TLPStartScheduledMeeting::TypeId
                                       << le32(tlmeeting::TLPStartScheduledMeeting::TypeId) + le64(500);
        QTest::newRow("join meeting") << "join meeting" << tlmeeting::TLPJoinScheduledMeeting::TypeId
                                      << le32(tlmeeting::TLPJoinScheduledMeeting::TypeId) + wire::str("tok");
        // The call requests name the peer as well as the id, which is why they cannot be sent for
        // a call whose peer is unknown.
        QTest::newRow("accept call") << "acceptScheduledCallRequest"
                                     << sched::TLPAcceptScheduledCallRequest::TypeId
                                     << le32(sched::TLPAcceptScheduledCallRequest::TypeId) + le64(100) + peer;
        QTest::newRow("decline call")
            << "declineScheduledCallRequest" << sched::TLPDeclineScheduledCallRequest::TypeId
            << le32(sched::TLPDeclineScheduledCallRequest::TypeId) + le64(100) + peer;
        QTest::newRow("cancel call") << "cancelScheduledCall" << sched::TLPCancelScheduledCall::TypeId
                                     << le32(sched::TLPCancelScheduledCall::TypeId) +
                                            wire::vector(1, le32(sched::TL_cancelScheduledCallInput::TypeId) +
                                                                le64(100) + peer);
    }

    void actions()
    {
        QFETCH(QString, action);
        QFETCH(quint32, request);
        QFETCH(QByteArray, bytes);
        const qint32 refusal = codeOf(tl::TL_errorBadRequest::TypeId);
        // One request type gets two replies in order, a success and then a refusal, so that a
        // single row covers both outcomes.
        m_rig.fixtures->setReplies(
            request,
            {cvd::devserver::DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create()),
             cvd::devserver::DevServer::Reply::error(cvd::devserver::FixtureTable::errorObject(refusal))});
        LogCapture log;
        const int mark = m_rig.mark();
        act(action);
        QVERIFY(m_rig.waitFor(request, 1, mark));
        QVERIFY(m_rig.fence());
        QCOMPARE(ApiRig::bytesOf(m_rig.arrived(request, mark).first(), qint32(bytes.size())), bytes);
        QVERIFY(log.contains("INFO", "calls::controller", action + " successful!"));
        // Accepting or joining also opens the waiting room, but screens are recorded by the host
        // and not here, so an empty list means that no box was shown.
        QVERIFY(m_rig.ui.events.isEmpty());
        act(action);
        // Two are awaited from the same mark, the first of them being the request already checked
        // above.
        QVERIFY(m_rig.waitFor(request, 2, mark));
        QVERIFY(m_rig.fence());
        QVERIFY(log.contains("ERROR", "calls::controller", action + " " + cvd::Error(refusal).toString()));
        QCOMPARE(m_rig.ui.events, QStringList{"error An error occured. Please try again.|"});
    }

    void acceptedCallRequestIsNoLongerPending()
    {
        m_rig.fixtures->answer(sched::TLPAcceptScheduledCallRequest::TypeId, tl::Ptr<tl::CVL_void>::create());
        meetings::ScheduledCall* request = knownCall();
        QVERIFY(request->isPendingRequest());
        controller()->acceptScheduledCallRequest(request);
        // The pointer taken before the request is polled, so the flag has to change on the object
        // the model already holds.
        QVERIFY(QTest::qWaitFor([&] { return !request->isPendingRequest(); }, ApiRig::WaitMs));
    }

    void scheduledCallOfAnUnknownPeer()
    {
        // The helper fills in user 42, who is then replaced by 43. No user was added to the model
        // since init() cleared it, so the peer stays unresolved.
        auto unknown = scheduled(101, 5000);
        auto stranger = tl::Ptr<tl::TL_peerUser>::create();
        stranger->userId = 43;
        unknown->peer = stranger;
        meetings::ScheduledCall* call = model()->addScheduledCall(*unknown, false);
        QCOMPARE(call->peer(), nullptr);
        const int mark = m_rig.mark();
        controller()->acceptScheduledCallRequest(call);
        controller()->declineScheduledCallRequest(call);
        controller()->cancelScheduledCall(call);
        QVERIFY(m_rig.fence());
        // Nothing but the fence's request arrives: the three actions give up before sending, and
        // each leaves one box.
        QCOMPARE(m_rig.fixtures->receivedTypeIds().mid(mark), QList<quint32>{tl::bot::TLPStopBot::TypeId});
        QCOMPARE(m_rig.ui.events, QStringList(3, "error An error occured.|"));
    }

    void invitationTokenRenewed()
    {
        LogCapture log;
        meetings::ScheduledMeeting* held = model()->addScheduledMeeting(*meeting(500, 3000), false);
        controller()->updateInvitationToken(held);
        // The new token is written into the meeting already held; 500 in it is the meeting's id.
        QVERIFY(QTest::qWaitFor([&] { return held->invitationToken() == "token-500-1"; }, ApiRig::WaitMs));
        const qint32 refusal = codeOf(tl::TL_errorBadRequest::TypeId);
        m_meetings->fail(refusal);
        const int mark = m_rig.mark();
        controller()->updateInvitationToken(held);
        QVERIFY(m_rig.waitFor(tlmeeting::TLPUpdateScheduledMeetingInvitationToken::TypeId, 1, mark));
        QVERIFY(m_rig.fence());
        // A refused renewal leaves the earlier token in place, so an invitation that was already
        // given out keeps the text the meeting shows.
        QCOMPARE(held->invitationToken(), QStringLiteral("token-500-1"));
        QCOMPARE(m_rig.ui.events, QStringList{"error Error happened|"});
        QVERIFY(log.contains("ERROR", "calls::controller",
                             "TLPUpdateScheduledMeetingInvitationToken " + cvd::Error(refusal).toString()));
    }

    // Where an accepted or joined meeting leads: its chat's call, its waiting room or nowhere.
    void openingAMeeting_data()
    {
        QTest::addColumn<bool>("join");
        QTest::addColumn<qint32>("chat");
        QTest::addColumn<bool>("outsider");
        QTest::addColumn<bool>("conference");
        QTest::addColumn<bool>("callActive");
        QTest::addColumn<QStringList>("screens");
        QTest::addColumn<QStringList>("boxes");
        // The order counts: the chat's history is opened first, then the main page, then the call
        // screen. The 60 is the chat's id and not the 77 of its conference call.
        const QStringList callScreen{"showPeerHistory", "showMainPage", "showCallScreen 60"};
        const QStringList waitingRoom{"showWaitingRoom M500"};
        QTest::newRow("chat with a call")
            << false << 60 << false << true << false << callScreen << QStringList();
        QTest::newRow("chat without a call")
            << false << 60 << false << false << false << waitingRoom << QStringList();
        QTest::newRow("no chat") << false << 0 << false << false << false << waitingRoom << QStringList();
        // An active call does not stand in the way of the waiting room, since there is no chat
        // call to enter.
        QTest::newRow("no chat while a call is active")
            << false << 0 << false << false << true << waitingRoom << QStringList();
        // Entering a second call is refused with a message, and no screen is opened.
        QTest::newRow("chat while a call is active")
            << false << 60 << false << true << true << QStringList()
            << QStringList{"message Please drop the active call to continue|"};
        // An outsider gets neither the call nor the waiting room, and no box either, although the
        // chat has a call.
        QTest::newRow("outsider's chat")
            << false << 60 << true << true << false << QStringList() << QStringList();
        QTest::newRow("joined: chat with a call")
            << true << 60 << false << true << false << callScreen << QStringList();
        QTest::newRow("joined: no chat")
            << true << 0 << false << false << false << waitingRoom << QStringList();
    }

    void openingAMeeting()
    {
        QFETCH(bool, join);
        QFETCH(qint32, chat);
        QFETCH(bool, outsider);
        QFETCH(bool, conference);
        QFETCH(bool, callActive);
        QFETCH(QStringList, screens);
        QFETCH(QStringList, boxes);
        // Joining and accepting are different requests but are expected to lead to the same place
        // afterwards, so only the request and the call that starts it differ between the rows.
        const quint32 request = join ? tlmeeting::TLPJoinScheduledMeeting::TypeId
                                     : tlmeeting::TLPAcceptScheduledMeetingRequest::TypeId;
        m_rig.fixtures->answer(request, tl::Ptr<tl::CVL_void>::create());
        if (chat != 0) {
            auto object = fixtures::publicChat(chat);
            if (outsider) {
                object->role = tl::Ptr<tl::TL_roleOutsider>::create();
            }
            // The chat is added before its conference call, and both before the action, because
            // the answer is handled against what the model holds at that time.
            model()->addChat(object);
        }
        if (conference) {
            model()->addConferenceCall(PeerId(PeerId::Chat, chat), 77, CallParticipantId::forUser(1),
                                       ConferenceCallType());
        }
        if (callActive) {
            m_calls.setCall(ApiRig::ActiveId, PeerId(PeerId::User, Peer), 1, cvd::CallStates::ACTIVE);
        }
        meetings::ScheduledMeeting* held = model()->addScheduledMeeting(*meeting(500, 3000, chat), false);
        const int mark = m_rig.mark();
        if (join) {
            // When joining, the chat comes from the invitation, and when accepting, from the held
            // meeting. Both are given the same chat and the title M500, so one expected list fits
            // either way.
            controller()->joinMeeting(invitation(chat));
        } else {
            controller()->acceptMeeting(held);
        }
        QVERIFY(m_rig.waitFor(request, 1, mark));
        QVERIFY(m_rig.fence());
        QCOMPARE(m_rig.host.events, screens);
        QCOMPARE(m_rig.ui.events, boxes);
    }

    void secondConferenceCallsLoadCancelsTheFirst()
    {
        auto answer = tl::Ptr<tl::calls::conference::TL_getConferenceCallsResponse>::create();
        // The same empty answer serves both loads, so the missing callbacks of the first are due
        // to the second load and not to a missing reply.
        m_rig.fixtures->answer(tl::calls::conference::TLPGetConferenceCalls::TypeId, answer);
        QStringList ran;
        // Both outcomes of each load are recorded: a replaced load must run neither its success
        // nor its failure callback.
        controller()->loadConferenceCalls([&ran] { ran.append("first"); },
                                          [&ran] { ran.append("first failed"); });
        controller()->loadConferenceCalls([&ran] { ran.append("second"); },
                                          [&ran] { ran.append("second failed"); });
        QVERIFY(QTest::qWaitFor([&ran] { return !ran.isEmpty(); }, ApiRig::WaitMs));
        // The wait ends with the first callback. The fence then gives a late one from the other
        // load time to show up while the captured list still exists.
        QVERIFY(m_rig.fence());
        QCOMPARE(ran, QStringList{"second"});
    }
};

// Runs on QCoreApplication, so there is an event loop but no display; boxes and screens exist here
// only as recorded strings. The class is declared in a source file, so its moc output has to be
// included after it for Q_OBJECT to link.
QTEST_GUILESS_MAIN(TestCallsController)
#include "tst_callscontroller.moc"
