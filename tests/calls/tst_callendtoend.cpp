#include "callsrig.h"
#include "queuedrecords.h"
#include "tests/mmedia/containerprobe.h"

#include "base/calls/callscontroller.h"
#include "base/calls/callscreenhooks.h"
#include "base/calls/videocapture.h"
#include "base/objects/cvpeerdata.h"
#include "calls/callsmodule.h"
#include "calls/rtclib/rtclib.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"
#include "devserver/calls/recentcallstore.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "rtcpeer.h"
#include "sdpsections.h"
#include "skippedcandidates.h"
#include "tests/calls/testdevices.h"
#include "tests/support/logcapture.h"
#include "tests/support/timescale.h"
#include "tl/generated/calls.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <thread>

using cvd::CallStates;
using cvd::base::PeerId;
namespace rtclib = cvd::rtclib;
namespace payload = cvd::calls::payload;

namespace {

// Media waits are long because the machine is shared.
constexpr int MediaTimeoutMs = 30000;

// A whiteboard's stand-in: a white window of its own.
class WhiteSheet : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::white);
    }
};

// The user Ann's side of the call: a connection of the calls library in the test, whose signaling
// the test carries through the back end's relay.
class RemotePeer : public SignaledConnection
{
    Q_OBJECT

public:
    rtclib::IRtcConnection* connection = nullptr;
    QString offer;
    QString answer;

    void onOfferReady(const std::string& sdp) override
    {
        later([this, sdp] { offer = QString::fromStdString(sdp); });
    }
    void onAnswerReady(const std::string& sdp) override
    {
        later([this, sdp] { answer = QString::fromStdString(sdp); });
    }
    // Closes and releases the connection, if there is one.
    void release()
    {
        if (connection != nullptr) {
            connection->close();
            rtclib::GetRtcManager()->releaseConnection(connection);
            connection = nullptr;
        }
    }
};

} // namespace

// A call of the engine through the loopback back end with real media on the test sources: the
// client calls Ann, Ann answers, both connect, pictures and sound flow both ways, mute and camera
// off reach Ann, the client drops, the call returns to INACTIVE and is in the recent calls.
class TestCallEndToEnd : public QObject
{
    Q_OBJECT

private:
    CallsRig m_rig;
    QTemporaryDir m_folder;
    std::unique_ptr<cvd::devserver::RecentCallStore> m_recent;
    int m_fedCandidates = 0;
    int m_relayedCandidates = 0;

    // Records until the call has shown some 2.4 s of pictures and each recorder given has queued
    // enough of its records (sound blocks of both sides, or pictures): the instrumented build hands
    // the recorders a fraction of what it shows.
    bool recordWhileShown(FrameProbe& local, const QList<int>& recorders)
    {
        static constexpr int Enough[] = {200, 30, 30};
        const QueuedRecords queued;
        const int shown = local.frames();
        return QTest::qWaitFor(
            [&] {
                return local.frames() > shown + 60 &&
                       std::all_of(recorders.begin(), recorders.end(),
                                   [&](int index) { return queued.count(index) >= Enough[index]; });
            },
            MediaTimeoutMs * cvd::testing::timeScale());
    }

    // Drops the call; true once it is back to INACTIVE.
    bool endsCall()
    {
        m_rig.engine()->dropCall();
        return QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::INACTIVE; }, MediaTimeoutMs);
    }

    // Carries what each side has produced since the last turn to the other one.
    void carry(RemotePeer& ann, qint64 callId)
    {
        const QStringList sent = m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("candidate"));
        for (; m_fedCandidates < sent.size(); ++m_fedCandidates) {
            payload::Candidate candidate;
            if (payload::parseCandidate(sent[m_fedCandidates], &candidate)) {
                ann.connection->addIceCandidate(candidate.attribute.toStdString(), candidate.mediaIndex);
            }
        }
        for (; m_relayedCandidates < ann.candidates.size(); ++m_relayedCandidates) {
            const payload::Candidate& candidate = ann.candidates[m_relayedCandidates];
            m_rig.relay->candidate(callId, CallsRig::PeerUser,
                                   payload::candidate(candidate.attribute, candidate.mediaIndex));
        }
    }

    // Ann's candidates the relay has carried to the client since the count was last reset, as the
    // client receives them.
    QList<QString> relayedCandidates(const RemotePeer& ann) const
    {
        QList<QString> relayed;
        for (int i = 0; i < m_relayedCandidates; ++i) {
            relayed.append(payload::candidate(ann.candidates[i].attribute, ann.candidates[i].mediaIndex));
        }
        return relayed;
    }

    // The client calls Ann with the red camera: the call's id once the back end has given one, else 0.
    qint64 videoCallToAnn()
    {
        const cvd::base::CVPeerData* ann = m_rig.registry()->peer(PeerId(PeerId::User, CallsRig::PeerUser));
        if (ann == nullptr) {
            return 0;
        }
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        m_rig.engine()->startCallP2P(ann, cvd::CallTypes::Video);
        if (!QTest::qWaitFor([&] { return m_rig.call().callId() != 0; }, MediaTimeoutMs)) {
            return 0;
        }
        return m_rig.call().callId();
    }

    // The client's latest offer to Ann.
    QString lastOffer() const
    {
        return m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("offer")).last();
    }

    // Ann's side answers the client's offer with the blue camera; true once both are connected.
    bool answerAsAnn(RemotePeer& remote, qint64 callId, const QString& offer)
    {
        remote.connection = rtclib::GetRtcManager()->createConnection(&remote, rtclib::ConnectionOptions());
        if (remote.connection == nullptr) {
            return false;
        }
        m_relayedCandidates = 0;
        // Ann speaks another tone than the client, as two voices differ: an echo canceller takes a tone
        // of the far end's own frequency for its echo and keeps it down to near silence.
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        if (!rtclib::GetDeviceManager()->selectAudioInputDevice("mic-high")) {
            return false;
        }
        remote.connection->setup(rtclib::media::Audio | rtclib::media::Camera | rtclib::media::SendVideo);
        if (!rtclib::GetDeviceManager()->selectAudioInputDevice("mic-low")) {
            return false;
        }
        remote.connection->setRemoteDescription(payload::sdpOf(offer).toStdString(), true);
        remote.connection->createAnswer();
        if (!QTest::qWaitFor([&] { return !remote.answer.isEmpty(); }, MediaTimeoutMs)) {
            return false;
        }
        m_rig.relay->answer(callId, payload::description(remote.answer, false), false);
        return QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                return m_rig.call().state() == CallStates::ACTIVE && remote.connected;
            },
            MediaTimeoutMs);
    }

    // The client's offer since the mark renegotiates the call: Ann answers it.
    bool answerRenegotiation(RemotePeer& remote, qint64 callId, qsizetype offersBefore)
    {
        const auto offers = [&] { return m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("offer")); };
        if (!QTest::qWaitFor([&] { return offers().size() > offersBefore; }, MediaTimeoutMs)) {
            return false;
        }
        remote.answer.clear();
        remote.connection->setRemoteDescription(payload::sdpOf(offers().last()).toStdString(), true);
        remote.connection->createAnswer();
        if (!QTest::qWaitFor([&] { return !remote.answer.isEmpty(); }, MediaTimeoutMs)) {
            return false;
        }
        m_rig.relay->answer(callId, payload::description(remote.answer, false), false);
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder, "camera cam-red red Red camera\n"
                                          "camera cam-blue blue Blue camera\n"
                                          "microphone mic-low 440 Low tone\n"
                                          "microphone mic-high 660 High tone\n"
                                          "speaker speaker Speaker\n")
                     .isEmpty());
        QVERIFY(cvd::calls::initCallsModule(QStringList()));
        cvd::base::setVideoCaptureProbe([] { return cvd::calls::hasVideoCaptureDevice(); });
        QVERIFY(m_rig.start());
        m_recent = std::make_unique<cvd::devserver::RecentCallStore>(&m_rig.fixtures());
        m_recent->setAsker([this](const cvd::devserver::DevServer::Call& call) {
            return m_rig.relay->userOf(call.sessionId);
        });
        m_rig.relay->recordCallsIn(m_recent.get());
    }

    // Each case starts without a call.
    void cleanup()
    {
        m_rig.engine()->deactivate();
        QVERIFY(m_rig.settle());
    }

    void cleanupTestCase()
    {
        m_rig.stop();
        m_recent.reset();
        rtclib::Cleanup();
    }

    void incomingCallRingsUntilAccepted_data()
    {
        QTest::addColumn<bool>("callerRelayOnly");
        QTest::addColumn<bool>("ownRelayOnly");
        QTest::newRow("direct media") << false << false;
        QTest::newRow("the caller's server relays") << true << false;
        QTest::newRow("the user's server relays, the caller says not") << false << true;
    }

    // An incoming call only rings: no device opens and no address is gathered before the user
    // accepts. Accepted, the call takes the relay servers of the user's own server, never those
    // the caller put in its offer, relayed when either side's server asks for it.
    void incomingCallRingsUntilAccepted()
    {
        QFETCH(bool, callerRelayOnly);
        QFETCH(bool, ownRelayOnly);
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const auto turn = [](const QString& url) {
            auto server = tl::Ptr<tl::calls::TL_turnConfig>::create();
            server->url = url;
            server->username = QStringLiteral("user");
            server->credential = QStringLiteral("secret");
            return server;
        };
        m_rig.relay->setTurnServersFor(CallsRig::SelfId, {turn(QStringLiteral("turn:127.0.0.1:3478"))},
                                       ownRelayOnly);
        auto chosen = tl::Ptr<tl::calls::TL_turnConfigs>::create();
        chosen->relayOnly = callerRelayOnly;
        chosen->turns.append(turn(QStringLiteral("turn:caller-chosen.example.org:3478")));

        RemotePeer remote;
        remote.connection = rtclib::GetRtcManager()->createConnection(&remote, rtclib::ConnectionOptions());
        QVERIFY(remote.connection != nullptr);
        const auto release = qScopeGuard([&] {
            remote.release();
            m_rig.relay->setTurnServersFor(CallsRig::SelfId, {}, false);
        });
        remote.connection->setup(rtclib::media::Audio | rtclib::media::Camera | rtclib::media::SendVideo);
        remote.connection->createOffer({});
        QVERIFY(QTest::qWaitFor([&] { return !remote.offer.isEmpty(); }, MediaTimeoutMs));
        const int mark = m_rig.mark();
        const auto sent = [&](const char* what) {
            return m_rig.relay->sentBy(CallsRig::SelfId, QLatin1String(what));
        };
        const qsizetype answers = sent("answer").size();
        const qsizetype candidates = sent("candidate").size();
        const qint64 callId = m_rig.relay->offer(CallsRig::PeerUser, CallsRig::SelfId,
                                                 payload::description(remote.offer, true), false, chosen);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.call().callId() == callId && m_rig.call().state() == CallStates::CONNECTING; },
            MediaTimeoutMs));
        QVERIFY(m_rig.call().isIncoming());
        QVERIFY(!engine->oneToOneRtc().hasConnection());
        QVERIFY(m_rig.call().turnServers().isEmpty());
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.received(tl::calls::TLPGetTurnConfig::TypeId, mark), 0);
        QVERIFY(m_rig.call().localCandidates(cvd::CallRtc::OneToOne).isEmpty());

        engine->acceptCall();
        QVERIFY(QTest::qWaitFor([&] { return sent("answer").size() > answers; }, MediaTimeoutMs));
        QCOMPARE(m_rig.received(tl::calls::TLPGetTurnConfig::TypeId, mark), 1);
        QVERIFY(engine->oneToOneRtc().hasConnection());
        const QList<cvd::calls::TurnConfig> servers = m_rig.call().turnServers();
        QCOMPARE(servers.size(), 1);
        QCOMPARE(servers.first().url, QStringLiteral("turn:127.0.0.1:3478"));
        const bool relayed = callerRelayOnly || ownRelayOnly;
        QCOMPARE(m_rig.call().hasOption(cvd::calls::CallEntity::RelayOnly), relayed);
        if (!relayed) {
            // Direct media: the user's addresses go out once accepted.
            QVERIFY(QTest::qWaitFor([&] { return sent("candidate").size() > candidates; }, MediaTimeoutMs));
        }
        QVERIFY(m_rig.settle());
        for (const QString& candidate : sent("candidate").mid(candidates)) {
            QVERIFY2(!relayed || candidate.contains(QLatin1String("typ relay")), qPrintable(candidate));
        }

        QVERIFY(endsCall());
    }

    void callWithMedia()
    {
        rtclib::IDeviceManager* devices = rtclib::GetDeviceManager();
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const cvd::base::CVPeerData* ann = m_rig.registry()->peer(PeerId(PeerId::User, CallsRig::PeerUser));
        QVERIFY(ann != nullptr);

        devices->selectVideoCaptureDevice("cam-red");
        engine->startCallP2P(ann, cvd::CallTypes::Video);
        QCOMPARE(m_rig.call().state(), CallStates::CONNECTING);
        // Nothing is recorded before the call is active.
        const QString calls = m_folder.filePath(QStringLiteral("Calls/Call records"));
        QVERIFY(!engine->setRecordingEnabled(true, calls));
        QVERIFY(!cvd::calls::CallsRecorder::instance(0)->isInitialized());
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().callId() != 0; }, MediaTimeoutMs));
        const qint64 callId = m_rig.call().callId();
        const QString offer = m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("offer")).last();
        QVERIFY(!payload::sdpOf(offer).isEmpty());

        RemotePeer remote;
        // A failed check ends Ann's connection too: its events must not reach a gone peer.
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, offer));
        remote.connection->setRecordMode(rtclib::record::AudioOnly, false);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.relay->events().contains(QStringLiteral("connected %1 1 1").arg(callId)); },
            MediaTimeoutMs));
        // The connection reports its statistics, which the call keeps for its report.
        QVERIFY(QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                return m_rig.call()
                    .report(cvd::CallRtc::OneToOne, false)
                    .contains(QLatin1String("inbound-rtp"));
            },
            MediaTimeoutMs));

        // Each side sees the other's picture; Ann hears the client's tone.
        FrameProbe local;
        // The renderers draw into these probes: a failed check leaves the call before they go.
        const auto leave = qScopeGuard([this] { m_rig.engine()->deactivate(); });
        QVERIFY(QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                return engine->renderer(rtclib::RemoteVideoRenderer) != nullptr;
            },
            MediaTimeoutMs));
        engine->renderer(rtclib::RemoteVideoRenderer)->setSink(&local);
        QVERIFY(QTest::qWaitFor([&] { return local.dominates(0); }, MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.dominates(2); }, MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteAudioRms > 0.05; }, MediaTimeoutMs));

        // While recorded, the call's sound goes to the audio recording and the client's own picture
        // to the video recording; switching recording off finishes both files.
        const QString records = m_folder.filePath(QStringLiteral("Call records"));
        cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
        QVERIFY(rtc.setRecordMode(1, false, records));
        QVERIFY(cvd::calls::CallsRecorder::instance(0)->isInitialized());
        QCOMPARE(cvd::calls::CallsRecorder::instance(1)->owner(), &rtc);
        QVERIFY(recordWhileShown(local, {0, 1}));
        QVERIFY(rtc.setRecordMode(-1, false, QString()));
        QVERIFY(!cvd::calls::CallsRecorder::instance(0)->isInitialized());
        const QStringList files = QDir(records).entryList({QStringLiteral("*.mkv")}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        const QList<StreamProbe> audio = probeMediaFile(
            records + QLatin1Char('/') + files.filter(QStringLiteral("(Audio only)")).value(0));
        QCOMPARE(audio.size(), 1);
        QCOMPARE(audio[0].codec, QStringLiteral("opus"));
        QVERIFY2(audio[0].spanMs > 500, qPrintable(QString::number(audio[0].spanMs)));
        const QList<StreamProbe> video = probeMediaFile(
            records + QLatin1Char('/') + files.filter(QStringLiteral("(Video local)")).value(0));
        QCOMPARE(video.size(), 2);
        QCOMPARE(video[1].codec, QStringLiteral("vp8"));
        QVERIFY2(video[1].packets > 5, qPrintable(QString::number(video[1].packets)));
        // Each picture at the time it was shown, not all at one.
        QVERIFY2(video[1].spanMs > 500, qPrintable(QString::number(video[1].spanMs)));
        QVERIFY2(pictureDominatedBy(video[1], 2), qPrintable(pictureText(video[1])));

        // The user's recording of the call records the sound, then the client's and Ann's
        // pictures each with the sound, into the folder the user chose. The engine tells each
        // start and stop of the call's recording.
        QSignalSpy recording(engine, &cvd::calls::CallsEngine::recordingChanged);
        const auto told = [&recording] {
            QList<bool> states;
            for (const QList<QVariant>& arguments : recording) {
                states.append(arguments.at(0).toBool());
            }
            return states;
        };
        QVERIFY(engine->setRecordingEnabled(true, calls));
        QCOMPARE(told(), QList<bool>{true});
        QVERIFY(engine->isRecording());
        QCOMPARE(rtc.recordMode(), 3);
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(cvd::calls::CallsRecorder::instance(index)->owner(), &rtc);
        }
        QVERIFY(recordWhileShown(local, {0, 1, 2}));
        QVERIFY(engine->setRecordingEnabled(false));
        QCOMPARE(told(), (QList<bool>{true, false}));
        QVERIFY(!engine->isRecording());
        QCOMPARE(rtc.recordMode(), -1);
        QVERIFY(!cvd::calls::CallsRecorder::instance(2)->isInitialized());
        const QStringList recorded =
            QDir(calls).entryList({QStringLiteral("*.mkv")}, QDir::Files, QDir::Name);
        QCOMPARE(recorded.size(), 3);
        const QList<StreamProbe> sound = probeMediaFile(
            calls + QLatin1Char('/') + recorded.filter(QStringLiteral("(Audio only)")).value(0));
        QCOMPARE(sound.size(), 1);
        QVERIFY2(sound[0].spanMs > 500, qPrintable(QString::number(sound[0].spanMs)));
        const QList<StreamProbe> camera = probeMediaFile(
            calls + QLatin1Char('/') + recorded.filter(QStringLiteral("(Video local)")).value(0));
        QCOMPARE(camera.size(), 2);
        QCOMPARE(camera[0].codec, QStringLiteral("opus"));
        QVERIFY2(camera[0].spanMs > 500, qPrintable(QString::number(camera[0].spanMs)));
        QCOMPARE(camera[1].codec, QStringLiteral("vp8"));
        QVERIFY2(camera[1].packets > 5, qPrintable(QString::number(camera[1].packets)));
        QVERIFY2(camera[1].spanMs > 500, qPrintable(QString::number(camera[1].spanMs)));
        QVERIFY2(pictureDominatedBy(camera[1], 2), qPrintable(pictureText(camera[1])));
        const QList<StreamProbe> peer = probeMediaFile(
            calls + QLatin1Char('/') + recorded.filter(QStringLiteral("(Video remote)")).value(0));
        QCOMPARE(peer.size(), 2);
        QCOMPARE(peer[1].codec, QStringLiteral("vp8"));
        QVERIFY2(peer[1].packets > 5, qPrintable(QString::number(peer[1].packets)));
        QVERIFY2(peer[1].spanMs > 500, qPrintable(QString::number(peer[1].spanMs)));
        QVERIFY2(pictureDominatedBy(peer[1], 0), qPrintable(pictureText(peer[1])));

        // Mute and camera off reach Ann, and the server hears of the camera.
        engine->switchMicrophone();
        engine->switchCamera();
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteAudioRms < 0.01; }, MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.isBlack(); }, MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.relay->events().contains(QStringLiteral("video off %1 1->42").arg(callId)); },
            MediaTimeoutMs));

        // The client drops while recording; the call ends on both sides, its recording with it,
        // and is listed.
        QVERIFY(engine->setRecordingEnabled(true, calls));
        recording.clear();
        engine->renderer(rtclib::RemoteVideoRenderer)->setSink(nullptr);
        engine->dropCall();
        QCOMPARE(m_rig.call().state(), CallStates::DISCONNECTING);
        QVERIFY(
            QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::INACTIVE; }, MediaTimeoutMs));
        QCOMPARE(told(), QList<bool>{false});
        QVERIFY(!engine->isRecording());
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.relay->events().contains(QStringLiteral("drop %1 1->42").arg(callId)); },
            MediaTimeoutMs));
        remote.release();
        m_rig.registry()->context()->callsController()->loadRecentCalls();
        QVERIFY(QTest::qWaitFor([&] { return m_rig.registry()->recentCall(quint64(callId)) != nullptr; },
                                MediaTimeoutMs));
    }

    void connectionLostAndRestored_data()
    {
        QTest::addColumn<bool>("peerOffersMeanwhile");
        QTest::newRow("alone") << false;
        QTest::newRow("peer offers meanwhile") << true;
    }

    // Ann's side loses its path (its connection goes, as with a network change): the client, hearing
    // nothing, reconnects, restarts ICE within the same call through the relay, and the call comes
    // back with pictures both ways; no new call is made. An offer of Ann's that comes while the
    // client, the caller, still makes its own is kept out: the client answers nothing.
    void connectionLostAndRestored()
    {
        QFETCH(bool, peerOffersMeanwhile);
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const cvd::base::CVPeerData* ann = m_rig.registry()->peer(PeerId(PeerId::User, CallsRig::PeerUser));
        QVERIFY(ann != nullptr);
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        engine->startCallP2P(ann, cvd::CallTypes::Video);
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().callId() != 0; }, MediaTimeoutMs));
        const qint64 callId = m_rig.call().callId();
        const auto offers = [&] { return m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("offer")); };
        auto lost = std::make_unique<RemotePeer>();
        QVERIFY(answerAsAnn(*lost, callId, offers().last()));
        QVERIFY(QTest::qWaitFor([&] { return lost->remoteFrames.dominates(2); }, MediaTimeoutMs));
        // The client's camera is built anew with its new transport.
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        const qsizetype offersBefore = offers().size();
        const int eventsBefore = int(m_rig.relay->events().size());
        const qsizetype answersBefore =
            m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("answer")).size();
        RemotePeer rival;
        const auto releaseRival = qScopeGuard([&] { rival.release(); });
        if (peerOffersMeanwhile) {
            rival.connection = rtclib::GetRtcManager()->createConnection(&rival, rtclib::ConnectionOptions());
            QVERIFY(rival.connection != nullptr);
            rival.connection->setup(rtclib::media::Audio | rtclib::media::Camera | rtclib::media::SendVideo);
            rival.connection->createOffer(rtclib::OfferOptions());
            QVERIFY(QTest::qWaitFor([&] { return !rival.offer.isEmpty(); }, MediaTimeoutMs));
        }
        const QString firstOffer = m_rig.call().offer(cvd::CallRtc::OneToOne);

        lost->release();
        lost.reset();
        if (peerOffersMeanwhile) {
            // The client's restart is under way and its offer not made yet: Ann's offer comes now,
            // as the signaling hands it on.
            cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
            QVERIFY(QTest::qWaitFor([&] { return rtc.isNegotiating(); }, MediaTimeoutMs));
            QCOMPARE(m_rig.call().offer(cvd::CallRtc::OneToOne), firstOffer);
            engine->signalingOfferP2P(cvd::calls::OrgCallId{ann->orgPeerId(), callId}, cvd::CallTypes::Video,
                                      payload::description(rival.offer, true), {}, false);
        }
        QVERIFY(QTest::qWaitFor([&] { return m_rig.call().state() == CallStates::RECONNECTING; },
                                MediaTimeoutMs));

        // Ann's side, on its new path, answers the client's restart, once the client's camera is
        // back (the device chosen is the process's).
        QVERIFY(QTest::qWaitFor([&] { return offers().size() > offersBefore; }, MediaTimeoutMs));
        RemotePeer remote;
        remote.connection = rtclib::GetRtcManager()->createConnection(&remote, rtclib::ConnectionOptions());
        QVERIFY(remote.connection != nullptr);
        const auto release = qScopeGuard([&] { remote.release(); });
        m_relayedCandidates = 0;
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        QVERIFY(rtclib::GetDeviceManager()->selectAudioInputDevice("mic-high"));
        remote.connection->setup(rtclib::media::Audio | rtclib::media::Camera | rtclib::media::SendVideo);
        QVERIFY(rtclib::GetDeviceManager()->selectAudioInputDevice("mic-low"));
        QVERIFY(answerRenegotiation(remote, callId, offersBefore));
        QVERIFY(m_rig.relay->events().contains(QStringLiteral("renegotiation offer %1 1->42").arg(callId)));
        QVERIFY(QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                return m_rig.call().state() == CallStates::ACTIVE && remote.connected;
            },
            MediaTimeoutMs));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         carry(remote, callId);
                         return remote.remoteFrames.dominates(2);
                     },
                     MediaTimeoutMs),
                 qPrintable(QStringLiteral("%1 frames, %2 %3 %4")
                                .arg(remote.remoteFrames.frames())
                                .arg(remote.remoteFrames.mean(0))
                                .arg(remote.remoteFrames.mean(1))
                                .arg(remote.remoteFrames.mean(2))));
        FrameProbe local;
        // The renderers draw into these probes: a failed check leaves the call before they go.
        const auto leave = qScopeGuard([this] { m_rig.engine()->deactivate(); });
        QVERIFY(QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                const rtclib::VideoRendererPtr shown = engine->renderer(rtclib::RemoteVideoRenderer);
                if (shown) {
                    shown->setSink(&local);
                }
                return local.dominates(0);
            },
            MediaTimeoutMs));
        engine->renderer(rtclib::RemoteVideoRenderer)->setSink(nullptr);
        QCOMPARE(m_rig.call().callId(), callId);
        // The restart's candidates are new: the lost transport's count no more against the call's cap.
        // The restart's candidates replace the lost transport's, which count no more against the
        // call's cap: the call keeps exactly those Ann's new connection sent.
        const QList<QString> relayed = relayedCandidates(remote);
        const auto kept = [&] { return m_rig.call().remoteCandidates(cvd::CallRtc::OneToOne); };
        QVERIFY(QTest::qWaitFor([&] { return kept().size() >= relayed.size(); }, MediaTimeoutMs));
        QCOMPARE(kept(), relayed);
        for (const QString& event : m_rig.relay->events().mid(eventsBefore)) {
            QVERIFY2(!event.startsWith(QLatin1String("offer ")), qPrintable(event));
        }
        QCOMPARE(m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("answer")).size(), answersBefore);
        QVERIFY(endsCall());
    }

    // Ann's side moves to a new connection within the call (a network change of hers) and offers
    // from it: the client takes the offer on a new transport, its pictures reach Ann again, and the
    // call keeps only the new transport's candidates.
    void thePeerRestartsOnANewConnection()
    {
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        const auto sent = [&](const char* what) {
            return m_rig.relay->sentBy(CallsRig::SelfId, QLatin1String(what));
        };
        auto lost = std::make_unique<RemotePeer>();
        QVERIFY(answerAsAnn(*lost, callId, lastOffer()));
        QVERIFY(QTest::qWaitFor([&] { return lost->remoteFrames.dominates(2); }, MediaTimeoutMs));
        const qsizetype answers = sent("answer").size();

        RemotePeer remote;
        remote.connection = rtclib::GetRtcManager()->createConnection(&remote, rtclib::ConnectionOptions());
        QVERIFY(remote.connection != nullptr);
        const auto release = qScopeGuard([&] { remote.release(); });
        m_relayedCandidates = 0;
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        remote.connection->setup(rtclib::media::Audio | rtclib::media::Camera | rtclib::media::SendVideo);
        // The client's camera is built anew with its new transport.
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        remote.connection->createOffer(rtclib::OfferOptions());
        QVERIFY(QTest::qWaitFor([&] { return !remote.offer.isEmpty(); }, MediaTimeoutMs));
        lost->release();
        lost.reset();
        m_rig.relay->renegotiate(callId, CallsRig::PeerUser, payload::description(remote.offer, true));
        QVERIFY(QTest::qWaitFor([&] { return sent("answer").size() > answers; }, MediaTimeoutMs));
        remote.connection->setRemoteDescription(payload::sdpOf(sent("answer").last()).toStdString(), false);
        QVERIFY(QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                return m_rig.call().state() == CallStates::ACTIVE && remote.remoteFrames.dominates(2);
            },
            MediaTimeoutMs));

        // The call keeps the new transport's candidates only.
        const QList<QString> relayed = relayedCandidates(remote);
        const auto kept = [&] { return m_rig.call().remoteCandidates(cvd::CallRtc::OneToOne); };
        QVERIFY(QTest::qWaitFor([&] { return kept().size() >= relayed.size(); }, MediaTimeoutMs));
        QCOMPARE(kept(), relayed);
        QCOMPARE(m_rig.call().callId(), callId);
        QVERIFY(endsCall());
    }

    // An answer that comes in a call that is up with no offer of the client waiting for it (the
    // answer to an offer the client withdrew when both renegotiated at once) changes nothing: the
    // call stays up, and what Ann sends after it is taken.
    void anAnswerToNoOfferLeavesTheCallUp()
    {
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, lastOffer()));

        m_rig.relay->answer(callId, payload::description(remote.answer, false), false);
        // A candidate after it: once the client has it, the answer was handled before.
        const QString fence =
            payload::candidate(QStringLiteral("candidate:9 1 udp 2122260223 127.0.0.1 9 typ host"), 0);
        m_rig.relay->candidate(callId, CallsRig::PeerUser, fence);
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.call().remoteCandidates(cvd::CallRtc::OneToOne).contains(fence); },
            MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QCOMPARE(m_rig.call().callId(), callId);
        QVERIFY(endsCall());
    }

    // Ann renegotiates with an offer past what the program offers (her video repeated on transports
    // of their own): the library refuses it, no answer goes out, the call goes on as it was with
    // its offer and Ann's candidates, and Ann's next offer is answered.
    void aRefusedRenegotiationLeavesTheCallUp()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, lastOffer()));
        const auto sent = [&](const char* what) {
            return m_rig.relay->sentBy(CallsRig::SelfId, QLatin1String(what));
        };
        const qsizetype answers = sent("answer").size();
        const cvd::calls::CallEntity& record = m_rig.call();
        QVERIFY(QTest::qWaitFor(
            [&] { return record.remoteCandidates(cvd::CallRtc::OneToOne).size() == m_relayedCandidates; },
            MediaTimeoutMs));
        const QString ownOffer = record.offer(cvd::CallRtc::OneToOne);
        const QList<QString> annsCandidates = record.remoteCandidates(cvd::CallRtc::OneToOne);
        QVERIFY(!annsCandidates.isEmpty());
        remote.connection->createOffer(rtclib::OfferOptions());
        QVERIFY(QTest::qWaitFor([&] { return !remote.offer.isEmpty(); }, MediaTimeoutMs));

        LogCapture log(1);
        const QString refused = QStringLiteral("rtclib: a peer's offer is refused");
        m_rig.relay->renegotiate(callId, CallsRig::PeerUser,
                                 payload::description(videoRepeatedWithoutBundle(remote.offer, 100), true));
        QVERIFY(QTest::qWaitFor([&] { return !log.lines().filter(refused).isEmpty(); }, MediaTimeoutMs));
        const int seen = remote.remoteFrames.frames();
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.frames() > seen + 10; }, MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QCOMPARE(record.offer(cvd::CallRtc::OneToOne), ownOffer);
        QCOMPARE(record.remoteCandidates(cvd::CallRtc::OneToOne), annsCandidates);

        remote.offer.clear();
        remote.connection->createOffer(rtclib::OfferOptions());
        QVERIFY(QTest::qWaitFor([&] { return !remote.offer.isEmpty(); }, MediaTimeoutMs));
        m_rig.relay->renegotiate(callId, CallsRig::PeerUser, payload::description(remote.offer, true));
        QVERIFY(QTest::qWaitFor([&] { return sent("answer").size() > answers; }, MediaTimeoutMs));
        QCOMPARE(sent("answer").size(), answers + 1);
        remote.connection->setRemoteDescription(payload::sdpOf(sent("answer").last()).toStdString(), false);
        cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
        const int shown = remote.remoteFrames.frames();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return rtc.state() == cvd::calls::RtcProxy::Connected &&
                       remote.remoteFrames.frames() > shown + 10;
            },
            MediaTimeoutMs));
        QCOMPARE(log.lines().filter(refused).size(), 1);
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QVERIFY(endsCall());
    }

    // An offer naming the call that is not a renegotiation it can take leaves the call as it was:
    // a third user's, real or broken, and Ann's own without a description or with one that does
    // not parse. Nothing is answered or dropped, the client's pictures go on to Ann, and the call
    // keeps its offer, answer and Ann's candidates.
    void anOfferOutsideTheCallLeavesItUp_data()
    {
        QTest::addColumn<qint32>("sender");
        // Empty: a real offer of the sender's own connection.
        QTest::addColumn<QString>("payload");

        const QString notParsed = payload::description(QStringLiteral("v=0 garbage"), true);
        const QString notJson = QStringLiteral("v=0 raw");
        QTest::newRow("a third user's real offer") << CallsRig::ThirdUser << QString();
        QTest::newRow("a third user's description that does not parse") << CallsRig::ThirdUser << notParsed;
        QTest::newRow("a third user's offer not JSON") << CallsRig::ThirdUser << notJson;
        QTest::newRow("the peer's renegotiation not JSON") << CallsRig::PeerUser << notJson;
        QTest::newRow("the peer's renegotiation without a description")
            << CallsRig::PeerUser << QStringLiteral(R"({"isOffer":true,"tieBreaker":""})");
        QTest::newRow("the peer's description that does not parse") << CallsRig::PeerUser << notParsed;
    }

    void anOfferOutsideTheCallLeavesItUp()
    {
        QFETCH(qint32, sender);
        QFETCH(QString, payload);
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        RemotePeer other;
        const auto release = qScopeGuard([&] {
            other.release();
            remote.release();
        });
        QVERIFY(answerAsAnn(remote, callId, lastOffer()));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.dominates(2); }, MediaTimeoutMs));
        QString offer = payload;
        if (offer.isEmpty()) {
            other.connection = rtclib::GetRtcManager()->createConnection(&other, rtclib::ConnectionOptions());
            QVERIFY(other.connection != nullptr);
            other.connection->setup(rtclib::media::Audio | rtclib::media::Camera | rtclib::media::SendVideo);
            other.connection->createOffer(rtclib::OfferOptions());
            QVERIFY(QTest::qWaitFor([&] { return !other.offer.isEmpty(); }, MediaTimeoutMs));
            offer = payload::description(other.offer, true);
        }
        const auto sent = [&](const char* what) {
            return m_rig.relay->sentBy(CallsRig::SelfId, QLatin1String(what));
        };
        const qsizetype answers = sent("answer").size();
        const qsizetype offers = sent("offer").size();
        const qsizetype drops = sent("drop").size();
        const cvd::calls::CallEntity& record = m_rig.call();
        QVERIFY(QTest::qWaitFor(
            [&] { return record.remoteCandidates(cvd::CallRtc::OneToOne).size() == m_relayedCandidates; },
            MediaTimeoutMs));
        const QString ownOffer = record.offer(cvd::CallRtc::OneToOne);
        const QString annsAnswer = record.answer(cvd::CallRtc::OneToOne);
        const QList<QString> annsCandidates = record.remoteCandidates(cvd::CallRtc::OneToOne);
        QVERIFY(!ownOffer.isEmpty() && !annsAnswer.isEmpty() && !annsCandidates.isEmpty());

        LogCapture log;
        m_rig.relay->forgeOffer(sender, CallsRig::SelfId, callId, offer);
        QVERIFY(m_rig.handled(log));
        // Some two seconds of pictures: a connection rebuilt for the offer would have stopped them.
        const int seen = remote.remoteFrames.frames();
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.frames() > seen + 60; }, MediaTimeoutMs));
        QVERIFY(m_rig.settle());
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QCOMPARE(m_rig.call().callId(), callId);
        QCOMPARE(sent("answer").size(), answers);
        QCOMPARE(sent("offer").size(), offers);
        QCOMPARE(sent("drop").size(), drops);
        QCOMPARE(record.offer(cvd::CallRtc::OneToOne), ownOffer);
        QCOMPARE(record.answer(cvd::CallRtc::OneToOne), annsAnswer);
        QCOMPARE(record.remoteCandidates(cvd::CallRtc::OneToOne), annsCandidates);
        QVERIFY(endsCall());
    }

    // Ann sends one more candidate than the call takes, alone, with broken renegotiations between
    // them, or with renegotiations the client takes, each followed at once by one of the candidates:
    // its connection is handed only those the call takes over all its negotiations, and the call
    // stays up. A renegotiation keeps the candidates that came with it.
    void candidatesPastTheCallsCapStayOut_data()
    {
        // Empty: none between, or renegotiations Ann's side makes.
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("taken");
        QTest::newRow("candidates alone") << QString() << false;
        QTest::newRow("renegotiations without a description between")
            << QStringLiteral(R"({"isOffer":true,"tieBreaker":""})") << false;
        QTest::newRow("renegotiations that do not parse between")
            << payload::description(QStringLiteral("v=0 garbage"), true) << false;
        QTest::newRow("renegotiations taken between") << QString() << true;
    }

    void candidatesPastTheCallsCapStayOut()
    {
        QFETCH(QString, between);
        QFETCH(bool, taken);
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, lastOffer()));
        const auto kept = [&] { return m_rig.call().remoteCandidates(cvd::CallRtc::OneToOne); };
        QVERIFY(QTest::qWaitFor([&] { return kept().size() == m_relayedCandidates; }, MediaTimeoutMs));
        const int room = cvd::calls::CallEntity::MaxRemoteCandidates - int(kept().size());
        const auto answers = [&] { return m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("answer")); };

        const SkippedCandidates skipped;
        LogCapture log;
        for (int n = 0; n <= room; ++n) {
            if (taken && n % 100 == 50) {
                remote.offer.clear();
                remote.connection->createOffer(rtclib::OfferOptions());
                QVERIFY(QTest::qWaitFor([&] { return !remote.offer.isEmpty(); }, MediaTimeoutMs));
                const qsizetype answered = answers().size();
                m_rig.relay->renegotiate(callId, CallsRig::PeerUser, payload::description(remote.offer, true),
                                         {SkippedCandidates::candidate(n)});
                QVERIFY(QTest::qWaitFor([&] { return answers().size() > answered; }, MediaTimeoutMs));
                remote.connection->setRemoteDescription(payload::sdpOf(answers().last()).toStdString(),
                                                        false);
                QCOMPARE(kept(), QList<QString>{SkippedCandidates::candidate(n)});
                continue;
            }
            if (!between.isEmpty() && n % 100 == 50) {
                m_rig.relay->forgeOffer(CallsRig::PeerUser, CallsRig::SelfId, callId, between);
            }
            m_rig.relay->candidate(callId, CallsRig::PeerUser, SkippedCandidates::candidate(n));
        }
        QVERIFY(m_rig.handled(log));
        if (!taken) {
            QCOMPARE(kept().size(), cvd::calls::CallEntity::MaxRemoteCandidates);
        }
        QCOMPARE(SkippedCandidates::handed(log), room);
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QVERIFY(endsCall());
    }

    // Ann renegotiates the call, and the client's own offer, asked as Ann's came, is made only once
    // the client's answer is out (the library keeps it waiting). By then the client's connection is
    // up again; the offer still goes to Ann as the call's renegotiation, and her answer is taken.
    void anOfferMadeOnceThePeersIsAnsweredGoesOut()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        const auto sent = [&](const char* what) {
            return m_rig.relay->sentBy(CallsRig::SelfId, QLatin1String(what));
        };
        QVERIFY(answerAsAnn(remote, callId, sent("offer").last()));

        const qsizetype answers = sent("answer").size();
        remote.connection->createOffer(rtclib::OfferOptions());
        QVERIFY(QTest::qWaitFor([&] { return !remote.offer.isEmpty(); }, MediaTimeoutMs));
        m_rig.relay->renegotiate(callId, CallsRig::PeerUser, payload::description(remote.offer, true));
        QVERIFY(QTest::qWaitFor([&] { return sent("answer").size() > answers; }, MediaTimeoutMs));
        remote.connection->setRemoteDescription(payload::sdpOf(sent("answer").last()).toStdString(), false);
        cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
        QVERIFY(
            QTest::qWaitFor([&] { return rtc.state() == cvd::calls::RtcProxy::Connected; }, MediaTimeoutMs));

        const qsizetype offers = sent("offer").size();
        rtc.createOffer();
        QVERIFY(answerRenegotiation(remote, callId, offers));
        QVERIFY(m_rig.relay->events().contains(QStringLiteral("renegotiation offer %1 1->42").arg(callId)));
        const int seen = remote.remoteFrames.frames();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return rtc.state() == cvd::calls::RtcProxy::Connected &&
                       remote.remoteFrames.frames() > seen + 10;
            },
            MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QVERIFY(endsCall());
    }

    // Both sides restart at once: Ann, on her new path, answers the client's restart and her own
    // restart, asked as the client's came, follows her answer. The client, its restart answered
    // though not yet connected again, answers Ann's offer: neither side is left with an offer of
    // its own, and the client's next renegotiation is answered on the same transports.
    void bothRestartAtOnce()
    {
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        const auto sent = [&](const char* what) {
            return m_rig.relay->sentBy(CallsRig::SelfId, QLatin1String(what));
        };
        auto lost = std::make_unique<RemotePeer>();
        QVERIFY(answerAsAnn(*lost, callId, sent("offer").last()));
        // Media flowed: the client's silence check counts only a path that carried some.
        QVERIFY(QTest::qWaitFor([&] { return lost->remoteFrames.dominates(2); }, MediaTimeoutMs));
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        const qsizetype offersBefore = sent("offer").size();
        const qsizetype answersBefore = sent("answer").size();
        lost->release();
        lost.reset();
        QVERIFY(QTest::qWaitFor([&] { return sent("offer").size() > offersBefore; }, MediaTimeoutMs));

        RemotePeer remote;
        remote.connection = rtclib::GetRtcManager()->createConnection(&remote, rtclib::ConnectionOptions());
        QVERIFY(remote.connection != nullptr);
        const auto release = qScopeGuard([&] { remote.release(); });
        m_relayedCandidates = 0;
        rtclib::GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        remote.connection->setup(rtclib::media::Audio | rtclib::media::Camera | rtclib::media::SendVideo);
        remote.connection->setRemoteDescription(payload::sdpOf(sent("offer").last()).toStdString(), true);
        remote.connection->createAnswer();
        remote.connection->createOffer(rtclib::OfferOptions{true});
        QVERIFY(QTest::qWaitFor([&] { return !remote.answer.isEmpty() && !remote.offer.isEmpty(); },
                                MediaTimeoutMs));
        m_rig.relay->answer(callId, payload::description(remote.answer, false), false);
        m_rig.relay->renegotiate(callId, CallsRig::PeerUser, payload::description(remote.offer, true));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         carry(remote, callId);
                         return sent("answer").size() > answersBefore;
                     },
                     MediaTimeoutMs),
                 "the client left Ann's offer unanswered");
        remote.connection->setRemoteDescription(payload::sdpOf(sent("answer").last()).toStdString(), false);
        cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
        QVERIFY(QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                return m_rig.call().state() == CallStates::ACTIVE && remote.connected &&
                       rtc.state() == cvd::calls::RtcProxy::Connected;
            },
            MediaTimeoutMs));

        const qsizetype offers = sent("offer").size();
        const qsizetype candidates = remote.candidates.size();
        rtc.createOffer();
        QVERIFY(answerRenegotiation(remote, callId, offers));
        const int seen = remote.remoteFrames.frames();
        QVERIFY(QTest::qWaitFor(
            [&] {
                carry(remote, callId);
                return rtc.state() == cvd::calls::RtcProxy::Connected &&
                       remote.remoteFrames.frames() > seen + 10;
            },
            MediaTimeoutMs));
        QVERIFY2(remote.candidates.size() == candidates, "Ann's side built its media anew");
        QCOMPARE(sent("offer").size(), offers + 1);
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QVERIFY(endsCall());
    }

    // The screen shared in a call that is up goes to Ann through a renegotiation of the same call,
    // in place of the camera, and the call stays up; stopped, the camera comes back.
    void screenSharedInTheCall()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_callscreen runs this case under xvfb-run");
        }
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const qsizetype offers = m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("offer")).size();
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, lastOffer()));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.dominates(2); }, MediaTimeoutMs));

        engine->enableDesktopSharing(rtclib::DesktopCaptureSourceId{0, 0});
        QVERIFY(answerRenegotiation(remote, callId, offers + 1));
        QVERIFY(m_rig.relay->events().contains(QStringLiteral("renegotiation offer %1 1->42").arg(callId)));
        QVERIFY(QTest::qWaitFor(
            [&] { return remote.remoteScreen.frames() > 0 && !remote.remoteScreen.isBlack(); },
            MediaTimeoutMs));
        // The camera pauses while the screen takes its place.
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.isBlack(); }, MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.relay->events().contains(QStringLiteral("screen on %1 1->42").arg(callId)); },
            MediaTimeoutMs));
        // Up again: nothing renegotiates on, which would end the call.
        cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
        QVERIFY(
            QTest::qWaitFor([&] { return rtc.state() == cvd::calls::RtcProxy::Connected; }, MediaTimeoutMs));
        const QTimer* renegotiation = rtc.findChild<QTimer*>(QStringLiteral("renegotiationTimer"));
        QVERIFY(QTest::qWaitFor([&] { return renegotiation == nullptr || !renegotiation->isActive(); },
                                MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);

        engine->disableDesktopSharing();
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteScreen.isBlack(); }, MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.dominates(2); }, MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor(
            [&] { return m_rig.relay->events().contains(QStringLiteral("screen off %1 1->42").arg(callId)); },
            MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QVERIFY(endsCall());
    }

    // The whiteboard opened again after the user closed it comes back as another native window
    // (a closed window gives its own up): the share moves to it on the screen's track, and the
    // call stays up on both sides.
    void whiteboardOpenedAgain()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP(
                "the whiteboard is shared as an X window; tst_callwhiteboard runs this case under xvfb-run");
        }
        WhiteSheet sheet;
        sheet.resize(200, 150);
        cvd::calls::CallScreenHooks::setWhiteboard({[&sheet] { sheet.show(); }, [&sheet] { sheet.destroy(); },
                                                    [&sheet] { return qint64(sheet.winId()); }});
        const auto unset = qScopeGuard([] { cvd::calls::CallScreenHooks::setWhiteboard({}); });
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const auto offers = [&] {
            return m_rig.relay->sentBy(CallsRig::SelfId, QStringLiteral("offer")).size();
        };
        const qsizetype before = offers();
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, lastOffer()));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.dominates(2); }, MediaTimeoutMs));

        engine->enableWhiteboard();
        QVERIFY(answerRenegotiation(remote, callId, before + 1));
        QVERIFY(QTest::qWaitFor(
            [&] { return remote.remoteScreen.frames() > 0 && !remote.remoteScreen.isBlack(); },
            MediaTimeoutMs));
        const qint64 first = m_rig.call().desktopCaptureSource().sourceId;
        QCOMPARE(first, qint64(sheet.winId()));

        // Closed: the sharing stops and the window is gone.
        engine->disableDesktopSharing();
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteScreen.isBlack(); }, MediaTimeoutMs));
        const qsizetype sent = offers();
        engine->enableWhiteboard();
        QVERIFY(QTest::qWaitFor(
            [&] {
                const qint64 shared = m_rig.call().desktopCaptureSource().sourceId;
                return shared != -1 && shared != first;
            },
            MediaTimeoutMs));
        QVERIFY(QTest::qWaitFor([&] { return !remote.remoteScreen.isBlack(); }, MediaTimeoutMs));
        const int frames = remote.remoteScreen.frames();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return remote.remoteScreen.frames() > frames + 10 ||
                       m_rig.call().state() != CallStates::ACTIVE;
            },
            MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        // On the same track: nothing was negotiated anew.
        QCOMPARE(offers(), sent);
        QVERIFY(endsCall());
    }

    // Ann shared her screen earlier in the call: the client's whiteboard then renegotiates the call
    // with the line of her screen in it, and the call stays up on both sides.
    void whiteboardAfterThePeersScreen()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP(
                "the whiteboard is shared as an X window; tst_callwhiteboard runs this case under xvfb-run");
        }
        WhiteSheet sheet;
        sheet.resize(200, 150);
        cvd::calls::CallScreenHooks::setWhiteboard({[&sheet] { sheet.show(); }, [&sheet] { sheet.hide(); },
                                                    [&sheet] { return qint64(sheet.winId()); }});
        const auto unset = qScopeGuard([] { cvd::calls::CallScreenHooks::setWhiteboard({}); });
        cvd::calls::CallsEngine* engine = m_rig.engine();
        const auto sent = [&](const char* what) {
            return m_rig.relay->sentBy(CallsRig::SelfId, QLatin1String(what));
        };
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, sent("offer").last()));
        QVERIFY(QTest::qWaitFor([&] { return remote.remoteFrames.dominates(2); }, MediaTimeoutMs));

        // Ann's screen reaches the client through her renegotiation, which the client answers.
        const qsizetype answers = sent("answer").size();
        remote.connection->startDesktopCapture(rtclib::DesktopCaptureSourceId{0, 0}, 0);
        remote.connection->createOffer(rtclib::OfferOptions());
        QVERIFY(QTest::qWaitFor([&] { return !remote.offer.isEmpty(); }, MediaTimeoutMs));
        m_rig.relay->renegotiate(callId, CallsRig::PeerUser, payload::description(remote.offer, true));
        QVERIFY(QTest::qWaitFor([&] { return sent("answer").size() > answers; }, MediaTimeoutMs));
        remote.connection->setRemoteDescription(payload::sdpOf(sent("answer").last()).toStdString(), false);
        FrameProbe peersScreen;
        const auto leave = qScopeGuard([this] { m_rig.engine()->deactivate(); });
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (const rtclib::VideoRendererPtr shown = engine->renderer(rtclib::RemoteScreenRenderer)) {
                    shown->setSink(&peersScreen);
                }
                return peersScreen.frames() > 0;
            },
            MediaTimeoutMs));
        engine->renderer(rtclib::RemoteScreenRenderer)->setSink(nullptr);
        cvd::calls::RtcProxy& rtc = engine->oneToOneRtc();
        QVERIFY(
            QTest::qWaitFor([&] { return rtc.state() == cvd::calls::RtcProxy::Connected; }, MediaTimeoutMs));

        // The client's whiteboard adds its own screen track: its offer goes out and Ann sees it.
        remote.connection->startDesktopCapture(rtclib::DesktopCaptureSourceId{}, 0);
        const qsizetype offers = sent("offer").size();
        engine->enableWhiteboard();
        QVERIFY2(answerRenegotiation(remote, callId, offers),
                 qPrintable(QStringLiteral("call state %1").arg(int(m_rig.call().state()))));
        QVERIFY(QTest::qWaitFor(
            [&] { return !remote.remoteScreen.isBlack() && remote.remoteScreen.frames() > 10; },
            MediaTimeoutMs));
        QCOMPARE(m_rig.call().state(), CallStates::ACTIVE);
        QVERIFY(endsCall());
    }

    // The recording switched on and off while the library's thread hands the client pictures and
    // sound: each reaches a recorder while it records, and none one that is being reset (which logs
    // an error).
    void recordingSwitchedUnderMedia()
    {
        const qint64 callId = videoCallToAnn();
        QVERIFY(callId != 0);
        RemotePeer remote;
        const auto release = qScopeGuard([&] { remote.release(); });
        QVERIFY(answerAsAnn(remote, callId, lastOffer()));
        cvd::calls::RtcProxy& rtc = m_rig.engine()->oneToOneRtc();
        QVERIFY(
            QTest::qWaitFor([&] { return rtc.state() == cvd::calls::RtcProxy::Connected; }, MediaTimeoutMs));

        std::atomic<int> refused{0};
        const QMetaObject::Connection counting = QObject::connect(
            cvd::AppLog::instance(), &cvd::AppLog::newMessage, [&refused](const QString& line) {
                if (line.contains(QLatin1String("recorder is not initialized"))) {
                    ++refused;
                }
            });
        const auto uncount = qScopeGuard([&] { QObject::disconnect(counting); });
        std::atomic<bool> feeding{true};
        std::thread library([&] {
            auto picture = std::make_shared<rtclib::VideoFrame>();
            picture->width = 640;
            picture->height = 480;
            picture->stride = 640 * 4;
            picture->data.assign(size_t(picture->stride) * 480, 0x80);
            auto sound = std::make_shared<rtclib::AudioData>();
            sound->samples.assign(480, 0);
            for (int64_t at = 0; feeding; at += 10000) {
                picture->timestampUs = at;
                sound->timestampUs = at;
                rtc.onVideoFrame(picture);
                rtc.onAudioData(sound);
            }
        });
        const auto stop = qScopeGuard([&] {
            feeding = false;
            library.join();
        });
        const QString records = m_folder.filePath(QStringLiteral("Switched records"));
        const QueuedRecords queued;
        for (int round = 0; round < 20; ++round) {
            const int sounds = queued.count(0);
            const int pictures = queued.count(1);
            QVERIFY(rtc.setRecordMode(1, false, records));
            QVERIFY(QTest::qWaitFor([&] { return queued.count(0) > sounds && queued.count(1) > pictures; },
                                    MediaTimeoutMs));
            QVERIFY(rtc.setRecordMode(-1, false, QString()));
        }
        QCOMPARE(refused.load(), 0);
        QVERIFY(endsCall());
    }
};

QTEST_MAIN(TestCallEndToEnd)
#include "tst_callendtoend.moc"
