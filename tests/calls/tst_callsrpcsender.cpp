/*
 * Drives the sender of one-to-one call requests against a back end in the same process and checks
 * both ends of the exchange. A case puts a call with a chosen organization, peer, id and state
 * into the rig, remembers how many requests the back end has received, calls the sender, and lets
 * the traffic settle. It then counts the requests of a type that arrived after that mark and looks
 * at the log and at the state of the call. The rig, its sender and the relay are shared by the
 * cases, so what a case changes on them is put back afterwards.
 */
#include "callsrig.h"

#include "core/globalconfig.h"
#include "devserver/fixturetable.h"
#include "tests/base/context/controllerfixtures.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls.h"

using cvd::CallStates;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::calls::CallKey;
using cvd::devserver::DevServer;
using cvd::devserver::FixtureTable;

namespace {

const PeerId Ann(PeerId::User, CallsRig::PeerUser);
const PeerId Stranger(PeerId::User, CallsRig::StrangerId);
const PeerId Chat(PeerId::Chat, CallsRig::ChatId);

// True when a captured line contains the text anywhere, so callers may leave out the start of a
// line or give it with level and category to pin those as well.
bool hasLine(const LogCapture& log, const QString& text)
{
    return std::any_of(log.lines().cbegin(), log.lines().cend(),
                       [&](const QString& line) { return line.contains(text); });
}

} // namespace

// The one-to-one requests of the calls RPC sender against the loopback back end: what each sends
// for the current call, what it refuses, and how its failures end the call.
class TestCallsRpcSender : public QObject
{
    Q_OBJECT

private:
    CallsRig m_rig;

private slots:
    void initTestCase() { QVERIFY(m_rig.start()); }
    void cleanupTestCase() { m_rig.stop(); }

    // The call is ended and its traffic settled before the next case sets its own. The retry cases
    // install deferring functions that refer to their local variables, and the TURN case writes to
    // the global configuration, so both are set back to empty here.
    void cleanup()
    {
        m_rig.engine()->deactivate();
        QVERIFY(m_rig.settle());
        m_rig.sender()->setDefer({});
        cvd::config::setCustomTurnServer({});
    }

    void offerCreatesTheCallAndPings()
    {
        // Id 0 stands for a call the server does not know yet. The reply to the offer brings the
        // real id, which the wait below looks for.
        m_rig.setCall(Organization, Ann, 0, CallStates::CONNECTING);
        // The second address has no dot in its host, which gives the "invalid turn found" warning.
        // The offer still goes out, and the log must not mention credentials.
        m_rig.call().setTurnServers({{"turn:relay.example.org:3478", "u", "p"}, {"turn:nodot", "u", "p"}},
                                    true);
        m_rig.call().setOffer(cvd::CallRtc::OneToOne, QStringLiteral(R"({"sdpMessage":"v=0"})"));
        m_rig.call().setFlag(CallEntity::CameraMuted | CallEntity::SharingOff, true);
        LogCapture log;
        m_rig.sender()->sendOffer();
        // The id is waited for first because the ping needs it. Settling afterwards lets that ping
        // reach the relay before its events are read.
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().callId() != 0; }, WaitMs));
        QVERIFY(m_rig.settle());
        const qint64 callId = m_rig.call().callId();
        QCOMPARE(m_rig.relay->sentBy(CallsRig::SelfId, "offer"), QStringList{R"({"sdpMessage":"v=0"})"});
        QVERIFY(m_rig.relay->events().contains(QStringLiteral("offer %1 1->42").arg(callId)));
        QVERIFY(m_rig.relay->events().contains(QStringLiteral("ping %1 1").arg(callId)));
        QVERIFY(hasLine(log, "WARN - calls::rpcsender - sendOffer() invalid turn found"));
        QVERIFY(!hasLine(log, "credential"));
    }

    // Each refusal writes its line and ends the call, with a drop where the call exists on the
    // server and the refusal asks for one.
    void refusals_data()
    {
        // The state columns hold CallStates as numbers. A refusal that ends the call leaves it in
        // state 6. The two rows for a call that is not active start in 9 and in 6 and expect the
        // same value afterwards, because such a call is left as it is. No row expects a drop, so
        // the count of drops is compared with 0 throughout.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<qint64>("callId");
        QTest::addColumn<bool>("multiparty");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("dropSent");
        QTest::newRow("offer in a conference") << "offer" << Chat << qint64(5) << true << 1
                                               << "sendOffer() not for conference call" << 6 << false;
        QTest::newRow("offer to an unknown peer")
            << "offer" << Stranger << qint64(5) << false << 1 << "sendOffer() peer not found" << 6 << false;
        QTest::newRow("answer to an unknown peer")
            << "answer" << Stranger << qint64(5) << false << 2 << "sendAnswer() peer not found" << 6 << false;
        QTest::newRow("candidate in a conference") << "candidate" << Chat << qint64(5) << true << 3
                                                   << "sendCandidate() not for conference call" << 6 << false;
        QTest::newRow("video of a call that is not active")
            << "video" << Ann << qint64(5) << false << 9 << "sendDisableVideo() call is not active" << 9
            << false;
        QTest::newRow("video of a conference") << "video" << Chat << qint64(5) << true << 3
                                               << "sendDisableVideo() not for conference call" << 6 << false;
        QTest::newRow("screen of a call that is not active")
            << "screen" << Ann << qint64(5) << false << 6 << "sendScreenSharingDisabled() call is not active"
            << 6 << false;
        // The id is 0 here because TURN servers are asked for before the server knows the call.
        // The missing peer ends the call all the same.
        QTest::newRow("turn servers of an unknown peer")
            << "turn" << Stranger << qint64(0) << false << 1 << "getTurnConfig() input peer is null" << 6
            << false;
    }

    void refusals()
    {
        QFETCH(QString, operation);
        QFETCH(PeerId, peer);
        QFETCH(qint64, callId);
        QFETCH(bool, multiparty);
        QFETCH(int, state);
        QFETCH(QString, line);
        QFETCH(int, after);
        QFETCH(bool, dropSent);
        m_rig.setCall(Organization, peer, callId, CallStates(state), 0, multiparty);
        const int mark = m_rig.mark();
        LogCapture log;
        cvd::calls::CallsRpcSender* sender = m_rig.sender();
        if (operation == "offer") {
            sender->sendOffer();
        } else if (operation == "answer") {
            sender->sendAnswer();
        } else if (operation == "candidate") {
            sender->sendCandidate(QStringLiteral("c"));
        } else if (operation == "video") {
            sender->sendDisableVideo(true);
        } else if (operation == "screen") {
            sender->sendScreenSharingDisabled(true);
        } else {
            // This branch serves the "turn" rows. The callback must not run, as a refused question
            // has no answer to hand over.
            sender->getTurnConfig([](const QList<cvd::calls::TurnConfig>&, bool) { QFAIL("no servers"); });
        }
        QVERIFY(m_rig.settle());
        QVERIFY2(hasLine(log, "ERROR - calls::rpcsender - " + line), qPrintable(log.lines().join(u'|')));
        QCOMPARE(int(m_rig.call().state()), after);
        QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, mark), dropSent ? 1 : 0);
        // The refusal has to happen before anything leaves the client: none of the five kinds of
        // request may have arrived since the mark.
        QCOMPARE(m_rig.received(tl::calls::TLPSendOffer::TypeId, mark) +
                     m_rig.received(tl::calls::TLPSendAnswer::TypeId, mark) +
                     m_rig.received(tl::calls::TLPSendCandidate::TypeId, mark) +
                     m_rig.received(tl::calls::TLPDisableVideo::TypeId, mark) +
                     m_rig.received(tl::calls::TLPDisableScreenSharing::TypeId, mark),
                 0);
    }

    // The call is reset right after its drop is sent; cancelling its requests leaves the drop.
    void dropOutlivesTheCancel()
    {
        // Three requests are under way when the cancel comes: a ping, the drop of call 9, and a
        // busy reply to call 56, which is sent as a drop too. The cancel reports that it had
        // something to cancel, yet both drops must arrive, hence the 2.
        m_rig.setCall(Organization, Ann, 9, CallStates::ACTIVE);
        const int mark = m_rig.mark();
        m_rig.sender()->sendPing();
        m_rig.sender()->sendDrop();
        m_rig.sender()->sendBusy(CallKey(Organization, Ann, 56));
        QVERIFY(m_rig.sender()->cancelPendingRequests());
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, mark), 2);
    }

    void pingWaitsForTheServersCallId()
    {
        // Without an id there is nothing to ping for yet. This is normal while connecting, so the
        // ping is skipped without a log line and the call is not touched.
        m_rig.setCall(Organization, Ann, 0, CallStates::CONNECTING);
        const int mark = m_rig.mark();
        LogCapture log;
        m_rig.sender()->sendPing();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(tl::calls::TLPPing::TypeId, mark), 0);
        QVERIFY(!hasLine(log, "calls::rpcsender"));
    }

    // A busy reply goes out in the organization of the offer it answers, also when the current
    // call runs in another one.
    void busyInTheOffersOrganization_data()
    {
        QTest::addColumn<qint32>("currentOrganization");
        QTest::addColumn<qint32>("offerOrganization");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("line");
        // 999 is an organization the client has no context for. As the current call's organization
        // it does not matter, since the reply takes its organization from the offer's key. As the
        // offer's organization it leaves nothing to send with, so the reply is logged as an error
        // and not sent.
        QTest::newRow("same organization") << Organization << Organization << 1 << QString();
        QTest::newRow("current call elsewhere") << 999 << Organization << 1 << QString();
        QTest::newRow("offer of an organization without context")
            << Organization << 999 << 0 << "sendBusy() context not found";
    }

    void busyInTheOffersOrganization()
    {
        QFETCH(qint32, currentOrganization);
        QFETCH(qint32, offerOrganization);
        QFETCH(int, sent);
        QFETCH(QString, line);
        m_rig.setCall(currentOrganization, Ann, 9, CallStates::ACTIVE);
        const int mark = m_rig.mark();
        LogCapture log;
        m_rig.sender()->sendBusy(CallKey(offerOrganization, Ann, 55));
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, mark), sent);
        if (sent != 0) {
            // The relay has no call 55, so it notes the drop as one of an unknown call. That event
            // shows that the id comes from the offer's key and not from the current call, which is
            // 9.
            QVERIFY(m_rig.relay->events().contains(QStringLiteral("drop of an unknown call 55 1->0")));
            // Counting starts at the mark and also compares the organization, because the plain
            // count above would accept a drop sent in the current call's organization.
            const auto drops = std::count_if(m_rig.fixtures().received().cbegin() + mark,
                                             m_rig.fixtures().received().cend(), [&](const auto& request) {
                                                 return request.typeId == tl::calls::TLPSendDrop::TypeId &&
                                                        request.organizationId == offerOrganization;
                                             });
            QCOMPARE(int(drops), 1);
        }
        if (!line.isEmpty()) {
            QVERIFY(hasLine(log, "ERROR - calls::rpcsender - " + line));
        }
        // Turning down another call leaves the running one alone, also when the reply could not be
        // sent.
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
    }

    // A candidate the server refuses for a while is sent again after a growing wait, a few
    // times; then the call fails and the server hears of the drop.
    void candidateRetriesAreBounded()
    {
        m_rig.setCall(Organization, Ann, 9, CallStates::ACTIVE, CallEntity::Accepted);
        QList<qint32> waits;
        // Takes the place of the timer: the wait is written down and the retry is queued to the
        // event loop at once, so the case does not last the 20 seconds of each wait. Queuing
        // instead of calling keeps the retry out of the handling of the failed reply.
        m_rig.sender()->setDefer([&waits](qint32 delayMs, std::function<void()> action) {
            waits.append(delayMs);
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
        });
        // A hundred refusals are more than the sender may use up, so the limit on retries ends the
        // attempts and not a candidate that is accepted at last.
        m_rig.relay->failCandidates(fixtures::codeOf(tl::TL_errorBadRequestFloodWait20::TypeId), 100);
        const int mark = m_rig.mark();
        m_rig.sender()->sendCandidate(QStringLiteral(R"({"sdpCandidateAttribute":"c","sdpMediaIndex":0})"));
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::ERROR; }, WaitMs));
        // The failed call stays until the server has the drop.
        m_rig.timer("finishTimer")->stop();
        QVERIFY(QTest::qWaitFor([&] { return m_rig.received(tl::calls::TLPSendDrop::TypeId, mark) == 1; },
                                WaitMs));
        // The relay is set back before the comparisons, since a comparison that fails returns from
        // the function at once and would leave the relay refusing for the next case.
        m_rig.relay->failCandidates(0, 0);
        // The first attempt is not a retry. The three waits of 20000 ms below belong to three
        // retries, which makes four requests.
        const int attempts = cvd::calls::CallsRpcSender::MaxCandidateRetries + 1;
        QCOMPARE(m_rig.received(tl::calls::TLPSendCandidate::TypeId, mark), attempts);
        QCOMPARE(waits, (QList<qint32>{20000, 20000, 20000}));
        QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, mark), 1);
    }

    void candidateRetryStopsWithTheCall()
    {
        m_rig.setCall(Organization, Ann, 9, CallStates::ACTIVE, CallEntity::Accepted);
        // Holds the retry instead of running it, so the test decides when the wait is over and can
        // replace the call in between.
        std::function<void()> pending;
        m_rig.sender()->setDefer(
            [&pending](qint32, std::function<void()> action) { pending = std::move(action); });
        m_rig.relay->failCandidates(fixtures::codeOf(tl::TL_errorBadRequestFloodWait20::TypeId), 1);
        const int mark = m_rig.mark();
        m_rig.sender()->sendCandidate(QStringLiteral("c"));
        QVERIFY(QTest::qWaitFor([&] { return bool(pending); }, WaitMs));
        // Call 10 with the same peer takes the place of call 9. When the held retry runs it must
        // notice that its call is gone: the count stays at the one request of the first attempt,
        // and the new call is not failed by it.
        m_rig.setCall(Organization, Ann, 10, CallStates::ACTIVE, CallEntity::Accepted);
        pending();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(tl::calls::TLPSendCandidate::TypeId, mark), 1);
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
    }

    void customTurnServer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("servers");
        QTest::addColumn<int>("asked");
        // The last column counts the questions to the server. A usable custom server answers
        // without one, and its list is not limited to relays. An active call gets no servers and
        // asks nothing. An address without a dot in its host is passed over, and the server's own
        // list, marked as relay only, is used.
        QTest::newRow("custom server while connecting")
            << "turn:mine.example.org:3478" << 1 << QStringList{"turn:mine.example.org:3478 false"} << 0;
        QTest::newRow("custom server while active")
            << "turn:mine.example.org:3478" << 3 << QStringList() << 0;
        QTest::newRow("custom server without a dot: the server's list")
            << "turn:mine" << 2 << QStringList{"turn:relay.example.org:3478 true"} << 1;
    }

    void customTurnServer()
    {
        QFETCH(QString, url);
        QFETCH(int, state);
        QFETCH(QStringList, servers);
        QFETCH(int, asked);
        auto turn = tl::Ptr<tl::calls::TL_turnConfig>::create();
        turn->url = QStringLiteral("turn:relay.example.org:3478");
        m_rig.relay->setTurnServers({turn}, true);
        cvd::config::setCustomTurnServer({url, QStringLiteral("me"), QStringLiteral("pw")});
        m_rig.setCall(Organization, Ann, 9, CallStates(state));
        const int mark = m_rig.mark();
        QStringList got;
        // Each server is noted as its address and the relay flag, so one list comparison covers
        // both. The callback may run later and writes into a local list, therefore the traffic is
        // settled before the list is read.
        m_rig.sender()->getTurnConfig([&got](const QList<cvd::calls::TurnConfig>& list, bool relayOnly) {
            for (const auto& server : list) {
                got.append(server.url + (relayOnly ? " true" : " false"));
            }
        });
        QVERIFY(m_rig.settle());
        QCOMPARE(got, servers);
        QCOMPARE(m_rig.received(tl::calls::TLPGetTurnConfig::TypeId, mark), asked);
        m_rig.relay->setTurnServers({}, false);
    }
};

QTEST_GUILESS_MAIN(TestCallsRpcSender)
#include "tst_callsrpcsender.moc"
