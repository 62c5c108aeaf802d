#include "calls/rtcproxy.h"

#include "base/calls/callentity.h"
#include "calls/callsmodule.h"
#include "calls/callsrpcsender.h"
#include "calls/logcategories.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"
#include "core/turnconfig.h"

#include <QTimer>

namespace cvd::calls {

namespace {

template <typename... Parts> void log(int level, quint8 verbosity, const Parts&... parts)
{
    AppLog::instance()->write(logcat::RtcProxy, level, true, verbosity, parts...);
}

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

RtcProxy::RtcProxy(CallRtc rtcType, tsubscriptionid subscriptionId, QObject* parent)
    : QObject(parent)
    , m_rtcType(rtcType)
    , m_subscriptionId(subscriptionId)
{}

RtcProxy::~RtcProxy()
{
    release();
}

qint32 RtcProxy::mediaFlags(CallRtc rtcType, const CallEntity& call)
{
    qint32 flags = 0;
    switch (rtcType) {
    case CallRtc::OneToOne:
        flags = 1 | (call.canUseCamera() ? 2 : 0) | (call.canPublishVideo() ? 4 : 0);
        break;
    case CallRtc::AudioRoom:
        flags = call.isMultiparty() ? 321 : 0;
        break;
    case CallRtc::VideoPublish:
        if (call.isMultiparty()) {
            flags = 448 | (call.isBroadcast() ? 1 : 0) | (call.canUseCamera() ? 2 : 0) |
                    (call.canPublishVideo() ? 4 : 0);
        }
        break;
    case CallRtc::VideoSubscription:
        flags = call.isMultiparty() ? 256 : 0;
        break;
    }
    if (rtcType != CallRtc::VideoPublish && call.callType() == int(CallTypes::Audio)) {
        flags |= 16;
    }
    if (call.callType() == int(CallTypes::ScreenSharing) && call.canPublishVideo()) {
        flags |= 32;
    }
    return flags;
}

bool RtcProxy::createConnection(const CallEntity& call)
{
    if (m_connection != nullptr) {
        log(3, 0, QStringLiteral("createConnection(%1) connection already exist").arg(int(m_rtcType)));
        return false;
    }
    quint32 creation = call.isMultiparty() ? connection::Multiparty : 0;
    if (m_rtcType == CallRtc::VideoPublish) {
        creation |= connection::LayeredVideo | (call.isBroadcast() ? connection::NoEchoCancellation : 0);
    }
    m_connection = createRtcConnection(this, creation);
    if (m_connection == nullptr) {
        log(3, 0, QStringLiteral("createConnection(%1) rtcCreateConnection failed").arg(int(m_rtcType)));
        return false;
    }
    m_connection->setup(mediaFlags(m_rtcType, call));
    m_state = Created;
    return true;
}

bool RtcProxy::startConnection(const CallEntity& call)
{
    if (!createConnection(call)) {
        return false;
    }
    if (call.desktopCaptureSource().isNone()) {
        if (m_rtcType == CallRtc::OneToOne || m_rtcType == CallRtc::VideoPublish) {
            m_connection->muteScreen(true);
        }
    } else {
        startDesktopCapture(call.desktopCaptureSource());
    }
    return true;
}

void RtcProxy::createOffer()
{
    if (isUsable()) {
        m_connection->createOffer(rtclib::OfferOptions());
    }
}

bool RtcProxy::setRemoteSdp(const QString& payload, bool isOffer)
{
    if (!isUsable()) {
        return false;
    }
    const QString sdp = payload::sdpOf(payload);
    if (sdp.isEmpty()) {
        return false;
    }
    m_connection->setRemoteDescription(sdp.toStdString(), isOffer);
    m_remoteSdpSet = true;
    if (isOffer) {
        m_connection->createAnswer();
    }
    return true;
}

bool RtcProxy::addRemoteCandidate(const QString& payload)
{
    payload::Candidate candidate;
    if (!isUsable() || !payload::parseCandidate(payload, &candidate)) {
        return false;
    }
    if (filterIceCandidate(candidate.attribute)) {
        m_connection->addIceCandidate(candidate.attribute.toStdString(), candidate.mediaIndex);
    } else {
        log(1, 0,
            QStringLiteral("==> candidate skipped ( [candidate] = %1 )").arg(payload::redacted(payload)));
    }
    return true;
}

void RtcProxy::setTurnServers(const QList<TurnConfig>& servers, bool relayOnly)
{
    if (!isUsable()) {
        return;
    }
    auto configuration = std::make_shared<rtclib::TurnConfiguration>();
    for (const TurnConfig& server : servers) {
        if (!config::isValidTurnUrl(server.url)) {
            log(3, 0, "invalid turn config found");
            continue;
        }
        configuration->servers.push_back(
            {server.url.toStdString(), server.username.toStdString(), server.credential.toStdString()});
    }
    configuration->relayOnly = relayOnly;
    m_connection->setTurnConfiguration(configuration);
}

void RtcProxy::startDesktopCapture(const rtclib::DesktopCaptureSourceId& source)
{
    if (isUsable()) {
        m_connection->startDesktopCapture(source, 0);
    }
}

void RtcProxy::setAudioEnabled(bool on)
{
    if (isUsable()) {
        m_connection->muteAudio(!on);
    }
}

void RtcProxy::setCameraEnabled(bool on)
{
    if (!isUsable()) {
        return;
    }
    if (m_rtcType == CallRtc::VideoPublish) {
        m_connection->muteCamera(!on);
    } else if (m_rtcType == CallRtc::OneToOne) {
        if (on) {
            m_connection->setCameraTrackEnabled(true);
        } else {
            m_connection->muteCamera(true);
        }
    }
}

void RtcProxy::setScreenEnabled(bool on)
{
    if (!isUsable()) {
        return;
    }
    if (m_rtcType == CallRtc::VideoPublish) {
        m_connection->muteScreen(!on);
    } else if (m_rtcType == CallRtc::OneToOne) {
        if (on) {
            m_connection->setScreenTrackEnabled(true);
        } else {
            m_connection->muteScreen(true);
        }
    }
}

rtclib::VideoRendererPtr RtcProxy::renderer(rtclib::VideoRendererType type) const
{
    return isUsable() ? m_connection->renderer(type) : nullptr;
}

void RtcProxy::close()
{
    if (!isUsable()) {
        return;
    }
    stopRenegotiationTimer();
    for (int type = rtclib::LocalCameraRenderer; type <= rtclib::RemoteScreenRenderer; ++type) {
        if (const rtclib::VideoRendererPtr shown = m_connection->renderer(rtclib::VideoRendererType(type))) {
            shown->stop();
        }
    }
    m_connection->close();
    emit closed();
    m_state = None;
    m_remoteSdpSet = false;
}

void RtcProxy::release()
{
    close();
    if (m_connection != nullptr) {
        releaseRtcConnection(m_connection);
        m_connection = nullptr;
    }
}

void RtcProxy::onOfferReady(const std::string& sdp)
{
    emit offerReady(payload::description(text(sdp), true));
}

void RtcProxy::onAnswerReady(const std::string& sdp)
{
    emit answerReady(payload::description(text(sdp), false), m_subscriptionId);
}

void RtcProxy::onLocalCandidate(int32_t mediaIndex, const std::string&, const std::string& candidate)
{
    const QString attribute = text(candidate);
    const QString built = payload::candidate(attribute, mediaIndex);
    if (filterIceCandidate(attribute)) {
        emit candidateReady(built, m_subscriptionId);
    } else {
        log(1, 1, QStringLiteral("<== local candidate skipped ( [candidate] = %1 )").arg(built));
    }
}

void RtcProxy::onRendererChanged(rtclib::VideoRendererPtr renderer, rtclib::VideoRendererType type)
{
    if (m_subscriptionId == 0) {
        emit rendererChanged(renderer, type);
    } else {
        emit subscriptionRendererChanged(m_subscriptionId, renderer, type);
    }
}

void RtcProxy::onConnected()
{
    m_state = Connected;
    QMetaObject::invokeMethod(this, "stopRenegotiationTimer", Qt::QueuedConnection);
    emit connected();
}

void RtcProxy::onDisconnected()
{
    m_state = Disconnected;
    emit disconnected();
}

void RtcProxy::onError(const std::string& message)
{
    m_state = Failed;
    QMetaObject::invokeMethod(this, "stopRenegotiationTimer", Qt::QueuedConnection);
    emit error(text(message));
}

void RtcProxy::onConnectionEvent()
{
    if (m_connection != nullptr && m_state.load() != None) {
        m_state = Negotiating;
        m_connection->renegotiate();
    }
}

void RtcProxy::onRenegotiationNeeded(const rtclib::OfferOptions& options)
{
    if (m_state.load() != Negotiating) {
        return;
    }
    m_remoteSdpSet = false;
    if (m_rtcType == CallRtc::VideoSubscription) {
        QMetaObject::invokeMethod(this, "sendSubscribtionRenegotiationRequest", Qt::QueuedConnection);
    } else {
        m_connection->createOffer(options);
    }
    QMetaObject::invokeMethod(this, "startRenegotiationTimer", Qt::QueuedConnection);
}

void RtcProxy::onClosed()
{
    emit closed();
}

void RtcProxy::onStatsReport(const std::string& report)
{
    emit statsTextReportReady(text(report));
}

// Recording belongs to the call recorders, which this program does not have.
void RtcProxy::onRecordEvent(rtclib::VideoRecordPtr) {}

void RtcProxy::onVideoFrame(rtclib::VideoFramePtr) {}

void RtcProxy::onAudioData(rtclib::AudioDataPtr) {}

void RtcProxy::startRenegotiationTimer()
{
    if (m_renegotiationTimer == nullptr) {
        m_renegotiationTimer = new QTimer(this);
        m_renegotiationTimer->setObjectName(QStringLiteral("renegotiationTimer"));
        m_renegotiationTimer->setInterval(RenegotiationIntervalMs);
        connect(m_renegotiationTimer, &QTimer::timeout, this, &RtcProxy::renegotiationTick,
                Qt::DirectConnection);
    }
    m_renegotiationTimer->start();
}

void RtcProxy::stopRenegotiationTimer()
{
    if (m_renegotiationTimer != nullptr && m_renegotiationTimer->isActive()) {
        m_renegotiationTimer->stop();
    }
}

void RtcProxy::sendSubscribtionRenegotiationRequest()
{
    CallsRpcSender::instance()->sendRequestConnectionRenegotiation(CallRtc::VideoSubscription, QString(),
                                                                   m_subscriptionId);
}

void RtcProxy::renegotiationTick()
{
    const int state = m_state.load();
    if (m_connection != nullptr && state != None && state != Connected) {
        m_state = Negotiating;
        m_connection->renegotiate();
    }
}

} // namespace cvd::calls
