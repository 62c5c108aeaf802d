/*
 * Runs whole conferences in one process: the client's call engine, a loopback back end with a real
 * media server, and further participants played by the test on connections of the same calls
 * library. The client's requests travel through the rig, while the played participants call the
 * conference service directly and collect the updates it sends them. Cameras of one plain colour
 * and microphones with a tone or silence let a case tell whose media arrived. Nothing moves on the
 * played side by itself: its candidates and renewed answers go out while a case waits, so media
 * waits have to go through the helper that carries them. The engine, the service and the selected
 * devices are shared by the cases, and each case starts without a call.
 */
#include "callsrig.h"
#include "queuedrecords.h"
#include "tests/mmedia/containerprobe.h"

#include "base/api/apiwrapper.h"
#include "base/calls/videocapture.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/objects/conferencecall.h"
#include "base/objects/conferencecallparticipant.h"
#include "base/objects/invitationinfo.h"
#include "calls/callsmodule.h"
#include "calls/rtclib/rtclib.h"
#include "calls/signalingpayloads.h"
#include "devserver/calls/conferenceservice.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "rtcpeer.h"
#include "tests/calls/testdevices.h"
#include "tests/support/logcapture.h"
#include "tests/support/timescale.h"
#include "tl/generated/audit.h"
#include "tl/generated/calls_conference.h"
#include "tl/generated/conversation.h"
#include "tl/generated/tl.h"
#include "tl/generated/updates.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <type_traits>

using cvd::CallStates;
using cvd::base::CallParticipantId;
using cvd::base::PeerId;
namespace rtclib = cvd::rtclib;
namespace payload = cvd::calls::payload;
namespace conference = tl::calls::conference;
namespace updates = tl::updates;

namespace {

// Media waits are long because the machine is shared.
constexpr int MediaTimeoutMs = 30000;
const PeerId Chat(PeerId::Chat, CallsRig::ChatId);

// Returns the base type because the request fields take any kind of peer. A new object is made for
// each request, so no two requests share one.
tl::Ptr<conference::TLInputConferencePeer> chatPeer()
{
    auto peer = tl::Ptr<conference::TL_inputConferencePeerChat>::create();
    peer->chatId = CallsRig::ChatId;
    return peer;
}

tl::Ptr<conference::TLInputConferenceParticipant> inputUser(qint32 user)
{
    auto participant = tl::Ptr<conference::TL_inputConferenceParticipant>::create();
    participant->userId = user;
    return participant;
}

// One connection of a participant played by the test: its local descriptions and candidates
// come back on the test's thread, its remote picture and sound are measured.
class Leg : public SignaledConnection
{
    Q_OBJECT

public:
    rtclib::IRtcConnection* connection = nullptr;
    // Holds an offer or an answer, whichever was asked for last. Empty means that it has not come
    // yet, so it must be cleared before another one is asked for, or the wait would end at once
    // with the old text.
    QString local;
    // How many of the gathered candidates have been passed on. It is also the index of the next
    // one to send.
    int sent = 0;
    // The library asked for a new negotiation.
    bool renegotiationNeeded = false;
    // A new remote offer is being answered.
    bool answering = false;

    // The connection reports to this object from the moment it is created, and the media flags are
    // applied before a caller can ask for an offer. The calls library's manager creates the
    // connection and takes it back at the end, so the pointer is not deleted here.
    Leg(qint32 flags)
    {
        connection = rtclib::GetRtcManager()->createConnection(this, rtclib::ConnectionOptions());
        connection->setup(flags);
        connection->setRecordMode(rtclib::record::AudioOnly, false);
    }
    // Closing comes first, because the connection reports to this object and must be stopped
    // before the object goes. Then the connection is given back to the manager that made it.
    ~Leg() override
    {
        connection->close();
        rtclib::GetRtcManager()->releaseConnection(connection);
    }

    void onOfferReady(const std::string& sdp) override
    {
        // The text is captured by value: the reference the library passes need not outlive this
        // call, while the assignment runs later on the test's thread.
        later([this, sdp] { local = QString::fromStdString(sdp); });
    }
    void onAnswerReady(const std::string& sdp) override
    {
        later([this, sdp] { local = QString::fromStdString(sdp); });
    }
    void onConnectionEvent() override
    {
        later([this] { renegotiationNeeded = true; });
    }
};

// A participant played by the test: calls-library connections whose signaling goes straight to
// the conference service as the account's requests, and the updates it gets back.
class Guest
{
public:
    Guest(cvd::devserver::ConferenceService* service, qint32 user)
        : user(user)
        , m_service(service)
    {
        // Updates are appended in the order they come and are kept for the guest's whole life. The
        // callback holds a pointer to this object, so a guest must not be moved, and its
        // destructor replaces the callback with an empty one.
        service->listen(
            user, [this](const tl::Ptr<updates::TLTransientUpdate>& update) { received.append(update); });
    }

    // A participant still in the conference when its case ends leaves it, and what comes for its
    // account afterwards no longer reaches this object.
    ~Guest()
    {
        // A non-null audio leg marks a guest that has started to join. Leaving resets it, so a
        // guest that left during its case does not send a second drop here, while one whose case
        // stopped at a failed check still leaves the conference.
        if (audio) {
            leave();
        }
        m_service->listen(user, {});
    }

    const qint32 user;
    qint64 callId = 0;
    std::unique_ptr<Leg> audio;
    std::unique_ptr<Leg> video;
    std::map<qint32, std::unique_ptr<Leg>> subscriptions;
    // Grows for as long as the guest lives, and nothing is removed. To wait for a new update of a
    // kind, count those present beforehand and wait for more; the mere presence of one may come
    // from an earlier step.
    QList<tl::Ptr<updates::TLTransientUpdate>> received;

    // Picks the updates of one type out of everything received and keeps their order, so the last
    // element is the newest. The list is built anew at each call.
    template <typename Update> QList<tl::Ptr<Update>> updatesOf() const
    {
        QList<tl::Ptr<Update>> found;
        for (const auto& update : received) {
            if (auto cast = update.dynamicCast<Update>()) {
                found.append(cast);
            }
        }
        return found;
    }

    // Sends the candidates gathered since the last turn and answers the media server's new
    // offers of subscriptions that are up.
    void pump()
    {
        send(audio.get(), tl::Ptr<conference::TL_conferenceCallCandidateTypeAudio>::create());
        send(video.get(), tl::Ptr<conference::TL_conferenceCallCandidateTypeVideoPub>::create());
        for (auto& [id, leg] : subscriptions) {
            auto type = tl::Ptr<conference::TL_conferenceCallCandidateTypeVideoSub>::create();
            type->subscriptionId = id;
            send(leg.get(), type);
        }
        const auto offers = updatesOf<updates::TL_transientUpdateConferenceCallVideoSubscribed>();
        // Walks over the offers that have not been looked at. The first offer of a subscription is
        // handled where it is made, which moves the counter past it, so what appears here is a
        // renewed offer. One for an unknown subscription is skipped but still counted, or it would
        // be met at every turn.
        for (; m_offersTaken < offers.size(); ++m_offersTaken) {
            const auto it = subscriptions.find(offers[m_offersTaken]->subscriptionId);
            if (it == subscriptions.end()) {
                continue;
            }
            // The old answer is cleared before the new one is asked for. Otherwise the loop below
            // would find it still there and send it as the answer to the new offer.
            it->second->local.clear();
            it->second->answering = true;
            it->second->connection->setRemoteDescription(
                payload::sdpOf(offers[m_offersTaken]->offerVideo.toQString()).toStdString(), true);
            it->second->connection->createAnswer();
        }
        for (auto& [id, leg] : subscriptions) {
            // The flag is taken back before sending, so each renewed offer is answered once
            // although the text stays in place afterwards.
            if (leg->answering && !leg->local.isEmpty()) {
                leg->answering = false;
                startSubscription(id, leg->local);
            }
        }
    }

    // Joins the call and publishes the camera named, or the screen beside it.
    bool joinWithCamera(qint64 call, const char* camera, bool screen = false)
    {
        // The selection belongs to the process, not to the guest, and must be made before the
        // publishing leg is created. Guests with different cameras are therefore brought in one
        // after another, and the camera stays selected for whoever opens one next.
        rtclib::GetDeviceManager()->selectVideoCaptureDevice(camera);
        return join(call) && publish(screen);
    }

    // Joins in the order the service needs: the local offer, the join request with it, the update
    // that carries the media server's answer, and then the candidates until the sound is
    // connected. False means that the service refused or that one of the steps took longer than
    // the media timeout. In both cases the audio leg stays, which makes the destructor leave the
    // call.
    bool join(qint64 call)
    {
        callId = call;
        audio = std::make_unique<Leg>(rtclib::media::Audio | rtclib::media::NoRemoteVideo |
                                      rtclib::media::Conference);
        audio->connection->createOffer({});
        if (!QTest::qWaitFor([&] { return !audio->local.isEmpty(); }, MediaTimeoutMs)) {
            return false;
        }
        auto offer = tl::Ptr<conference::TL_inputOffer>::create();
        offer->offer = payload::description(audio->local, true);
        auto parameters = tl::Ptr<conference::TL_inputJoinConferenceCallParametersJanus>::create();
        parameters->callId = callId;
        parameters->audioMuted = false;
        parameters->videoMuted = false;
        parameters->screenMuted = true;
        parameters->offerAudio = offer;
        parameters->svcEnabled = false;
        parameters->audioLevelAverage = 50;
        parameters->audioActivePackets = 100;
        conference::TLPJoinConferenceCall request;
        request.peer = chatPeer();
        request.parameters = parameters;
        // The reply just says whether the join was taken. The media server's answer comes later,
        // as an update.
        if (m_service->join(user, request).kind != cvd::devserver::DevServer::Reply::Result) {
            return false;
        }
        if (!QTest::qWaitFor(
                [&] { return !updatesOf<updates::TL_transientUpdateConferenceCallJoined>().isEmpty(); },
                MediaTimeoutMs)) {
            return false;
        }
        // Takes the first such update ever received, so a guest object is good for a single join.
        // A participant that comes back needs a new object.
        const auto joined = updatesOf<updates::TL_transientUpdateConferenceCallJoined>().first();
        const QString answer = joined->data->asConferenceCallJoinDataJanus()->answer.toQString();
        audio->connection->setRemoteDescription(payload::sdpOf(answer).toStdString(), false);
        return QTest::qWaitFor(
            [&] {
                // Candidates are still being gathered when the answer is set, so they are sent
                // from inside the wait. Without this the media server would not hear of them while
                // the test waits for the connection.
                pump();
                return audio->connected;
            },
            MediaTimeoutMs);
    }

    // With the screen, the X display goes out beside the camera.
    bool publish(bool screen = false)
    {
        video = std::make_unique<Leg>(rtclib::media::Camera | rtclib::media::SendVideo |
                                      rtclib::media::NoRemoteVideo | rtclib::media::SendOnly |
                                      rtclib::media::Conference | (screen ? rtclib::media::Screen : 0));
        // The capture starts before the offer is created, so the first offer already describes the
        // screen beside the camera and no second negotiation is needed.
        if (screen) {
            video->connection->startDesktopCapture({0, 0}, 0);
        }
        video->connection->createOffer({});
        if (!QTest::qWaitFor([&] { return !video->local.isEmpty(); }, MediaTimeoutMs)) {
            return false;
        }
        conference::TLPPublishVideo request;
        request.peer = chatPeer();
        request.callId = callId;
        request.sdp = payload::description(video->local, true);
        // The reply is not looked at: if the service refuses, no answer arrives and the wait below
        // ends with false after its timeout.
        m_service->publishVideo(user, request);
        if (!QTest::qWaitFor(
                [&] { return !updatesOf<updates::TL_transientUpdateConferenceCallAnswerVideo>().isEmpty(); },
                MediaTimeoutMs)) {
            return false;
        }
        const auto answer = updatesOf<updates::TL_transientUpdateConferenceCallAnswerVideo>().first();
        video->connection->setRemoteDescription(payload::sdpOf(answer->answerVideo.toQString()).toStdString(),
                                                false);
        return QTest::qWaitFor(
            [&] {
                pump();
                return video->connected;
            },
            MediaTimeoutMs);
    }

    // The subscription's id, 0 when it failed.
    qint32 subscribe(qint32 publisher)
    {
        // Offers of earlier subscriptions are still in the list, so a new one shows as a larger
        // count. With two present before, the wait ends at three and the last one is taken.
        const int before = int(updatesOf<updates::TL_transientUpdateConferenceCallVideoSubscribed>().size());
        conference::TLPSubscribeVideo request;
        request.peer = chatPeer();
        request.callId = callId;
        request.participant = inputUser(publisher);
        auto layers = tl::Ptr<conference::TL_inputVideoSubstreamParamsSVC>::create();
        layers->temporalLayer = 2;
        request.substream = layers;
        if (m_service->subscribeVideo(user, request).kind != cvd::devserver::DevServer::Reply::Result ||
            !QTest::qWaitFor(
                [&] {
                    return updatesOf<updates::TL_transientUpdateConferenceCallVideoSubscribed>().size() >
                           before;
                },
                MediaTimeoutMs)) {
            return 0;
        }
        const auto offered = updatesOf<updates::TL_transientUpdateConferenceCallVideoSubscribed>().last();
        // Marks this offer as handled. Without it the next turn of the pump would take it for a
        // renewed one and answer it a second time.
        m_offersTaken = int(updatesOf<updates::TL_transientUpdateConferenceCallVideoSubscribed>().size());
        const qint32 id = offered->subscriptionId;
        auto leg = std::make_unique<Leg>(rtclib::media::Conference);
        leg->connection->setRemoteDescription(payload::sdpOf(offered->offerVideo.toQString()).toStdString(),
                                              true);
        leg->connection->createAnswer();
        // The leg moves into the map before its answer is ready, and this pointer stays good
        // because the map owns the same object. It has to be in the map first, as its candidates
        // are sent from there.
        Leg* made = leg.get();
        subscriptions.emplace(id, std::move(leg));
        if (!QTest::qWaitFor([&] { return !made->local.isEmpty(); }, MediaTimeoutMs)) {
            return 0;
        }
        startSubscription(id, made->local);
        return id;
    }

    // Shares the X display beside the published camera: the new track is negotiated anew with
    // the media server.
    bool shareScreen()
    {
        video->connection->startDesktopCapture({0, 0}, 0);
        if (!QTest::qWaitFor([&] { return video->renegotiationNeeded; }, MediaTimeoutMs)) {
            return false;
        }
        // The answer to the first publication is already in the list, so the new one is recognized
        // by a count above this and read from the end.
        const int answers = int(updatesOf<updates::TL_transientUpdateConferenceCallAnswerVideo>().size());
        video->local.clear();
        video->connection->createOffer({true});
        if (!QTest::qWaitFor([&] { return !video->local.isEmpty(); }, MediaTimeoutMs)) {
            return false;
        }
        auto offer = tl::Ptr<conference::TL_inputOffer>::create();
        offer->offer = payload::description(video->local, true);
        conference::TLPRequestConnectionRenegotiation request;
        request.peer = chatPeer();
        request.callId = callId;
        request.connectionType = tl::Ptr<conference::TL_inputConnectionTypeVideoPub>::create();
        request.offer = offer;
        if (m_service->renegotiate(user, request).kind != cvd::devserver::DevServer::Reply::Result ||
            !QTest::qWaitFor(
                [&] {
                    return updatesOf<updates::TL_transientUpdateConferenceCallAnswerVideo>().size() > answers;
                },
                MediaTimeoutMs)) {
            return false;
        }
        const auto answer = updatesOf<updates::TL_transientUpdateConferenceCallAnswerVideo>().last();
        video->connection->setRemoteDescription(payload::sdpOf(answer->answerVideo.toQString()).toStdString(),
                                                false);
        return true;
    }

    void leave()
    {
        // The service is told first, while the call id and the legs are still there. Resetting the
        // audio leg last also marks the guest as gone for the destructor. The call returns with
        // the drop handled by the service, without waiting for updates.
        conference::TLPDropCall request;
        request.peer = chatPeer();
        request.callId = callId;
        request.reason = tl::Ptr<conference::TL_conferenceCallDropReasonFinished>::create();
        m_service->drop(user, request);
        subscriptions.clear();
        video.reset();
        audio.reset();
    }

    // The last state the participant heard of its own.
    tl::Ptr<conference::TL_callParticipantState> ownState() const { return stateOf(user); }

    // The last state the participant heard of another one.
    tl::Ptr<conference::TL_callParticipantState> stateOf(qint32 other) const
    {
        tl::Ptr<conference::TL_callParticipantState> state;
        for (const auto& changed : updatesOf<updates::TL_transientUpdateCallParticipantStateChanged>()) {
            const auto* entry = changed->participant->asConferenceCallParticipant();
            if (entry != nullptr && entry->userId->asQuenmarkUserId()->id.value == other) {
                state = entry->state.dynamicCast<conference::TL_callParticipantState>();
            }
        }
        return state;
    }

private:
    void startSubscription(qint32 id, const QString& answer)
    {
        conference::TLPStartVideoSubscription start;
        start.peer = chatPeer();
        start.callId = callId;
        start.subscriptionId = id;
        // The second argument tells an offer from an answer: the offers of this class pass true,
        // and this answer to the media server's offer passes false.
        start.sdp = payload::description(answer, false);
        m_service->startSubscription(user, start);
    }

    // Passes on the candidates from the leg's counter to the end of its list and remembers how far
    // it got, so repeated calls send each candidate once. The type tells the service which of the
    // participant's connections they belong to. A leg that does not exist yet, such as the video
    // of a guest that just listens, is skipped.
    void send(Leg* leg, const tl::Ptr<conference::TLConferenceCallCandidateType>& type)
    {
        if (leg == nullptr) {
            return;
        }
        for (; leg->sent < leg->candidates.size(); ++leg->sent) {
            const payload::Candidate& candidate = leg->candidates[leg->sent];
            conference::TLPSendCandidate request;
            request.peer = chatPeer();
            request.callId = callId;
            request.candidateType = type;
            request.candidate = payload::candidate(candidate.attribute, candidate.mediaIndex);
            m_service->candidate(user, request);
        }
    }

    cvd::devserver::ConferenceService* m_service;
    // How many offers of subscriptions have been dealt with, as an index into the filtered list of
    // such updates.
    int m_offersTaken = 0;
};

// Points each renderer the engine gives a subscription at its probe while it lives: a remote
// camera's by subscription, or any renderer's by its type or by both. The renderers draw into
// the probes, so the call is left before they go, also after a failed check.
template <typename Key> class RendererProbes
{
public:
    // Must exist before the subscriptions it is to watch, because it learns of renderers from the
    // engine's signal and not by asking for those already there. A signal without a renderer
    // changes nothing, so a probe keeps its count and colour when its renderer goes.
    explicit RendererProbes(cvd::calls::CallsEngine* engine)
        : m_engine(engine)
    {
        QObject::connect(engine, &cvd::calls::CallsEngine::subscriptionRendererChanged, &m_context,
                         [this](cvd::tsubscriptionid id, rtclib::VideoRendererPtr renderer,
                                rtclib::VideoRendererType type) {
                             if (renderer) {
                                 if (FrameProbe* probe = probeFor(id, type)) {
                                     renderer->setSink(probe);
                                 }
                             }
                         });
    }
    // Ends the call while the probes still exist. The members are destroyed after this body, so a
    // renderer that draws until then still has a valid target.
    ~RendererProbes() { m_engine->deactivate(); }
    RendererProbes(const RendererProbes&) = delete;
    RendererProbes& operator=(const RendererProbes&) = delete;

    // A key that is not there yet gets an empty probe, so a case may poll before the first picture
    // comes. Subscription 0, which stands for "not subscribed", gets a probe of its own too, one
    // without frames.
    FrameProbe& operator[](const Key& key) { return m_probes[key]; }

private:
    FrameProbe* probeFor(cvd::tsubscriptionid id, rtclib::VideoRendererType type)
    {
        // The key type decides which renderers are watched. Keyed by type, the renderers of all
        // subscriptions share one probe for each type, which suits a case with a single publisher.
        // Keyed by subscription, screen renderers get no probe, or their pictures would mix with
        // the camera's. Keyed by both, nothing is left out and nothing is shared.
        if constexpr (std::is_same_v<Key, rtclib::VideoRendererType>) {
            return &m_probes[type];
        } else if constexpr (std::is_same_v<Key, cvd::tsubscriptionid>) {
            return type == rtclib::RemoteVideoRenderer ? &m_probes[id] : nullptr;
        } else {
            return &m_probes[{id, type}];
        }
    }

    cvd::calls::CallsEngine* m_engine;
    // A std::map keeps its elements in place when others are added. Renderers hold pointers to the
    // probes and cases hold references to them, so a container that moves its elements would not
    // do.
    std::map<Key, FrameProbe> m_probes;
    // The signal is connected with this object as its context. Being the last member it is
    // destroyed first, which ends the connection before the probes go.
    QObject m_context;
};

} // namespace

// A conference through the loopback back end and a real media server: the client starts a
// moderated conference of its chat, two participants played by calls-library connections join,
// everybody publishes video and subscribes to the others; sound reaches the participants, every
// subscriber sees the publisher's colour, the moderator's mute reaches the others, and leaving
// ends each side and, with the last one, the conference.
class TestConferenceEndToEnd : public QObject
{
    Q_OBJECT

private:
    CallsRig m_rig;
    QTemporaryDir m_folder;
    std::unique_ptr<cvd::devserver::ConferenceService> m_service;

    // Starts a conference of the kind in the chat (video and speaking allowed) and waits until it
    // runs; its id, 0 when it does not run.
    qint64 startConference(qint32 kind = cvd::base::ConferenceCallType::Democracy, bool cameraOn = false)
    {
        // The inner braces give the kind, video allowed and speaking allowed; the flag after them
        // decides whether the client publishes its camera from the start. An id of 0 means that
        // the call did not become active in time.
        m_rig.engine()->startConferenceCall(m_rig.registry()->peer(Chat), {{kind, true, true}, cameraOn});
        if (!QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::ACTIVE; }, MediaTimeoutMs)) {
            return 0;
        }
        return m_rig.call().callId();
    }

    // Drops the call and waits until it is over.
    bool dropCall()
    {
        m_rig.engine()->dropCall();
        return QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::INACTIVE; }, MediaTimeoutMs);
    }

    // Carries the participants' candidates until done; what the back end did is shown when not.
    bool waitMedia(const std::function<bool()>& done, const QList<Guest*>& guests,
                   int timeoutMs = MediaTimeoutMs)
    {
        // The guests are pumped at each turn before the condition is looked at, so candidates and
        // renewed answers keep flowing for as long as the test waits. A guest missing from the
        // list stands still: its connections may not come up and it does not answer new offers, so
        // a case lists each guest whose media it needs.
        const bool reached = QTest::qWaitFor(
            [&] {
                for (Guest* guest : guests) {
                    guest->pump();
                }
                return done();
            },
            timeoutMs);
        // After a timeout the service's events and the last 4000 characters of the media server's
        // log are printed, because the failed condition alone does not tell which side stopped.
        if (!reached) {
            qWarning().noquote() << "conference service:" << m_service->events().join(QStringLiteral(", "))
                                 << "\nmedia server:" << m_service->mediaServerLog().right(4000);
        }
        return reached;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // Each camera sends one plain colour, so the strongest channel of a received picture names
        // its publisher. The probes count the channels as blue, green, red: index 0 is cam-blue, 1
        // is cam-green and 2 is cam-red. The microphones work alike, with a tone that can be
        // measured or silence.
        QVERIFY(!useTestDevices(m_folder, "camera cam-red red Red camera\n"
                                          "camera cam-blue blue Blue camera\n"
                                          "camera cam-green green Green camera\n"
                                          "microphone mic-low 440 Low tone\n"
                                          "microphone mic-silent 0 Silence\n"
                                          "speaker speaker Speaker\n")
                     .isEmpty());
        // The devices are set up before the module starts, and the client's check for a camera is
        // pointed at the module before the rig runs. The service comes after the rig, because it
        // works on the rig's server, fixtures and relay.
        QVERIFY(cvd::calls::initCallsModule(QStringList()));
        cvd::base::setVideoCaptureProbe([] { return cvd::calls::hasVideoCaptureDevice(); });
        QVERIFY(m_rig.start());
        m_service = std::make_unique<cvd::devserver::ConferenceService>(m_rig.server(), &m_rig.fixtures(),
                                                                        m_rig.relay.get(), Organization);
        QVERIFY2(m_service->start(), qPrintable(m_service->failure()));
        // Ends at the first of the two outcomes, so a media server that fails to start is reported
        // at once and not after the whole timeout. The second condition then tells which of them
        // it was.
        QVERIFY2(QTest::qWaitFor([&] { return m_service->isReady() || !m_service->failure().isEmpty(); },
                                 MediaTimeoutMs) &&
                     m_service->isReady(),
                 qPrintable(QStringLiteral("the media server did not come up: ") + m_service->failure()));
    }

    // Each case starts without a call.
    void cleanup()
    {
        m_rig.engine()->deactivate();
        QVERIFY(m_rig.settle());
    }

    void cleanupTestCase()
    {
        // The rig is stopped before the service it talks to is destroyed, and the calls library is
        // cleaned up last, when neither of them uses it.
        m_rig.stop();
        m_service.reset();
        rtclib::Cleanup();
    }

    void conferenceWithMedia()
    {
        rtclib::IDeviceManager* devices = rtclib::GetDeviceManager();
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const cvd::base::CVPeerData* chat = m_rig.registry()->peer(Chat);
        QVERIFY(chat != nullptr);

        // The client starts a moderated conference with its red camera.
        devices->selectVideoCaptureDevice("cam-red");
        engine->startConferenceCall(chat, {{cvd::base::ConferenceCallType::Moderated, true, true}, true});
        // The call is connecting as soon as the start returns. It becomes active after the back
        // end has answered, which is waited for.
        QCOMPARE(m_rig.call().state(), CallStates::CONNECTING);
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::ACTIVE; }, MediaTimeoutMs));
        const qint64 callId = m_rig.call().callId();
        QCOMPARE(m_service->conferenceOf(CallsRig::ChatId), callId);
        // Guests come in once the client's own publication is up, so the later subscriptions to
        // the client find a publisher.
        QVERIFY(QTest::qWaitFor(
            [&] { return engine->videoPublishRtc().state() == cvd::calls::RtcProxy::Connected; },
            MediaTimeoutMs));

        // The client shows what its subscriptions receive.
        RendererProbes<cvd::tsubscriptionid> seen(engine);

        // Ann (blue) and Bob (green) join and publish.
        Guest ann(m_service.get(), CallsRig::PeerUser);
        Guest bob(m_service.get(), CallsRig::PeerUser + 1);
        QVERIFY(ann.joinWithCamera(callId, "cam-blue"));
        QVERIFY(bob.joinWithCamera(callId, "cam-green"));
        QVERIFY2(waitMedia(
                     [&] {
                         return ann.audio->connected && bob.audio->connected && ann.video->connected &&
                                bob.video->connected;
                     },
                     {&ann, &bob}),
                 qPrintable(QStringLiteral("connected: %1 %2 %3 %4; %5\n%6")
                                .arg(ann.audio->connected)
                                .arg(bob.audio->connected)
                                .arg(ann.video->connected)
                                .arg(bob.video->connected)
                                .arg(m_service->events().join(u'|'))
                                .arg(m_service->mediaServerLog().right(6000))));
        // The service counts the client among the participants, so three are listed for two
        // guests.
        QCOMPARE(m_service->participants(callId),
                 (QList<qint32>{CallsRig::SelfId, CallsRig::PeerUser, CallsRig::PeerUser + 1}));

        // The client subscribes to both by itself and sees their colours.
        QVERIFY(waitMedia([&] { return engine->subscriptions().size() == 2; }, {&ann, &bob}));
        const auto subscriptionOf = [&](qint32 user) {
            return m_rig.call().subscriptionOf(CallParticipantId::forUser(user));
        };
        // Describes what a probe has received, for the message of a failed check: the number of
        // frames tells no picture from a wrong one, and the three means show the colour.
        const auto shown = [&](qint32 user) {
            FrameProbe& probe = seen[subscriptionOf(user)];
            return QStringLiteral("%1: %2 frames, BGR %3 %4 %5")
                .arg(user)
                .arg(probe.frames())
                .arg(probe.mean(0))
                .arg(probe.mean(1))
                .arg(probe.mean(2));
        };
        QVERIFY2(
            waitMedia(
                [&] {
                    return seen[subscriptionOf(CallsRig::PeerUser)].dominates(0) &&
                           seen[subscriptionOf(CallsRig::PeerUser + 1)].dominates(1);
                },
                {&ann, &bob}),
            qPrintable(shown(CallsRig::PeerUser) + QStringLiteral("; ") + shown(CallsRig::PeerUser + 1)));

        // Each participant subscribes to the other two.
        const qint32 annSeesClient = ann.subscribe(CallsRig::SelfId);
        const qint32 annSeesBob = ann.subscribe(bob.user);
        const qint32 bobSeesClient = bob.subscribe(CallsRig::SelfId);
        const qint32 bobSeesAnn = bob.subscribe(ann.user);
        QVERIFY(annSeesClient != 0 && annSeesBob != 0 && bobSeesClient != 0 && bobSeesAnn != 0);
        // Each of the four subscriptions is checked for its own publisher's colour: the client is
        // red (2), Bob green (1) and Ann blue (0). Two crossed streams would therefore be noticed.
        QVERIFY(waitMedia(
            [&] {
                return ann.subscriptions[annSeesClient]->remoteFrames.dominates(2) &&
                       ann.subscriptions[annSeesBob]->remoteFrames.dominates(1) &&
                       bob.subscriptions[bobSeesClient]->remoteFrames.dominates(2) &&
                       bob.subscriptions[bobSeesAnn]->remoteFrames.dominates(0);
            },
            {&ann, &bob}));

        // The audio room carries the others' sound.
        QVERIFY(
            waitMedia([&] { return ann.audio->remoteAudioRms > 0.02 && bob.audio->remoteAudioRms > 0.02; },
                      {&ann, &bob}));

        // Recorded, the conference's sound goes to a file, the client's published video with the
        // sound to another and a chosen participant's video to a third; choosing another
        // participant starts a file of theirs, and stopping the recording stops them all.
        using cvd::calls::CallsRecorder;
        const QString records = m_folder.filePath(QStringLiteral("Call records"));
        // The record mode of a connection is the index of the recorder that takes its media, and
        // -1 while it is not recorded. The sound of the audio room goes to recorder 0, and the
        // chosen participant's video goes to recorder 2 further down.
        QVERIFY(engine->setRecordingEnabled(true, records));
        QCOMPARE(engine->audioRoomRtc().recordMode(), 0);
        QCOMPARE(CallsRecorder::instance(0)->owner(), &engine->audioRoomRtc());
        cvd::calls::RtcProxy* bobsVideo = engine->subscriptionRtc(subscriptionOf(bob.user));
        cvd::calls::RtcProxy* annsVideo = engine->subscriptionRtc(subscriptionOf(ann.user));
        QVERIFY(bobsVideo != nullptr && annsVideo != nullptr);
        // Until the participant's pictures have been shown and the recorders have queued enough
        // of the sound and of those pictures.
        const auto recordFrames = [&](qint32 user) {
            const QueuedRecords queued;
            const int before = seen[subscriptionOf(user)].frames();
            return waitMedia(
                [&] {
                    return seen[subscriptionOf(user)].frames() > before + 30 && queued.count(0) >= 100 &&
                           queued.count(2) >= 30;
                },
                {&ann, &bob}, MediaTimeoutMs * cvd::testing::timeScale());
        };
        engine->setRecordingEnabled(CallParticipantId::forUser(bob.user), true, records);
        QCOMPARE(bobsVideo->recordMode(), 2);
        QCOMPARE(CallsRecorder::instance(2)->owner(), bobsVideo);
        QVERIFY(recordFrames(bob.user));
        // There is one recorder for remote video, so choosing Ann takes it away from Bob's
        // connection, whose mode falls back to -1. The recorder's owner changes at once, and the
        // pictures that follow go to a new file.
        engine->setRecordingEnabled(CallParticipantId::forUser(ann.user), true, records);
        QCOMPARE(bobsVideo->recordMode(), -1);
        QCOMPARE(annsVideo->recordMode(), 2);
        QCOMPARE(CallsRecorder::instance(2)->owner(), annsVideo);
        QVERIFY(recordFrames(ann.user));
        // Stopping has to finish the files, since they are opened below. No recorder may still be
        // initialized afterwards.
        QVERIFY(engine->setRecordingEnabled(false));
        QCOMPARE(annsVideo->recordMode(), -1);
        QCOMPARE(engine->audioRoomRtc().recordMode(), -1);
        for (int index = 0; index < CallsRecorder::Count; ++index) {
            QVERIFY(!CallsRecorder::instance(index)->isInitialized());
        }
        const QStringList files = QDir(records).entryList({QStringLiteral("*.mkv")}, QDir::Files, QDir::Name);
        const QStringList sound = files.filter(QStringLiteral("(Audio only)"));
        QCOMPARE(sound.size(), 1);
        const QList<StreamProbe> mixed = probeMediaFile(records + QLatin1Char('/') + sound[0]);
        QCOMPARE(mixed.size(), 1);
        QVERIFY2(mixed[0].spanMs > 500, qPrintable(QString::number(mixed[0].spanMs)));
        const QStringList own = files.filter(QStringLiteral("(Video local)"));
        QCOMPARE(own.size(), 1);
        const QList<StreamProbe> published = probeMediaFile(records + QLatin1Char('/') + own[0]);
        // A recording with video has two streams, and the picture is the second. The client's own
        // file must show the red of its camera.
        QCOMPARE(published.size(), 2);
        QVERIFY2(pictureDominatedBy(published[1], 2), qPrintable(pictureText(published[1])));
        // One of Bob (green), one of Ann (blue).
        const QStringList videos = files.filter(QStringLiteral("(Video remote)"));
        QCOMPARE(videos.size(), 2);
        QStringList colours;
        for (const QString& name : videos) {
            const QList<StreamProbe> video = probeMediaFile(records + QLatin1Char('/') + name);
            QCOMPARE(video.size(), 2);
            QCOMPARE(video[1].codec, QStringLiteral("vp8"));
            QVERIFY2(video[1].packets > 5,
                     qPrintable(name + QLatin1Char(' ') + QString::number(video[1].packets)));
            // A picture of neither colour enters its measurements instead of a name, so the failed
            // comparison shows what was recorded. The names are sorted because the order of the
            // two files is not part of what is checked.
            colours.append(pictureDominatedBy(video[1], 0)   ? QStringLiteral("blue")
                           : pictureDominatedBy(video[1], 1) ? QStringLiteral("green")
                                                             : pictureText(video[1]));
        }
        colours.sort();
        QCOMPARE(colours, (QStringList{QStringLiteral("blue"), QStringLiteral("green")}));

        // The moderator mutes everybody else.
        engine->setAllParticipantsMuted(true);
        // Each guest must hear both things of itself: that it is muted and that it may no longer
        // speak. The states are copied first because they are null until a first change has come.
        QVERIFY(waitMedia(
            [&] {
                const auto annState = ann.ownState();
                const auto bobState = bob.ownState();
                return annState && annState->audioMuted && !annState->isAllowedToSpeak && bobState &&
                       bobState->audioMuted && !bobState->isAllowedToSpeak;
            },
            {&ann, &bob}));
        const cvd::base::ConferenceCall* call = engine->conferenceCall();
        // The client's own picture of the participant has to follow as well. It is fed by an
        // update and not by the request, hence the wait.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto annSeen = call->participant(CallParticipantId::forUser(ann.user));
                return annSeen && annSeen->isAudioMuted() && !annSeen->isAllowedToSpeak();
            },
            MediaTimeoutMs));

        // The participants leave: their subscriptions at the client go with them.
        ann.leave();
        bob.leave();
        // The engine lets the subscriptions go by itself when it hears that their publishers left.
        // The conference goes on with the client as its last participant.
        QVERIFY(QTest::qWaitFor([&] { return engine->subscriptions().isEmpty(); }, MediaTimeoutMs));
        QCOMPARE(m_service->participants(callId), QList<qint32>{CallsRig::SelfId});

        // The client, the last one, ends the conference.
        engine->dropCall();
        // Dropping is not instant: the call is disconnecting until the back end has answered, and
        // inactive after that. By then the chat must have no conference.
        QCOMPARE(m_rig.call().state(), CallStates::DISCONNECTING);
        QVERIFY(
            QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::INACTIVE; }, MediaTimeoutMs));
        QCOMPARE(m_service->conferenceOf(CallsRig::ChatId), qint64(0));
        QVERIFY(m_service->events().contains(QStringLiteral("end %1 %2").arg(callId).arg(CallsRig::SelfId)));
    }

    void sixOfSevenPublishers_data()
    {
        QTest::addColumn<bool>("clientFirst");
        QTest::newRow("publishers come to the client's conference") << true;
        // The client asks for the publishers it finds all at once.
        QTest::newRow("the client joins seven publishers") << false;
    }

    // Seven participants publish their cameras: the client holds six subscriptions on the media
    // server, each showing its publisher, and asks for no seventh; once it lets one go, the
    // seventh may be asked for, and its picture arrives.
    void sixOfSevenPublishers()
    {
        QFETCH(bool, clientFirst);
        rtclib::IDeviceManager* devices = rtclib::GetDeviceManager();
        cvd::calls::CallsEngine* engine = m_rig.engine();
        // Guests are held by pointer because each has given its address to the service as a
        // listener. The second list gives the waiting helper the plain pointers.
        std::vector<std::unique_ptr<Guest>> guests;
        QList<Guest*> all;
        for (qint32 i = 0; i < 7; ++i) {
            guests.push_back(std::make_unique<Guest>(m_service.get(), CallsRig::PeerUser + i));
            all.append(guests.back().get());
        }
        qint64 callId = 0;
        if (clientFirst) {
            callId = startConference();
        } else {
            // In this row a conference has to run before the client comes. The service creates it
            // for the first guest directly. Creating does not join, so that guest joins in the
            // loop below like the others.
            conference::TLPCreateConferenceCall create;
            create.peer = chatPeer();
            auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
            open->videoAllowed = true;
            create.parameters = open;
            const auto made = m_service->create(CallsRig::PeerUser, create);
            QCOMPARE(made.kind, cvd::devserver::DevServer::Reply::Result);
            callId = made.object.dynamicCast<conference::TL_conferenceCallCreateResponse>()->callId;
        }
        QVERIFY(callId != 0);
        RendererProbes<cvd::tsubscriptionid> seen(engine);

        // Six red cameras, then a blue one.
        const qint32 seventh = CallsRig::PeerUser + 6;
        // The last guest has the blue camera (0) and the other six the red one (2), so mixing up
        // the seventh with another publisher shows in the picture.
        const auto colourOf = [seventh](qint32 user) { return user == seventh ? 0 : 2; };
        for (qint32 i = 0; i < 7; ++i) {
            devices->selectVideoCaptureDevice(i < 6 ? "cam-red" : "cam-blue");
            QVERIFY2(guests[size_t(i)]->join(callId), qPrintable(QString::number(i)));
            QVERIFY2(guests[size_t(i)]->publish(), qPrintable(QString::number(i)));
        }
        if (!clientFirst) {
            // The conference was made behind the client's back, so it is entered into the client's
            // registry by hand before it can be joined.
            cvd::base::ConferenceCall* call = m_rig.registry()->addConferenceCall(
                Chat, callId, CallParticipantId::forUser(CallsRig::PeerUser),
                cvd::base::ConferenceCallType(0, true, true));
            engine->joinConferenceCall({call, {}}, true);
        }
        const auto subscriptionOf = [&](qint32 user) {
            return m_rig.call().subscriptionOf(CallParticipantId::forUser(user));
        };
        const auto onServer = [&] { return m_service->subscriptionsOf(callId, CallsRig::SelfId); };
        QVERIFY2(waitMedia(
                     [&] {
                         // Exactly six must be held, and each has to show the colour of the
                         // participant it is said to belong to. The whole set is checked again at
                         // each turn, as the subscriptions may still change while they come up.
                         if (engine->subscriptions().size() != 6) {
                             return false;
                         }
                         for (const qint32 id : engine->subscriptions()) {
                             const qint64 user = m_rig.call().subscriptionParticipant(id).id;
                             if (!seen[id].dominates(colourOf(qint32(user)))) {
                                 return false;
                             }
                         }
                         return true;
                     },
                     all),
                 qPrintable(QStringLiteral("%1 subscriptions").arg(engine->subscriptions().size())));
        // Reaching six does not show that a seventh is not on its way. Settling lets requests that
        // are under way arrive, and the numbers are compared again on both sides.
        QVERIFY(m_rig.settle());
        QCOMPARE(engine->subscriptions().size(), 6);
        QMap<qint32, qint32> held = onServer();
        QCOMPARE(held.size(), 6);
        // Which publisher stays out depends on the order the client hears of them, so it is looked
        // up and not assumed: seven guests less six subscriptions must leave one.
        QList<qint32> unseen;
        for (const auto& guest : guests) {
            if (subscriptionOf(guest->user) == 0) {
                unseen.append(guest->user);
            }
        }
        QCOMPARE(unseen.size(), 1);
        const qint32 left = unseen.first();
        QVERIFY(!held.values().contains(left));
        // The cap, not a camera the client has not heard of yet, keeps the last one out.
        QTRY_VERIFY_WITH_TIMEOUT(
            engine->conferenceCall() != nullptr &&
                engine->conferenceCall()->participant(CallParticipantId::forUser(left)) &&
                engine->conferenceCall()->participant(CallParticipantId::forUser(left))->hasVisibleVideo(),
            MediaTimeoutMs);
        // Client and media server must agree on who is behind each subscription id, not just on
        // the number of ids.
        for (const qint32 id : engine->subscriptions()) {
            QCOMPARE(qint64(held.value(id)), m_rig.call().subscriptionParticipant(id).id);
        }

        // At the cap the last one is not asked for; once the client lets one subscription go, it
        // is, and its picture arrives.
        QVERIFY(!engine->subscribeVideo(CallParticipantId::forUser(left)));
        const qint32 released = engine->subscriptions().first();
        engine->unsubscribeVideo(released);
        QVERIFY(engine->subscribeVideo(CallParticipantId::forUser(left)));
        QVERIFY2(waitMedia(
                     [&] {
                         return subscriptionOf(left) != 0 &&
                                seen[subscriptionOf(left)].dominates(colourOf(left));
                     },
                     all),
                 qPrintable(QStringLiteral("subscription %1").arg(subscriptionOf(left))));
        QCOMPARE(engine->subscriptions().size(), 6);
        held = onServer();
        QCOMPARE(held.size(), 6);
        // The released id must be gone on the server too, and the new id must belong to the one
        // that was left out. A count of six alone would also fit a release that did not reach the
        // server.
        QVERIFY(!held.contains(released));
        QCOMPARE(held.value(subscriptionOf(left)), left);

        QVERIFY(dropCall());
        // Destroying the guests makes each of them leave. The conference ends with the last one,
        // so the chat is free for the next case.
        guests.clear();
        QVERIFY(
            QTest::qWaitFor([&] { return m_service->conferenceOf(CallsRig::ChatId) == 0; }, MediaTimeoutMs));
    }

    // The client starts an audio conference. Its audio room's candidates come before the back end
    // has the call's session: they wait for the join's answer and each reaches the back end,
    // which takes it. A conference the back end refuses (another one runs in the chat) sends none.
    void theCreatorsCandidatesWaitForTheCallsSession_data()
    {
        QTest::addColumn<bool>("anotherRuns");
        QTest::newRow("started") << false;
        QTest::newRow("refused by the back end") << true;
    }

    void theCreatorsCandidatesWaitForTheCallsSession()
    {
        QFETCH(bool, anotherRuns);
        cvd::calls::CallsEngine* engine = m_rig.engine();
        Guest ann(m_service.get(), CallsRig::PeerUser);
        if (anotherRuns) {
            // Puts another conference into the chat, with Ann in it, so the back end has a reason
            // to refuse the client's. This happens before the mark is taken, so it does not count
            // as traffic of the case.
            QVERIFY(ann.join(m_service->startBySystem(CallsRig::ChatId, CallsRig::PeerUser)));
        }
        LogCapture log;
        const int mark = m_rig.mark();
        // The refused call passes through its error state on the way to inactive, and polling
        // could miss that. The changes are therefore recorded as they happen. The guard ends the
        // connection when the function returns, because the lambda writes into this local list.
        QList<CallStates> states;
        const QMetaObject::Connection watch = connect(&m_rig.call(), &cvd::calls::CallEntity::stateChanged,
                                                      this, [&](CallStates state) { states.append(state); });
        const auto unwatch = qScopeGuard([&] { disconnect(watch); });
        // Counts the candidates the library has gathered, by the line the client logs for each. It
        // is the number the sent ones are compared with.
        const auto made = [&] {
            return int(log.lines().filter(QStringLiteral("<== RTC local candidate ready")).size());
        };
        engine->startConferenceCall(m_rig.registry()->peer(Chat),
                                    {{cvd::base::ConferenceCallType::Democracy, false, true}, false});
        if (anotherRuns) {
            QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::INACTIVE; },
                                    MediaTimeoutMs));
            QVERIFY(states.contains(CallStates::ERROR));
        } else {
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return m_rig.call().state() == CallStates::ACTIVE &&
                           engine->audioRoomRtc().state() == cvd::calls::RtcProxy::Connected;
                },
                MediaTimeoutMs));
        }
        // The comparison means something just when candidates were gathered. In the refused case
        // they exist as well, and none of them may have been sent.
        QVERIFY(made() > 0);
        QVERIFY(m_rig.settle());
        const int sent = m_rig.received(conference::TLPSendCandidate::TypeId, mark);
        QCOMPARE(log.lines().filter(QStringLiteral("TLPSendCandidate Error::")), QStringList());
        if (anotherRuns) {
            QCOMPARE(sent, 0);
        } else {
            // Three numbers must agree: candidates gathered, requests received, and candidates
            // kept with the call. A lost or repeated candidate makes one of them differ, and the
            // error filter above shows that the back end took each.
            QCOMPARE(sent, made());
            QCOMPARE(sent, int(m_rig.call().localCandidates(cvd::CallRtc::AudioRoom).size()));
            QVERIFY(dropCall());
        }
    }

    // What a released subscription's connection still reports comes after its release: it does
    // not bring the subscription back into the call, which would hold one of the six slots.
    void releasedSubscriptionStaysReleased()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        const auto leave = qScopeGuard([this] { m_rig.engine()->deactivate(); });
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.joinWithCamera(callId, "cam-blue"));
        // Asks for the connection to be up as well, because the subscription is listed before its
        // media flows. The size is checked first, so taking the first element is valid.
        const auto subscribed = [&] {
            return engine->subscriptions().size() == 1 &&
                   engine->subscriptionRtc(engine->subscriptions().first())->state() ==
                       cvd::calls::RtcProxy::Connected;
        };
        QVERIFY(waitMedia(subscribed, {&ann}));
        const cvd::tsubscriptionid released = engine->subscriptions().first();
        // A guarded pointer, since the engine decides when the connection's object is deleted. It
        // must still exist right after the release, and the reports below are made on it directly,
        // as the library's late ones would be.
        const QPointer<cvd::calls::RtcProxy> proxy = engine->subscriptionRtc(released);
        const qint32 disconnections = m_rig.call().disconnections();

        engine->unsubscribeVideo(released);
        QVERIFY(proxy);
        proxy->onAnswerReady("v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n");
        proxy->onLocalCandidate(0, "0", "candidate:1 1 UDP 2122252543 127.0.0.1 40000 typ host");
        proxy->onStatsReport("{}");
        proxy->onDisconnected();
        proxy->onClosed();
        // Delivers the calls queued for the engine now, so the checks below see their effect. Just
        // this kind of event is sent, so a deletion that is pending stays pending.
        QCoreApplication::sendPostedEvents(engine, QEvent::MetaCall);
        QCOMPARE(m_rig.call().subscriptionCount(), 0);
        // The late disconnection must not count against the call, which stays active.
        QCOMPARE(m_rig.call().disconnections(), disconnections);
        QVERIFY(m_rig.call().isActive());

        // The freed slot is there for the publisher again.
        QVERIFY(engine->subscribeVideo(CallParticipantId::forUser(ann.user)));
        QVERIFY(waitMedia(subscribed, {&ann}));
        // Subscribing again gives a new id, so a late report for the old one cannot be taken for
        // the new subscription.
        QVERIFY(engine->subscriptions().first() != released);
        QCOMPARE(m_rig.call().subscriptionCount(), 1);
    }

    // A subscription whose publisher leaves goes over to a publisher nobody shows yet: the media
    // server offers it anew and its picture arrives.
    void switchedAfterItsPublisherLeft()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        RendererProbes<cvd::tsubscriptionid> seen(engine);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        Guest bob(m_service.get(), CallsRig::PeerUser + 1);
        QVERIFY(ann.joinWithCamera(callId, "cam-blue"));
        QVERIFY(bob.joinWithCamera(callId, "cam-green"));
        const auto subscriptionOf = [&](qint32 user) {
            return m_rig.call().subscriptionOf(CallParticipantId::forUser(user));
        };
        QVERIFY(waitMedia(
            [&] {
                return subscriptionOf(ann.user) != 0 && subscriptionOf(bob.user) != 0 &&
                       seen[subscriptionOf(ann.user)].dominates(0) &&
                       seen[subscriptionOf(bob.user)].dominates(1);
            },
            {&ann, &bob}));
        // Frees Bob's picture so that he is a publisher nobody shows. Ann's subscription is the
        // one that is left, and its id is remembered to see where it goes.
        engine->unsubscribeVideo(subscriptionOf(bob.user));
        const cvd::tsubscriptionid kept = subscriptionOf(ann.user);

        ann.leave();
        QVERIFY2(waitMedia(
                     [&] {
                         // The id stays the same while the participant and the colour behind it
                         // change from Ann to Bob. Checking the list for this one id rules out
                         // that the engine dropped it and subscribed anew. Ann is not pumped
                         // because she has left.
                         return engine->subscriptions() == QList<cvd::tsubscriptionid>{kept} &&
                                subscriptionOf(bob.user) == kept && seen[kept].dominates(1);
                     },
                     {&bob}),
                 qPrintable(QStringLiteral("%1 frames, BGR %2 %3 %4")
                                .arg(seen[kept].frames())
                                .arg(seen[kept].mean(0))
                                .arg(seen[kept].mean(1))
                                .arg(seen[kept].mean(2))));
        QCOMPARE(m_service->subscriptionsOf(callId, CallsRig::SelfId).value(kept), bob.user);
    }

    // A conference somebody else started is joined by its invitation's token; the client's
    // subscriptions show the publishers, and one of them is switched to the other publisher.
    void joinByTokenAndSwitchVideo()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        Guest ann(m_service.get(), CallsRig::PeerUser);
        Guest bob(m_service.get(), CallsRig::PeerUser + 1);
        conference::TLPCreateConferenceCall create;
        create.peer = chatPeer();
        auto open = tl::Ptr<conference::TL_inputConferenceCallParametersDemocracy>::create();
        open->videoAllowed = true;
        create.parameters = open;
        const auto made = m_service->create(ann.user, create);
        QCOMPARE(made.kind, cvd::devserver::DevServer::Reply::Result);
        const qint64 callId = made.object.dynamicCast<conference::TL_conferenceCallCreateResponse>()->callId;
        // The service accepts the token for this conference from now on. The client is given the
        // same text in its invitation.
        m_service->setToken(callId, QStringLiteral("invitation-token"));
        QVERIFY(ann.joinWithCamera(callId, "cam-blue"));
        QVERIFY(bob.joinWithCamera(callId, "cam-green"));

        RendererProbes<cvd::tsubscriptionid> seen(engine);
        cvd::base::ConferenceCall* call = m_rig.registry()->addConferenceCall(
            Chat, callId, CallParticipantId::forUser(ann.user), cvd::base::ConferenceCallType(0, true, true));
        const int mark = m_rig.mark();
        engine->joinConferenceCall({call, cvd::base::InvitationInfo::fromTokenInfo(
                                              QStringLiteral("invitation-token"),
                                              tl::conversation::TL_conferenceCallInvitationTokenInfo())},
                                   true);
        QVERIFY(waitMedia([&] { return m_rig.call().state() == CallStates::ACTIVE; }, {&ann, &bob}));
        // With an invitation the client has to use the request that carries the token, and that
        // one in place of the plain join, not in addition to it.
        QCOMPARE(m_rig.received(conference::TLPJoinConferenceCallByToken::TypeId, mark), 1);
        QCOMPARE(m_rig.received(conference::TLPJoinConferenceCall::TypeId, mark), 0);
        QCOMPARE(m_service->participants(callId),
                 (QList<qint32>{CallsRig::SelfId, CallsRig::PeerUser, CallsRig::PeerUser + 1}));

        const auto subscriptionOf = [&](qint32 user) {
            return m_rig.call().subscriptionOf(CallParticipantId::forUser(user));
        };
        QVERIFY(waitMedia([&] { return subscriptionOf(ann.user) != 0 && subscriptionOf(bob.user) != 0; },
                          {&ann, &bob}));
        const qint32 showsAnn = subscriptionOf(ann.user);
        QVERIFY(waitMedia([&] { return seen[showsAnn].dominates(0); }, {&ann, &bob}));

        // The subscription that showed Ann's blue shows Bob's green.
        engine->switchSubscriptionTo(showsAnn, CallParticipantId::forUser(bob.user));
        QVERIFY2(waitMedia([&] { return seen[showsAnn].dominates(1); }, {&ann, &bob}),
                 qPrintable(QStringLiteral("%1 frames, BGR %2 %3 %4")
                                .arg(seen[showsAnn].frames())
                                .arg(seen[showsAnn].mean(0))
                                .arg(seen[showsAnn].mean(1))
                                .arg(seen[showsAnn].mean(2))));
        QVERIFY(m_service->events().contains(
            QStringLiteral("switch %1 to %2 %3").arg(showsAnn).arg(callId).arg(bob.user)));

        // The larger substream goes to the media server as the subscription's layers, which it
        // takes; a publisher of one layer goes on sending that one.
        const int before = seen[showsAnn].frames();
        engine->switchSubscriptionSubstream(showsAnn, cvd::CallVideoSubstream::High);
        // The client remembers the choice at once. That the media server took it is known just
        // from the event waited for below.
        QCOMPARE(m_rig.call().subscriptionSubstream(showsAnn), cvd::CallVideoSubstream::High);
        const QString configured =
            QStringLiteral("substream %1 1 configured %2 %3").arg(showsAnn).arg(callId).arg(CallsRig::SelfId);
        QVERIFY2(waitMedia([&] { return m_service->events().contains(configured); }, {&ann, &bob}),
                 qPrintable(m_service->events().filter(QStringLiteral("substream")).join(u'|')));
        // Ten more frames than before the change show that the stream still runs. The colour alone
        // would also fit an old picture that stands still.
        QVERIFY(
            waitMedia([&] { return seen[showsAnn].frames() > before + 10 && seen[showsAnn].dominates(1); },
                      {&ann, &bob}));

        QVERIFY(dropCall());
        // The guests leave by direct calls to the service, so the conference is over when the last
        // call returns and no wait is needed.
        ann.leave();
        bob.leave();
        QCOMPARE(m_service->conferenceOf(CallsRig::ChatId), qint64(0));
    }

    // A participant shares the screen of its X display: a subscription to it carries the screen
    // beside the camera.
    void screenSharing()
    {
        // The capture takes the screen of an X display, so without one the case is skipped and not
        // failed.
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_conferencescreen runs this case under xvfb-run");
        }
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        // With the camera off the client has no publishing connection at all. Sharing the screen
        // then creates it, so the first offer already carries the screen and nothing is negotiated
        // twice.
        QVERIFY(!engine->videoPublishRtc().hasConnection());

        engine->enableDesktopSharing({0, 0});
        QVERIFY(!m_rig.call().hasFlag(cvd::calls::CallEntity::SharingOff));
        // The service takes the client for a publisher once the media server has its media.
        const QString publishing = QStringLiteral("publishing %1 %2").arg(callId).arg(CallsRig::SelfId);
        QVERIFY(waitMedia([&] { return m_service->events().contains(publishing); }, {&ann}));
        const qint32 seesClient = ann.subscribe(CallsRig::SelfId);
        QVERIFY(seesClient != 0);
        QVERIFY2(waitMedia([&] { return ann.subscriptions[seesClient]->remoteScreen.frames() > 0; }, {&ann}),
                 qPrintable(m_service->events().join(u'|')));

        QVERIFY(dropCall());
    }

    // A participant shares the screen of its X display beside its camera: the client's
    // subscription to it shows the screen on a screen renderer and the camera on a video renderer.
    void participantSharesScreen()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_conferencescreen runs this case under xvfb-run");
        }
        cvd::calls::CallsEngine* engine = m_rig.engine();
        // Keyed by the type of renderer, because one publisher sends both streams and a single
        // subscription receives them. Created before the conference starts, so it hears of each
        // renderer.
        RendererProbes<rtclib::VideoRendererType> seen(engine);
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        QVERIFY(ann.publish(true));
        QVERIFY(waitMedia([&] { return engine->subscriptions().size() == 1; }, {&ann}));
        QVERIFY2(waitMedia(
                     [&] {
                         // The screen's content is not known, so any frame will do for it. The
                         // camera must still show its blue, which also tells that the two streams
                         // were not swapped.
                         return seen[rtclib::RemoteScreenRenderer].frames() > 0 &&
                                seen[rtclib::RemoteVideoRenderer].dominates(0);
                     },
                     {&ann}),
                 qPrintable(QStringLiteral("screen %1 frames, camera %2 frames; %3")
                                .arg(seen[rtclib::RemoteScreenRenderer].frames())
                                .arg(seen[rtclib::RemoteVideoRenderer].frames())
                                .arg(m_service->events().join(u'|'))));

        QVERIFY(dropCall());
    }

    // The client shares its screen once its camera is published and seen: the publication is
    // negotiated anew and the subscriber gets the screen beside the camera, whose switch goes on
    // working. Stopping the share is told to the others, and sharing the screen again resumes it
    // on the same track.
    void sharesScreenAfterJoining_data()
    {
        QTest::addColumn<bool>("stops");
        QTest::addColumn<bool>("again");
        // The rows are steps of one course: share, then stop, then share again. The last one sets
        // both flags, because resuming needs a stop before it.
        QTest::newRow("shares the screen after joining") << false << false;
        QTest::newRow("stops sharing") << true << false;
        QTest::newRow("shares again after stopping") << true << true;
    }

    void sharesScreenAfterJoining()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_conferencescreen runs this case under xvfb-run");
        }
        QFETCH(bool, stops);
        QFETCH(bool, again);
        cvd::calls::CallsEngine* engine = m_rig.engine();
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        const qint64 callId = startConference(cvd::base::ConferenceCallType::Democracy, true);
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        const QString publishing = QStringLiteral("publishing %1 %2").arg(callId).arg(CallsRig::SelfId);
        QVERIFY(waitMedia([&] { return m_service->events().contains(publishing); }, {&ann}));
        const qint32 seesClient = ann.subscribe(CallsRig::SelfId);
        QVERIFY(seesClient != 0);
        // The leg is owned by Ann's map and stays in place when the media server renews its offer,
        // so the reference is good until she leaves.
        Leg& seen = *ann.subscriptions[seesClient];
        QVERIFY(waitMedia([&] { return seen.remoteFrames.dominates(2); }, {&ann}));
        // The starting point: the camera alone is published. Screen frames that come later are
        // then due to the sharing.
        QCOMPARE(seen.remoteScreen.frames(), 0);

        engine->enableDesktopSharing({0, 0});
        QVERIFY2(waitMedia([&] { return seen.remoteScreen.frames() > 0; }, {&ann}),
                 qPrintable(m_service->events().join(u'|')));
        // The screen is a new track on a connection that is already up, so the service must have
        // seen the client renegotiate its publication.
        QVERIFY(m_service->events().contains(
            QStringLiteral("renegotiate publisher %1 %2").arg(callId).arg(CallsRig::SelfId)));
        // The camera goes on beside it, and the publication stays up without renegotiating again.
        QVERIFY(waitMedia([&] { return seen.remoteFrames.dominates(2); }, {&ann}));
        QCOMPARE(engine->videoPublishRtc().state(), int(cvd::calls::RtcProxy::Connected));
        // The newest state Ann heard of the client. The first wait that uses it checks for null;
        // after that a state is known to exist, so the later conditions read it directly.
        const auto clientState = [&] {
            tl::Ptr<conference::TL_callParticipantState> state;
            for (const auto& changed :
                 ann.updatesOf<updates::TL_transientUpdateCallParticipantStateChanged>()) {
                const auto* entry = changed->participant->asConferenceCallParticipant();
                if (entry->userId->asQuenmarkUserId()->id.value == CallsRig::SelfId) {
                    state = entry->state.dynamicCast<conference::TL_callParticipantState>();
                }
            }
            return state;
        };
        QVERIFY(waitMedia([&] { return clientState() && !clientState()->screenMuted; }, {&ann}));
        // The camera is switched off and on beside the shared screen.
        engine->switchCamera();
        // Switching the camera off keeps the track, which then carries black pictures, and the
        // others are told of the muted video. Both are waited for, since the pictures and the
        // update travel on different ways.
        QVERIFY(waitMedia([&] { return seen.remoteFrames.isBlack() && clientState()->videoMuted; }, {&ann}));
        engine->switchCamera();
        QVERIFY(
            waitMedia([&] { return seen.remoteFrames.dominates(2) && !clientState()->videoMuted; }, {&ann}));

        if (stops) {
            engine->disableDesktopSharing();
            QVERIFY(m_rig.call().hasFlag(cvd::calls::CallEntity::SharingOff));
            QVERIFY(waitMedia([&] { return clientState()->screenMuted; }, {&ann}));
            // Stopping the share must not touch the camera that is sent on the same connection.
            QVERIFY(seen.remoteFrames.dominates(2));
        }
        if (again) {
            engine->enableDesktopSharing({0, 0});
            QVERIFY(waitMedia([&] { return !clientState()->screenMuted; }, {&ann}));
            QCOMPARE(engine->videoPublishRtc().state(), int(cvd::calls::RtcProxy::Connected));
        }

        QVERIFY(dropCall());
    }

    // A participant shares its screen once the client subscribed to its camera: the media server
    // offers the client's subscription the new stream, and the client shows it on a screen renderer.
    void participantSharesScreenAfterJoining()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_conferencescreen runs this case under xvfb-run");
        }
        cvd::calls::CallsEngine* engine = m_rig.engine();
        RendererProbes<rtclib::VideoRendererType> seen(engine);
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        QVERIFY(ann.publish());
        QVERIFY(waitMedia([&] { return seen[rtclib::RemoteVideoRenderer].dominates(0); }, {&ann}));
        // The list is kept to show afterwards that the screen came on the existing subscription. A
        // second subscription, or a new id, would make the comparison below fail.
        const QList<qint32> subscriptions = engine->subscriptions();
        QCOMPARE(subscriptions.size(), 1);

        QVERIFY(ann.shareScreen());
        // The new stream arrives with a renewed offer of the media server, which the client
        // answers by itself. Ann is pumped meanwhile, because the candidates of her connection
        // still go through her.
        QVERIFY2(waitMedia([&] { return seen[rtclib::RemoteScreenRenderer].frames() > 0; }, {&ann}),
                 qPrintable(m_service->events().join(u'|')));
        // The same subscription carries both, and it is up.
        QCOMPARE(engine->subscriptions(), subscriptions);
        QVERIFY(waitMedia([&] { return seen[rtclib::RemoteVideoRenderer].dominates(0); }, {&ann}));
        QCOMPARE(engine->subscriptionRtc(subscriptions.first())->state(),
                 int(cvd::calls::RtcProxy::Connected));

        QVERIFY(dropCall());
    }

    // A subscription switched to a participant that shares its screen beside its camera shows
    // that participant's camera where it showed the camera before.
    void switchToParticipantSharingScreen()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_conferencescreen runs this case under xvfb-run");
        }
        cvd::calls::CallsEngine* engine = m_rig.engine();
        // Two subscriptions with cameras and a screen among them: neither the id nor the type
        // alone would tell the renderers apart, so the key is both.
        RendererProbes<std::pair<cvd::tsubscriptionid, rtclib::VideoRendererType>> seen(engine);
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        Guest bob(m_service.get(), CallsRig::PeerUser + 1);
        QVERIFY(ann.joinWithCamera(callId, "cam-blue", true));
        QVERIFY(bob.joinWithCamera(callId, "cam-green"));
        const CallParticipantId seesBob = CallParticipantId::forUser(bob.user);
        QVERIFY(waitMedia([&] { return m_rig.call().subscriptionOf(seesBob) != 0; }, {&ann, &bob}));
        const cvd::tsubscriptionid showsBob = m_rig.call().subscriptionOf(seesBob);
        // The reference is taken before the switch and used after it. It stays valid although
        // further probes are added, and it pins the check to the same subscription and the same
        // kind of renderer.
        FrameProbe& camera = seen[{showsBob, rtclib::RemoteVideoRenderer}];
        QVERIFY(waitMedia([&] { return camera.dominates(1); }, {&ann, &bob}));

        engine->switchSubscriptionTo(showsBob, CallParticipantId::forUser(ann.user));
        QVERIFY2(waitMedia([&] { return camera.dominates(0); }, {&ann, &bob}),
                 qPrintable(QStringLiteral("%1 frames, BGR %2 %3 %4; %5")
                                .arg(camera.frames())
                                .arg(camera.mean(0))
                                .arg(camera.mean(1))
                                .arg(camera.mean(2))
                                .arg(m_service->events().join(u'|'))));

        QVERIFY(dropCall());
    }

    // The media server tells who talks from the levels in the participants' audio: a participant
    // sending a tone becomes a speaker for everybody until muted; a silent one never does.
    void speakersFollowTheirSound()
    {
        rtclib::IDeviceManager* devices = rtclib::GetDeviceManager();
        cvd::calls::CallsEngine* engine = m_rig.engine();
        // A connection takes the microphone that is selected when it starts, so the selection is
        // changed before each participant comes: the client and Bob are silent, and Ann sends the
        // tone.
        QVERIFY(devices->selectAudioInputDevice("mic-silent"));
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        Guest bob(m_service.get(), CallsRig::PeerUser + 1);
        QVERIFY(devices->selectAudioInputDevice("mic-low"));
        QVERIFY(ann.join(callId));
        QVERIFY(devices->selectAudioInputDevice("mic-silent"));
        QVERIFY(bob.join(callId));

        const cvd::base::ConferenceCall* call = engine->conferenceCall();
        QVERIFY(call != nullptr);
        const auto clientSees = [&](qint32 user) {
            const auto participant = call->participant(CallParticipantId::forUser(user));
            return participant && participant->isSpeaking();
        };
        // Bob hears of speakers through the updates of the service, the client through its model
        // of the conference. Both must agree, as the media server tells everybody.
        const auto bobHears = [&](qint32 user) {
            const auto state = bob.stateOf(user);
            return state && bool(state->isSpeaking);
        };
        QVERIFY2(waitMedia([&] { return clientSees(ann.user) && bobHears(ann.user); }, {&ann, &bob}),
                 qPrintable(m_service->events().join(u'|')));

        ann.audio->connection->muteAudio(true);
        QVERIFY2(waitMedia([&] { return !clientSees(ann.user) && !bobHears(ann.user); }, {&ann, &bob}),
                 qPrintable(m_service->events().join(u'|')));
        // The filter finds the text inside a line, so it picks up the "stopped speaking" events as
        // well. Two lines for the whole case mean that Ann started once and stopped once, and that
        // neither silent participant was reported.
        const QStringList speakers = m_service->events().filter(QStringLiteral("speaking %1 ").arg(callId));
        QCOMPARE(speakers, (QStringList{QStringLiteral("speaking %1 %2").arg(callId).arg(ann.user),
                                        QStringLiteral("stopped speaking %1 %2").arg(callId).arg(ann.user)}));
        QVERIFY(!clientSees(bob.user) && !clientSees(CallsRig::SelfId));

        // The selection outlives the case, so the microphone with the tone is put back for the
        // cases that measure sound.
        QVERIFY(devices->selectAudioInputDevice("mic-low"));
        ann.leave();
        bob.leave();
        QVERIFY(dropCall());
    }

    // The moderator who leaves hands the conference over: the server makes it open, the
    // moderator's drop follows and the others go on without it.
    void moderatorHandsOver()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = startConference(cvd::base::ConferenceCallType::Moderated);
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        QCOMPARE(m_service->participants(callId), (QList<qint32>{CallsRig::SelfId, CallsRig::PeerUser}));

        engine->dropCall(cvd::CallDropType::Leave);
        // Leaving takes two steps for a moderator: the call first waits in this state while the
        // conference is made open, and the drop follows. The wait below watches the service for
        // the second step.
        QCOMPARE(m_rig.call().state(), CallStates::HANDING_OVER);
        QVERIFY2(QTest::qWaitFor([&] { return m_service->participants(callId) == QList<qint32>{ann.user}; },
                                 MediaTimeoutMs),
                 qPrintable(m_service->events().join(u'|')));
        // The same conference must go on. An ended one, or a new one with another id, would not
        // match.
        QCOMPARE(m_service->conferenceOf(CallsRig::ChatId), callId);
        const auto changed = ann.updatesOf<updates::TL_transientUpdateConferenceCallChanged>();
        QVERIFY(!changed.isEmpty());
        // Ann hears of the handover as a change of the conference's type, and the newest one must
        // say that it is open.
        QVERIFY(changed.last()->type->asConferenceCallTypeDemocracy() != nullptr);
        QVERIFY(
            QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::INACTIVE; }, MediaTimeoutMs));

        ann.leave();
        QCOMPARE(m_service->conferenceOf(CallsRig::ChatId), qint64(0));
    }

    // The creator takes a participant out: the participant hears it was kicked and the others no
    // longer list it; nobody else may take anyone out.
    void creatorRemovesAParticipant()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        const cvd::base::ConferenceCall* call = engine->conferenceCall();
        const CallParticipantId annId = CallParticipantId::forUser(ann.user);
        // The removal below takes the participant from the client's model, so the client has to
        // have heard of Ann first.
        QVERIFY(QTest::qWaitFor([&] { return !call->participant(annId).isNull(); }, MediaTimeoutMs));

        conference::TLPDeleteParticipant byAnn;
        byAnn.peer = chatPeer();
        byAnn.callId = callId;
        auto self = tl::Ptr<conference::TL_inputConferenceParticipant>::create();
        self->userId = CallsRig::SelfId;
        byAnn.participant = self;
        // Ann did not create the conference, so her attempt to remove the client is answered with
        // an error and changes nothing.
        QCOMPARE(m_service->removeParticipant(ann.user, byAnn).kind, cvd::devserver::DevServer::Reply::Error);

        m_rig.registry()->context()->apiWrapper()->deleteParticipant(*call, call->participant(annId));
        // The reason matters: Ann must be told that she was taken out, not just that the call is
        // over for her.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto drops = ann.updatesOf<updates::TL_transientUpdateConferenceCallDrop>();
                return !drops.isEmpty() &&
                       drops.last()->reason->asConferenceCallDropReasonKicked() != nullptr;
            },
            MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto seen = call->participant(annId);
                // Both outcomes count as gone: the client may have dropped the entry or may still
                // keep it as not connected.
                return seen.isNull() || !seen->isConnected();
            },
            MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);

        QVERIFY(dropCall());
    }

    // A participant invites guests by phone and e-mail; somebody outside the call, or an
    // invitation naming nobody, is refused.
    void participantInvitesGuests()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        cvd::base::ConferenceCall* call = engine->conferenceCall();
        QVERIFY(call != nullptr);
        m_rig.registry()->context()->apiWrapper()->sendConferenceCallInvitation(
            call, {QStringLiteral("+15550100")}, {QStringLiteral("guest@example.org")});
        // The service notes an invitation as the call, the inviting user, the phones and the
        // e-mail addresses.
        const QString expected =
            QStringLiteral("%1 %2 +15550100 guest@example.org").arg(callId).arg(CallsRig::SelfId);
        QVERIFY(QTest::qWaitFor([&] { return m_service->guestInvitations().contains(expected); },
                                MediaTimeoutMs));

        tl::conversation::TLPSendConferenceCallInvitation outside;
        outside.peer = chatPeer();
        outside.phones.append(QStringLiteral("+15550101"));
        // The first guest's account is used without joining, so it is outside the call. The second
        // refusal comes from inside the call but names neither a phone nor an address. One
        // invitation stays on file, so a refused one leaves no trace.
        QCOMPARE(m_service->inviteGuests(CallsRig::PeerUser, outside).kind,
                 cvd::devserver::DevServer::Reply::Error);
        tl::conversation::TLPSendConferenceCallInvitation nobody;
        nobody.peer = chatPeer();
        QCOMPARE(m_service->inviteGuests(CallsRig::SelfId, nobody).kind,
                 cvd::devserver::DevServer::Reply::Error);
        QCOMPARE(m_service->guestInvitations().size(), 1);

        QVERIFY(dropCall());
    }

    // A participant's picture of another one is filed with the call; one naming somebody outside
    // the call, or coming from outside it, or without a picture, is refused.
    void snapshotFiledWithTheCall()
    {
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        // Builds a request that is complete except for what a row of checks leaves out: the
        // pictured user and whether a file is attached. The sender is no part of it; the service
        // gets it as its own argument.
        const auto snapshot = [&](qint32 pictured, bool withFile) {
            tl::audit::TLPSaveCallSnapshot request;
            request.peer = chatPeer();
            request.callRef = callId;
            auto participant = tl::Ptr<conference::TL_inputConferenceParticipant>::create();
            participant->userId = pictured;
            request.participant = participant;
            request.description = QStringLiteral("rash");
            if (withFile) {
                request.file = tl::Ptr<tl::TL_inputFile>::create();
            }
            return request;
        };
        const auto kind = [](const cvd::devserver::DevServer::Reply& reply) { return reply.kind; };
        QCOMPARE(kind(m_service->saveSnapshot(CallsRig::SelfId, snapshot(ann.user, true))),
                 cvd::devserver::DevServer::Reply::Result);
        QCOMPARE(
            m_service->snapshots(),
            QStringList{QStringLiteral("%1 %2 %3 rash").arg(callId).arg(CallsRig::SelfId).arg(ann.user)});
        // One thing is wrong at a time: no file, a pictured user outside the call, and a sender
        // outside it. The id 100 above the client's belongs to nobody in the conference. The count
        // at the end shows that none of them was filed.
        QCOMPARE(kind(m_service->saveSnapshot(CallsRig::SelfId, snapshot(ann.user, false))),
                 cvd::devserver::DevServer::Reply::Error);
        QCOMPARE(kind(m_service->saveSnapshot(CallsRig::SelfId, snapshot(CallsRig::SelfId + 100, true))),
                 cvd::devserver::DevServer::Reply::Error);
        QCOMPARE(kind(m_service->saveSnapshot(CallsRig::SelfId + 100, snapshot(ann.user, true))),
                 cvd::devserver::DevServer::Reply::Error);
        QCOMPARE(m_service->snapshots().size(), 1);

        ann.leave();
        QVERIFY(dropCall());
    }

    // An open conference the service makes moderated: the client, its creator, moderates it; a
    // muted participant asks for the word, and unmuting all gives it and answers the request.
    void moderatedAfterTheStart()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = startConference();
        QVERIFY(callId != 0);
        Guest ann(m_service.get(), CallsRig::PeerUser);
        QVERIFY(ann.join(callId));
        // An id that names no running conference is refused, and the call in progress must not
        // change through it; the count of changes Ann heard, one, covers that.
        QVERIFY(!m_service->moderate(callId + 1, true));
        QVERIFY(m_service->moderate(callId, true));
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().isModerated(); }, MediaTimeoutMs));
        // The client keeps the right to speak when the type changes, because as the creator it
        // becomes the moderator.
        QVERIFY(m_rig.call().canSpeak());
        const auto changed = ann.updatesOf<updates::TL_transientUpdateConferenceCallChanged>();
        QCOMPARE(changed.size(), 1);
        QVERIFY(changed.first()->type->asConferenceCallTypeModerated() != nullptr);

        const auto annState = [&] { return ann.ownState(); };
        engine->setAllParticipantsMuted(true);
        // The state is null until the first change arrives, so it is checked first. Ann has to be
        // muted before she can ask for the word in a way that matters.
        QVERIFY(waitMedia(
            [&] { return annState() && annState()->audioMuted && !annState()->isAllowedToSpeak; }, {&ann}));
        conference::TLPRequestToSpeak ask;
        ask.peer = chatPeer();
        ask.callId = callId;
        QCOMPARE(m_service->requestToSpeak(ann.user, ask).kind, cvd::devserver::DevServer::Reply::Result);
        const cvd::base::ConferenceCall* call = engine->conferenceCall();
        const auto annSeen = [&] { return call->participant(CallParticipantId::forUser(ann.user)); };
        QVERIFY(
            QTest::qWaitFor([&] { return annSeen() && annSeen()->isRequestedToSpeak(); }, MediaTimeoutMs));

        engine->setAllParticipantsMuted(false);
        QVERIFY(waitMedia(
            [&] {
                // Unmuting everybody does three things for Ann: she may speak, her sound is on,
                // and her open request is settled. The client's own view is checked for the same
                // afterwards, since it is updated separately.
                return annState()->isAllowedToSpeak && !annState()->audioMuted &&
                       !annState()->isRequestedToSpeak;
            },
            {&ann}));
        QVERIFY(
            QTest::qWaitFor([&] { return annSeen()->isAllowedToSpeak() && !annSeen()->isRequestedToSpeak(); },
                            MediaTimeoutMs));

        ann.leave();
        QVERIFY(dropCall());
    }

    // In a conference somebody else moderates, the moderator's "unmute all" after "mute all" gives
    // the client the word but leaves its microphone as the user left it: muted by the user, no
    // sound goes out and the others see it muted; the user's own unmute lets the sound out.
    void unmuteAllLeavesTheUserMuted()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        Guest ann(m_service.get(), CallsRig::PeerUser);
        conference::TLPCreateConferenceCall create;
        create.peer = chatPeer();
        auto moderated = tl::Ptr<conference::TL_inputConferenceCallParametersModerated>::create();
        moderated->videoAllowed = true;
        moderated->defaultAllowedToSpeak = true;
        create.parameters = moderated;
        const auto made = m_service->create(ann.user, create);
        QCOMPARE(made.kind, cvd::devserver::DevServer::Reply::Result);
        const qint64 callId = made.object.dynamicCast<conference::TL_conferenceCallCreateResponse>()->callId;
        QVERIFY(ann.join(callId));
        cvd::base::ConferenceCall* call = m_rig.registry()->addConferenceCall(
            Chat, callId, CallParticipantId::forUser(ann.user), cvd::base::ConferenceCallType(1, true, true));
        engine->joinConferenceCall({call, {}}, true);
        QVERIFY(waitMedia([&] { return m_rig.call().state() == CallStates::ACTIVE; }, {&ann}));
        // Ann hears the client's tone first. Silence later on is then the work of the mute and not
        // of a connection without sound.
        QVERIFY(waitMedia([&] { return ann.audio->remoteAudioRms > 0.02; }, {&ann}));

        const auto clientSeen = [&] { return ann.stateOf(CallsRig::SelfId); };
        engine->switchMicrophone();
        QVERIFY(waitMedia([&] { return clientSeen() && clientSeen()->audioMuted; }, {&ann}));
        // Below 0.01 counts as silence and above 0.02 as sound. The gap between them keeps a level
        // that is just falling or rising from being taken for either.
        QVERIFY(waitMedia([&] { return ann.audio->remoteAudioRms < 0.01; }, {&ann}));

        conference::TLPSetParticipantsMuted muteAll;
        muteAll.peer = chatPeer();
        muteAll.callId = callId;
        muteAll.muted = true;
        QCOMPARE(m_service->setParticipantsMuted(ann.user, muteAll).kind,
                 cvd::devserver::DevServer::Reply::Result);
        // The loss of the word has to reach the client before it is given back. Otherwise the next
        // wait could end at once on the flag from before the mute.
        QVERIFY(
            waitMedia([&] { return !m_rig.call().hasFlag(cvd::calls::CallEntity::AllowedToSpeak); }, {&ann}));
        muteAll.muted = false;
        QCOMPARE(m_service->setParticipantsMuted(ann.user, muteAll).kind,
                 cvd::devserver::DevServer::Reply::Result);
        QVERIFY(
            waitMedia([&] { return m_rig.call().hasFlag(cvd::calls::CallEntity::AllowedToSpeak); }, {&ann}));
        // Being allowed to speak and having the microphone on are separate flags. The moderator
        // changes the first, and the second belongs to the user.
        QVERIFY(m_rig.call().hasFlag(cvd::calls::CallEntity::MicrophoneMuted));
        // The server took the word for an unmuted microphone; the client corrects it.
        QVERIFY(
            waitMedia([&] { return clientSeen()->isAllowedToSpeak && clientSeen()->audioMuted; }, {&ann}));
        // No sound may have come through while the word was given back, so the level is read
        // directly instead of waiting for it to fall.
        QVERIFY2(ann.audio->remoteAudioRms < 0.01, qPrintable(QString::number(ann.audio->remoteAudioRms)));

        engine->switchMicrophone();
        QVERIFY(
            waitMedia([&] { return !clientSeen()->audioMuted && ann.audio->remoteAudioRms > 0.02; }, {&ann}));

        QVERIFY(dropCall());
        ann.leave();
        // This case entered the conference into the registry by hand, so it takes it out again and
        // the chat is left without one.
        m_rig.registry()->removeConferenceCall(Chat);
    }
};

// Gives the test an application object without a GUI. The event loop it brings is needed for the
// queued calls and waits, and pictures are measured in memory instead of in windows.
QTEST_GUILESS_MAIN(TestConferenceEndToEnd)
#include "tst_conferenceendtoend.moc"
