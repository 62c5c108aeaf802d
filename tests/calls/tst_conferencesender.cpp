/*
 * Drives the calls RPC sender through one shared rig and checks three outcomes: the requests the
 * back end received, the state the call ends in, and the boxes and log lines produced. A test
 * first scripts the back end's answer, failure or silence for a request type, then puts the call
 * into a state, takes a mark, calls the sender and lets the traffic settle or waits for a state.
 * The mark separates the requests of the step under test from earlier ones. Waits the sender asks
 * for are not slept through: they are collected in a list and run by hand, so retry sequences can
 * be stepped round by round. The rig outlives the single test, so the setup and cleanup around
 * each one have to return it to a neutral state.
 */
#include "callsrig.h"

#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "core/errorregistry.h"
#include "devserver/fixturetable.h"
#include "tests/base/support/recordingboxes.h"
#include "tests/support/logcapture.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/server/tlserver.h"
#include "tl/generated/tl.h"

using cvd::CallRtc;
using cvd::CallStates;
using cvd::base::CallParticipantId;
using cvd::base::ConferenceCallType;
using cvd::base::PeerId;
using cvd::calls::CallEntity;
namespace conference = tl::calls::conference;

namespace {

const PeerId Chat(PeerId::Chat, CallsRig::ChatId);
const PeerId Ann(PeerId::User, CallsRig::PeerUser);
// A chat the registry does not know.
const PeerId LostChat(PeerId::Chat, 404);
// The id of a call that already exists. Tests of the creation start from id 0 instead and take the
// id from the back end's answer.
constexpr qint64 CallId = 77;
// The same user that participant(CallsRig::PeerUser, ...) puts into a conference, so a lookup by
// this id finds that entry.
const CallParticipantId Publisher = CallParticipantId::forUser(CallsRig::PeerUser);

// Matches a part of a line, so whatever the log puts before or after the text does not matter. An
// empty log gives false.
bool hasLine(const LogCapture& log, const QString& text)
{
    return std::any_of(log.lines().cbegin(), log.lines().cend(),
                       [&](const QString& line) { return line.contains(text); });
}

// Tests name an error by its TL type, while the fixtures' fail() is handed the numeric code. This
// turns the one into the other.
qint32 code(quint32 errorTypeId)
{
    return cvd::errorCodeForTypeId(errorTypeId);
}

// Builds a connected participant as the server would describe it. Only the video publication
// varies, because the sender's subscription retries depend on it.
tl::Ptr<conference::TLConferenceCallParticipant> participant(qint32 user, bool published)
{
    auto state = tl::Ptr<conference::TL_callParticipantState>::create();
    state->isConnected = true;
    state->videoPublished = published;
    state->screenMuted = true;
    auto id = tl::Ptr<tl::TL_quenmarkUserId>::create();
    id->id = user;
    auto entry = tl::Ptr<conference::TL_conferenceCallParticipant>::create();
    entry->userId = id;
    entry->state = state;
    return entry;
}

} // namespace

// The conference requests of the calls RPC sender against the loopback back end: what each sends
// for the current call, what it refuses, and how the answers and failures move the call on.
class TestConferenceSender : public QObject
{
    Q_OBJECT

private:
    // One rig serves the whole run: started in initTestCase, stopped in cleanupTestCase. What a
    // test leaves in its engine or registry would be met by the next one unless cleanup() removes
    // it.
    CallsRig m_rig;
    // Stands in for the user interface and keeps what would have been shown, as text led by its
    // sort: "message ..." or "error ...".
    RecordingBoxes m_boxes;
    // The delays asked for, in milliseconds and in order. Running the waits does not clear them,
    // so at the end of a test the list holds the whole sequence.
    QList<qint32> m_delays;
    // The actions that belong to those delays and have not been run yet. An empty list means the
    // sender waits for nothing.
    QList<std::function<void()>> m_deferred;

    // A conference call of the chat in the state, with the conference in the registry.
    cvd::base::ConferenceCall* setConference(CallStates state, const ConferenceCallType& type = {},
                                             quint32 flags = 0, qint64 creator = CallsRig::PeerUser)
    {
        // The call and the registry's conference must agree on chat and id, so both get Chat and
        // CallId here.
        m_rig.setCall(Organization, Chat, CallId, state, flags, true);
        m_rig.call().setConferenceParams({type, true});
        // The offer is stored for each kind of conference, so a join without one shows a decision
        // of the sender and not a missing offer.
        m_rig.call().setOffer(CallRtc::AudioRoom, QStringLiteral("audio offer"));
        cvd::base::ConferenceCall* call =
            m_rig.registry()->addConferenceCall(Chat, CallId, CallParticipantId::forUser(creator), type);
        // Subscriptions are asked for through the engine, so it has to be given the conference
        // too. The returned pointer is good for one test only: cleanup() removes the conference
        // from the registry.
        m_rig.engine()->observeConference(call);
        return call;
    }

    // Decodes the newest request of the type that arrived since the mark. With none, a default
    // Request comes back and nothing fails here, so a caller should also check the count or a
    // field it knows.
    template <typename Request> Request last(int mark) const
    {
        Request request;
        const auto& all = m_rig.fixtures().received();
        // The mark is an index into the received list. With mark 5 and 8 requests received, the
        // search looks at 7, 6 and 5, then stops.
        for (int i = int(all.size()) - 1; i >= mark; --i) {
            if (all[i].typeId == Request::TypeId) {
                tl::server::read(*all[i].body, request);
                return request;
            }
        }
        return request;
    }

    // The conference requests that arrived since the mark.
    int conferenceRequests(int mark) const
    {
        // Counts only the types listed below. Creation, drop, video publication and the substream
        // switch are not among them, so a test that expects none of those has to count them
        // itself.
        int count = 0;
        for (const quint32 type :
             {conference::TLPJoinConferenceCall::TypeId, conference::TLPSetConferenceCallType::TypeId,
              conference::TLPSubscribeVideo::TypeId, conference::TLPStartVideoSubscription::TypeId,
              conference::TLPStopVideoSubscription::TypeId, conference::TLPSendCandidate::TypeId,
              conference::TLPSetParticipantsMuted::TypeId, conference::TLPSwitchVideo::TypeId}) {
            count += m_rig.received(type, mark);
        }
        return count;
    }

    // Runs the waits the sender asked for, one round.
    void runDeferred()
    {
        // The list is emptied before the actions run, because an action may lead to a new wait
        // that is appended to m_deferred. Such a wait belongs to the next round, and the loop
        // never walks a list that is growing.
        const QList<std::function<void()>> due = std::exchange(m_deferred, {});
        for (const auto& action : due) {
            action();
        }
    }

private slots:
    void initTestCase()
    {
        // If the start fails, Qt Test skips the test functions, so they can rely on a running rig.
        QVERIFY(m_rig.start());
        // The running conferences the context loads at its start are in before a test adds its own.
        QVERIFY(m_rig.settle());
        cvd::base::ApiUi::setInstance(&m_boxes);
    }
    void cleanupTestCase()
    {
        // The instance is a pointer to a member of this object, so it is withdrawn before the
        // object goes away.
        cvd::base::ApiUi::setInstance(nullptr);
        m_rig.stop();
    }

    void init()
    {
        // Qt Test calls this before each data row as well, so a row starts with empty records even
        // when the one before it failed halfway.
        m_boxes.events.clear();
        m_delays.clear();
        m_deferred.clear();
        // Replaces the sender's waiting: the delay is noted and the action kept until
        // runDeferred(). A wait of 20000 ms therefore costs the test no time.
        m_rig.sender()->setDefer([this](qint32 delay, std::function<void()> action) {
            m_delays.append(delay);
            m_deferred.append(std::move(action));
        });
    }

    void cleanup()
    {
        // The order matters: the engine lets go of the call before its conference leaves the
        // registry, and the traffic settles while the recording hook is still in place, so a late
        // failure cannot start a real wait.
        m_rig.engine()->deactivate();
        m_rig.registry()->removeConferenceCall(Chat);
        QVERIFY(m_rig.settle());
        m_rig.sender()->setDefer({});
    }

    // The join carries the audio room's offer and the mute states the conference's kind asks for.
    void joinParameters_data()
    {
        // Values are streamed in the order of the columns and must have exactly the column's type,
        // hence 0u and the quint32 cast in the rows.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("defaultAllowed");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("audioMuted");
        QTest::addColumn<bool>("emptyOffer");
        QTest::newRow("democracy, microphone on") << 0 << true << 0u << false << false;
        QTest::newRow("democracy, microphone muted")
            << 0 << true << quint32(CallEntity::MicrophoneMuted) << true << false;
        // The microphone flag is clear here, yet the join must be muted and carry an empty offer:
        // for a broadcast the kind decides, not the user's flag.
        QTest::newRow("broadcast, microphone on") << 2 << true << 0u << true << true;
        // This row and the next differ only in defaultAllowed: false must mute the audio although
        // the microphone is on, true leaves it open.
        QTest::newRow("moderated, silent by default") << 1 << false << 0u << true << false;
        QTest::newRow("moderated, speaking by default") << 1 << true << 0u << false << false;
    }

    void joinParameters()
    {
        QFETCH(int, kind);
        QFETCH(bool, defaultAllowed);
        QFETCH(quint32, flags);
        QFETCH(bool, audioMuted);
        QFETCH(bool, emptyOffer);
        m_rig.fixtures().answer(conference::TLPJoinConferenceCall::TypeId, tl::Ptr<tl::CVL_void>::create());
        // Camera and sharing are off in each row, which is why videoMuted and screenMuted are
        // expected to be true whatever the kind.
        setConference(CallStates::CONNECTING, {kind, true, defaultAllowed},
                      flags | CallEntity::CameraMuted | CallEntity::SharingOff);
        // Taken after the setup, so only requests caused by the join below are counted.
        const int mark = m_rig.mark();
        m_rig.sender()->sendConferenceCallJoin();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPJoinConferenceCall::TypeId, mark), 1);
        const auto request = last<conference::TLPJoinConferenceCall>(mark);
        QCOMPARE(request.peer->asInputConferencePeerChat()->chatId.value, CallsRig::ChatId);
        const auto* parameters = request.parameters->asInputJoinConferenceCallParametersJanus();
        QVERIFY(parameters != nullptr);
        QCOMPARE(qint64(parameters->callId), CallId);
        QCOMPARE(bool(parameters->audioMuted), audioMuted);
        QVERIFY(parameters->videoMuted);
        QVERIFY(parameters->screenMuted);
        QVERIFY(!parameters->svcEnabled);
        // These two audio level settings do not depend on the row's kind or flags.
        QCOMPARE(qint32(parameters->audioLevelAverage), 50);
        QCOMPARE(qint32(parameters->audioActivePackets), 100);
        if (emptyOffer) {
            QVERIFY(parameters->offerAudio->asInputOfferEmpty() != nullptr);
        } else {
            QCOMPARE(parameters->offerAudio->asInputOffer()->offer.toQString(),
                     QStringLiteral("audio offer"));
        }
    }

    // "Already in call": the old presence is dropped and the join sent again, once.
    void rejoinAfterAlreadyInCall()
    {
        const qint32 alreadyIn = code(tl::TL_errorBadRequestAlreadyInCall::TypeId);
        // The failure stays in force, so the second join is refused as well. The path is join,
        // refusal, drop, second join, refusal, ERROR.
        m_rig.fixtures().fail(conference::TLPJoinConferenceCall::TypeId, alreadyIn);
        m_rig.fixtures().answer(conference::TLPDropCall::TypeId, tl::Ptr<tl::CVL_void>::create());
        setConference(CallStates::CONNECTING);
        const int mark = m_rig.mark();
        LogCapture log;
        m_rig.sender()->sendConferenceCallJoin();
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::ERROR; }, WaitMs));
        // The state may change before the last requests have arrived. Settling first lets a
        // surplus join or drop show up in the counts.
        QVERIFY(m_rig.settle());
        // Compares the end of the line, so a plain "TLPDropCall" entry is not confused with one
        // that has an error after the request's name.
        const auto sent = [&](const QString& text) {
            return std::count_if(log.lines().cbegin(), log.lines().cend(),
                                 [&](const QString& line) { return line.trimmed().endsWith(text); });
        };
        // One drop and two refused joins: a third join would show here as a third refusal.
        QCOMPARE(sent(" - calls::rpcsender - TLPDropCall"), 1);
        QCOMPARE(sent(" - calls::rpcsender - TLPJoinConferenceCall Error::BadRequestAlreadyInCall"), 2);
        // Only a lower bound, as the exact number of the sender's own drops is already checked on
        // its log lines.
        QVERIFY(m_rig.received(conference::TLPDropCall::TypeId, mark) >= 1);
        QVERIFY(last<conference::TLPDropCall>(mark).reason->asConferenceCallDropReasonFinished() != nullptr);
        // A single box for two refusals: the first one leads to the rejoin without telling the
        // user.
        QCOMPARE(m_boxes.events, QStringList{"message You already joined this call."});
    }

    // Holds the call between the two joins by leaving the drop unanswered, since the second join
    // waits for that answer. In this state the call must count as active but not as connecting.
    void rejoinStateBetweenTheTwoJoins()
    {
        m_rig.fixtures().fail(conference::TLPJoinConferenceCall::TypeId,
                              code(tl::TL_errorBadRequestAlreadyInCall::TypeId));
        m_rig.fixtures().silence(conference::TLPDropCall::TypeId);
        setConference(CallStates::CONNECTING);
        m_rig.sender()->sendConferenceCallJoin();
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::REJOINING; }, WaitMs));
        QVERIFY(m_rig.call().isActive());
        QVERIFY(!m_rig.call().isConnecting());
    }

    // Join failures end the call without a drop, with the text the failure asks for.
    void joinFailures_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("box");
        // The box text starts with the kind of box, so a row also fixes whether the user sees a
        // plain message or an error.
        QTest::newRow("conference full")
            << tl::TL_errorLimitReachedConferenceSize::TypeId
            << "message Call dropped due to limitation on number of participants.";
        QTest::newRow("no such call")
            << tl::TL_errorNotFoundCall::TypeId << "error Error happened: Error::NotFoundCall";
        QTest::newRow("not supported")
            << tl::TL_errorBadRequestFeatureNotSupported::TypeId << "error The server does not support this.";
    }

    void joinFailures()
    {
        QFETCH(quint32, error);
        QFETCH(QString, box);
        m_rig.fixtures().fail(conference::TLPJoinConferenceCall::TypeId, code(error));
        setConference(CallStates::CONNECTING);
        const int mark = m_rig.mark();
        m_rig.sender()->sendConferenceCallJoin();
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::ERROR; }, WaitMs));
        QVERIFY(m_rig.settle());
        QCOMPARE(m_boxes.events, QStringList{box});
        // Checked after settling, so that a drop sent late would still be counted.
        QCOMPARE(m_rig.received(conference::TLPDropCall::TypeId, mark), 0);
    }

    // A back end without conference calls refuses the creation: the user reads why, in words.
    void aCreationTheServerCannotServe()
    {
        m_rig.fixtures().fail(conference::TLPCreateConferenceCall::TypeId,
                              code(tl::TL_errorBadRequestFeatureNotSupported::TypeId));
        // Id 0: the call does not exist on the server yet. setConference() is not used, as it
        // would register a conference before the creation.
        m_rig.setCall(Organization, Chat, 0, CallStates::CONNECTING, 0, true);
        m_rig.call().setConferenceParams({{ConferenceCallType::Moderated, true, false}, true});
        m_rig.sender()->sendCreate();
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::ERROR; }, WaitMs));
        QVERIFY(m_rig.settle());
        QCOMPARE(m_boxes.events, QStringList{"error The server does not support this."});
    }

    // The created call's id goes into the key and the registry, and the join follows.
    void createThenJoin()
    {
        auto created = tl::Ptr<conference::TL_conferenceCallCreateResponse>::create();
        // Differs from CallId, so finding 42 in the key and the registry proves that it came from
        // this answer.
        created->callId = 42;
        m_rig.fixtures().answer(conference::TLPCreateConferenceCall::TypeId, created);
        m_rig.fixtures().answer(conference::TLPJoinConferenceCall::TypeId, tl::Ptr<tl::CVL_void>::create());
        m_rig.setCall(Organization, Chat, 0, CallStates::CONNECTING, 0, true);
        m_rig.call().setConferenceParams({{ConferenceCallType::Moderated, true, false}, true});
        const int mark = m_rig.mark();
        m_rig.sender()->sendCreate();
        // The join is the last step of the chain. Once it has arrived, the new id must already be
        // in the key and the conference in the registry, which the checks below rely on.
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.received(conference::TLPJoinConferenceCall::TypeId, mark) == 1; }, WaitMs));
        QCOMPARE(m_rig.call().callId(), qint64(42));
        const cvd::base::ConferenceCall* call = m_rig.registry()->conferenceCall(Chat);
        QVERIFY(call != nullptr);
        QCOMPARE(call->callId(), qint64(42));
        QVERIFY(call->isCreatedBySelf());
        // The engine must hold the very object of the registry, not a second one with the same id.
        QCOMPARE(m_rig.engine()->conferenceCall(), call);
        const auto request = last<conference::TLPCreateConferenceCall>(mark);
        const auto* moderated = request.parameters->asInputConferenceCallParametersModerated();
        QVERIFY(moderated != nullptr && moderated->videoAllowed && !moderated->defaultAllowedToSpeak);
    }

    // A refused subscription is asked again a few times, each wait longer, while the participant
    // still publishes; then the request is given up.
    void subscriptionRetriesAreBounded()
    {
        m_rig.fixtures().fail(conference::TLPSubscribeVideo::TypeId,
                              code(tl::TL_errorBadRequestAlreadySubscribed::TypeId));
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        call->addParticipant(participant(CallsRig::PeerUser, true));
        const int mark = m_rig.mark();
        QVERIFY(m_rig.engine()->subscribeVideo(Publisher));
        // While the first request is pending or waiting for a retry, asking again for the same
        // participant is refused.
        QVERIFY(!m_rig.engine()->subscribeVideo(Publisher));
        // Runs one round more than there are retries, because the last refusal also asks for a
        // wait, and only when that one ends is the request given up.
        for (int round = 0; round <= cvd::calls::CallsRpcSender::MaxSubscribeRetries; ++round) {
            QVERIFY(QTest::qWaitFor([&] { return !m_deferred.isEmpty(); }, WaitMs));
            runDeferred();
            QVERIFY(m_rig.settle());
        }
        QCOMPARE(m_rig.received(conference::TLPSubscribeVideo::TypeId, mark),
                 1 + cvd::calls::CallsRpcSender::MaxSubscribeRetries);
        // The delay doubles: request, 2000, request, 4000, request, 8000, request, 16000, given
        // up. That makes four requests and four waits.
        QCOMPARE(m_delays, (QList<qint32>{2000, 4000, 8000, 16000}));
        QVERIFY(m_deferred.isEmpty());
        // Given up: the participant may be asked for again.
        QVERIFY(m_rig.engine()->subscribeVideo(Publisher));
        const auto request = last<conference::TLPSubscribeVideo>(mark);
        const auto* layers = request.substream->asInputVideoSubstreamParamsSVC();
        QCOMPARE(qint32(layers->spatialLayer), 0);
        QCOMPARE(qint32(layers->temporalLayer), 2);
    }

    // The publication is looked at when the wait ends, not when it is asked for: the flag is
    // cleared between the refusal and the retry, and the retry must then send nothing.
    void subscriptionRetryStopsWithThePublication()
    {
        m_rig.fixtures().fail(conference::TLPSubscribeVideo::TypeId,
                              code(tl::TL_errorBadRequestUserNotPublisher::TypeId));
        cvd::base::ConferenceCall* call = setConference(CallStates::ACTIVE);
        call->addParticipant(participant(CallsRig::PeerUser, true));
        const int mark = m_rig.mark();
        QVERIFY(m_rig.engine()->subscribeVideo(Publisher));
        // The first refusal has to be in before the flag is cleared, otherwise the test would not
        // reach the retry.
        QVERIFY(QTest::qWaitFor([&] { return !m_deferred.isEmpty(); }, WaitMs));
        call->participant(Publisher)->setFlag(cvd::base::ConferenceCallParticipant::IsVideoPublished, false);
        runDeferred();
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPSubscribeVideo::TypeId, mark), 1);
        QVERIFY(m_deferred.isEmpty());
    }

    // A conference candidate refused for a while is sent again a few times; the audio room's
    // then ends the call with a drop.
    void candidateRetriesAreBounded()
    {
        m_rig.fixtures().fail(conference::TLPSendCandidate::TypeId,
                              code(tl::TL_errorBadRequestFloodWait20::TypeId));
        m_rig.fixtures().answer(conference::TLPDropCall::TypeId, tl::Ptr<tl::CVL_void>::create());
        setConference(CallStates::ACTIVE);
        const int mark = m_rig.mark();
        LogCapture log;
        m_rig.sender()->sendConferenceCallCandidate(QStringLiteral("c"), CallRtc::AudioRoom, 0);
        // Unlike the subscription's loop, one round per retry is enough: the last refusal asks for
        // no further wait but ends the call at once.
        for (int round = 0; round < cvd::calls::CallsRpcSender::MaxCandidateRetries; ++round) {
            QVERIFY(QTest::qWaitFor([&] { return !m_deferred.isEmpty(); }, WaitMs));
            runDeferred();
        }
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::ERROR; }, WaitMs));
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(conference::TLPSendCandidate::TypeId, mark),
                 1 + cvd::calls::CallsRpcSender::MaxCandidateRetries);
        // The delay follows the error's 20 seconds and does not grow. Three waits lie between four
        // requests, and the fourth refusal leads to ERROR.
        QCOMPARE(m_delays, (QList<qint32>{20000, 20000, 20000}));
        QVERIFY(m_deferred.isEmpty());
        QCOMPARE(std::count_if(log.lines().cbegin(), log.lines().cend(),
                               [](const QString& line) {
                                   return line.trimmed().endsWith(
                                       QLatin1String("calls::rpcsender - TLPDropCall"));
                               }),
                 1);
        const auto request = last<conference::TLPSendCandidate>(mark);
        QVERIFY(request.candidateType->asConferenceCallCandidateTypeAudio() != nullptr);
    }

    // Without the call's chat, or for a peer that holds no conference, nothing is sent.
    void withoutTheChat_data()
    {
        QTest::addColumn<PeerId>("peer");
        QTest::addColumn<QString>("operation");
        // Five operations with two peers each give ten rows. The operation's name is what
        // withoutTheChat() branches on, and a name it does not know would run as "stop".
        for (const char* operation : {"join", "type", "subscribe", "start", "stop"}) {
            QTest::addRow("%s, unknown chat", operation) << LostChat << QString::fromLatin1(operation);
            QTest::addRow("%s, user peer", operation) << Ann << QString::fromLatin1(operation);
        }
    }

    void withoutTheChat()
    {
        QFETCH(PeerId, peer);
        QFETCH(QString, operation);
        setConference(CallStates::ACTIVE);
        // Only the key is changed, after the setup: the conference of Chat stays registered, so a
        // sender that used it in place of the key's peer would be caught sending.
        m_rig.call().setKey(cvd::calls::CallKey(Organization, peer, CallId));
        const int mark = m_rig.mark();
        LogCapture log;
        cvd::calls::CallsRpcSender* sender = m_rig.sender();
        if (operation == "join") {
            sender->sendConferenceCallJoin();
        } else if (operation == "type") {
            sender->sendConferenceCallSetType(0);
        } else if (operation == "subscribe") {
            sender->sendSubscribeVideo(Publisher);
        } else if (operation == "start") {
            sender->sendStartVideoSubscription(3);
        } else {
            sender->sendStopVideoSubscription(3);
        }
        QVERIFY(m_rig.settle());
        // The name of the refusing method stands between the two texts and changes with the
        // operation, so they are looked for separately.
        QVERIFY2(hasLine(log, "ERROR - calls::rpcsender - ") && hasLine(log, "() peer not found"),
                 qPrintable(log.lines().join(u'|')));
        QCOMPARE(conferenceRequests(mark), 0);
    }

    // Requests the call's kind does not allow are refused before anything is sent.
    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("line");
        // An empty third column means that the refusal must be silent. The first two rows expect
        // an error line, the last two none.
        QTest::newRow("candidate of no connection")
            << 0 << "candidate"
            << "ERROR - calls::rpcsender - sendConferenceCallCandidate() rtcType = 4 is invalid";
        QTest::newRow("unknown conference kind")
            << 0 << "type 2"
            << "ERROR - calls::rpcsender - sendConferenceCallSetType() unsupported type = 2";
        QTest::newRow("muting everybody in a democracy") << 0 << "mute all" << QString();
        QTest::newRow("switching a broadcast's video") << 2 << "switch" << QString();
    }

    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, operation);
        QFETCH(QString, line);
        setConference(CallStates::ACTIVE, {kind, true, true});
        const int mark = m_rig.mark();
        LogCapture log;
        cvd::calls::CallsRpcSender* sender = m_rig.sender();
        if (operation == "candidate") {
            // The cast makes a value that stands for no connection, so the sender has to check its
            // argument before it builds a candidate.
            sender->sendConferenceCallCandidate(QStringLiteral("c"), CallRtc(4), 0);
        } else if (operation == "type 2") {
            sender->sendConferenceCallSetType(2);
        } else if (operation == "mute all") {
            sender->sendConferenceCallSetParticipantsMuted(true);
        } else {
            sender->sendConferenceCallSwitchVideo(3, Publisher);
        }
        QVERIFY(m_rig.settle());
        QCOMPARE(conferenceRequests(mark), 0);
        // A refused request must leave the running call as it was.
        QCOMPARE(int(m_rig.call().state()), int(CallStates::ACTIVE));
        if (line.isEmpty()) {
            // Silent means no line of the sender at all, neither an error nor a trace of a
            // request.
            QVERIFY2(!hasLine(log, "calls::rpcsender"), qPrintable(log.lines().join(u'|')));
        } else {
            QVERIFY2(hasLine(log, line), qPrintable(log.lines().join(u'|')));
        }
    }

    // High quality maps to spatial layer 1 and temporal layer 2. A first subscription asks for
    // spatial layer 0 with the same temporal layer, so only the spatial one differs.
    void substreamLayers()
    {
        m_rig.fixtures().answer(conference::TLPSwitchVideoSubstream::TypeId, tl::Ptr<tl::CVL_void>::create());
        setConference(CallStates::ACTIVE);
        const int mark = m_rig.mark();
        m_rig.sender()->sendGroupCallSwitchVideoSubstream(7, cvd::CallVideoSubstream::High);
        QVERIFY(m_rig.settle());
        const auto request = last<conference::TLPSwitchVideoSubstream>(mark);
        QCOMPARE(qint32(request.subscriptionId), 7);
        const auto* layers = request.substream->asInputVideoSubstreamParamsSVC();
        QCOMPARE(qint32(layers->spatialLayer), 1);
        QCOMPARE(qint32(layers->temporalLayer), 2);
    }

    // A refused publication stops the publishing connection and says why; the call goes on.
    void publicationRefused_data()
    {
        QTest::addColumn<quint32>("error");
        QTest::addColumn<QString>("box");
        QTest::newRow("video not allowed") << tl::TL_errorForbiddenVideoNotAllowed::TypeId
                                           << "message You are not allowed to publish video stream.";
        QTest::newRow("other") << tl::TL_errorNotFoundCall::TypeId << "error Failed to publish video stream.";
    }

    void publicationRefused()
    {
        QFETCH(quint32, error);
        QFETCH(QString, box);
        m_rig.fixtures().fail(conference::TLPPublishVideo::TypeId, code(error));
        setConference(CallStates::ACTIVE);
        // Set beside the audio room's offer, so the check of the sdp also shows that the offer of
        // the right connection was taken.
        m_rig.call().setOffer(CallRtc::VideoPublish, QStringLiteral("video offer"));
        const int mark = m_rig.mark();
        m_rig.sender()->sendConferenceCallPublishVideo();
        // Waits for the box because the state gives no signal here: the call is ACTIVE before the
        // refusal and must still be so after it.
        QVERIFY(QTest::qWaitFor([&] { return !m_boxes.events.isEmpty(); }, WaitMs));
        QCOMPARE(m_boxes.events, QStringList{box});
        QCOMPARE(last<conference::TLPPublishVideo>(mark).sdp.toQString(), QStringLiteral("video offer"));
        QCOMPARE(int(m_rig.call().state()), int(CallStates::ACTIVE));
    }
};

// Runs with a QCoreApplication and no windows, so the boxes have to be recorded instead of shown.
// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestConferenceSender)
#include "tst_conferencesender.moc"
