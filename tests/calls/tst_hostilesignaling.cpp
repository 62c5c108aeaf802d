#include "callsrig.h"

#include "base/calls/videocapture.h"
#include "base/objects/conferencecall.h"
#include "calls/callsmodule.h"
#include "calls/rtclib/rtclib.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/calls/testdevices.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/updates.h"

using cvd::CallStates;
using cvd::base::CallParticipantId;
using cvd::base::PeerId;
using cvd::calls::CallEntity;

namespace {

const PeerId Ann(PeerId::User, CallsRig::PeerUser);
const PeerId Bea(PeerId::User, CallsRig::ThirdUser);
const PeerId Chat(PeerId::Chat, CallsRig::ChatId);
constexpr qint64 CallId = 9;
const QString Answer = QStringLiteral(R"({"sdpMessage":"v=0 answer","isOffer":false})");
const QString Candidate = QStringLiteral(
    R"({"sdpCandidateAttribute":"candidate:1 1 udp 1 203.0.113.5 5000 typ host","sdpMediaIndex":0})");
const QString Offer = QStringLiteral(R"({"sdpMessage":"v=0 offer","isOffer":true})");
// An anonymous guest of the chat's conference.
constexpr CallParticipantId Guest(CallParticipantId::Anonymous, 501);

// The one-to-one answer, candidate or drop of the call a guest's client sends.
tl::Ptr<tl::core::CVLObject> guestSignaling(const QString& kind, qint64 guestId)
{
    auto id = tl::Ptr<tl::TL_anonymousParticipantId>::create();
    id->anonUserId = guestId;
    auto sender = tl::Ptr<tl::calls::TL_callParticipantAnonymousUser>::create();
    sender->participantId = id;
    if (kind == QLatin1String("answer")) {
        auto answer = tl::Ptr<tl::calls::TL_answer>::create();
        answer->payload = Answer;
        auto update = tl::Ptr<tl::updates::TL_transientUpdateAnswer>::create();
        update->organizationId = Organization;
        update->callParticipant = sender;
        update->callId = CallId;
        update->answer = answer;
        return update;
    }
    if (kind == QLatin1String("candidate")) {
        auto update = tl::Ptr<tl::updates::TL_transientUpdateCandidate>::create();
        update->organizationId = Organization;
        update->callParticipant = sender;
        update->callId = CallId;
        update->message = Candidate;
        return update;
    }
    auto update = tl::Ptr<tl::updates::TL_transientUpdateDrop>::create();
    update->organizationId = Organization;
    update->callParticipant = sender;
    update->callId = CallId;
    update->reason = tl::Ptr<tl::calls::TL_dropReasonCancel>::create();
    return update;
}

// A user's offer naming a call, in the organization given.
tl::Ptr<tl::core::CVLObject> offerIn(qint32 organization, qint32 fromUser, qint64 callId,
                                     const QString& payload)
{
    auto offer = tl::Ptr<tl::calls::TL_offer>::create();
    offer->payload = payload;
    offer->turnConfigs = tl::Ptr<tl::calls::TL_turnConfigs>::create();
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = fromUser;
    auto sender = tl::Ptr<tl::calls::TL_callParticipantUser>::create();
    sender->userId = fromUser;
    auto update = tl::Ptr<tl::updates::TL_transientUpdateOffer>::create();
    update->organizationId = organization;
    update->peer = peer;
    update->callParticipant = sender;
    update->callId = callId;
    update->offer = offer;
    return update;
}

} // namespace

// The one-to-one signaling a hostile peer sends through a back end that checks nothing: answers
// and candidates naming another call or coming at the wrong time, signaling from a user who is
// not in the call, offers without a description.
class TestHostileSignaling : public QObject
{
    Q_OBJECT

private:
    CallsRig m_rig;
    QTemporaryDir m_folder;

    // The chat's conference under the call's id, with Ann, the user and a guest in it.
    bool addConference()
    {
        cvd::base::ConferenceCall* call = m_rig.registry()->addConferenceCall(
            Chat, CallId, CallParticipantId::forUser(CallsRig::PeerUser), {});
        const quint32 connected = cvd::base::ConferenceCallParticipant::IsConnected;
        return call->addParticipant(schemaParticipant(CallsRig::PeerUser, connected)) &&
               call->addParticipant(schemaParticipant(CallsRig::SelfId, connected)) &&
               call->addParticipant(schemaGuest(Guest.id, connected));
    }

    // The one-to-one answer, candidate or drop naming the call, from the sender.
    void sendSignaling(const QString& kind, const CallParticipantId& sender)
    {
        if (sender.kind == CallParticipantId::Anonymous) {
            m_rig.relay->deliver(CallsRig::SelfId, guestSignaling(kind, sender.id));
        } else if (kind == QLatin1String("answer")) {
            m_rig.relay->forgeAnswer(qint32(sender.id), CallsRig::SelfId, CallId, Answer, false);
        } else if (kind == QLatin1String("candidate")) {
            m_rig.relay->forgeCandidate(qint32(sender.id), CallsRig::SelfId, CallId, Candidate);
        } else {
            m_rig.relay->forgeDrop(qint32(sender.id), CallsRig::SelfId, CallId);
        }
    }

    // Nothing of the call was dropped since the mark, one-to-one or conference.
    bool sentNoDrop(int mark) const
    {
        return m_rig.received(tl::calls::TLPSendDrop::TypeId, mark) == 0 &&
               m_rig.received(tl::calls::conference::TLPDropCall::TypeId, mark) == 0;
    }

private slots:
    // A working calls library on the test sources: what a refusal keeps from starting would start.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder, "camera cam-red red Red camera\n"
                                          "microphone mic-low 440 Low tone\n"
                                          "speaker speaker Speaker\n")
                     .isEmpty());
        QVERIFY(cvd::calls::initCallsModule(QStringList()));
        cvd::base::setVideoCaptureProbe([] { return cvd::calls::hasVideoCaptureDevice(); });
        QVERIFY(m_rig.start());
        // The context's first list of running conferences replaces the registry's: the
        // conferences the tests add come after it.
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.received(tl::calls::conference::TLPGetConferenceCalls::TypeId) > 0; },
            WaitMs));
        QVERIFY(m_rig.settle());
    }
    void cleanupTestCase()
    {
        m_rig.stop();
        cvd::rtclib::Cleanup();
    }
    void cleanup()
    {
        m_rig.registry()->removeConferenceCall(Chat);
        m_rig.engine()->deactivate();
        QVERIFY(m_rig.settle());
    }

    // Only the outgoing call that is connecting takes an answer, and only for its own id.
    void anAnswerIsTakenOnlyByTheCallThatWaitsForIt_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<qint64>("answeredCall");
        QTest::addColumn<bool>("taken");

        const quint32 incoming = CallEntity::RemoteOffers | CallEntity::Incoming;
        QTest::newRow("outgoing, connecting") << int(CallStates::CONNECTING) << 0u << CallId << true;
        QTest::newRow("another call") << int(CallStates::CONNECTING) << 0u << CallId + 1 << false;
        QTest::newRow("outgoing, active") << int(CallStates::ACTIVE) << 0u << CallId << false;
        QTest::newRow("outgoing, reconnecting") << int(CallStates::RECONNECTING) << 0u << CallId << false;
        QTest::newRow("incoming, ringing") << int(CallStates::CONNECTING) << incoming << CallId << false;
        QTest::newRow("incoming, accepted") << int(CallStates::PREACTIVE) << incoming << CallId << false;
    }

    void anAnswerIsTakenOnlyByTheCallThatWaitsForIt()
    {
        QFETCH(int, state);
        QFETCH(quint32, flags);
        QFETCH(qint64, answeredCall);
        QFETCH(bool, taken);
        m_rig.setCall(Organization, Ann, CallId, CallStates(state), flags);
        LogCapture log;
        m_rig.relay->forgeAnswer(CallsRig::PeerUser, CallsRig::SelfId, answeredCall, Answer, false);
        QVERIFY(m_rig.handled(log));
        QCOMPARE(m_rig.call().callId(), CallId);
        QCOMPARE(m_rig.call().answer(cvd::CallRtc::OneToOne), taken ? Answer : QString());
        if (answeredCall != CallId) {
            QCOMPARE(int(m_rig.call().state()), state);
        }
    }

    // A candidate is kept only by the call it names, and only while that call is under way.
    void aCandidateIsTakenOnlyByItsLiveCall_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("candidateCall");
        QTest::addColumn<bool>("taken");

        QTest::newRow("active") << int(CallStates::ACTIVE) << CallId << true;
        QTest::newRow("connecting") << int(CallStates::CONNECTING) << CallId << true;
        QTest::newRow("another call") << int(CallStates::ACTIVE) << CallId + 1 << false;
        QTest::newRow("failed") << int(CallStates::ERROR) << CallId << false;
        QTest::newRow("ending") << int(CallStates::DISCONNECTING) << CallId << false;
        QTest::newRow("upgrading") << int(CallStates::UPGRADING) << CallId << false;
    }

    void aCandidateIsTakenOnlyByItsLiveCall()
    {
        QFETCH(int, state);
        QFETCH(qint64, candidateCall);
        QFETCH(bool, taken);
        m_rig.setCall(Organization, Ann, CallId, CallStates(state));
        LogCapture log;
        m_rig.relay->forgeCandidate(CallsRig::PeerUser, CallsRig::SelfId, candidateCall, Candidate);
        QVERIFY(m_rig.handled(log));
        QCOMPARE(m_rig.call().remoteCandidates(cvd::CallRtc::OneToOne),
                 taken ? QList<QString>{Candidate} : QList<QString>{});
        QCOMPARE(int(m_rig.call().state()), state);
    }

    // Answers, candidates and drops naming the call count only from its peer; in a conference, a
    // non-participant's are refused as not from the call's peer.
    void signalingCountsOnlyFromTheCallsPeer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("conference");
        QTest::addColumn<CallParticipantId>("sender");
        // The refusal logged, none when the signaling is taken.
        QTest::addColumn<QString>("refusal");

        const CallParticipantId peer = CallParticipantId::forUser(CallsRig::PeerUser);
        const CallParticipantId third = CallParticipantId::forUser(CallsRig::ThirdUser);
        for (const char* kind : {"answer", "candidate", "drop"}) {
            const QString name = QString::fromLatin1(kind);
            const QString notFromThePeer =
                name.front().toUpper() + name.mid(1) + ": not from the call's peer";
            QTest::addRow("%s of the peer", kind) << name << false << peer << QString();
            QTest::addRow("%s of a third user", kind) << name << false << third << notFromThePeer;
            QTest::addRow("%s of a non-participant", kind) << name << true << third << notFromThePeer;
        }
    }

    void signalingCountsOnlyFromTheCallsPeer()
    {
        QFETCH(QString, kind);
        QFETCH(bool, conference);
        QFETCH(CallParticipantId, sender);
        QFETCH(QString, refusal);
        const bool taken = refusal.isEmpty();
        const bool answer = kind == QLatin1String("answer");
        const CallStates state = answer ? CallStates::CONNECTING : CallStates::ACTIVE;
        if (conference) {
            QVERIFY(addConference());
        }
        m_rig.setCall(Organization, conference ? Chat : Ann, CallId, state, 0, conference);
        LogCapture log;
        sendSignaling(kind, sender);
        QVERIFY(m_rig.handled(log));
        const CallEntity& call = m_rig.call();
        if (answer) {
            QCOMPARE(call.answer(cvd::CallRtc::OneToOne), taken ? Answer : QString());
        } else if (kind == QLatin1String("candidate")) {
            QCOMPARE(call.remoteCandidates(cvd::CallRtc::OneToOne),
                     taken ? QList<QString>{Candidate} : QList<QString>{});
        } else {
            QCOMPARE(call.state(), taken ? CallStates::DISCONNECTING : CallStates::ACTIVE);
        }
        const QString named = QStringLiteral("<3> ") + kind.front().toUpper() + kind.mid(1);
        int refusals = 0;
        for (const char* why : {": not from the call's peer", ": not for a conference call"}) {
            refusals += log.count("ERROR", "updates::t", named + QLatin1String(why));
        }
        QCOMPARE(refusals, taken ? 0 : 1);
        if (!taken) {
            QCOMPARE(log.count("ERROR", "updates::t", QStringLiteral("<3> ") + refusal), 1);
        }
    }

    // A conference has no one-to-one connection: a participant's or a guest's one-to-one answer,
    // candidate or drop is refused before the engine hears of it, and the conference goes on as it
    // was.
    void aConferenceOutlivesItsParticipantsOneToOneSignaling_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<CallParticipantId>("sender");
        QTest::addColumn<int>("state");

        const std::pair<const char*, CallParticipantId> senders[] = {
            {"a named participant", CallParticipantId::forUser(CallsRig::PeerUser)}, {"a guest", Guest}};
        const std::pair<const char*, CallStates> states[] = {{"connecting", CallStates::CONNECTING},
                                                             {"active", CallStates::ACTIVE},
                                                             {"reconnecting", CallStates::RECONNECTING}};
        for (const char* kind : {"answer", "candidate", "drop"}) {
            for (const auto& [who, sender] : senders) {
                for (const auto& [when, state] : states) {
                    QTest::addRow("%s of %s, %s", kind, who, when)
                        << QString::fromLatin1(kind) << sender << int(state);
                }
            }
        }
    }

    void aConferenceOutlivesItsParticipantsOneToOneSignaling()
    {
        QFETCH(QString, kind);
        QFETCH(CallParticipantId, sender);
        QFETCH(int, state);
        QVERIFY(addConference());
        m_rig.setCall(Organization, Chat, CallId, CallStates(state), 0, true);
        const int mark = m_rig.mark();
        LogCapture log;
        sendSignaling(kind, sender);
        QVERIFY(m_rig.handled(log));
        QVERIFY(m_rig.settle());
        const CallEntity& call = m_rig.call();
        QCOMPARE(int(call.state()), state);
        QVERIFY(call.answer(cvd::CallRtc::OneToOne).isEmpty());
        QVERIFY(call.remoteCandidates(cvd::CallRtc::OneToOne).isEmpty());
        QVERIFY(sentNoDrop(mark));
        const QString refusal =
            QStringLiteral("<3> ") + kind.front().toUpper() + kind.mid(1) + ": not for a conference call";
        QCOMPARE(log.count("ERROR", "updates::t", refusal), 1);
        // The engine logs every signaling it is handed, taken or ignored.
        QCOMPARE(log.lines().filter(QStringLiteral(" - calls::manager - sig => ")), QStringList());
    }

    // Whatever reaches the engine of a conference's one-to-one signaling is ignored: nothing is
    // applied and the conference is not ended.
    void theEngineEndsNoConferenceOnOneToOneSignaling_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("state");

        for (const bool answer : {true, false}) {
            const char* kind = answer ? "answer" : "candidate";
            QTest::addRow("%s, connecting", kind) << answer << int(CallStates::CONNECTING);
            QTest::addRow("%s, active", kind) << answer << int(CallStates::ACTIVE);
            QTest::addRow("%s, reconnecting", kind) << answer << int(CallStates::RECONNECTING);
        }
    }

    void theEngineEndsNoConferenceOnOneToOneSignaling()
    {
        QFETCH(bool, answer);
        QFETCH(int, state);
        m_rig.setCall(Organization, Chat, CallId, CallStates(state), 0, true);
        const int mark = m_rig.mark();
        if (answer) {
            m_rig.engine()->signalingAnswer(CallId, false, Answer);
        } else {
            m_rig.engine()->signalingCandidate(CallId, Candidate);
        }
        QVERIFY(m_rig.settle());
        QCOMPARE(int(m_rig.call().state()), state);
        QVERIFY(m_rig.call().answer(cvd::CallRtc::OneToOne).isEmpty());
        QVERIFY(m_rig.call().remoteCandidates(cvd::CallRtc::OneToOne).isEmpty());
        QVERIFY(sentNoDrop(mark));
    }

    // An offer is taken by the running call only under the call's whole key: organization, peer
    // and call id. Another user's offer naming the call is refused unanswered (a busy under the
    // call's id would end it); an offer of another call is answered busy. A scheduled call that
    // waits for its offer keeps only its peer's.
    void anOfferCountsOnlyUnderTheCallsKey_data()
    {
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<qint32>("organization");
        QTest::addColumn<qint32>("sender");
        QTest::addColumn<qint64>("offeredCall");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("taken");
        // Answered busy, else unanswered; the refusal is logged when neither taken nor busy.
        QTest::addColumn<bool>("busy");

        const qint32 ann = CallsRig::PeerUser;
        const qint32 bea = CallsRig::ThirdUser;
        QTest::newRow("active, a third user's offer")
            << false << Organization << bea << CallId << Offer << false << false;
        QTest::newRow("active, a third user's offer not JSON")
            << false << Organization << bea << CallId << QStringLiteral("v=0 raw") << false << false;
        QTest::newRow("active, the peer's offer in another organization")
            << false << Organization + 1 << ann << CallId << Offer << false << false;
        QTest::newRow("active, a third user's offer of another call")
            << false << Organization << bea << CallId + 1 << Offer << false << true;
        QTest::newRow("meeting, the peer's offer")
            << true << Organization << ann << CallId << Offer << true << false;
        QTest::newRow("meeting, the peer's offer of another call")
            << true << Organization << ann << CallId + 1 << Offer << false << true;
        QTest::newRow("meeting, a third user's offer of another call")
            << true << Organization << bea << CallId + 1 << Offer << false << true;
        QTest::newRow("meeting, a third user's offer naming it")
            << true << Organization << bea << CallId << Offer << false << false;
    }

    void anOfferCountsOnlyUnderTheCallsKey()
    {
        QFETCH(bool, meeting);
        QFETCH(qint32, organization);
        QFETCH(qint32, sender);
        QFETCH(qint64, offeredCall);
        QFETCH(QString, payload);
        QFETCH(bool, taken);
        QFETCH(bool, busy);
        const CallStates state = meeting ? CallStates::CONNECTING : CallStates::ACTIVE;
        const quint32 meetingFlags = CallEntity::RemoteOffers | CallEntity::Incoming | CallEntity::Meeting;
        m_rig.setCall(Organization, Ann, CallId, state, meeting ? meetingFlags : CallEntity::Accepted);
        const int mark = m_rig.mark();
        LogCapture log;
        m_rig.relay->deliver(CallsRig::SelfId, offerIn(organization, sender, offeredCall, payload));
        QVERIFY(m_rig.handled(log));
        QVERIFY(m_rig.settle());
        const CallEntity& call = m_rig.call();
        QCOMPARE(call.key(), cvd::calls::CallKey(Organization, Ann, CallId));
        QCOMPARE(call.state(), state);
        QCOMPARE(call.offer(cvd::CallRtc::OneToOne), taken ? payload : QString());
        QVERIFY(call.answer(cvd::CallRtc::OneToOne).isEmpty());
        QCOMPARE(m_rig.received(tl::calls::TLPSendAnswer::TypeId, mark), 0);
        QCOMPARE(m_rig.received(tl::calls::TLPSendDrop::TypeId, mark), busy ? 1 : 0);
        const QString refusal = QStringLiteral("sig => offer ignored, not from the call's peer");
        QCOMPARE(log.count("WARN", "calls::manager", refusal), taken || busy ? 0 : 1);
    }

    // An offer without a session description is refused at once: the call fails and the caller
    // hears the drop, and nothing rings.
    void anOfferWithoutADescriptionIsRefused_data()
    {
        QTest::addColumn<QString>("payload");

        QTest::newRow("not JSON") << QStringLiteral("v=0 raw");
        QTest::newRow("no description") << QStringLiteral(R"({"isOffer":true,"tieBreaker":5})");
        QTest::newRow("an empty description") << QStringLiteral(R"({"sdpMessage":"","isOffer":true})");
        QTest::newRow("a description of another type")
            << QStringLiteral(R"({"sdpMessage":7,"isOffer":true})");
    }

    void anOfferWithoutADescriptionIsRefused()
    {
        QFETCH(QString, payload);
        const qint64 offered = m_rig.relay->offer(CallsRig::PeerUser, CallsRig::SelfId, payload, false);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.relay->events().contains(QStringLiteral("drop %1 1->42").arg(offered)); },
            WaitMs));
        QCOMPARE(m_rig.call().callId(), offered);
        QCOMPARE(m_rig.call().state(), CallStates::ERROR);
        // No connection was made for it: nothing of the camera or the microphone was asked for.
        QVERIFY(!m_rig.engine()->oneToOneRtc().hasConnection());
        QVERIFY(!m_rig.engine()->oneToOneRtc().remoteSdpSet());
    }

    // The updates handler refuses candidates while no call is under way before the engine sees
    // them; the engine refuses them itself as well.
    void theEngineTakesNoCandidateWhileNoCallIsUnderWay_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("failed") << int(CallStates::ERROR);
        QTest::newRow("ending") << int(CallStates::DISCONNECTING);
        QTest::newRow("upgrading") << int(CallStates::UPGRADING);
    }

    void theEngineTakesNoCandidateWhileNoCallIsUnderWay()
    {
        QFETCH(int, state);
        m_rig.setCall(Organization, Ann, CallId, CallStates(state));
        m_rig.engine()->signalingCandidate(CallId, Candidate);
        QVERIFY(m_rig.call().remoteCandidates(cvd::CallRtc::OneToOne).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHostileSignaling)
#include "tst_hostilesignaling.moc"
