#include "calls/callsengine.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "base/manager/cvappmanager.h"
#include "base/objects/cvpeerdata.h"
#include "base/objects/peerchangeflags.h"
#include "base/objects/scheduledcall.h"
#include "base/objects/scheduledmeeting.h"
#include "calls/callsmodule.h"
#include "calls/callsrpcsender.h"
#include "calls/logcategories.h"
#include "calls/rtclib/rtclib.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"
#include "core/datetimeutils.h"
#include "core/globalconfig.h"
#include "core/serverconfig.h"

#include <QDateTime>

namespace cvd::calls {

namespace {

constexpr const char* DesktopStream = "CVDSK-media-stream";
constexpr const char* CameraTrack = "CVDSK-camera-track";
constexpr const char* ScreenTrack = "CVDSK-screencast-track";
constexpr const char* FakeCameraTrack = "CVDSK-fake-camera-track";

template <typename... Parts> void log(int level, const Parts&... parts)
{
    AppLog::instance()->write(logcat::CallsManager, level, true, 0, parts...);
}

void setCallActive(bool active)
{
    if (rtclib::IRtcManager* manager = rtclib::GetRtcManager()) {
        manager->setCallActive(active);
    }
}

} // namespace

CallsEngine* CallsEngine::instance()
{
    static CallsEngine* const engine = [] {
        auto* made = new CallsEngine();
        CallsManager::setInstance(made);
        return made;
    }();
    return engine;
}

CallsEngine::CallsEngine()
    : m_oneToOneRtc(CallRtc::OneToOne, 0)
    , m_peerRefreshTimer(this)
    , m_pingTimer(this)
    , m_dropTimer(this)
    , m_finishTimer(this)
{
    m_dropTimer.setObjectName(QStringLiteral("dropTimer"));
    m_dropTimer.setSingleShot(true);
    connect(&m_dropTimer, &QTimer::timeout, this, [this] { dropCall(DropForAll); });
    m_pingTimer.setObjectName(QStringLiteral("pingTimer"));
    connect(&m_pingTimer, &QTimer::timeout, this, [this] { sender()->sendPing(); });
    m_peerRefreshTimer.setObjectName(QStringLiteral("peerRefreshTimer"));
    m_peerRefreshTimer.setInterval(PeerRefreshMs);
    connect(&m_peerRefreshTimer, &QTimer::timeout, this, [this] { refreshPeer(); });
    m_finishTimer.setObjectName(QStringLiteral("finishTimer"));
    m_finishTimer.setSingleShot(true);
    connect(&m_finishTimer, &QTimer::timeout, this, [this] {
        if (call().state() == CallStates::HANDING_OVER) {
            log(2, "no word from the server on the handed-over call, it is taken down");
        }
        call().setState(CallStates::INACTIVE);
    });
    connectRtc(&m_oneToOneRtc);
    qRegisterMetaType<rtclib::VideoRendererPtr>("rtclib::VideoRendererPtr");
    qRegisterMetaType<rtclib::VideoRendererType>("rtclib::VideoRendererType");
    qRegisterMetaType<CallRtc>("CallRtc");
    qRegisterMetaType<qint32>("tsubscriptionid");
}

CallsEngine::~CallsEngine()
{
    reset();
}

ICallsRpcSender* CallsEngine::sender()
{
    return m_sender != nullptr ? m_sender : CallsRpcSender::instance();
}

void CallsEngine::connectRtc(RtcProxy* proxy)
{
    const CallRtc t = proxy->rtcType();
    connect(
        proxy, &RtcProxy::offerReady, this, [this, t](const QString& offer) { handleOfferReady(t, offer); },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::answerReady, this,
        [this, t](const QString& answer, tsubscriptionid) { handleAnswerReady(t, answer); },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::candidateReady, this,
        [this, t](const QString& candidate, tsubscriptionid) { handleCandidateReady(t, candidate); },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::connected, this, [this, t] { handleConnected(t); }, Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::disconnected, this, [this, t] { handleDisconnected(t); }, Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::error, this, [this, t](const QString& text) { handleError(t, text); },
        Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::closed, this, [this, t] { handleClosed(t); }, Qt::QueuedConnection);
    connect(
        proxy, &RtcProxy::statsTextReportReady, this,
        [this, t](const QString& report) { handleStatsReport(t, report); }, Qt::QueuedConnection);
    connect(proxy, &RtcProxy::rendererChanged, this, &CallsEngine::rendererChanged, Qt::QueuedConnection);
}

rtclib::VideoRendererPtr CallsEngine::renderer(rtclib::VideoRendererType type, tsubscriptionid) const
{
    return currentCall().isMultiparty() ? nullptr : m_oneToOneRtc.renderer(type);
}

void CallsEngine::onCallStateChanged(CallStates state)
{
    CallEntity& record = call();
    switch (state) {
    case CallStates::INACTIVE:
        log(1, "call state: INACTIVE");
        setCallActive(false);
        logSummary();
        reset();
        break;
    case CallStates::CONNECTING: {
        log(1, "state: CONNECTING");
        const config::ServerConfig& config = config::serverConfig();
        const qint32 timeout = record.isMultiparty() ? config.conferenceTimeout : config.callTimeout;
        m_pingTimer.start(std::max(1000, timeout * 500));
        m_dropTimer.start(config.acceptTimeout * 1000);
        break;
    }
    case CallStates::PREACTIVE:
        log(1, "call state: PREACTIVE");
        m_oneToOneRtc.setCameraEnabled(!record.hasFlag(CallEntity::CameraMuted));
        break;
    case CallStates::ACTIVE:
        log(1, "call state: ACTIVE");
        if (!record.isMultiparty()) {
            m_oneToOneRtc.setCameraEnabled(!record.hasFlag(CallEntity::CameraMuted));
        }
        m_peerRefreshTimer.start();
        m_dropTimer.stop();
        setCallActive(true);
        break;
    case CallStates::RECONNECTING:
        log(2, "call state: RECONNECTING");
        m_dropTimer.start(config::serverConfig().acceptTimeout * 1000);
        break;
    case CallStates::UPGRADING:
        log(1, "call state: UPGRADING");
        sender()->cancelPendingRequests();
        m_oneToOneRtc.blockSignals(true);
        m_oneToOneRtc.release();
        m_oneToOneRtc.blockSignals(false);
        m_pingTimer.stop();
        m_dropTimer.stop();
        m_peerRefreshTimer.stop();
        break;
    case CallStates::DISCONNECTING:
    case CallStates::ERROR:
        if (state == CallStates::DISCONNECTING) {
            log(1, "call state: FINISHED");
        } else {
            log(3, "call state: ERROR");
        }
        m_pingTimer.stop();
        m_dropTimer.stop();
        m_peerRefreshTimer.stop();
        m_finishTimer.start(FinishDelayMs);
        break;
    case CallStates::HANDING_OVER:
        // The server ends a handed-over conference; without its word the call would block every
        // later start, so it ends here after a while.
        m_finishTimer.start(FinishFallbackMs);
        break;
    default:
        break;
    }
}

void CallsEngine::reset()
{
    CallEntity& record = call();
    record.reset();
    sender()->cancelPendingRequests();
    m_oneToOneRtc.release();
    m_peerRefreshTimer.stop();
    m_pingTimer.stop();
    m_dropTimer.stop();
    m_finishTimer.stop();
}

void CallsEngine::logSummary()
{
    const CallEntity& record = currentCall();
    const auto line = [](const auto&... parts) { AppLog::instance()->write(nullptr, 0, false, 0, parts...); };
    line("**************************************");
    line("*           Call Summary             *");
    line("**************************************");
    if (base::Context* context = base::findContext(record.organizationId())) {
        if (const base::CVPeerData* peer = context->model()->peer(record.peerId())) {
            line("  peer = rid:", record.peerId().id, ", info:", peer->displayName());
        } else {
            line("  peer unknown, rid =", record.peerId().id);
        }
    }
    line("call_id =", quint64(record.callId()));
    line("is_accepted =", record.isAccepted() ? 1 : 0);
    line("activated_at =", formatDateTimeEnglish(QDateTime::fromSecsSinceEpoch(record.activatedAt()),
                                                 QStringLiteral("MMMM d hh:mm:ss")));
    line("duration =", record.duration());
    // The report is uploaded with the log: its ICE passwords and addresses stay out.
    line(payload::redacted(record.fullReport()));
    line("**************************************\n");
}

void CallsEngine::dropCall(int dropType)
{
    CallEntity& record = call();
    if (!record.isActive()) {
        return;
    }
    log(1, QStringLiteral("call was dropped ( [callId] = %1, [call duration] = %2 )")
               .arg(record.key().toString())
               .arg(record.duration()));
    // A scheduled meeting ends for everybody with its conference, never with a one-to-one call
    // whose user happens to have the meeting chat's id.
    const bool meetingChat = record.isMultiparty() && record.peerId().kind == base::PeerId::Chat;
    if (dropType == DropForAll && meetingChat) {
        if (base::Context* context = base::findContext(record.organizationId())) {
            for (const base::meetings::ScheduledMeeting* meeting : context->model()->scheduledMeetings()) {
                if (meeting->chatId() != record.peerId().id) {
                    continue;
                }
                const qint64 id = meeting->id();
                context->apiWrapper()->finishScheduledMeeting(
                    id, [id] { log(1, "Scheduled meeting finished [ id =", id, "]"); }, {});
                record.setState(CallStates::DISCONNECTING);
                return;
            }
        }
    }
    if (!record.key().isPending()) {
        sender()->sendDrop();
    }
    record.setState(CallStates::DISCONNECTING);
}

void CallsEngine::deactivate()
{
    dropCall(DropForAll);
    call().setState(CallStates::INACTIVE);
}

void CallsEngine::setErrorState(bool dropCall)
{
    CallEntity& record = call();
    if (!record.isActive()) {
        return;
    }
    if (dropCall && !record.key().isPending()) {
        sender()->sendDrop();
    }
    record.setState(CallStates::ERROR);
}

void CallsEngine::stopCall(const OrgCallId& id, const base::OrgPeerId& target)
{
    const CallKey key(id);
    CallEntity& record = call();
    log(1, QStringLiteral("stop call  ( [callId] = %1 )").arg(key.toString()));
    if (!key.isNull() && key != record.key()) {
        return;
    }
    if (target.organizationId != 0 && !target.peerId.isNone()) {
        record.setState(CallStates::UPGRADING);
        record.setKey(CallKey(qint32(target.organizationId), target.peerId, 0));
    } else if (record.isActive() && !record.isUpgrading()) {
        record.setState(CallStates::DISCONNECTING);
    } else if (record.state() == CallStates::INACTIVE) {
        record.reset();
    }
}

void CallsEngine::handleError(CallRtc rtcType, const QString& text)
{
    log(1, QStringLiteral("<== RTC error: %1 ( [rtcType = %2] )").arg(text).arg(int(rtcType)));
    const CallEntity& record = currentCall();
    if (rtcType == CallRtc::OneToOne && !record.isReconnecting() && record.isActive()) {
        setErrorState(true);
    }
}

void CallsEngine::handleDisconnected(CallRtc rtcType)
{
    log(1, QStringLiteral("<== RTC disconnected ( [rtcType = %1] )").arg(int(rtcType)));
    CallEntity& record = call();
    if (record.isActive()) {
        record.countDisconnection();
        if (rtcType == CallRtc::OneToOne) {
            record.setState(CallStates::RECONNECTING);
        }
    }
}

void CallsEngine::handleClosed(CallRtc rtcType)
{
    log(1, QStringLiteral("<== RTC closed ( [rtcType = %1] )").arg(int(rtcType)));
    if (rtcType == CallRtc::OneToOne && currentCall().isActive()) {
        setErrorState(true);
    }
}

void CallsEngine::handleConnected(CallRtc rtcType)
{
    log(1, QStringLiteral("<== RTC connected ( [rtcType = %1] )").arg(int(rtcType)));
    CallEntity& record = call();
    if (!record.isActive()) {
        log(3, "handleConnected() failed, the call state is inactive");
        return;
    }
    if (rtcType != CallRtc::OneToOne) {
        return;
    }
    if (record.duration() == 0) {
        record.markActivated();
    }
    if (record.state() == CallStates::RECONNECTING || record.state() == CallStates::PREACTIVE) {
        record.setState(CallStates::ACTIVE);
    }
    sender()->sendUpdateConnectionState(true);
}

void CallsEngine::handleAnswerReady(CallRtc rtcType, const QString& answer)
{
    log(1, QStringLiteral("<== RTC local answer ready ( [answer] = %1 )").arg(payload::redacted(answer)));
    CallEntity& record = call();
    if (!record.isActive() || !record.isIncoming() || record.isMultiparty()) {
        return;
    }
    record.setAnswer(rtcType, answer);
    if (record.isAccepted()) {
        sender()->sendAnswer();
    }
}

void CallsEngine::handleCandidateReady(CallRtc rtcType, const QString& candidate)
{
    log(1, QStringLiteral("<== RTC local candidate ready ( [candidate] = %1 )")
               .arg(payload::redacted(candidate)));
    CallEntity& record = call();
    if (!record.isActive() || record.isMultiparty()) {
        return;
    }
    record.addLocalCandidate(rtcType, candidate);
    if (record.isAccepted()) {
        sender()->sendCandidate(candidate);
    }
}

void CallsEngine::handleOfferReady(CallRtc rtcType, const QString& offer)
{
    log(1, QStringLiteral("<== RTC local offer ready ( [offer] = %1 )").arg(payload::redacted(offer)));
    CallEntity& record = call();
    if (record.isMultiparty()) {
        return;
    }
    if (record.isOneToOneMeeting() && record.isConnecting() && !record.isAwaitingRemoteOffer()) {
        record.setOffer(CallRtc::OneToOne, offer);
        sender()->sendOffer();
        return;
    }
    if (!((record.isConnecting() && !record.isIncoming()) || record.isReconnecting())) {
        return;
    }
    record.setOffer(rtcType, offer);
    sender()->sendOffer();
}

void CallsEngine::handleStatsReport(CallRtc rtcType, const QString& report)
{
    call().setStatistics(rtcType, report);
    emit statsTextReport(rtcType, 0, report);
}

void CallsEngine::setMicrophoneMuted(bool muted)
{
    CallEntity& record = call();
    if (record.hasFlag(CallEntity::MicrophoneMuted) == muted) {
        return;
    }
    record.setFlag(CallEntity::MicrophoneMuted, muted);
    if (!record.hasFlag(CallEntity::Invited) && !record.isMultiparty()) {
        m_oneToOneRtc.setAudioEnabled(!muted);
    }
    emit audioMuteChanged(muted);
}

void CallsEngine::switchMicrophone()
{
    setMicrophoneMuted(!currentCall().hasFlag(CallEntity::MicrophoneMuted));
}

void CallsEngine::setCameraMuted(bool muted)
{
    CallEntity& record = call();
    if (record.mediaRole() == CallEntity::Viewer || record.hasFlag(CallEntity::CameraMuted) == muted) {
        return;
    }
    record.setFlag(CallEntity::CameraMuted, muted);
    if (!muted) {
        record.setFlag(CallEntity::CameraMutedForSharing, false);
    }
    if (!record.hasFlag(CallEntity::Invited) && !record.isMultiparty() && m_oneToOneRtc.hasConnection()) {
        m_oneToOneRtc.setCameraEnabled(!muted);
    }
    emit videoMuteChanged(rtclib::LocalCameraRenderer, muted);
}

void CallsEngine::switchCamera()
{
    setCameraMuted(!currentCall().hasFlag(CallEntity::CameraMuted));
    const CallEntity& record = currentCall();
    if (record.state() != CallStates::ACTIVE || record.isMultiparty()) {
        return;
    }
    if (!record.hasOption(CallEntity::SeparateScreenTrack) &&
        record.hasFlag(CallEntity::CameraMutedForSharing)) {
        return;
    }
    sender()->sendDisableVideo(record.hasFlag(CallEntity::CameraMuted));
}

void CallsEngine::setScreenSharingOff(bool off)
{
    CallEntity& record = call();
    if (record.mediaRole() == CallEntity::Viewer || record.hasFlag(CallEntity::Invited) ||
        record.hasFlag(CallEntity::SharingOff) == off) {
        return;
    }
    record.setFlag(CallEntity::SharingOff, off);
    if (record.hasOption(CallEntity::SeparateScreenTrack)) {
        m_oneToOneRtc.setScreenEnabled(!off);
    } else if (!off && !record.hasFlag(CallEntity::CameraMuted)) {
        // One video track: the screen takes the camera's place while it is shared.
        record.setFlag(CallEntity::CameraMutedForSharing | CallEntity::CameraMuted, true);
        m_oneToOneRtc.setScreenEnabled(true);
        emit videoMuteChanged(rtclib::LocalCameraRenderer, true);
    } else if (off && record.hasFlag(CallEntity::CameraMuted) &&
               record.hasFlag(CallEntity::CameraMutedForSharing)) {
        record.setFlag(CallEntity::CameraMutedForSharing, false);
        setCameraMuted(false);
    } else {
        m_oneToOneRtc.setScreenEnabled(!off);
    }
    emit videoMuteChanged(rtclib::LocalScreenRenderer, off);
}

void CallsEngine::enableDesktopSharing(rtclib::DesktopCaptureSourceId sourceId)
{
    CallEntity& record = call();
    if (record.mediaRole() == CallEntity::Viewer || !record.isActive() ||
        !record.hasFlag(CallEntity::SharingOff) || record.isMultiparty()) {
        return;
    }
    record.setDesktopCaptureSource(sourceId);
    if (m_oneToOneRtc.hasConnection()) {
        m_oneToOneRtc.startDesktopCapture(sourceId);
    }
    setScreenSharingOff(false);
    if (record.state() == CallStates::ACTIVE) {
        if (!record.hasOption(CallEntity::SeparateScreenTrack) && record.hasFlag(CallEntity::CameraMuted)) {
            sender()->sendDisableVideo(record.hasFlag(CallEntity::SharingOff));
        }
        sender()->sendScreenSharingDisabled(record.hasFlag(CallEntity::SharingOff));
    }
}

void CallsEngine::disableDesktopSharing()
{
    CallEntity& record = call();
    if (record.hasFlag(CallEntity::SharingOff) || record.isMultiparty()) {
        return;
    }
    record.setDesktopCaptureSource({});
    m_oneToOneRtc.startDesktopCapture({});
    setScreenSharingOff(true);
    if (record.state() == CallStates::ACTIVE) {
        sender()->sendScreenSharingDisabled(true);
        if (!record.hasOption(CallEntity::SeparateScreenTrack) && record.hasFlag(CallEntity::CameraMuted)) {
            sender()->sendDisableVideo(true);
        }
    }
}

void CallsEngine::setRemoteVideoOff(bool off)
{
    CallEntity& record = call();
    if (record.hasFlag(CallEntity::RemoteVideoOff) != off) {
        record.setFlag(CallEntity::RemoteVideoOff, off);
        emit videoMuteChanged(rtclib::RemoteVideoRenderer, off);
    }
}

void CallsEngine::disableRemoteVideo(bool disabled)
{
    setRemoteVideoOff(disabled);
}

void CallsEngine::disableRemoteDesktopVideo(bool disabled)
{
    CallEntity& record = call();
    if (record.hasFlag(CallEntity::RemoteDesktopOff) != disabled) {
        record.setFlag(CallEntity::RemoteDesktopOff, disabled);
        emit videoMuteChanged(rtclib::RemoteScreenRenderer, disabled);
    }
}

} // namespace cvd::calls
