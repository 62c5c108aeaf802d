/*
 * Drives one calls engine, held by a CallsRig that all the tests share, and plays both the media
 * server and the RTC library around it by calling the engine's signaling methods and a proxy's
 * callbacks directly. Most tests put a conference into the registry and the call record into a
 * chosen state, trigger one step, then compare the record, the engine's signals, its log lines and
 * the requests counted by the fixtures. Counts are taken from a mark set just before the step, and
 * the rig is settled before a count is read, so that late or surplus requests show up. One real
 * offer, made at the start, serves as the description of each subscription. The cleanup after each
 * test brings the engine back to idle, since the next test starts from the same rig.
 */
#include "callsrig.h"

#include "base/calls/videocapture.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "calls/callsmodule.h"
#include "calls/rtclib/rtclib.h"
#include "calls/signalingpayloads.h"
#include "tests/calls/skippedcandidates.h"
#include "tests/calls/testdevices.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using cvd::CallRtc;
using cvd::CallStates;
using cvd::base::CallParticipantId;
using cvd::base::ConferenceCallType;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
using cvd::calls::CallsEngine;
using cvd::calls::RtcProxy;
namespace rtclib = cvd::rtclib;
namespace conference = tl::calls::conference;

namespace {

// The conference under test lives in Chat; OtherChat has the next id, so a call there belongs to a
// different peer and can stand for an unrelated running call.
const PeerId Chat(PeerId::Chat, CallsRig::ChatId);
const PeerId OtherChat(PeerId::Chat, CallsRig::ChatId + 1);
constexpr qint64 CallId = 77;

// Matches a part of a line, so a test quotes only the fixed piece of a message and leaves out
// whatever the logger puts around it.
bool hasLine(const LogCapture& log, const QString& text)
{
    return std::any_of(log.lines().cbegin(), log.lines().cend(),
                       [&](const QString& line) { return line.contains(text); });
}

// Builds a server-side participant entry that is connected and may speak. A test that needs
// another right to speak must change the nested state before handing the entry to the conference,
// as changedToModerated() does.
tl::Ptr<conference::TLConferenceCallParticipant> participant(qint32 user, bool published)
{
    auto state = tl::Ptr<conference::TL_callParticipantState>::create();
    state->isConnected = true;
    state->videoPublished = published;
    state->screenMuted = true;
    state->isAllowedToSpeak = true;
    auto id = tl::Ptr<tl::TL_quenmarkUserId>::create();
    id->id = user;
    auto entry = tl::Ptr<conference::TL_conferenceCallParticipant>::create();
    entry->userId = id;
    entry->state = state;
    return entry;
}

// A real offer of a sending video connection, as the media server makes for a subscriber.
class OfferMaker : public rtclib::IRtcConnectionEvents
{
public:
    // Atomic because make() polls it while the library may report the offer from a thread of its
    // own. It is never reset, so one object serves for one offer.
    std::atomic<bool> ready{false};
    std::string sdp;

    // Creates a connection with this object as its listener, waits for onOfferReady() and wraps
    // the SDP for signaling. It returns a null string if no offer comes within WaitMs, which
    // initTestCase() turns into a failure.
    QString make()
    {
        rtclib::IRtcConnection* connection = rtclib::GetRtcManager()->createConnection(this, {});
        // The maker's side sends and does not receive, so the engine that answers this offer takes
        // the receiving part, as a subscriber does.
        connection->setup(rtclib::media::Camera | rtclib::media::SendVideo | rtclib::media::SendOnly |
                          rtclib::media::Conference);
        connection->createOffer({});
        // Waiting this way keeps the Qt event loop running, so an offer delivered through that
        // loop can arrive as well as one set from another thread.
        if (!QTest::qWaitFor([&] { return ready.load(); }, WaitMs)) {
            return QString();
        }
        // The connection holds a pointer to this object, which is a temporary in initTestCase(),
        // so it is closed and released before make() returns the offer.
        connection->close();
        rtclib::GetRtcManager()->releaseConnection(connection);
        return cvd::calls::payload::description(QString::fromStdString(sdp), true);
    }

    void onOfferReady(const std::string& offer) override
    {
        // The text is stored before the flag is raised: make() reads sdp as soon as it sees ready,
        // and the reverse order would let it read a half-written string.
        sdp = offer;
        ready = true;
    }
    // The interface requires the remaining callbacks, but only the offer is of use here. Local
    // candidates are dropped too, so the payload holds just what the offer's own text contains.
    void onAnswerReady(const std::string&) override {}
    void onLocalCandidate(int32_t, const std::string&, const std::string&) override {}
    void onRendererChanged(rtclib::VideoRendererPtr, rtclib::VideoRendererType) override {}
    void onConnected() override {}
    void onDisconnected() override {}
    void onError(const std::string&) override {}
    void onConnectionEvent() override {}
    void onRenegotiationNeeded(const rtclib::OfferOptions&) override {}
    void onClosed() override {}
    void onStatsReport(const std::string&) override {}
    void onRecordEvent(rtclib::VideoRecordPtr) override {}
    void onVideoFrame(rtclib::VideoFramePtr) override {}
    void onAudioData(rtclib::AudioDataPtr) override {}
};

// The organization is the same for each key, so two keys differ by peer or call id alone; CallId +
// 1 gives a key for another call of the same chat.
cvd::calls::OrgCallId keyOf(const PeerId& peer, qint64 callId)
{
    return {{Organization, peer}, callId};
}

} // namespace

// The engine's conference paths without a media server: the joins, the server's conference
// signaling, the subscriptions and their cap, the speaking rights and the end of a conference,
// with the requests the back end's fixtures receive.
class TestConferenceEngine : public QObject
{
    Q_OBJECT

private:
    // One rig for the whole run: its engine, registry and fixtures carry over from test to test,
    // which is why cleanup() has to undo what a test has set.
    CallsRig m_rig;
    QTemporaryDir m_folder;
    // A subscription offer the library takes.
    QString m_offer;

    // Only registers the conference; the engine's call record stays as it is. The default creator
    // is the peer user, so the own user has not started the conference. The pointer is good until
    // cleanup() removes the chat's conference.
    cvd::base::ConferenceCall* addConference(const ConferenceCallType& type,
                                             qint64 creator = CallsRig::PeerUser)
    {
        return m_rig.registry()->addConferenceCall(Chat, CallId, CallParticipantId::forUser(creator), type);
    }

    // An observed conference call of the chat in the state.
    cvd::base::ConferenceCall* setConference(CallStates state,
                                             const ConferenceCallType& type = {0, true, true})
    {
        // This goes round joinConferenceCall(): the record is put straight into the state, so a
        // test can begin in ACTIVE without an audio room connection. The default type is kind 0,
        // the one the joins() data calls democracy, with speaking allowed.
        cvd::base::ConferenceCall* call = addConference(type);
        m_rig.setCall(Organization, Chat, CallId, state, 0, true);
        m_rig.call().setConferenceParams({type, true});
        // Ties the engine to the conference object. speakingRights() depends on it, as it changes
        // only the participant there and expects the engine to react.
        m_rig.engine()->observeConference(call);
        return call;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The devices are described in a file-like list, one per line, and set before the calls
        // module starts. An empty result means they could not be set up.
        QVERIFY(!useTestDevices(
                     m_folder,
                     "camera cam-red red Red camera\nmicrophone mic 440 Tone\nspeaker speaker Speaker\n")
                     .isEmpty());
        // Must come before OfferMaker, which already needs the library's manager to create a
        // connection.
        QVERIFY(cvd::calls::initCallsModule(QStringList()));
        // The probe answers yes without looking at the machine, so the camera paths do not depend
        // on real hardware.
        cvd::base::setVideoCaptureProbe([] { return true; });
        // Made once and reused by all tests, even for several subscriptions at a time, because
        // making an offer means waiting for the library.
        m_offer = OfferMaker().make();
        QVERIFY(!m_offer.isEmpty());
        QVERIFY(m_rig.start());
        // The running conferences the context loads at its start are in before a test adds its own.
        QVERIFY(m_rig.settle());
        // The conference requests get an empty success by default, so a test has to care only
        // about the number of requests and their content. One that needs another reply sets its
        // own handler and puts this answer back afterwards.
        for (const quint32 request :
             {conference::TLPJoinConferenceCall::TypeId, conference::TLPDropCall::TypeId,
              conference::TLPSubscribeVideo::TypeId, conference::TLPSwitchVideo::TypeId,
              conference::TLPSwitchVideoSubstream::TypeId, conference::TLPRequestToSpeak::TypeId,
              conference::TLPStopVideoSubscription::TypeId, conference::TLPPublishVideo::TypeId,
              conference::TLPRequestConnectionRenegotiation::TypeId,
              conference::TLPStartVideoSubscription::TypeId, conference::TLPSendCandidate::TypeId,
              conference::TLPMuteVideo::TypeId}) {
            m_rig.fixtures().answer(request, tl::Ptr<tl::CVL_void>::create());
        }
    }

    void cleanupTestCase()
    {
        // The rig goes first, since its engine may still hold connections that belong to the
        // library cleaned up on the next line.
        m_rig.stop();
        rtclib::Cleanup();
    }

    void cleanup()
    {
        // Qt Test runs this after each test and each data row, also after a failed one. The call
        // is ended before its conference leaves the registry, and settling last keeps late
        // requests out of the counts of the next test.
        m_rig.engine()->deactivate();
        m_rig.registry()->removeConferenceCall(Chat);
        QVERIFY(m_rig.settle());
    }

    // A join confirmation for another call leaves the running one alone.
    void joinedOfAnotherCall()
    {
        setConference(CallStates::CONNECTING);
        // Serves as a marker: if the confirmation were taken for this call and the record set up
        // afresh, the flag could be lost, and the check below would show it.
        m_rig.call().setFlag(CallEntity::CameraMuted, true);
        LogCapture log;
        // Same chat, but call id 78 while 77 is running, so the peer alone must not be enough to
        // match a confirmation to the call.
        m_rig.engine()->signalingConferenceCallJoined(keyOf(Chat, CallId + 1), QStringLiteral("answer"));
        QCOMPARE(m_rig.call().state(), CallStates::CONNECTING);
        QCOMPARE(m_rig.call().callId(), CallId);
        QVERIFY(m_rig.call().isMultiparty());
        QVERIFY(m_rig.call().hasFlag(CallEntity::CameraMuted));
        QVERIFY(hasLine(log, "ERROR - calls::manager - signalingConferenceJoined() ignored ( another call;"));
    }

    // An announced conference prepares the idle call for its join preview, and the join takes
    // it from there; a running call is left alone.
    void announcedConference()
    {
        // Kind 1 is the moderated one, hence the isModerated() check below.
        cvd::base::ConferenceCall* call = addConference({1, false, true});
        CallsEngine* engine = m_rig.engine();
        engine->prepareConferenceJoin(call);
        // A reference to the rig's record and not a snapshot, so the checks after each later step
        // see the current values.
        const CallEntity& record = m_rig.call();
        // Preparing fills in the peer, the id and the flags but leaves the state idle; the call
        // starts only with the join.
        QCOMPARE(record.state(), CallStates::INACTIVE);
        QCOMPARE(record.peerId(), Chat);
        QCOMPARE(record.callId(), CallId);
        QVERIFY(record.isMultiparty());
        QVERIFY(record.isModerated());
        QCOMPARE(record.callType(), cvd::CallTypes::Audio);
        QVERIFY(record.hasFlag(CallEntity::Invited | CallEntity::CameraMuted | CallEntity::SharingOff));
        // The join accepts the prepared record because it is still INACTIVE, and it clears
        // Invited, which marks only the preview.
        engine->joinConferenceCall({call, {}});
        QCOMPARE(record.state(), CallStates::CONNECTING);
        QVERIFY(!record.hasFlag(CallEntity::Invited));
        QVERIFY(m_rig.settle());

        // The first half leaves a call in CONNECTING, so it is ended before another chat's call is
        // put in its place.
        engine->deactivate();
        m_rig.setCall(Organization, OtherChat, 5, CallStates::ACTIVE);
        LogCapture log;
        engine->prepareConferenceJoin(call);
        QCOMPARE(record.peerId(), OtherChat);
        QVERIFY(!record.hasFlag(CallEntity::Invited));
        QVERIFY(hasLine(log, "sig => joinable conference call failed, the call state is active"));
    }

    // Joining sets up the call as the conference's kind asks.
    void joins_data()
    {
        // The kind and defaultAllowed go into the conference type, whose middle field is true in
        // each row; the other three columns are expected results.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("defaultAllowed");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("silenced");
        QTest::addColumn<bool>("audioRoom");
        QTest::newRow("democracy") << 0 << true << int(CallEntity::Participant) << false << true;
        QTest::newRow("moderated, silent by default")
            << 1 << false << int(CallEntity::Participant) << true << true;
        QTest::newRow("broadcast: a viewer") << 2 << true << int(CallEntity::Viewer) << false << false;
    }

    void joins()
    {
        QFETCH(int, kind);
        QFETCH(bool, defaultAllowed);
        QFETCH(int, role);
        QFETCH(bool, silenced);
        QFETCH(bool, audioRoom);
        cvd::base::ConferenceCall* call = addConference({kind, true, defaultAllowed});
        // Taken before the join, so that joins sent by earlier rows are not counted.
        const int mark = m_rig.mark();
        m_rig.engine()->joinConferenceCall({call, {}});
        const CallEntity& record = m_rig.call();
        QCOMPARE(record.state(), CallStates::CONNECTING);
        QCOMPARE(record.mediaRole(), role);
        QCOMPARE(record.callId(), CallId);
        QCOMPARE(m_rig.engine()->conferenceCall(), call);
        // The microphone is muted only where the conference is silent by default. The viewer's row
        // expects it unmuted, although a viewer gets no audio room to speak in.
        QCOMPARE(record.hasFlag(CallEntity::MicrophoneMuted), silenced);
        QVERIFY(record.hasFlag(CallEntity::SharingOff));
        // The camera is off for two separate reasons: the silent default, as in the moderated row,
        // or the lack of an audio room, as for the viewer. In the democracy row neither holds, so
        // it stays on.
        QCOMPARE(record.hasFlag(CallEntity::CameraMuted), silenced || !audioRoom);
        // The flag belongs to moderated conferences: democracy has defaultAllowed true and still
        // must not set it, because its kind is 0.
        QCOMPARE(record.hasFlag(CallEntity::AllowedToSpeak), kind == 1 && defaultAllowed);
        QCOMPARE(m_rig.engine()->audioRoomRtc().hasConnection(), audioRoom);
        QVERIFY(m_rig.settle());
        // A viewer joins at once; the others once the audio room's offer is ready.
        if (!audioRoom) {
            // Nothing has to be negotiated first for a viewer, so the request must already be
            // there after the settling above, without a further wait.
            QCOMPARE(m_rig.received(conference::TLPJoinConferenceCall::TypeId, mark), 1);
        } else {
            // The library makes the offer in its own time, so settling the rig does not guarantee
            // that the join is out yet.
            QVERIFY(QTest::qWaitFor(
                [&] { return m_rig.received(conference::TLPJoinConferenceCall::TypeId, mark) == 1; },
                WaitMs));
        }
    }

    // The candidates of a connection made before the back end has taken the join wait for it,
    // then each goes out once: the audio room's, or a viewer's subscription made on the join's
    // confirmation. None goes out once the call has failed.
    void candidatesWaitForTheJoin_data()
    {
        QTest::addColumn<bool>("viewer");
        QTest::newRow("audio room") << false;
        QTest::newRow("a viewer's subscription") << true;
    }

    void candidatesWaitForTheJoin()
    {
        QFETCH(bool, viewer);
        constexpr qint32 SubscriptionId = 3;
        QList<cvd::devserver::DevServer::Call> joins;
        // Keeps each join unanswered and remembers it, which holds the engine in the stretch
        // between sending the join and its acceptance until the test replies by hand.
        m_rig.fixtures().setHandler(conference::TLPJoinConferenceCall::TypeId,
                                    [&](const cvd::devserver::DevServer::Call& call) {
                                        joins.append(call);
                                        return cvd::devserver::DevServer::Reply::silence();
                                    });
        // Runs on each way out, including the early return of a failed check. The handler refers
        // to the local list of joins, so it must not outlive this function, and later tests need
        // their joins answered again.
        const auto answerJoins = qScopeGuard([&] {
            m_rig.fixtures().answer(conference::TLPJoinConferenceCall::TypeId,
                                    tl::Ptr<tl::CVL_void>::create());
        });
        CallsEngine* engine = m_rig.engine();
        const CallEntity& record = m_rig.call();
        const int mark = m_rig.mark();
        const auto sent = [&] { return m_rig.received(conference::TLPSendCandidate::TypeId, mark); };
        // Counts the candidates in the call record, for the row's own connection. Compared with
        // sent(), it shows a missing candidate as too few requests and a repeated one as too many.
        const auto made = [&] {
            return int(viewer ? record.localCandidates(CallRtc::VideoSubscription, SubscriptionId).size()
                              : record.localCandidates(CallRtc::AudioRoom).size());
        };
        cvd::base::ConferenceCall* call = addConference({viewer ? 2 : 0, true, true});
        engine->joinConferenceCall({call, {}});
        if (viewer) {
            // The join has to be on its way before it is confirmed; the confirmation and the offer
            // then arrive while the request itself is still unanswered, which is the case under
            // test.
            QVERIFY(QTest::qWaitFor([&] { return joins.size() == 1; }, WaitMs));
            // The publisher has to be known to the conference before an offer names it.
            call->addParticipant(participant(100, true));
            engine->signalingConferenceCallJoined(keyOf(Chat, CallId), QString());
            engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, SubscriptionId,
                                                 CallParticipantId::forUser(100));
            QVERIFY(engine->subscriptionRtc(SubscriptionId) != nullptr);
        }
        // At least one candidate must exist, or the zero below would prove nothing.
        QVERIFY(QTest::qWaitFor([&] { return joins.size() == 1 && made() > 0; }, WaitMs));
        QVERIFY(m_rig.settle());
        QCOMPARE(sent(), 0);

        m_rig.server()->reply(joins.first(),
                              cvd::devserver::DevServer::Reply::result(tl::Ptr<tl::CVL_void>::create()));
        // The library may go on finding candidates, so both counts are read anew on each poll.
        // After settling they are compared once more, which catches a candidate sent twice just
        // after the first match.
        QVERIFY(QTest::qWaitFor([&] { return sent() == made(); }, WaitMs));
        QVERIFY(m_rig.settle());
        QCOMPARE(sent(), made());

        engine->setErrorState(false);
        QCOMPARE(record.state(), CallStates::ERROR);
        const int before = sent();
        // The signal is emitted by hand since the library cannot be made to find a candidate at a
        // given moment. The audio room's proxy is used in both rows: what counts is that the call
        // is in ERROR.
        emit engine->audioRoomRtc().candidateReady(
            cvd::calls::payload::candidate(
                QStringLiteral("candidate:9 1 udp 2122260223 127.0.0.1 9 typ host"), 0),
            0);
        QVERIFY(m_rig.settle());
        QCOMPARE(sent(), before);
    }

    void joinRefusedWhileAnotherCallRuns()
    {
        // UPGRADING is neither idle nor plainly ACTIVE, so this shows that the join is refused in
        // such an in-between state too.
        m_rig.setCall(Organization, OtherChat, 5, CallStates::UPGRADING);
        cvd::base::ConferenceCall* call = addConference({});
        LogCapture log;
        m_rig.engine()->joinConferenceCall({call, {}});
        QCOMPARE(m_rig.call().state(), CallStates::UPGRADING);
        QCOMPARE(m_rig.call().peerId(), OtherChat);
        QVERIFY(hasLine(log, "joinConferenceCall() failed, the call state is active"));
    }

    // At most six subscriptions: a seventh offer is dropped, and no request goes out meanwhile.
    void sixSubscriptions()
    {
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        CallsEngine* engine = m_rig.engine();
        QSignalSpy created(engine, &CallsEngine::subscriptionCreated);
        // The user id doubles as the subscription id. Users 100 to 106 make seven offers: 100 to
        // 105 fill the six places, and 106 finds none left.
        for (qint32 user = 100; user < 107; ++user) {
            call->addParticipant(participant(user, true));
            engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, user,
                                                 CallParticipantId::forUser(user));
        }
        QCOMPARE(engine->subscriptions(), (QList<qint32>{100, 101, 102, 103, 104, 105}));
        QCOMPARE(created.size(), 6);
        QVERIFY(engine->subscriptionRtc(106) == nullptr);
        QCOMPARE(m_rig.call().subscriptionParticipant(103), CallParticipantId::forUser(103));
        const int mark = m_rig.mark();
        // Asking for a named participant reports the full house through its result, while
        // subscribeAnyVideo() returns nothing, so only the request count can show that it stayed
        // quiet.
        QVERIFY(!engine->subscribeVideo(CallParticipantId::forUser(106)));
        engine->subscribeAnyVideo();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPSubscribeVideo::TypeId, mark), 0);

        // One goes: the seventh participant may be asked for, once.
        QSignalSpy removed(engine, &CallsEngine::subscriptionRemoved);
        engine->unsubscribeVideo(100);
        QCOMPARE(removed.size(), 1);
        QVERIFY(engine->subscribeVideo(CallParticipantId::forUser(106)));
        // No offer has come for 106 yet, so it is not among the subscriptions, and still the
        // repeated ask must be refused.
        QVERIFY(!engine->subscribeVideo(CallParticipantId::forUser(106)));
        QVERIFY(m_rig.settle());
        // The mark dates from before the refused asks, so exactly one subscribe request also shows
        // that none of those was sent late.
        QCOMPARE(m_rig.received(conference::TLPStopVideoSubscription::TypeId, mark), 1);
        QCOMPARE(m_rig.received(conference::TLPSubscribeVideo::TypeId, mark), 1);
    }

    // A new offer for a subscription in negotiation is applied to its connection until it has
    // a remote description again; then one more is refused.
    void renegotiationOffer()
    {
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        call->addParticipant(participant(100, true));
        call->addParticipant(participant(101, true));
        CallsEngine* engine = m_rig.engine();
        engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, 3,
                                             CallParticipantId::forUser(100));
        RtcProxy* proxy = engine->subscriptionRtc(3);
        QVERIFY(proxy != nullptr && proxy->remoteSdpSet());
        // Called in the library's place to start a new round of negotiation. The remote
        // description is dropped only later, through the event loop, hence the wait on the next
        // line.
        proxy->onConnectionEvent();
        QVERIFY(QTest::qWaitFor([&] { return !proxy->remoteSdpSet(); }, WaitMs));
        QVERIFY(proxy->isNegotiating());
        // The offer keeps subscription id 3 but names user 101 instead of 100, so the participant
        // in the record tells whether it was applied.
        engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, 3,
                                             CallParticipantId::forUser(101));
        QVERIFY(proxy->remoteSdpSet());
        QCOMPARE(m_rig.call().subscriptionParticipant(3), CallParticipantId::forUser(101));
        LogCapture log;
        // This one names user 100 again: if it were wrongly applied, the record would go back from
        // 101 to 100.
        engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, 3,
                                             CallParticipantId::forUser(100));
        QVERIFY(hasLine(log, "signalingConferenceCallOffer() video subscribtion ( 3 ) offer already set"));
        QCOMPARE(m_rig.call().subscriptionParticipant(3), CallParticipantId::forUser(101));
        QCOMPARE(engine->subscriptions(), QList<qint32>{3});
    }

    void substreams()
    {
        // A count over the whole run, taken before the offer, because earlier tests have started
        // subscriptions as well; the wait below looks for one more than this.
        const int started = m_rig.received(conference::TLPStartVideoSubscription::TypeId);
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        call->addParticipant(participant(100, true));
        CallsEngine* engine = m_rig.engine();
        engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, 3,
                                             CallParticipantId::forUser(100));
        // The answer starts the subscription on the low layer.
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.received(conference::TLPStartVideoSubscription::TypeId) > started; }, WaitMs));
        QSignalSpy switched(engine, &CallsEngine::subscriptionSubstreamSwitched);
        const int mark = m_rig.mark();
        LogCapture log;
        // A value outside the enumeration's valid ones. It has to be turned down before a request
        // is made, or the count of one below would be two.
        engine->switchSubscriptionSubstream(3, cvd::CallVideoSubstream(2));
        QVERIFY(hasLine(log, "switchSubscriptionSubstream() failed, substream 2 is invalid"));
        engine->switchSubscriptionSubstream(3, cvd::CallVideoSubstream::High);
        // The layer is already High after the line above, so this call must add neither a request
        // nor a signal.
        engine->switchSubscriptionSubstream(3, cvd::CallVideoSubstream::High);
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPSwitchVideoSubstream::TypeId, mark), 1);
        QCOMPARE(switched.size(), 1);
        QCOMPARE(m_rig.call().subscriptionSubstream(3), cvd::CallVideoSubstream::High);
    }

    // Switching to the participant the subscription carries still asks the server, silently.
    void switchToTheSameParticipant()
    {
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        call->addParticipant(participant(100, true));
        call->addParticipant(participant(101, true));
        CallsEngine* engine = m_rig.engine();
        engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, 3,
                                             CallParticipantId::forUser(100));
        QSignalSpy switched(engine, &CallsEngine::subscriptionVideoSwitched);
        const int mark = m_rig.mark();
        engine->switchSubscriptionTo(3, CallParticipantId::forUser(100));
        QCOMPARE(switched.size(), 0);
        // Here the participant really changes, so the signal comes, once. The server has been
        // asked both times, which makes two requests for one signal.
        engine->switchSubscriptionTo(3, CallParticipantId::forUser(101));
        QCOMPARE(switched.size(), 1);
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPSwitchVideo::TypeId, mark), 2);
        QCOMPARE(m_rig.call().subscriptionParticipant(3), CallParticipantId::forUser(101));
    }

    // A withdrawn right to speak mutes the microphone and the camera.
    void speakingRights()
    {
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE, {1, true, true});
        // The own user joins the list with the right to speak, so clearing the flag below is a
        // real change.
        call->addParticipant(participant(CallsRig::SelfId, false));
        CallsEngine* engine = m_rig.engine();
        QSignalSpy allowed(engine, &CallsEngine::allowToSpeakChanged);
        QSignalSpy audio(engine, &CallsEngine::audioMuteChanged);
        // Only the participant object is touched, as an update from the server would do; the
        // engine has to learn of it by observing the conference.
        call->participant(CallParticipantId::forUser(CallsRig::SelfId))
            ->setFlag(cvd::base::ConferenceCallParticipant::IsAllowedToSpeak, false);
        QCOMPARE(allowed.size(), 1);
        QCOMPARE(allowed.first().first().toBool(), false);
        QCOMPARE(audio.size(), 1);
        QVERIFY(m_rig.call().hasFlag(CallEntity::MicrophoneMuted | CallEntity::CameraMuted));
        const int mark = m_rig.mark();
        // Asking for the right must work just when it has been taken away, with the microphone
        // muted.
        engine->requestToSpeak();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPRequestToSpeak::TypeId, mark), 1);
    }

    // A running conference turned moderated lets the own participant speak as the server says.
    void changedToModerated_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("allowed to speak") << true;
        QTest::newRow("not allowed to speak") << false;
    }

    void changedToModerated()
    {
        QFETCH(bool, allowed);
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        const auto self = participant(CallsRig::SelfId, false);
        // The helper returns base class pointers, so both the entry and its state are cast down to
        // reach the flag. The entry is shared and not yet in the conference, so the change is in
        // place when it is added.
        self.dynamicCast<conference::TL_conferenceCallParticipant>()
            ->state.dynamicCast<conference::TL_callParticipantState>()
            ->isAllowedToSpeak = allowed;
        call->addParticipant(self);
        // A precondition: the result at the end must come from the participant's own flag and not
        // from having started the conference.
        QVERIFY(!m_rig.call().isInitiator());
        // The new type is moderated with speaking off by default. In the row with allowed true the
        // participant must still be able to speak, so its own flag counts for more than the
        // default.
        m_rig.engine()->signalingConferenceCallChanged(keyOf(Chat, CallId), {1, true, false});
        QVERIFY(m_rig.call().isModerated());
        QVERIFY(call->isModerated());
        QCOMPARE(m_rig.call().canSpeak(), allowed);
    }

    // A local drop of a conference that publishes video waits for the server's word.
    void dropWaitsForTheServer()
    {
        setConference(CallStates::ACTIVE);
        CallsEngine* engine = m_rig.engine();
        // The published video is what makes the drop wait: without it there would be nothing for
        // the server to wind up first.
        QVERIFY(engine->publishVideo());
        engine->dropCall();
        QCOMPARE(m_rig.call().state(), CallStates::DISCONNECTING);
        // The finish timer is set to the fallback interval, which limits how long the call stays
        // in DISCONNECTING if the server's word never comes.
        QCOMPARE(m_rig.timer("finishTimer")->interval(), CallsEngine::FinishFallbackMs);
        // Call id 78 is not the one being dropped, so the call must go on waiting.
        engine->signalingConferenceCallCanDrop(CallId + 1);
        QCOMPARE(m_rig.call().state(), CallStates::DISCONNECTING);
        engine->signalingConferenceCallCanDrop(CallId);
        QCOMPARE(m_rig.call().state(), CallStates::INACTIVE);
        QVERIFY(!engine->videoPublishRtc().hasConnection());
    }

    // A camera switched on before the conference's call is active reaches the server once it is.
    void cameraSwitchedBeforeActive_data()
    {
        QTest::addColumn<CallStates>("before");
        QTest::newRow("connecting") << CallStates::CONNECTING;
        QTest::newRow("joined by token") << CallStates::PREACTIVE;
        QTest::newRow("reconnecting") << CallStates::RECONNECTING;
    }

    void cameraSwitchedBeforeActive()
    {
        QFETCH(CallStates, before);
        setConference(before);
        // switchCamera() toggles, so the camera has to start out muted for the call to switch it
        // on.
        m_rig.call().setFlag(CallEntity::CameraMuted, true);
        const int mark = m_rig.mark();
        m_rig.engine()->switchCamera();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPMuteVideo::TypeId, mark), 0);
        // The state is set on the record itself, so the report must follow from the change of
        // state and not from a particular signaling message.
        m_rig.call().setState(CallStates::ACTIVE);
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPMuteVideo::TypeId, mark), 1);
        const auto& all = m_rig.fixtures().received();
        // The mark is an index into the list of received requests, so the search skips those of
        // earlier rows. The count of one checked above ensures that a match exists before the
        // iterator is dereferenced.
        const auto sent = std::find_if(all.begin() + mark, all.end(), [](const auto& request) {
            return request.typeId == conference::TLPMuteVideo::TypeId;
        });
        conference::TLPMuteVideo request;
        tl::server::read(*sent->body, request);
        QCOMPARE(request.callId.value, CallId);
        // The report carries the state the camera has now: it was muted, was switched once, and so
        // is sent as not muted.
        QVERIFY(!request.muted);

        // Reported once: the next active state sends nothing more.
        m_rig.call().setState(CallStates::RECONNECTING);
        m_rig.call().setState(CallStates::ACTIVE);
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPMuteVideo::TypeId, mark), 1);
    }

    // The media server sends a connection one more candidate than the call keeps: the connection is
    // handed only those the call keeps.
    void candidatesPastTheCallsCapStayOut_data()
    {
        QTest::addColumn<int>("rtc");
        QTest::newRow("audio room") << int(CallRtc::AudioRoom);
        QTest::newRow("video publication") << int(CallRtc::VideoPublish);
        QTest::newRow("video subscription") << int(CallRtc::VideoSubscription);
    }

    void candidatesPastTheCallsCapStayOut()
    {
        QFETCH(int, rtc);
        CallsEngine* engine = m_rig.engine();
        const cvd::calls::OrgCallId key = keyOf(Chat, CallId);
        constexpr qint32 SubscriptionId = 3;
        // The audio room needs a real join, because that is what creates its connection;
        // setConference() alone would leave it without one. The other two connections can be made
        // on a call that is already active.
        if (rtc == int(CallRtc::AudioRoom)) {
            engine->joinConferenceCall({addConference({0, true, true}), {}});
            QVERIFY(engine->audioRoomRtc().hasConnection());
            // Joined: the audio room's candidates go to its connection.
            m_rig.call().setAnswer(CallRtc::AudioRoom, QStringLiteral("answer"));
            m_rig.call().setState(CallStates::ACTIVE);
        } else {
            cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
            if (rtc == int(CallRtc::VideoPublish)) {
                QVERIFY(engine->publishVideo());
            } else {
                call->addParticipant(participant(100, true));
                engine->signalingConferenceCallOffer(key, m_offer, SubscriptionId,
                                                     CallParticipantId::forUser(100));
                QVERIFY(engine->subscriptionRtc(SubscriptionId) != nullptr);
            }
        }
        const SkippedCandidates skipped;
        LogCapture log;
        // The loop includes its upper bound, so it sends MaxRemoteCandidates + 1 candidates, each
        // numbered differently so that none can pass for a repeat.
        for (int n = 0; n <= CallEntity::MaxRemoteCandidates; ++n) {
            const QString candidate = SkippedCandidates::candidate(n);
            // Each kind of connection has its own signaling method, and only the subscriber's
            // carries a subscription id, as a call may have several of those.
            if (rtc == int(CallRtc::AudioRoom)) {
                engine->signalingAudioConferenceCallCandidate(key, candidate);
            } else if (rtc == int(CallRtc::VideoPublish)) {
                engine->signalingConferenceCallPublisherCandidate(key, candidate);
            } else {
                engine->signalingConferenceCallSubscriberCandidate(key, SubscriptionId, candidate);
            }
        }
        const cvd::tsubscriptionid subscription = rtc == int(CallRtc::VideoSubscription) ? SubscriptionId : 0;
        QCOMPARE(m_rig.call().remoteCandidates(CallRtc(rtc), subscription).size(),
                 CallEntity::MaxRemoteCandidates);
        // The record and the connection are counted separately: a candidate dropped from the
        // record but still handed on would show up only here.
        QCOMPARE(SkippedCandidates::handed(log), CallEntity::MaxRemoteCandidates);
        // Running into the cap is no error for the call, which stays active.
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
    }

    // A subscription that never comes up gives up after a few renegotiations and is removed.
    void renegotiationGivesUp()
    {
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        call->addParticipant(participant(100, true));
        CallsEngine* engine = m_rig.engine();
        engine->signalingConferenceCallOffer(keyOf(Chat, CallId), m_offer, 3,
                                             CallParticipantId::forUser(100));
        RtcProxy* proxy = engine->subscriptionRtc(3);
        QVERIFY(proxy != nullptr);
        QSignalSpy errors(proxy, &RtcProxy::error);
        // The proxy may report other errors meanwhile, so only those with this text are counted.
        const auto gaveUp = [&] {
            return std::count_if(errors.cbegin(), errors.cend(), [](const QList<QVariant>& arguments) {
                return arguments.first().toString() == QLatin1String("negotiation failed");
            });
        };
        // Both callbacks are made in the library's place, and no new offer follows, so the
        // negotiation stays open and the proxy has to keep trying.
        proxy->onConnectionEvent();
        proxy->onRenegotiationNeeded({});
        QTimer* timer = nullptr;
        // The timer appears only once the event loop has run, so the search is repeated, and the
        // last result is kept in the variable for use below.
        QVERIFY(QTest::qWaitFor(
            [&] { return (timer = proxy->findChild<QTimer*>("renegotiationTimer")) != nullptr; }, WaitMs));
        for (int tick = 0; tick < RtcProxy::MaxRenegotiations; ++tick) {
            // Emits the timer's signal directly, so each round takes no real time. Exactly
            // MaxRenegotiations rounds must pass without giving up.
            QMetaObject::invokeMethod(timer, "timeout");
            QCOMPARE(gaveUp(), 0);
        }
        // One round past the limit: now the error comes, once, and the timer must have stopped so
        // that it is not repeated.
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(gaveUp(), 1);
        QVERIFY(!timer->isActive());
        // The engine removes the subscription through the event loop, after the error. The proxy
        // and its timer may be gone from then on, so they are checked before this wait.
        QVERIFY(QTest::qWaitFor([&] { return engine->subscriptions().isEmpty(); }, WaitMs));
    }
};

// A main without a GUI still runs the event loop that the waits and signals need. The include
// below brings in the meta-object code, which a Q_OBJECT class declared in a source file requires.
QTEST_GUILESS_MAIN(TestConferenceEngine)
#include "tst_conferenceengine.moc"
