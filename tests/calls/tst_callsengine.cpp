/*
 * Puts a call into a chosen state, prods the engine with a user command, a server message or a
 * media signal, then checks the resulting state, the requests the server received and the timers
 * left running. The tests share one rig, so a test sets up its own call and cleanup() deactivates
 * the engine before the next one. Requests are counted from a mark taken after the setup, and the
 * rig is settled before the counts are read. Long timers are run out by invoking their timeout
 * signal; the whiteboard test instead waits out its short delay.
 */
#include "callsrig.h"

#include "base/calls/callscreenhooks.h"
#include "core/errorregistry.h"
#include "tests/base/support/recordingboxes.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"

using cvd::CallDropType;
using cvd::CallStates;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::calls::CallScreenHooks;
using cvd::calls::CallsEngine;

namespace {

const PeerId Ann(PeerId::User, CallsRig::PeerUser);
const PeerId Chat(PeerId::Chat, CallsRig::ChatId);
// A chat with the id of the user Ann, the chat of a scheduled meeting.
const PeerId MeetingChat(PeerId::Chat, CallsRig::PeerUser);
// Has to be non-zero: rows use a call id of 0 for a call the server has not made yet, and CallId +
// 1, here 10, for a call that is not the current one.
constexpr qint64 CallId = 9;
constexpr qint64 MeetingId = 300;

} // namespace

// The calls engine's state machine: what moves the current call, what the server hears of it and
// how a finished call comes back to INACTIVE.
class TestCallsEngine : public QObject
{
    Q_OBJECT

private:
    CallsRig m_rig;

    // Turns the action name of a row into one call on the engine or one signal of its one-to-one
    // RtcProxy. Emitting the proxy's signals runs the engine's own connections without real media.
    // A name that matches no branch does nothing, so a new action in transitions_data() needs its
    // branch here.
    void act(const QString& action)
    {
        CallsEngine* engine = m_rig.engine();
        cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
        if (action == "drop") {
            engine->dropCall(CallDropType::DropForAll);
        } else if (action == "leave") {
            engine->dropCall(CallDropType::Leave);
        } else if (action == "error") {
            // The flag decides whether the server is told. With a known call id the rows expect
            // one drop for true and none for false; both end in state 6.
            engine->setErrorState(true);
        } else if (action == "error without drop") {
            engine->setErrorState(false);
        } else if (action == "server drop") {
            engine->signalingDrop(CallId, false);
        } else if (action == "server drop upgraded") {
            engine->signalingDrop(CallId, true);
        } else if (action == "server drop of another call") {
            engine->signalingDrop(CallId + 1, false);
        } else if (action == "stop") {
            engine->stopCall({}, {});
        } else if (action == "stop into the chat") {
            // A peer in the second argument makes the difference between ending and moving on: the
            // row expects state 5 with no finish timer, while empty arguments lead to state 9 and
            // a 1000 ms finish.
            engine->stopCall({}, {Organization, Chat});
        } else if (action == "hand over") {
            // Sets the state on the call itself, past the engine's methods. The engine still has
            // to notice, since the row wants finishTimer armed with FinishFallbackMs.
            m_rig.call().setState(CallStates::HANDING_OVER);
        } else if (action == "deactivate") {
            engine->deactivate();
        } else if (action == "rtc disconnected") {
            emit rtc.disconnected();
        } else if (action == "rtc error") {
            emit rtc.error(QStringLiteral("ice failed"));
        } else if (action == "rtc closed") {
            emit rtc.closed();
        } else if (action == "rtc connected") {
            emit rtc.connected();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_rig.start());
        // Added once, so the meeting exists during every test. Its chat has the same numeric id as
        // Ann, which lets the one-to-one rows show that their drops do not finish the meeting.
        QVERIFY(m_rig.addWeeklyMeeting(MeetingId, CallsRig::PeerUser));
    }
    void cleanupTestCase() { m_rig.stop(); }
    void cleanup()
    {
        // Goes before deactivate(): the hooks set by whiteboardIsShared() hold a reference to a
        // local list that is gone by now, even when a failed check left that test early. Ending
        // the call while they were installed could call into it.
        CallScreenHooks::setWhiteboard({});
        m_rig.engine()->deactivate();
        QVERIFY(m_rig.settle());
    }

    void transitions_data()
    {
        // Both state columns hold raw CallStates numbers, cast in transitions(), so renumbering
        // the enum changes what the rows mean. The "hand over" row, for example, ties 7 to
        // HANDING_OVER.
        QTest::addColumn<int>("from");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<qint64>("callId");
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("drops");
        // 0 means that finishTimer must not be running, and the finish step of transitions() is
        // then skipped.
        QTest::addColumn<int>("finishMs");
        // The drops sent when the finish timer runs out.
        QTest::addColumn<int>("finishDrops");
        QTest::newRow("drop") << 3 << Ann << CallId << false << "drop" << 9 << 1 << 1000 << 0;
        // With a call id of 0 there is no call the server could drop, so the state moves on to 9
        // but no request is expected. The matching error row works the same way.
        QTest::newRow("drop before the server made the call")
            << 1 << Ann << qint64(0) << false << "drop" << 9 << 0 << 1000 << 0;
        QTest::newRow("drop while finishing") << 9 << Ann << CallId << false << "drop" << 9 << 0 << 1000 << 0;
        // A second ending must not disturb the first: the state stays 6 and no further drop is
        // sent, yet the finish timer still has to bring the call to INACTIVE.
        QTest::newRow("drop while failed") << 6 << Ann << CallId << false << "drop" << 6 << 0 << 1000 << 0;
        QTest::newRow("drop while upgrading") << 5 << Ann << CallId << false << "drop" << 5 << 0 << 0 << 0;
        QTest::newRow("leave") << 3 << Ann << CallId << false << "leave" << 9 << 1 << 1000 << 0;
        QTest::newRow("error") << 3 << Ann << CallId << false << "error" << 6 << 1 << 1000 << 0;
        QTest::newRow("error before the server made the call")
            << 1 << Ann << qint64(0) << false << "error" << 6 << 0 << 1000 << 0;
        QTest::newRow("error without drop")
            << 2 << Ann << CallId << false << "error without drop" << 6 << 0 << 1000 << 0;
        QTest::newRow("server drop") << 3 << Ann << CallId << false << "server drop" << 9 << 0 << 1000 << 0;
        QTest::newRow("server drop, upgraded")
            << 3 << Ann << CallId << false << "server drop upgraded" << 5 << 0 << 0 << 0;
        // The message carries id 10 while the current call is 9, so state, requests and timer must
        // stay untouched.
        QTest::newRow("server drop of another call")
            << 3 << Ann << CallId << false << "server drop of another call" << 3 << 0 << 0 << 0;
        QTest::newRow("stopped while ringing")
            << 1 << Ann << CallId << false << "stop" << 9 << 0 << 1000 << 0;
        QTest::newRow("stopped into a conference")
            << 3 << Ann << CallId << false << "stop into the chat" << 5 << 0 << 0 << 0;
        // Handing over sends nothing at first. If no finish follows, the longer fallback runs out
        // and sends the one drop itself, hence 0 in the drops column and 1 in the last. In the
        // next row a drop arrives in time: it is sent at once, and the 1000 ms finish sends none.
        QTest::newRow("handed over: the fallback ends it")
            << 3 << Chat << CallId << true << "hand over" << 7 << 0 << CallsEngine::FinishFallbackMs << 1;
        QTest::newRow("handed over, then finished")
            << 7 << Chat << CallId << true << "drop" << 9 << 1 << 1000 << 0;
        QTest::newRow("deactivated") << 3 << Ann << CallId << false << "deactivate" << 0 << 1 << 0 << 0;
        QTest::newRow("media lost") << 3 << Ann << CallId << false << "rtc disconnected" << 4 << 0 << 0 << 0;
        QTest::newRow("media error") << 3 << Ann << CallId << false << "rtc error" << 6 << 1 << 1000 << 0;
        QTest::newRow("media error while reconnecting")
            << 4 << Ann << CallId << false << "rtc error" << 4 << 0 << 0 << 0;
        QTest::newRow("media closed") << 2 << Ann << CallId << false << "rtc closed" << 6 << 1 << 1000 << 0;
        QTest::newRow("media up") << 2 << Ann << CallId << false << "rtc connected" << 3 << 0 << 0 << 0;
        QTest::newRow("media up again") << 4 << Ann << CallId << false << "rtc connected" << 3 << 0 << 0 << 0;
        // Ann's user id equals the id of the meeting's chat, so a lookup by number alone would
        // finish the meeting. One ordinary drop is expected instead, and transitions() checks that
        // no finish request went out.
        QTest::newRow("a one-to-one call with the meeting chat's id is dropped")
            << 3 << Ann << CallId << false << "drop" << 9 << 1 << 1000 << 0;
    }

    void transitions()
    {
        QFETCH(int, from);
        QFETCH(PeerId, peer);
        QFETCH(qint64, callId);
        QFETCH(bool, multiparty);
        QFETCH(QString, action);
        QFETCH(int, to);
        QFETCH(int, drops);
        QFETCH(int, finishMs);
        QFETCH(int, finishDrops);
        m_rig.setCall(Organization, peer, callId, CallStates(from), 0, multiparty);
        // Taken after setCall(), so that requests caused by entering the starting state are not
        // counted as results of the action.
        const int mark = m_rig.mark();
        act(action);
        QCoreApplication::processEvents();
        QVERIFY(m_rig.settle());
        QCOMPARE(int(m_rig.call().state()), to);
        // Adds up the one-to-one and the conference drop request, so one column serves both kinds
        // of call. The sum does not tell which of the two was sent.
        QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, mark) +
                     m_rig.received(tl::calls::conference::TLPDropCall::TypeId, mark),
                 drops);
        QCOMPARE(m_rig.received(tl::calls::scheduled::meeting::TLPFinishScheduledMeeting::TypeId, mark), 0);
        QTimer* finish = m_rig.timer("finishTimer");
        QCOMPARE(finish->isActive() ? finish->interval() : 0, finishMs);
        if (finishMs != 0) {
            const int finishMark = m_rig.mark();
            // Emits the timer's signal directly, which spares the wait and still runs the
            // connected slots. The new mark keeps drops sent by the action apart from those sent
            // by the finish.
            QMetaObject::invokeMethod(finish, "timeout");
            QVERIFY(m_rig.settle());
            QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, finishMark) +
                         m_rig.received(tl::calls::conference::TLPDropCall::TypeId, finishMark),
                     finishDrops);
            QCOMPARE(m_rig.call().state(), CallStates::INACTIVE);
            QVERIFY(m_rig.call().key().isNull());
            QVERIFY(!m_rig.timer("pingTimer")->isActive());
        }
    }

    // The screens' upgrade of a one-to-one call asks the server and waits for the conference; a
    // conference call is not upgraded. A refusal leaves the call as it was, and says so.
    void upgradeAsksTheServer_data()
    {
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("one-to-one") << false << false << 1 << int(CallStates::UPGRADING) << QStringList();
        // Upgrading a conference counts as a failure, not as a no-op: the call ends in ERROR,
        // though no request goes out and no box is shown.
        QTest::newRow("conference") << true << false << 0 << int(CallStates::ERROR) << QStringList();
        QTest::newRow("refused by the server")
            << false << true << 1 << int(CallStates::ACTIVE)
            << QStringList{QStringLiteral("error The server does not support this.")};
    }

    void upgradeAsksTheServer()
    {
        QFETCH(bool, multiparty);
        QFETCH(bool, refused);
        QFETCH(int, requests);
        QFETCH(int, state);
        QFETCH(QStringList, boxes);
        RecordingBoxes shown;
        // Declared after the recorder it points to, so it is destroyed first and does not outlive
        // the object that receives the boxes.
        ApiUiInstance ui(&shown);
        if (refused) {
            m_rig.fixtures().fail(tl::calls::TLPUpgradeCall::TypeId,
                                  cvd::errorCodeForTypeId(tl::TL_errorBadRequestFeatureNotSupported::TypeId));
        } else {
            auto answer = tl::Ptr<tl::calls::TL_upgradeCallResponse>::create();
            answer->chatId = CallsRig::ChatId;
            m_rig.fixtures().answer(tl::calls::TLPUpgradeCall::TypeId, answer);
        }
        m_rig.setCall(Organization, multiparty ? Chat : Ann, CallId, CallStates::ACTIVE, 0, multiparty);
        const int mark = m_rig.mark();
        cvd::calls::CallControl* control = cvd::calls::CallControl::instance();
        QVERIFY(control != nullptr);
        control->upgradeCall({CallsRig::PeerUser});
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(tl::calls::TLPUpgradeCall::TypeId, mark), requests);
        // In the refused row this holds at once, because the call starts out ACTIVE. That is why
        // the state is compared again after the box has appeared, when the refusal has been
        // handled.
        QVERIFY(QTest::qWaitFor([&] { return int(m_rig.call().state()) == state; }, WaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(shown.events, boxes, WaitMs);
        QCOMPARE(int(m_rig.call().state()), state);
    }

    void connectingStartsTheTimers()
    {
        m_rig.setCall(Organization, Ann, 0, CallStates::CONNECTING);
        QCOMPARE(m_rig.timer("pingTimer")->interval(), 15000);
        QCOMPARE(m_rig.timer("dropTimer")->interval(), 45000);
        QVERIFY(m_rig.timer("dropTimer")->isActive());
        // Stands for 45 seconds without a connection: the attempt is given up and the call starts
        // to disconnect.
        QMetaObject::invokeMethod(m_rig.timer("dropTimer"), "timeout");
        QCOMPARE(m_rig.call().state(), CallStates::DISCONNECTING);
    }

    // The drop timer is off during an active call and runs while reconnecting, so a lost
    // connection cannot keep the call waiting forever.
    void reconnectingIsBounded()
    {
        m_rig.setCall(Organization, Ann, CallId, CallStates::ACTIVE);
        QVERIFY(!m_rig.timer("dropTimer")->isActive());
        act("rtc disconnected");
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::RECONNECTING; }, WaitMs));
        QVERIFY(m_rig.timer("dropTimer")->isActive());
        QCOMPARE(m_rig.call().disconnections(), 1);
        // A second loss while already reconnecting is counted, from 1 to 2, but must not change
        // the state.
        act("rtc disconnected");
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().disconnections() == 2; }, WaitMs));
        QCOMPARE(m_rig.call().state(), CallStates::RECONNECTING);
    }

    void whiteboardIsShared_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("sharingScreen");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<qint64>("shared");
        QTest::newRow("active") << int(CallStates::ACTIVE) << false << qint64(4242) << true << qint64(4242);
        QTest::newRow("a screen shared before")
            << int(CallStates::ACTIVE) << true << qint64(4242) << true << qint64(4242);
        // The whiteboard still shows when its window id is 0, but nothing is shared: the source id
        // stays at -1, the value for no source.
        QTest::newRow("no window to share")
            << int(CallStates::ACTIVE) << false << qint64(0) << true << qint64(-1);
        QTest::newRow("no active call")
            << int(CallStates::INACTIVE) << false << qint64(4242) << false << qint64(-1);
    }

    // The whiteboard shows during an active call and is shared half a second later, in place of a
    // shared screen; stopping the sharing hides it.
    void whiteboardIsShared()
    {
        QFETCH(int, state);
        QFETCH(bool, sharingScreen);
        QFETCH(qint64, window);
        QFETCH(bool, shown);
        QFETCH(qint64, shared);
        QStringList seen;
        // The three callbacks show the whiteboard, hide it and return its window id. The first two
        // write to the local list by reference, so cleanup() has to remove them.
        CallScreenHooks::setWhiteboard({[&seen] { seen.append(QStringLiteral("show")); },
                                        [&seen] { seen.append(QStringLiteral("hide")); },
                                        [window] { return window; }});
        m_rig.setCall(Organization, Ann, CallId, CallStates(state));
        CallsEngine* engine = m_rig.engine();
        if (sharingScreen) {
            cvd::rtclib::DesktopCaptureSourceId screen;
            screen.sourceId = 0;
            engine->enableDesktopSharing(screen);
            QVERIFY(!m_rig.call().hasFlag(CallEntity::SharingOff));
        }
        engine->enableWhiteboard();
        QCOMPARE(seen, shown ? QStringList{QStringLiteral("show")} : QStringList());
        // A timer of the same delay, started after the engine's, fires after it.
        bool delayPassed = false;
        QTimer::singleShot(CallsEngine::WhiteboardShareDelayMs, this, [&delayPassed] { delayPassed = true; });
        QTRY_VERIFY(delayPassed);
        QCOMPARE(m_rig.call().desktopCaptureSource().sourceId, shared);
        // Rows expecting -1 shared nothing, so there is no sharing to stop and no hide to wait
        // for.
        if (shared != -1) {
            QCOMPARE(m_rig.call().desktopCaptureSource().kind, 1);
            QVERIFY(!m_rig.call().hasFlag(CallEntity::SharingOff));
            engine->disableDesktopSharing();
            QCOMPARE(seen.last(), QStringLiteral("hide"));
            QVERIFY(m_rig.call().hasFlag(CallEntity::SharingOff));
        }
    }

    void meetingFinishedWithItsConference_data()
    {
        // The type id of the error the server answers with; 0 leaves the finish request without a
        // prepared failure.
        QTest::addColumn<quint32>("refusal");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("finished") << quint32(0) << int(CallStates::DISCONNECTING) << QStringList();
        QTest::newRow("not supported")
            << tl::TL_errorBadRequestFeatureNotSupported::TypeId << int(CallStates::ACTIVE)
            << QStringList{
                   "error The meeting was not ended for everybody: the server does not support this."};
        QTest::newRow("forbidden") << tl::TL_errorForbidden::TypeId << int(CallStates::ACTIVE)
                                   << QStringList{"error The meeting was not ended for everybody: "
                                                  "Error::Forbidden"};
    }

    // A scheduled meeting ends with its own conference, not with a one-to-one call whose user has
    // the id of the meeting's chat: the call ends once the server finished the meeting; refused,
    // it goes on and the host is told why.
    void meetingFinishedWithItsConference()
    {
        QFETCH(quint32, refusal);
        QFETCH(int, state);
        QFETCH(QStringList, shown);
        RecordingBoxes boxes;
        ApiUiInstance installed(&boxes);
        // The peer is the meeting's chat and the call is multiparty, which together make it the
        // meeting's conference. The same number as a user in a one-to-one call gets a plain drop,
        // as the transitions rows show.
        m_rig.setCall(Organization, MeetingChat, CallId, CallStates::ACTIVE, 0, true);
        if (refusal != 0) {
            m_rig.fixtures().fail(tl::calls::scheduled::meeting::TLPFinishScheduledMeeting::TypeId,
                                  cvd::errorCodeForTypeId(refusal));
        }
        const int mark = m_rig.mark();
        m_rig.engine()->dropCall(CallDropType::DropForAll);
        // The state depends on the server's answer, so it can be judged only after the request has
        // completed.
        QVERIFY(m_rig.settle());
        QCOMPARE(int(m_rig.call().state()), state);
        QCOMPARE(boxes.events, shown);
        QCOMPARE(m_rig.received(tl::calls::scheduled::meeting::TLPFinishScheduledMeeting::TypeId, mark), 1);
        // Finishing the meeting replaces the conference drop; sending both would end the call even
        // where the server refused to finish the meeting.
        QCOMPARE(m_rig.received(tl::calls::conference::TLPDropCall::TypeId, mark), 0);
    }

    void busyForAnOfferDuringACall()
    {
        m_rig.setCall(Organization, Ann, CallId, CallStates::ACTIVE);
        const qint64 offered = m_rig.relay->offer(CallsRig::PeerUser, CallsRig::SelfId,
                                                  QStringLiteral(R"({"sdpMessage":"v=0"})"), false);
        // The awaited event contains the id returned by offer(), so a busy answer to some other
        // offer would not satisfy the wait.
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.relay->events().contains(QStringLiteral("busy %1 1->42").arg(offered)); },
            WaitMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QCOMPARE(m_rig.call().callId(), CallId);
    }

    // What the log keeps of candidates and of the call summary, which are uploaded with it: no
    // secrets, no names.
    void logsKeepNoSecrets()
    {
        // Starts before the call is set up, so lines written during the setup are searched as
        // well.
        LogCapture log;
        m_rig.setCall(Organization, Ann, CallId, CallStates::ACTIVE);
        // In the raw string the \r\n stays as JSON escapes, so the password and the address become
        // separate SDP lines only once the JSON is parsed.
        m_rig.call().setOffer(
            cvd::CallRtc::OneToOne,
            QStringLiteral(R"({"sdpMessage":"a=ice-pwd:hunter2pass\r\nc=IN IP4 198.51.100.9"})"));
        m_rig.engine()->signalingCandidate(
            CallId,
            QStringLiteral(R"({"sdpCandidateAttribute":"candidate:1 1 udp 1 198.51.100.9 5000 typ host",)"
                           R"("sdpMediaIndex":0})"));
        // Ends the call, so that the summary is in the log before the lines are read.
        m_rig.engine()->deactivate();
        const QString all = log.lines().join(u'\n');
        // The checks for expected text matter as much as those for absent text: with an empty log,
        // the searches for the name, password and address would pass without proving anything.
        QVERIFY(all.contains(QStringLiteral("Call Summary")));
        QVERIFY(all.contains(QStringLiteral("peer = rid: %1").arg(CallsRig::PeerUser)));
        // The peer's name is personal data.
        QVERIFY(!all.contains(QStringLiteral("Ann")));
        QVERIFY(all.contains(QStringLiteral("sig => candidate received")));
        QVERIFY(!all.contains(QStringLiteral("hunter2pass")));
        QVERIFY(!all.contains(QStringLiteral("198.51.100.9")));
    }
};

// Runs on a QCoreApplication without a GUI, which is enough because boxes and whiteboard are
// replaced by recorders. The moc include below is needed because the Q_OBJECT class is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(TestCallsEngine)
#include "tst_callsengine.moc"
