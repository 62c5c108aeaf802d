/*
 * Pushes call and conference updates from a loopback server into a signed-in context and checks
 * what arrives: calls noted as strings by the recording manager, log lines, host events and the
 * registry. The free functions build updates around a few shared ids, and the data rows pair them
 * with a call state and an expected result. One context serves the whole run, so registry entries,
 * request counts and stream numbers carry over from case to case, while the calls manager is new
 * each time. The scheduled request case clears the context and therefore has to stay last.
 */
#include "base/context/contextmodel.h"
#include "base/context/pendingbotqueries.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "core/clock.h"
#include "devserver/meetings/scheduledcallstore.h"
#include "streamsrig.h"
#include "tests/base/support/schemaparticipants.h"
#include "tests/support/logcapture.h"
#include "tests/support/recordingcallsmanager.h"
#include "tl/generated/calls.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/calls_conference_zoom.h"
#include "tl/generated/calls_scheduled.h"
#include "tl/generated/calls_scheduled_meeting.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"
#include "tl/generated/users.h"

#include <QtTest>

using cvd::CallStates;
using cvd::base::PeerId;
using Update = tl::Ptr<tl::core::CVLObject>;
namespace conf = tl::calls::conference;
namespace upd = tl::updates;

namespace {

// Id carried by most of the built updates, and the id under which freshCall stores the conference.
constexpr qint64 CallId = 7;
// The current call's id: one-to-one updates of CallId are another call's, which the manager ignores.
constexpr qint64 CurrentCallId = 99;
// The user initTestCase registers as Ann. Recorded calls show this peer as 0:42, where 0 is the
// peer type for users.
constexpr qint64 UserId = 42;
// The one chat initTestCase registers, recorded as 1:5. ChatId + 1 is used for a chat the registry
// does not hold.
constexpr qint32 ChatId = 5;
// Version freshCall brings a conference to. It lies well above 1, so a test can send an older
// version as well as newer ones.
constexpr qint32 CallVersion = 10;

tl::Ptr<tl::TLPeer> userPeer(qint32 id)
{
    auto peer = tl::Ptr<tl::TL_peerUser>::create();
    peer->userId = id;
    return peer;
}

// The sender is Ann, whom the registry knows. The caller loading test replaces this field with a
// caller of its own.
tl::Ptr<tl::calls::TLCallParticipant> otherSide()
{
    auto side = tl::Ptr<tl::calls::TL_callParticipantUser>::create();
    side->userId = UserId;
    return side;
}

// The flag is recorded as the call type: true gives "type 1", false gives "type 0". The server
// list is moved in, so it belongs to this offer alone.
tl::Ptr<tl::calls::TLOffer> offer(bool audioOnly, tl::Ptr<tl::calls::TLTurnConfigs> turns)
{
    auto value = tl::Ptr<tl::calls::TL_offer>::create();
    value->audioOnly = audioOnly;
    value->payload = QStringLiteral("{offer}");
    value->turnConfigs = std::move(turns);
    return value;
}

// Two servers rather than one, so the expected text also fixes their order:
// [turn:a|u|c,turn:b|u|c] relay 0.
tl::Ptr<tl::calls::TLTurnConfigs> twoServers()
{
    auto configs = tl::Ptr<tl::calls::TL_turnConfigs>::create();
    configs->relayOnly = false;
    for (const char* host : {"turn:a", "turn:b"}) {
        auto turn = tl::Ptr<tl::calls::TL_turnConfig>::create();
        turn->url = QString::fromLatin1(host);
        turn->username = QStringLiteral("u");
        turn->credential = QStringLiteral("c");
        configs->turns.append(turn);
    }
    return configs;
}

// An empty server list with the relay flag set, recorded as "[] relay 1". It shows that the flag
// is passed on independently of the servers.
tl::Ptr<tl::calls::TLTurnConfigs> relayOnly()
{
    auto configs = tl::Ptr<tl::calls::TL_turnConfigs>::create();
    configs->relayOnly = true;
    return configs;
}

// Complete and addressed to the known organization, so it cannot be turned down for a missing
// part. Its row expects neither a call to the manager nor a refusal.
Update renegotiation()
{
    auto update = tl::Ptr<upd::TL_transientUpdateRequestCallRenegotiation>::create();
    update->organizationId = Organization;
    update->callId = CallId;
    update->offer = offer(true, relayOnly());
    return update;
}

// Takes the peer apart from the sender, because the handler looks the peer up in the registry and
// a row needs to name one that is not there.
Update offerUpdate(tl::Ptr<tl::TLPeer> peer, tl::Ptr<tl::calls::TLOffer> value)
{
    auto update = tl::Ptr<upd::TL_transientUpdateOffer>::create();
    update->callParticipant = otherSide();
    update->organizationId = Organization;
    update->peer = std::move(peer);
    update->callId = CallId;
    update->offer = std::move(value);
    return update;
}

Update offerUpdate(qint32 peer, tl::Ptr<tl::calls::TLOffer> value)
{
    return offerUpdate(userPeer(peer), std::move(value));
}

// A chat as an ordinary peer, for one-to-one offers. The conference updates use another schema
// type for the same chat, built by chatPeer.
tl::Ptr<tl::TLPeer> chatPeerOf(qint32 id)
{
    auto peer = tl::Ptr<tl::TL_peerChat>::create();
    peer->chatId = id;
    return peer;
}

// The organization is a parameter because the handler compares it with the current call's. The
// call id is fixed: a foreign id is passed on to the manager and not refused.
Update answerUpdate(qint32 organization)
{
    auto answer = tl::Ptr<tl::calls::TL_answer>::create();
    answer->audioOnly = true;
    answer->payload = QStringLiteral("{answer}");
    auto update = tl::Ptr<upd::TL_transientUpdateAnswer>::create();
    update->callParticipant = otherSide();
    update->organizationId = organization;
    update->callId = CallId;
    update->answer = answer;
    return update;
}

// Candidates go through the same two guards as answers, the call state and the organization, so
// this builder varies the organization too.
Update candidateUpdate(qint32 organization)
{
    auto update = tl::Ptr<upd::TL_transientUpdateCandidate>::create();
    update->callParticipant = otherSide();
    update->organizationId = organization;
    update->callId = CallId;
    update->message = QStringLiteral("{candidate}");
    return update;
}

// The reason matters beyond the drop itself: an upgraded call is recorded as "upgraded 1", while a
// busy line gives "upgraded 0".
Update dropUpdate(qint32 organization, tl::Ptr<tl::calls::TLDropReason> reason)
{
    auto update = tl::Ptr<upd::TL_transientUpdateDrop>::create();
    update->callParticipant = otherSide();
    update->organizationId = organization;
    update->callId = CallId;
    update->reason = std::move(reason);
    return update;
}

// Serves the video and the screen sharing switch, which have the same fields. Unlike answers and
// candidates these are matched against the current call's id, so the caller chooses it.
template <typename T> Update disabledUpdate(qint64 callId)
{
    auto update = tl::Ptr<T>::create();
    update->organizationId = Organization;
    update->callId = callId;
    update->disabled = true;
    return update;
}

tl::Ptr<conf::TLConferencePeer> chatPeer(qint32 id = ChatId)
{
    auto peer = tl::Ptr<conf::TL_conferencePeerChat>::create();
    peer->chatId = id;
    return peer;
}

// A participant who is not connected is sent with no flags at all. The handler then adds nobody
// but still follows the version.
Update connectedUpdate(qint32 version, qint32 userId = 8, bool connected = true)
{
    auto update = tl::Ptr<upd::TL_transientUpdateCallParticipantConnected>::create();
    update->organizationId = Organization;
    update->peer = chatPeer();
    update->callId = CallId;
    update->participant =
        schemaParticipant(userId, connected ? cvd::base::ConferenceCallParticipant::IsConnected : 0u);
    update->version = version;
    return update;
}

tl::Ptr<conf::TLConferenceParticipantId> participantId(qint32 userId)
{
    auto id = tl::Ptr<conf::TL_conferenceParticipantId>::create();
    id->userId = userId;
    return id;
}

// Chat 77 is never registered, so looking it up fails. The number returns in the log line expected
// for a drop.
tl::Ptr<conf::TLConferencePeer> unknownAnonymousChat()
{
    auto peer = tl::Ptr<conf::TL_conferencePeerAnonymousChat>::create();
    peer->anonChatId = 77;
    return peer;
}

// Returns the concrete type and not Update, so that callers can still fill in the fields that
// belong to one kind. The default peer is the chat freshCall uses.
template <typename T> tl::Ptr<T> conferenceUpdate(tl::Ptr<conf::TLConferencePeer> peer = chatPeer())
{
    auto update = tl::Ptr<T>::create();
    update->organizationId = Organization;
    update->peer = std::move(peer);
    update->callId = CallId;
    return update;
}

// Broadcast is recorded as "kind 2", which tells this change apart from openedUpdate with its
// "kind 0".
Update changedUpdate()
{
    auto update = conferenceUpdate<upd::TL_transientUpdateConferenceCallChanged>();
    update->type = tl::Ptr<conf::TL_conferenceCallTypeBroadcast>::create();
    return update;
}

// What the server reports once the moderator has handed the conference over.
Update openedUpdate()
{
    auto update = conferenceUpdate<upd::TL_transientUpdateConferenceCallChanged>();
    update->type = tl::Ptr<conf::TL_conferenceCallTypeDemocracy>::create();
    return update;
}

// Janus data is the form the handler passes on to the manager. Zoom data is refused as
// unsupported, even though its session context is filled in.
Update joinedUpdate(bool janus)
{
    auto update = conferenceUpdate<upd::TL_transientUpdateConferenceCallJoined>();
    if (janus) {
        auto data = tl::Ptr<conf::TL_conferenceCallJoinDataJanus>::create();
        data->answer = QStringLiteral("{joined}");
        update->data = data;
    } else {
        auto data = tl::Ptr<conf::TL_conferenceCallJoinDataZoom>::create();
        data->sessionContext = tl::Ptr<tl::calls::conference::zoom::TL_sessionContext>::create();
        update->data = data;
    }
    return update;
}

// Both reasons drop the call in the manager, but being kicked also removes the conference from the
// registry, while a finished one stays there.
Update conferenceDrop(bool kicked, tl::Ptr<conf::TLConferencePeer> peer = chatPeer())
{
    auto update = conferenceUpdate<upd::TL_transientUpdateConferenceCallDrop>(std::move(peer));
    if (kicked) {
        update->reason = tl::Ptr<conf::TL_conferenceCallDropReasonKicked>::create();
    } else {
        update->reason = tl::Ptr<conf::TL_conferenceCallDropReasonFinished>::create();
    }
    return update;
}

// The two answer kinds name their text field differently. With if constexpr the branch that does
// not fit T is discarded, where a plain if would fail to compile.
template <typename T> Update answerOfRoom(tl::Ptr<conf::TLConferencePeer> peer)
{
    auto update = conferenceUpdate<T>(std::move(peer));
    if constexpr (std::is_same_v<T, upd::TL_transientUpdateConferenceCallAnswerAudio>) {
        update->answer = QStringLiteral("{audio}");
    } else {
        update->answerVideo = QStringLiteral("{video}");
    }
    return update;
}

// The candidate type is what routes the update: audio, publisher and subscriber candidates each
// reach a manager call of their own.
Update roomCandidate(tl::Ptr<conf::TLConferenceCallCandidateType> type)
{
    auto update = conferenceUpdate<upd::TL_transientUpdateConferenceCallCandidate>();
    update->candidateType = std::move(type);
    update->candidate = QStringLiteral("{candidate}");
    return update;
}

// Needs its own builder because this type also carries a subscription, which has to reach the
// manager as "sub 4".
Update subscriberCandidate()
{
    auto type = tl::Ptr<conf::TL_conferenceCallCandidateTypeVideoSub>::create();
    type->subscriptionId = 4;
    return roomCandidate(type);
}

// The id is a parameter because 0 counts as no subscription and is refused. Participant 8 shows up
// in the recorded call as owner 0:8.
Update videoSubscribed(qint32 subscriptionId)
{
    auto update = conferenceUpdate<upd::TL_transientUpdateConferenceCallVideoSubscribed>();
    update->participantId = participantId(8);
    update->subscriptionId = subscriptionId;
    update->offerVideo = QStringLiteral("{offer}");
    return update;
}

// Id of the signed-in user. A call scheduled by this user needs no answer, whereas one scheduled
// by Ann is a request.
constexpr qint32 SelfId = 1;
// Seconds since the epoch. The expected notifications format the same value, so the text is never
// written out by hand.
constexpr qint64 StartAt = 1798761600;

tl::Ptr<tl::TLRealDateTime> startTime()
{
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = StartAt;
    return time;
}

// The peer is Ann whoever scheduled the call, so the registry key is {User, 42, id} and
// scheduledBy alone separates own calls from requests.
tl::Ptr<tl::calls::scheduled::TLScheduledCall> scheduledCall(qint64 id, qint32 scheduledBy)
{
    auto call = tl::Ptr<tl::calls::scheduled::TL_scheduledCall>::create();
    call->id = id;
    call->peer = userPeer(UserId);
    call->scheduledBy = scheduledBy;
    call->title = QStringLiteral("Plan");
    call->startAt = startTime();
    return call;
}

// Carries no peer, and meetings are accordingly looked up in the registry by their id alone.
tl::Ptr<tl::calls::scheduled::meeting::TLScheduledMeeting> scheduledMeeting(qint64 id, qint32 scheduledBy)
{
    auto meeting = tl::Ptr<tl::calls::scheduled::meeting::TL_scheduledMeeting>::create();
    meeting->id = id;
    meeting->scheduledBy = scheduledBy;
    meeting->title = QStringLiteral("Review");
    meeting->startAt = startTime();
    return meeting;
}

Update requestCall(qint64 id, qint32 scheduledBy)
{
    auto update = tl::Ptr<upd::TL_userUpdateRequestScheduledCall>::create();
    update->organizationId = Organization;
    update->scheduledCall = scheduledCall(id, scheduledBy);
    return update;
}

Update requestMeeting(qint64 id, qint32 scheduledBy)
{
    auto update = tl::Ptr<upd::TL_userUpdateRequestScheduledMeeting>::create();
    update->organizationId = Organization;
    update->scheduledMeeting = scheduledMeeting(id, scheduledBy);
    return update;
}

// Uses 77 as the organizer, the same user as in the request it confirms, so that only the
// acceptance is new.
Update meetingAccepted(qint64 id)
{
    auto update = tl::Ptr<upd::TL_userUpdateAcceptScheduledMeetingRequest>::create();
    update->organizationId = Organization;
    update->scheduledMeeting = scheduledMeeting(id, 77);
    return update;
}

// Sent on the user stream, not the transient one, so it needs a seq and goes through pushUser.
Update callAccepted(qint64 callId)
{
    auto update = tl::Ptr<upd::TL_userUpdateCallAccepted>::create();
    update->organizationId = Organization;
    update->callId = callId;
    return update;
}

// The scheduled call's id and the id of the call being started are separate: the manager has to
// receive 9 and the token along with the scheduled id. The date is what the handler measures the
// age from.
Update startScheduled(qint64 id, qint32 date)
{
    auto update = tl::Ptr<upd::TL_transientUpdateStartScheduledCall>::create();
    update->organizationId = Organization;
    update->scheduledCall = scheduledCall(id, UserId);
    update->callId = 9;
    update->token = QStringLiteral("t");
    update->peer = userPeer(UserId);
    update->date = date;
    update->audioOnly = true;
    return update;
}

} // namespace

// Call signaling and conference calls pushed on the transient stream by the loopback back end:
// what reaches the calls manager, what is refused with which line, and how the conference calls
// of the registry follow the server's versions.
class TestCallUpdates : public QObject, private StreamsRig
{
    Q_OBJECT

private:
    // Made by init and deleted by cleanup. QtTest runs both around every data row, so each row
    // starts with an empty list of recorded calls.
    RecordingCallsManager* m_calls = nullptr;
    // Last seq used on the user stream. It counts on through the whole run because the context
    // keeps its local seq between cases; transient pushes are numbered separately by m_useq.
    qint32 m_seq = 0;
    // Built on the rig's fixtures, so it has to be released before the rig is torn down.
    std::unique_ptr<cvd::devserver::ScheduledCallStore> m_scheduled;

    cvd::base::ContextModel* registry() const { return context()->model(); }

    // Logs one user update under the next seq and pushes it; waits until the handler took it.
    bool pushUser(const Update& update)
    {
        // The seq has to be exactly one above the last one, or the context would see a gap. It
        // stays raised even when the wait below times out.
        ++m_seq;
        // The seq belongs to the user update base type. The cast yields null for any other kind,
        // so only user updates may be passed in.
        update.dynamicCast<tl::updates::TLUserUpdate>()->seq = m_seq;
        // The push below names just the seq, so the update has to be on record under that number
        // first.
        m_streams->record(cvd::devserver::UpdateStreams::User, m_seq, update);
        m_streams->push(cvd::devserver::UpdateStreams::User, {m_seq});
        return QTest::qWaitFor([&] { return context()->user()->localSeq() == m_seq; }, WaitMs);
    }

    // Counts over the whole run, not per case. Tests compare with a count taken earlier, or use a
    // type no earlier case has sent.
    int received(quint32 typeId) const { return int(m_fixtures->receivedTypeIds().count(typeId)); }

    // Gives a conference with no participants at CallVersion. Since the registry outlives the
    // cases, one left by an earlier case would otherwise bring its participants and version along.
    cvd::base::ConferenceCall* freshCall(const cvd::base::ConferenceCallType& type = {})
    {
        // Removed first so that the add below cannot meet the call of an earlier case under the
        // same peer.
        registry()->removeConferenceCall(PeerId(PeerId::Chat, ChatId));
        cvd::base::ConferenceCall* call = registry()->addConferenceCall(
            PeerId(PeerId::Chat, ChatId), CallId, cvd::base::CallParticipantId(0, UserId), type);
        // Climbs 1, 2, 3 and so on up to 10 in single steps. Jumping straight to CallVersion would
        // be a skipped version, which is the situation the version test expects to be refused.
        call->acceptVersion(1);
        while (call->version() < CallVersion) {
            call->acceptVersion(call->version() + 1);
        }
        return call;
    }

    // Take this count before pushing: a rise by one afterwards means that the handler asked for
    // the full call again.
    int fullInfoRequests() const
    {
        return int(m_fixtures->receivedTypeIds().count(conf::TLPGetConferenceCallFullInfo::TypeId));
    }

private slots:
    // The order counts: the reply handler and the agreed call must be in place before signing in,
    // because the context starts working with the server then. Pushing begins only after the
    // transient handler has left its pause.
    void initTestCase()
    {
        QVERIFY(startNetwork());
        QVERIFY(setUpRig());
        // Answers each request for the full call with "not changed", so tests can count the
        // requests without the reply bringing in call data of its own.
        m_fixtures->setHandler(conf::TLPGetConferenceCallFullInfo::TypeId,
                               [](const cvd::devserver::DevServer::Call&) {
                                   return cvd::devserver::DevServer::Reply::result(
                                       tl::Ptr<conf::TL_conferenceCallFullInfoNotChanged>::create());
                               });
        // A call the user agreed to before this start.
        m_scheduled = std::make_unique<cvd::devserver::ScheduledCallStore>(m_fixtures.get());
        // Scheduled by the user, so it is no open request. The context has to fetch it itself, as
        // no update ever announces it.
        m_scheduled->add(cvd::devserver::ScheduledCallStore::Calls, scheduledCall(403, SelfId));
        QVERIFY(signIn());
        QVERIFY(QTest::qWaitFor([&] { return !context()->transient()->isPaused(); }, WaitMs));
        // Registers who the user is, with the id that the calls scheduled by the user carry.
        auto self = tl::Ptr<tl::TL_userSelf>::create();
        self->id = SelfId;
        registry()->addUser(self, true);
        // Known in advance, so offers from this user ring without loading anyone, and the request
        // notification can say "Call request from Ann".
        auto other = tl::Ptr<tl::TL_user>::create();
        other->id = UserId;
        other->firstName = QStringLiteral("Ann");
        registry()->addUser(other, true);
        // Makes chat 5 known. Chat 6 stays out of the registry on purpose, for the rows that
        // expect "peer not found".
        registry()->peerOrCreate(PeerId(PeerId::Chat, ChatId));
    }

    // Undoes the setup in reverse: the store uses the rig's fixtures, and the rig uses the
    // network.
    void cleanupTestCase()
    {
        m_scheduled.reset();
        tearDownRig();
        cvd::net::cleanupNetwork();
    }

    void init() { m_calls = new RecordingCallsManager; }
    void cleanup()
    {
        delete m_calls;
        // Cleared so that no deleted manager is reachable between two cases.
        m_calls = nullptr;
    }

    // Each row gives the state and organization of the current call, the update to push, the calls
    // the manager should record and the refusal that should be logged. An empty refusal means that
    // none is expected. A recorded offer reads organization/peer type:peer id/call id, so
    // "3/0:42/7" is call 7 with user 42 in organization 3.
    void handsSignalingOverAfterItsGuards_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint32>("callOrganization");
        QTest::addColumn<Update>("update");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("refusal");

        // The state column is a plain int, so the enum values are converted here and cast back in
        // the test.
        const int inactive = int(CallStates::INACTIVE);
        const int active = int(CallStates::ACTIVE);
        QTest::newRow("audio offer with two servers")
            << inactive << Organization << offerUpdate(UserId, offer(true, twoServers()))
            << QStringList{"offer 3/0:42/7 type 1 {offer} [turn:a|u|c,turn:b|u|c] relay 0"} << QString();
        // An offer passes in spite of the active call: it has no state guard here, and what to do
        // with a second call is left to the manager.
        QTest::newRow("video offer during another call")
            << active << Organization << offerUpdate(UserId, offer(false, relayOnly()))
            << QStringList{"offer 3/0:42/7 type 0 {offer} [] relay 1"} << QString();
        // The sender is known but the peer, chat 6, is not. The offer is refused for the peer
        // alone.
        QTest::newRow("offer naming an unknown chat")
            << inactive << Organization << offerUpdate(chatPeerOf(ChatId + 1), offer(true, twoServers()))
            << QStringList() << QStringLiteral("Offer: peer not found");
        QTest::newRow("answer without a call") << inactive << Organization << answerUpdate(Organization)
                                               << QStringList() << QStringLiteral("Answer: call inactive");
        // A call being upgraded counts as inactive for answers, although the state is not
        // INACTIVE.
        QTest::newRow("answer while upgrading")
            << int(CallStates::UPGRADING) << Organization << answerUpdate(Organization) << QStringList()
            << QStringLiteral("Answer: call inactive");
        QTest::newRow("answer of another organization")
            << active << Organization << answerUpdate(4) << QStringList()
            << QStringLiteral("Answer: other organization id");
        // Call 7 is answered while 99 is current. The handler checks state and organization but
        // not the id, so the manager is still told.
        QTest::newRow("answer of another call") << active << Organization << answerUpdate(Organization)
                                                << QStringList{"answer 7 audio 1 {answer}"} << QString();
        QTest::newRow("candidate while disconnecting")
            << int(CallStates::DISCONNECTING) << Organization << candidateUpdate(Organization)
            << QStringList() << QStringLiteral("Candidate: call inactive");
        QTest::newRow("candidate of another organization")
            << active << Organization << candidateUpdate(4) << QStringList()
            << QStringLiteral("Candidate: other organization id");
        // Candidates must pass before the call is active, since they are exchanged to set up the
        // connection.
        QTest::newRow("candidate while connecting")
            << int(CallStates::CONNECTING) << Organization << candidateUpdate(Organization)
            << QStringList{"candidate 7 {candidate}"} << QString();
        QTest::newRow("drop for an upgrade")
            << active << Organization
            << dropUpdate(Organization, tl::Ptr<tl::calls::TL_dropReasonCallUpgraded>::create())
            << QStringList{"drop 7 upgraded 1"} << QString();
        QTest::newRow("drop of a busy line")
            << active << Organization
            << dropUpdate(Organization, tl::Ptr<tl::calls::TL_dropReasonBusy>::create())
            << QStringList{"drop 7 upgraded 0"} << QString();
        QTest::newRow("drop without a call")
            << inactive << Organization
            << dropUpdate(Organization, tl::Ptr<tl::calls::TL_dropReasonCancel>::create()) << QStringList()
            << QStringLiteral("Drop: call inactive");
        QTest::newRow("drop of another organization")
            << active << Organization << dropUpdate(4, tl::Ptr<tl::calls::TL_dropReasonCancel>::create())
            << QStringList() << QStringLiteral("Drop: organization id");
        // Carries the id of the current call, 99, because this switch is dropped on a mismatch.
        QTest::newRow("remote video off")
            << active << Organization << disabledUpdate<upd::TL_transientUpdateVideoDisabled>(CurrentCallId)
            << QStringList{"video disabled 1"} << QString();
        QTest::newRow("remote video off without a call")
            << inactive << Organization << disabledUpdate<upd::TL_transientUpdateVideoDisabled>(CurrentCallId)
            << QStringList() << QStringLiteral("VideoDisabled: call inactive");
        QTest::newRow("remote video off while upgrading")
            << int(CallStates::UPGRADING) << Organization
            << disabledUpdate<upd::TL_transientUpdateVideoDisabled>(CurrentCallId) << QStringList()
            << QStringLiteral("VideoDisabled: call inactive");
        QTest::newRow("remote screen off while disconnecting")
            << int(CallStates::DISCONNECTING) << Organization
            << disabledUpdate<upd::TL_transientUpdateScreenSharingDisabled>(CurrentCallId) << QStringList()
            << QStringLiteral("ScreenSharingDisabled: call inactive");
        // Id 8 differs from the current 99 while the organization matches, so the id alone causes
        // the refusal.
        QTest::newRow("remote video of another call")
            << active << Organization << disabledUpdate<upd::TL_transientUpdateVideoDisabled>(8)
            << QStringList() << QStringLiteral("VideoDisabled: another id");
        // The reverse of the row above: the id is right, but the current call belongs to
        // organization 4 and the update to 3. Both mismatches are logged with the same words.
        QTest::newRow("remote screen of another organization's call")
            << active << qint32(4)
            << disabledUpdate<upd::TL_transientUpdateScreenSharingDisabled>(CurrentCallId) << QStringList()
            << QStringLiteral("ScreenSharingDisabled: another id");
        QTest::newRow("remote screen off")
            << active << Organization
            << disabledUpdate<upd::TL_transientUpdateScreenSharingDisabled>(CurrentCallId)
            << QStringList{"screen disabled 1"} << QString();
        // Nothing is handed over and nothing is refused: the update is taken without any visible
        // effect, even during an active call.
        QTest::newRow("renegotiation")
            << active << Organization << renegotiation() << QStringList() << QString();
    }

    // The current call always has id 99 and Ann as its peer; the row sets its state and
    // organization. The results are compared right after the push, which relies on pushTransient
    // returning once the update has been taken.
    void handsSignalingOverAfterItsGuards()
    {
        QFETCH(int, state);
        QFETCH(qint32, callOrganization);
        QFETCH(Update, update);
        QFETCH(QStringList, calls);
        QFETCH(QString, refusal);
        m_calls->setCall(callOrganization, PeerId(PeerId::User, UserId), CurrentCallId, CallStates(state));
        LogCapture log;
        QVERIFY(pushTransient(update));
        QCOMPARE(m_calls->calls, calls);
        // The "<3> " in front is the organization id that the log lines of this stream begin with.
        // Counting instead of searching also catches a refusal logged twice.
        const int refusals = log.count("ERROR", "updates::t", QStringLiteral("<3> ") + refusal);
        QCOMPARE(refusals, refusal.isEmpty() ? 0 : 1);
    }

    // In the line column the first word is the log level and the rest is the message. An empty
    // line means that the call rings. Every row needs a caller of its own, because a user loaded
    // by one row stays in the registry for the next.
    void ringsOnceItsCallerIsLoaded_data()
    {
        QTest::addColumn<qint32>("caller");
        QTest::addColumn<bool>("hangsUp");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");

        QTest::newRow("a colleague, with a candidate while loading")
            << qint32(cvd::devserver::DemoAccount::NurseId) << false << "Iris Park" << QString();
        QTest::newRow("a colleague who hangs up while loading")
            << qint32(cvd::devserver::DemoAccount::ColleagueId) << true << "Grace Hill"
            << "INFO Offer: dropped while its caller was loading";
        // No account has id 43, so the lookup comes back empty. The candidate sent along must not
        // reach the manager either.
        QTest::newRow("nobody the server knows")
            << qint32(43) << false << QString() << "ERROR Offer: peer not found";
    }

    // An offer from a user the registry does not hold yet asks the server for that user and
    // rings once it is known, followed by the call's signaling that came meanwhile; a call dropped
    // meanwhile never rings, and a caller the server does not know is refused.
    void ringsOnceItsCallerIsLoaded()
    {
        QFETCH(qint32, caller);
        QFETCH(bool, hangsUp);
        QFETCH(QString, name);
        QFETCH(QString, line);
        // Guards the precondition: with the caller already known the offer would ring at once and
        // nothing would be loaded.
        QVERIFY(registry()->peer(PeerId(PeerId::User, caller)) == nullptr);
        // The calls manager rings the call once it has its offer.
        m_calls->setCall(Organization, PeerId(PeerId::User, caller), CallId, CallStates::CONNECTING, true);
        // Put into both updates, so that the offer and what follows it come from the same caller
        // instead of from Ann.
        auto from = tl::Ptr<tl::calls::TL_callParticipantUser>::create();
        from->userId = caller;
        // The builders return the common base type, and the sender field is reachable only after
        // casting back.
        auto ringing =
            offerUpdate(caller, offer(true, relayOnly())).dynamicCast<upd::TL_transientUpdateOffer>();
        ringing->callParticipant = from;
        Update next;
        if (hangsUp) {
            auto drop = dropUpdate(Organization, tl::Ptr<tl::calls::TL_dropReasonCancel>::create())
                            .dynamicCast<upd::TL_transientUpdateDrop>();
            drop->callParticipant = from;
            next = drop;
        } else {
            auto candidate = candidateUpdate(Organization).dynamicCast<upd::TL_transientUpdateCandidate>();
            candidate->callParticipant = from;
            next = candidate;
        }
        const int asked = received(tl::users::TLPGetUsers::TypeId);
        LogCapture log;
        ++m_useq;
        // Both updates travel in a single push under one seq, so the second is handled while the
        // request for the caller is still open.
        m_streams->pushTransient(m_useq, {ringing, next});
        // Exactly one request for the pair: the second update must not ask for the same user
        // again.
        QTRY_COMPARE_WITH_TIMEOUT(received(tl::users::TLPGetUsers::TypeId), asked + 1, WaitMs);
        if (!line.isEmpty()) {
            // Splits at the first space: "ERROR Offer: peer not found" gives the level ERROR and
            // the message "Offer: peer not found".
            const QString level = line.section(QLatin1Char(' '), 0, 0);
            QTRY_COMPARE_WITH_TIMEOUT(log.count(qPrintable(level), "updates::t",
                                                QStringLiteral("<3> ") + line.section(QLatin1Char(' '), 1)),
                                      1, WaitMs);
            // Checked after the log line has appeared, when the offer has already been settled.
            // Neither the offer nor the update behind it may have reached the manager.
            QCOMPARE(m_calls->calls, QStringList());
        } else {
            // The order is part of the check: the candidate was held back and must follow the
            // offer it belongs to.
            const QStringList rung{QStringLiteral("offer 3/0:%1/7 type 1 {offer} [] relay 1").arg(caller),
                                   QStringLiteral("candidate 7 {candidate}")};
            QTRY_COMPARE_WITH_TIMEOUT(m_calls->calls, rung, WaitMs);
        }
        // The caller who hung up is still loaded and named; only the ringing is cancelled. For the
        // unknown user the peer stays null and the name empty.
        const cvd::base::CVPeerData* loaded = registry()->peer(PeerId(PeerId::User, caller));
        QCOMPARE(loaded != nullptr ? loaded->displayName() : QString(), name);
    }

    // The remote video and screen switches name no sender: in a conference any participant could
    // have sent one, and none is taken.
    void switchesNoRemoteVideoOfAConference_data()
    {
        QTest::addColumn<Update>("update");
        QTest::addColumn<QString>("refusal");

        // Id and organization both match the current call, so the conference guard is the one
        // thing left that can refuse the switch.
        QTest::newRow("video") << disabledUpdate<upd::TL_transientUpdateVideoDisabled>(CurrentCallId)
                               << QStringLiteral("VideoDisabled: not for a conference call");
        QTest::newRow("screen") << disabledUpdate<upd::TL_transientUpdateScreenSharingDisabled>(CurrentCallId)
                                << QStringLiteral("ScreenSharingDisabled: not for a conference call");
    }

    void switchesNoRemoteVideoOfAConference()
    {
        QFETCH(Update, update);
        QFETCH(QString, refusal);
        m_calls->setCall(Organization, PeerId(PeerId::Chat, ChatId), CurrentCallId, CallStates::ACTIVE);
        // Marks the current call as a conference. With the same state and ids but without this,
        // the switch would be taken, as the one-to-one rows show.
        m_calls->setMultiparty(true);
        LogCapture log;
        QVERIFY(pushTransient(update));
        QCOMPARE(m_calls->calls, QStringList());
        QCOMPARE(log.count("ERROR", "updates::t", QStringLiteral("<3> ") + refusal), 1);
    }

    // The moderated column picks the type of the stored conference, and callKept tells whether the
    // registry still has it afterwards. An empty line leaves the log unchecked. Recorded calls
    // name the room as 3/1:5/7: organization 3, chat 5, call 7.
    void routesConferenceSignaling_data()
    {
        QTest::addColumn<bool>("moderated");
        QTest::addColumn<int>("state");
        QTest::addColumn<Update>("update");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("callKept");

        const int active = int(CallStates::ACTIVE);
        const int handingOver = int(CallStates::HANDING_OVER);
        // A moderated call that changes during the handover is first ended for all and then
        // changed, in that order. The two rows further down alter one condition each, the type or
        // the state, and lose the first step.
        QTest::newRow("moderated call changed while handed over")
            << true << handingOver << changedUpdate() << QStringList{"end for all", "changed 3/1:5/7 kind 2"}
            << QString() << true;
        // The new kind makes no difference to the ending: what counts is that the stored call was
        // moderated before the change.
        QTest::newRow("moderated call opened while handed over")
            << true << handingOver << openedUpdate() << QStringList{"end for all", "changed 3/1:5/7 kind 0"}
            << QString() << true;
        QTest::newRow("open call changed while handed over")
            << false << handingOver << changedUpdate() << QStringList{"changed 3/1:5/7 kind 2"} << QString()
            << true;
        QTest::newRow("moderated call changed while active")
            << true << active << changedUpdate() << QStringList{"changed 3/1:5/7 kind 2"} << QString()
            << true;
        QTest::newRow("joined") << false << active << joinedUpdate(true)
                                << QStringList{"joined 3/1:5/7 {joined}"} << QString() << true;
        QTest::newRow("joined with unsupported data")
            << false << active << joinedUpdate(false) << QStringList()
            << QStringLiteral("ConferenceCallJoined unsupported data") << true;
        // While the call is already disconnecting the manager is told that it may finish the drop,
        // instead of being asked to drop the call a second time.
        QTest::newRow("drop while disconnecting")
            << false << int(CallStates::DISCONNECTING) << conferenceDrop(false) << QStringList{"can drop 7"}
            << QString() << true;
        QTest::newRow("drop") << false << active << conferenceDrop(false) << QStringList{"drop 7 upgraded 0"}
                              << QString() << true;
        // Recorded like the drop above; the difference lies in the registry, from which the
        // conference has to disappear.
        QTest::newRow("kicked") << false << active << conferenceDrop(true) << QStringList{"drop 7 upgraded 0"}
                                << QString() << false;
        // The reason is a kick, yet the stored conference survives because the update names
        // another chat.
        QTest::newRow("drop in an unknown chat")
            << false << active << conferenceDrop(true, unknownAnonymousChat()) << QStringList()
            << QStringLiteral("ConferenceCallDrop ([rid] = 77, [callId = 7]) -> call not found") << true;
        QTest::newRow("audio answer")
            << false << active << answerOfRoom<upd::TL_transientUpdateConferenceCallAnswerAudio>(chatPeer())
            << QStringList{"answer audio 3/1:5/7 {audio}"} << QString() << true;
        // Ignored without a call to the manager. With the line empty the row makes no statement
        // about the log, unlike the video answer for a chat that cannot be found.
        QTest::newRow("audio answer of an unknown chat")
            << false << active
            << answerOfRoom<upd::TL_transientUpdateConferenceCallAnswerAudio>(unknownAnonymousChat())
            << QStringList() << QString() << true;
        QTest::newRow("video answer")
            << false << active << answerOfRoom<upd::TL_transientUpdateConferenceCallAnswerVideo>(chatPeer())
            << QStringList{"answer video 3/1:5/7 {video}"} << QString() << true;
        QTest::newRow("video answer of an unknown chat")
            << false << active << answerOfRoom<upd::TL_transientUpdateConferenceCallAnswerVideo>(chatPeer(6))
            << QStringList() << QStringLiteral("ConferenceCallAnswerVideo ([callId = 7]) -> peer not found")
            << true;
        QTest::newRow("audio candidate")
            << false << active << roomCandidate(tl::Ptr<conf::TL_conferenceCallCandidateTypeAudio>::create())
            << QStringList{"audio candidate 3/1:5/7 {candidate}"} << QString() << true;
        QTest::newRow("publisher candidate")
            << false << active
            << roomCandidate(tl::Ptr<conf::TL_conferenceCallCandidateTypeVideoPub>::create())
            << QStringList{"publisher candidate 3/1:5/7 {candidate}"} << QString() << true;
        QTest::newRow("subscriber candidate")
            << false << active << subscriberCandidate()
            << QStringList{"subscriber candidate 3/1:5/7 sub 4 {candidate}"} << QString() << true;
        // The participant becomes the owner of the video, written as 0:8, next to the subscription
        // id.
        QTest::newRow("video subscribed")
            << false << active << videoSubscribed(6)
            << QStringList{"video offer 3/1:5/7 {offer} sub 6 owner 0:8"} << QString() << true;
        QTest::newRow("video subscribed without a subscription")
            << false << active << videoSubscribed(0) << QStringList()
            << QStringLiteral("ConferenceCallVideoSubscribed: subscriptionId is null") << true;
    }

    void routesConferenceSignaling()
    {
        QFETCH(bool, moderated);
        QFETCH(int, state);
        QFETCH(Update, update);
        QFETCH(QStringList, calls);
        QFETCH(QString, line);
        QFETCH(bool, callKept);
        // The conference is rebuilt for each row, since the type is fixed when it is added and a
        // kick in an earlier row removes it.
        freshCall(moderated
                      ? cvd::base::ConferenceCallType(cvd::base::ConferenceCallType::Moderated, true, true)
                      : cvd::base::ConferenceCallType());
        // Here the current call has the id of the conference itself, unlike in the one-to-one
        // tests, where the ids differ on purpose.
        m_calls->setCall(Organization, PeerId(PeerId::Chat, ChatId), CallId, CallStates(state));
        LogCapture log(1);
        QVERIFY(pushTransient(update));
        QCOMPARE(m_calls->calls, calls);
        if (!line.isEmpty()) {
            QVERIFY(log.contains("ERROR", "updates::t", QStringLiteral("<3> ") + line));
        }
        QCOMPARE(registry()->conferenceCall(PeerId(PeerId::Chat, ChatId)) != nullptr, callKept);
    }

    // Sends the join data that the manager never gets to see. The invitation must close all the
    // same: the user has joined, whatever format the data has.
    void closesTheInvitationOnJoining()
    {
        freshCall();
        // The host is shared by the whole run, so events from earlier cases have to go before the
        // list is compared as a whole.
        m_host->events.clear();
        QVERIFY(pushTransient(joinedUpdate(false)));
        QCOMPARE(m_host->events, QStringList{"closeConferenceInvitation"});
    }

    // Starting from version 10, an update with 10 or 11 is applied, while 12 leaves a gap and 9 is
    // outdated. In both refused cases the stored version stays at 10.
    void followsTheCallsVersion_data()
    {
        QTest::addColumn<qint32>("version");
        QTest::addColumn<qint32>("storedVersion");
        QTest::addColumn<bool>("applied");

        QTest::newRow("the same version") << CallVersion << CallVersion << true;
        QTest::newRow("the next version") << CallVersion + 1 << CallVersion + 1 << true;
        QTest::newRow("a version skipped") << CallVersion + 2 << CallVersion << false;
        QTest::newRow("an older version") << CallVersion - 1 << CallVersion << false;
    }

    void followsTheCallsVersion()
    {
        QFETCH(qint32, version);
        QFETCH(qint32, storedVersion);
        QFETCH(bool, applied);
        cvd::base::ConferenceCall* call = freshCall();
        // Taken after freshCall and before the push, so that just the requests caused by this
        // update count.
        const int asked = fullInfoRequests();
        LogCapture log(1);
        QVERIFY(pushTransient(connectedUpdate(version)));
        QCOMPARE(call->version(), storedVersion);
        // Participant 8 is the one the update connects, so the participant's presence shows
        // whether the update was applied.
        QCOMPARE(!call->participant(cvd::base::CallParticipantId(0, 8)).isNull(), applied);
        if (!applied) {
            QVERIFY(log.contains(
                "INFO", "updates::t",
                QStringLiteral("<3> CallParticipantConnected: version mismatch full call sync needed")));
            // The request leaves after the update has been handled, hence the wait. Refusing an
            // update is allowed only together with fetching the whole call, or the participants
            // would stay out of step.
            QVERIFY(QTest::qWaitFor([&] { return fullInfoRequests() == asked + 1; }, WaitMs));
        } else {
            QCOMPARE(fullInfoRequests(), asked);
        }
    }

    // Walks one conference through the versions 11, 11, 12, 13 and 14. Each step builds on the
    // participants the previous one left, so the steps cannot be reordered.
    void changesParticipantsOfTheCall()
    {
        cvd::base::ConferenceCall* call = freshCall();
        // Not connected: nobody is added, the version still moves.
        QVERIFY(pushTransient(connectedUpdate(CallVersion + 1, 8, false)));
        QCOMPARE(call->participantCount(), 0);
        // Sends version 11 a second time, now connected. A repeated version is still applied, so
        // the participant is added.
        QVERIFY(pushTransient(connectedUpdate(CallVersion + 1, 8)));
        QCOMPARE(call->participantCount(), 1);
        QVERIFY(call->participant(cvd::base::CallParticipantId(0, 8))->isConnected());

        auto changed = tl::Ptr<upd::TL_transientUpdateCallParticipantStateChanged>::create();
        changed->organizationId = Organization;
        changed->peer = chatPeer();
        changed->callId = CallId;
        // The participant is sent complete, including the connected flag, and only the mute state
        // is new.
        changed->participant = schemaParticipant(8, cvd::base::ConferenceCallParticipant::IsConnected);
        changed->participant->state->audioMuted = true;
        changed->version = CallVersion + 2;
        QVERIFY(pushTransient(changed));
        QVERIFY(call->participant(cvd::base::CallParticipantId(0, 8))->isAudioMuted());

        // A state change of someone not stored keeps the version and asks for the whole call.
        const int asked = fullInfoRequests();
        // Reuses the object of the previous push, which has been handled by now. Participant 9 was
        // never added to this call.
        changed->participant = schemaParticipant(9, cvd::base::ConferenceCallParticipant::IsConnected);
        changed->version = CallVersion + 3;
        QVERIFY(pushTransient(changed));
        // The version moves on to 13 although there was nobody to change. Without that the
        // disconnect with 14 below would be taken for a gap.
        QCOMPARE(call->version(), CallVersion + 3);
        QVERIFY(QTest::qWaitFor([&] { return fullInfoRequests() == asked + 1; }, WaitMs));

        auto disconnected = tl::Ptr<upd::TL_transientUpdateCallParticipantDisconnected>::create();
        disconnected->organizationId = Organization;
        disconnected->peer = chatPeer();
        disconnected->callId = CallId;
        // A disconnect names the participant by id only, with no state to go with it.
        disconnected->participantId = participantId(8);
        disconnected->version = CallVersion + 4;
        QVERIFY(pushTransient(disconnected));
        QCOMPARE(call->participantCount(), 0);
    }
    // The first row has everything that stops the ringing: a connecting state, an incoming call
    // and the right id. The others change one of these each, and the manager must then be left
    // alone.
    void stopsTheRingingOfACallAnsweredElsewhere_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<qint64>("callId");
        QTest::addColumn<QStringList>("calls");

        const int connecting = int(CallStates::CONNECTING);
        QTest::newRow("ringing") << connecting << true << CurrentCallId
                                 << QStringList{"stop 0/255:0/0 target 255:0"};
        QTest::newRow("outgoing") << connecting << false << CurrentCallId << QStringList();
        QTest::newRow("already active") << int(CallStates::ACTIVE) << true << CurrentCallId << QStringList();
        // Id 100 against the current 99: some other call was accepted, so this one keeps ringing.
        QTest::newRow("another call") << connecting << true << CurrentCallId + 1 << QStringList();
    }

    void stopsTheRingingOfACallAnsweredElsewhere()
    {
        QFETCH(int, state);
        QFETCH(bool, incoming);
        QFETCH(qint64, callId);
        QFETCH(QStringList, calls);
        m_calls->setCall(Organization, PeerId(PeerId::User, UserId), CurrentCallId, CallStates(state),
                         incoming);
        // Accepting on another device is reported on the user stream, so the push is numbered and
        // logged before it is sent.
        QVERIFY(pushUser(callAccepted(callId)));
        QCOMPARE(m_calls->calls, calls);
    }

    // Call 401 is accepted, 400 is still a request and 402 is never added. The age is how many
    // seconds before now the start is dated.
    void startsOnlyAnAcceptedCallInTime_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint32>("age");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("line");

        // The handler reads the clock a moment after the test: a second may tick in between, so the
        // call in time is a second younger than the limit allows.
        QTest::newRow("accepted, in time")
            << qint64(401) << 43 << QStringList{"start scheduled 401 token t call 9 type 1"} << QString();
        // With a tick in between the handler sees 45 or 46 seconds, both over the limit, just as
        // 43 may become 44 and still pass. No refusal line is expected, since the age is reported
        // as a warning.
        QTest::newRow("accepted, too old") << qint64(401) << 45 << QStringList() << QString();
        QTest::newRow("not accepted")
            << qint64(400) << 0 << QStringList() << QStringLiteral("StartScheduledCall: call not accepted");
        QTest::newRow("unknown") << qint64(402) << 0 << QStringList()
                                 << QStringLiteral("StartScheduledCall: call not found");
    }

    void startsOnlyAnAcceptedCallInTime()
    {
        QFETCH(qint64, id);
        QFETCH(qint32, age);
        QFETCH(QStringList, calls);
        QFETCH(QString, line);
        // The last argument tells an accepted call from a request that is still open; that is the
        // only difference between the two besides the id.
        registry()->addScheduledCall(*scheduledCall(400, UserId), false);
        registry()->addScheduledCall(*scheduledCall(401, UserId), true);
        // Counted back from the server's clock, not the local one, because the age limit is
        // measured in server time.
        const qint32 date = cvd::Clock::instance().serverNow() - age;
        LogCapture log;
        QVERIFY(pushTransient(startScheduled(id, date)));
        QCOMPARE(m_calls->calls, calls);
        // A start for an unknown call must not create it in the registry. This holds for each row,
        // as none of them adds 402.
        QCOMPARE(registry()->scheduledCall({PeerId::User, UserId, 402}), nullptr);
        if (!line.isEmpty()) {
            QVERIFY(log.contains("ERROR", "updates::t", QStringLiteral("<3> ") + line));
        }
        // The warning contains the handler's own reading of the clock, which may be one second
        // later than the test's. With date 1000 and age 45 it says either 1045 or 1046, so both
        // texts are counted and together must give one.
        int old = 0;
        for (const qint32 now : {date + age, date + age + 1}) {
            old += log.count("WARN", "updates::t",
                             QStringLiteral("old scheduled call start update, now: %1 , update timestamp: %2")
                                 .arg(now)
                                 .arg(date));
        }
        // Ties the warning to the age: one for the row with 45 seconds, and not one for the
        // younger rows.
        QCOMPARE(old == 1, age >= 45);
    }

    void startsACallAgreedBeforeTheContextStarted()
    {
        const cvd::base::ScheduledCallKey key{PeerId::User, UserId, 403};
        // The context loads the agreed calls on its own after signing in, so the call may arrive
        // later than the test begins.
        QVERIFY(QTest::qWaitFor([&] { return registry()->scheduledCall(key) != nullptr; }, WaitMs));
        QVERIFY(!registry()->scheduledCall(key)->isPendingRequest());
        // Dated now, so age cannot stop it. What is checked is that a call known only from the
        // initial load counts as accepted.
        QVERIFY(pushTransient(startScheduled(403, cvd::Clock::instance().serverNow())));
        QCOMPARE(m_calls->calls, QStringList{"start scheduled 403 token t call 9 type 1"});
    }

    // Two queries wait at the same time, and each answer has to take out the one whose random id
    // it carries and leave the other alone.
    void takesBotAnswersOutOfThePendingQueries()
    {
        cvd::base::PendingBotQueries* queries = context()->pendingBotQueries();
        const qint64 button = queries->add();
        const qint64 choice = queries->add();
        auto clicked = tl::Ptr<upd::TL_transientUpdateButtonClickResult>::create();
        clicked->organizationId = Organization;
        clicked->peer = userPeer(UserId);
        clicked->randomId = button;
        QVERIFY(pushTransient(clicked));
        QVERIFY(!queries->contains(button));
        // The choice is still waiting: a button result must not clear the whole set.
        QVERIFY(queries->contains(choice));
        auto submitted = tl::Ptr<upd::TL_transientUpdateChoiceSubmitResult>::create();
        submitted->organizationId = Organization;
        submitted->peer = userPeer(UserId);
        submitted->randomId = choice;
        QVERIFY(pushTransient(submitted));
        QVERIFY(!queries->contains(choice));
    }

    // Last: it clears the context.
    void asksAboutScheduledRequests()
    {
        // Formatted in local time from the shared timestamp, so the expected text follows the time
        // zone of the machine.
        const QString start =
            QDateTime::fromSecsSinceEpoch(StartAt).toString(QStringLiteral("hh:mm dd.MM.yyyy"));
        QVERIFY(pushUser(requestCall(300, UserId)));
        // The user scheduled this call, so it is stored without a question. The list below
        // therefore has one entry, for call 300.
        QVERIFY(pushUser(requestCall(301, SelfId)));
        // Compares the complete list, so no earlier case may leave a notification behind. The tag
        // scheduled-call-0-42-300 is made of peer type, user id and call id.
        QCOMPARE(m_host->notifications, QStringList{"scheduled-call-0-42-300|Plan|Call request from Ann|" +
                                                    start + "|Accept|Reject|1"});
        // Only the question is skipped for an own call, not the storing: it is in the registry and
        // already counts as agreed.
        const cvd::base::ScheduledCallKey own{PeerId::User, UserId, 301};
        QVERIFY(registry()->scheduledCall(own) != nullptr);
        QVERIFY(!registry()->scheduledCall(own)->isPendingRequest());
        QVERIFY(registry()->scheduledCall({PeerId::User, UserId, 300})->isPendingRequest());

        // Accept sends the answer and shows the call.
        const quint32 acceptCall = tl::calls::scheduled::TLPAcceptScheduledCallRequest::TypeId;
        m_host->events.clear();
        // Action 2 is the accept button and 3 the reject button, as the requests checked below
        // show.
        m_host->notificationActions.last()(2);
        // Expects a total of one, which holds because no earlier case accepts a scheduled call.
        QVERIFY(QTest::qWaitFor([&] { return received(acceptCall) == 1; }, WaitMs));
        QCOMPARE(m_host->events, QStringList{"showScheduledCall 300"});

        // User 77 is not in the registry, so the notification falls back to the name Unknown
        // instead of waiting for the user to be loaded.
        QVERIFY(pushUser(requestMeeting(500, 77)));
        QCOMPARE(m_host->notifications.last(),
                 "scheduled-meeting-500|Review|Meeting request from Unknown|" + start + "|Accept|Reject|1");
        // Copied out, because the answer is given only after further updates, and once more after
        // the context has been cleared.
        const auto answerMeeting = m_host->notificationActions.last();
        // Accepted on another device: the button sends nothing, the other one still declines.
        QVERIFY(pushUser(meetingAccepted(500)));
        QVERIFY(!registry()->scheduledMeeting(500)->isPendingRequest());
        const quint32 acceptMeeting = tl::calls::scheduled::meeting::TLPAcceptScheduledMeetingRequest::TypeId;
        const quint32 declineMeeting =
            tl::calls::scheduled::meeting::TLPDeclineScheduledMeetingRequest::TypeId;
        // Accept is pressed before decline on purpose. By the time the decline has reached the
        // server, a wrongly sent accept would have arrived too, so the zero below means something.
        answerMeeting(2);
        answerMeeting(3);
        QVERIFY(QTest::qWaitFor([&] { return received(declineMeeting) == 1; }, WaitMs));
        QCOMPARE(received(acceptMeeting), 0);

        // The answers look the objects up again: after the context's clear they do nothing.
        QVERIFY(pushUser(requestCall(302, UserId)));
        // Kept from before the clear, like a notification that is still on screen when the user
        // signs out.
        const auto answerCall = m_host->notificationActions.last();
        // Empties the registry, so the ids held by the kept answers no longer lead to an object.
        // No test can run after this in the same context.
        context()->clear();
        m_host->events.clear();
        answerCall(2);
        answerCall(3);
        answerMeeting(3);
        QVERIFY(m_host->events.isEmpty());
        // The totals from before the clear: one accepted call and one declined meeting. The three
        // late answers must not add to them.
        QCOMPARE(received(acceptCall), 1);
        QCOMPARE(received(tl::calls::scheduled::TLPDeclineScheduledCallRequest::TypeId), 0);
        QCOMPARE(received(declineMeeting), 1);
    }
};

// No GUI is needed, but the core application's event loop is: the waits above let network replies
// and timers run through it.
QTEST_GUILESS_MAIN(TestCallUpdates)
#include "tst_callupdates.moc"
