/*
 * Sits between the calls manager and one connection of the media library. Commands from the
 * program pass an isUsable() check and go on to m_connection, while the library's callbacks arrive
 * on its own threads and leave as Qt signals. m_state ties the two sides together: None means
 * closed, and late callbacks must not reopen it. While negotiation does not succeed, a timer
 * starts it again until a limit is reached. Recorded media goes to the shared CallsRecorder
 * instances under m_recordingMutex, so that stopping a recording can wait for media still being
 * handed over.
 */
#include "calls/rtcproxy.h"

#include "base/calls/callentity.h"
#include "calls/callsmodule.h"
#include "calls/callsrpcsender.h"
#include "calls/logcategories.h"
#include "calls/signalingpayloads.h"
#include "core/applog.h"
#include "core/turnconfig.h"
#include "mmedia/callrecord/callsrecorder.h"

#include <QTimer>

#include <vector>

namespace cvd::calls {

namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A decoded frame (B, G, R, unused) as planar YUV 4:2:0 in one block, BT.601 studio range.
void toYuv420(const rtclib::VideoFrame& frame, std::vector<quint8>& bytes, RawVideoFrame* raw)
{
    // Odd sizes round the chroma planes up, so the last column or row still has a chroma sample: a
    // 5 x 3 frame gets 15 luma bytes and two planes of 3 x 2, 27 bytes in all.
    const qint32 width = frame.width;
    const qint32 height = frame.height;
    const qint32 chromaWidth = (width + 1) / 2;
    const qint32 chromaHeight = (height + 1) / 2;
    bytes.assign(size_t(width) * height + 2 * size_t(chromaWidth) * chromaHeight, 0);
    quint8* y = bytes.data();
    quint8* u = y + size_t(width) * height;
    quint8* v = u + size_t(chromaWidth) * chromaHeight;
    for (qint32 row = 0; row < height; ++row) {
        // Rows are found by the stride, not by width * 4, since the source may pad its rows; the
        // planes written here have no padding.
        const quint8* pixel = frame.data.data() + size_t(row) * frame.stride;
        for (qint32 column = 0; column < width; ++column, pixel += 4) {
            const int b = pixel[0];
            const int g = pixel[1];
            const int r = pixel[2];
            // Fixed-point weights scaled by 256, with 128 added for rounding. White gives (220 *
            // 255 + 128) >> 8 = 219, plus 16 is 235; black gives 16, so the sum fits a byte
            // without clamping.
            y[size_t(row) * width + column] = quint8(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
            // Chroma is taken from the upper left pixel of each 2 x 2 block, not averaged over the
            // four.
            if (row % 2 == 0 && column % 2 == 0) {
                const size_t at = size_t(row / 2) * chromaWidth + column / 2;
                u[at] = quint8(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
                v[at] = quint8(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
            }
        }
    }
    // The result borrows its memory: raw->data points into bytes, so the caller must keep that
    // vector alive and unchanged for as long as raw is used.
    raw->trackType = frame.stream;
    raw->width = width;
    raw->height = height;
    raw->data = bytes.data();
    raw->strideY = width;
    raw->strideU = chromaWidth;
    raw->strideV = chromaWidth;
    raw->renderTimeMs = frame.timestampUs / 1000;
    raw->size = bytes.size();
}

// The recorder of a video stream's track that records this connection; null when none does.
CallsRecorder* videoRecorder(qint32 stream, const RtcProxy* proxy)
{
    // Stream 0 belongs to recorder 1 and stream 1 to recorder 2, matching the table in
    // setRecordMode; recorder 0 gets no video. Unlike the audio path, a recorder without an owner
    // is not accepted here.
    if (stream != 0 && stream != 1) {
        return nullptr;
    }
    CallsRecorder* recorder = CallsRecorder::instance(stream + 1);
    return recorder != nullptr && recorder->isInitialized() && recorder->owner() == proxy ? recorder
                                                                                          : nullptr;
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

// Builds the bit set from the connection's kind and the call's rights. A one-to-one call with
// camera and video allowed gives 1 | 2 | 4 = 7, and 23 if its type is audio. A broadcast's
// publishing connection with both rights gives 448 | 1 | 2 | 4 = 455.
qint32 RtcProxy::mediaFlags(CallRtc rtcType, const CallEntity& call)
{
    qint32 flags = 0;
    switch (rtcType) {
    case CallRtc::OneToOne:
        flags = 1 | (call.canUseCamera() ? 2 : 0) | (call.canPublishVideo() ? 4 : 0);
        break;
    // The three room kinds get no flags of their own from this switch when the call is not
    // multiparty; the two tests after it can still add theirs.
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
    if (rtcType != CallRtc::VideoPublish && call.callType() == CallTypes::Audio) {
        flags |= 16;
    }
    if (call.callType() == CallTypes::ScreenSharing && call.canPublishVideo()) {
        flags |= 32;
    }
    return flags;
}

bool RtcProxy::createConnection(const CallEntity& call)
{
    // The test is on the pointer, not on the state: after close() the old connection is still
    // held, so release() has to run before a new one can be created.
    if (m_connection != nullptr) {
        log(logcat::RtcProxy, LogLevel::Error, 0,
            QStringLiteral("createConnection(%1) connection already exist").arg(int(m_rtcType)));
        return false;
    }
    quint32 creation = call.isMultiparty() ? connection::Multiparty : 0;
    if (m_rtcType == CallRtc::VideoPublish) {
        creation |= connection::LayeredVideo | (call.isBroadcast() ? connection::NoEchoCancellation : 0);
    }
    m_connection = createRtcConnection(this, creation);
    if (m_connection == nullptr) {
        log(logcat::RtcProxy, LogLevel::Error, 0,
            QStringLiteral("createConnection(%1) rtcCreateConnection failed").arg(int(m_rtcType)));
        return false;
    }
    // Open before the set-up, so that what the set-up reports is not taken for a closed connection's.
    m_state = Created;
    m_connection->setup(mediaFlags(m_rtcType, call));
    return true;
}

bool RtcProxy::startConnection(const CallEntity& call)
{
    if (!createConnection(call)) {
        return false;
    }
    // Without a chosen source the screen is muted explicitly, but just for the kinds whose screen
    // setScreenEnabled also controls; the others are left alone.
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
    // The description goes in before the answer is asked for, as an answer is made in reply to the
    // remote offer. The flag stays set until a new negotiation or close() clears it.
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
    // A filtered candidate still returns true: the payload was understood, and false is kept for
    // unreadable payloads and unusable connections.
    if (filterIceCandidate(candidate.attribute)) {
        m_connection->addIceCandidate(candidate.attribute.toStdString(), candidate.mediaIndex);
    } else {
        log(logcat::RtcProxy, LogLevel::Info, 0,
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
        // An invalid entry is logged and left out while the rest still apply. The configuration is
        // handed over even if no entry remains, so relayOnly takes effect regardless of the list.
        if (!config::isValidTurnUrl(server.url)) {
            log(logcat::RtcProxy, LogLevel::Error, 0, "invalid turn config found");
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
    // The kinds switch on differently: a publishing connection just unmutes, while a one-to-one
    // connection enables its camera track. Both switch off by muting, and other kinds ignore the
    // call.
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

// Null while there is no open connection, so callers must test the result.
rtclib::VideoRendererPtr RtcProxy::renderer(rtclib::VideoRendererType type) const
{
    return isUsable() ? m_connection->renderer(type) : nullptr;
}

// Does nothing once the state is None, which lets release() and the destructor call it again
// without a second round of clean-up.
void RtcProxy::close()
{
    if (!isUsable()) {
        return;
    }
    stopRenegotiationTimer();
    // Goes through the renderer types by number, so it relies on the enum running without gaps
    // from the local camera to the remote screen. A type without a renderer is skipped.
    for (int type = rtclib::LocalCameraRenderer; type <= rtclib::RemoteScreenRenderer; ++type) {
        if (const rtclib::VideoRendererPtr shown = m_connection->renderer(rtclib::VideoRendererType(type))) {
            shown->stop();
        }
    }
    m_connection->close();
    // Emitted while the state is still open, so a directly connected receiver sees hasConnection()
    // as true.
    emit closed();
    m_state = None;
    m_remoteSdpSet = false;
    // Must come before resetRecorders: it waits for a media callback holding the mutex, and later
    // ones find the mode at -1, so no recorder is reset while it is being fed.
    stopRecording();
    m_recordLocation.clear();
    resetRecorders(false);
}

void RtcProxy::stopRecording()
{
    // The media callbacks test the mode and call the recorder under this same mutex, so taking it
    // here waits for the one in progress.
    const std::lock_guard<std::mutex> lock(m_recordingMutex);
    m_recordMode = -1;
}

void RtcProxy::resetRecorders(bool alsoUnowned)
{
    for (qint32 index = 0; index < CallsRecorder::Count; ++index) {
        CallsRecorder* recorder = CallsRecorder::instance(index);
        // A recorder owned by another proxy is left alone, because the instances are shared by all
        // connections.
        if (recorder != nullptr && recorder->isInitialized() &&
            (recorder->owner() == this || (alsoUnowned && recorder->owner() == nullptr))) {
            recorder->reset();
        }
    }
}

bool RtcProxy::setRecordMode(qint32 mode, bool encoded, const QString& location)
{
    // Asking for the current mode is refused, so switching off with -1 also returns false when
    // nothing is being recorded.
    if (!isUsable() || m_state.load() != Connected || mode == m_recordMode.load()) {
        return false;
    }
    // A change of mode is a full restart: the library stops delivering, the callbacks are shut
    // out, and the recorders are reset before new ones are initialized.
    m_connection->setRecordMode(-1, encoded);
    stopRecording();
    resetRecorders(true);
    if (mode != -1) {
        struct Start
        {
            qint32 index;
            bool wanted;
            bool externalAudio;
        };
        // Mode 3 wants recorders 1 and 2, and a one-to-one connection or audio room wants recorder
        // 0 in every mode but -1. Mode 0 therefore starts recorder 0 alone, and nothing for the
        // video kinds.
        const Start starts[] = {
            {0, m_rtcType == CallRtc::OneToOne || m_rtcType == CallRtc::AudioRoom, false},
            {1, mode == 1 || mode == 3, true},
            {2, mode == 2 || mode == 3, true},
        };
        for (const Start& start : starts) {
            CallsRecorder* recorder = CallsRecorder::instance(start.index);
            if (start.wanted && !recorder->isInitialized() &&
                !recorder->init(location, this, start.externalAudio)) {
                return false;
            }
        }
    }
    // Set before the library starts delivering; otherwise the callbacks would discard the first
    // media because the mode is still -1.
    m_recordMode = mode;
    m_recordLocation = mode != -1 ? location : QString();
    m_connection->setRecordMode(mode, encoded);
    log(logcat::RtcProxy, LogLevel::Info, 0, "Set record mode =", mode, ", encoded =", encoded ? 1 : 0);
    return true;
}

// The only place that gives the connection back to the library. Closing comes first, while the
// pointer still serves to stop the renderers and the media.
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
    // Local candidates pass the same filter as remote ones, so a kind of candidate refused from
    // the peer is not offered to it either.
    if (filterIceCandidate(attribute)) {
        emit candidateReady(built, m_subscriptionId);
    } else {
        log(logcat::RtcProxy, LogLevel::Info, 1,
            QStringLiteral("<== local candidate skipped ( [candidate] = %1 )").arg(payload::redacted(built)));
    }
}

void RtcProxy::onRendererChanged(rtclib::VideoRendererPtr renderer, rtclib::VideoRendererType type)
{
    // Subscription id 0 stands for a connection that is no subscription; the others add their id
    // so that the receiver can tell them apart.
    if (m_subscriptionId == 0) {
        emit rendererChanged(renderer, type);
    } else {
        emit subscriptionRendererChanged(m_subscriptionId, renderer, type);
    }
}

void RtcProxy::onConnected()
{
    if (!leaveOpen(Connected)) {
        return;
    }
    // Queued because this runs on a library thread, while the timer and its counter belong to the
    // proxy's thread. The slot is looked up by name at run time, so renaming it without changing
    // this string would still compile.
    QMetaObject::invokeMethod(this, "stopRenegotiationTimer", Qt::QueuedConnection);
    emit connected();
}

void RtcProxy::onDisconnected()
{
    // The renegotiation timer is left as it is: one still running goes on to negotiate again at
    // its next tick.
    if (!leaveOpen(Disconnected)) {
        return;
    }
    emit disconnected();
}

void RtcProxy::onError(const std::string& message)
{
    if (!leaveOpen(Failed)) {
        return;
    }
    QMetaObject::invokeMethod(this, "stopRenegotiationTimer", Qt::QueuedConnection);
    emit error(text(message));
}

bool RtcProxy::leaveOpen(int state)
{
    // A plain store could overwrite the None that close() sets at the same moment and reopen a
    // closed connection. The exchange succeeds only if the state is still the one read; on failure
    // it reloads current, and the loop ends once that is None.
    int current = m_state.load();
    while (current != None) {
        if (m_state.compare_exchange_weak(current, state)) {
            return true;
        }
    }
    return false;
}

void RtcProxy::onConnectionEvent()
{
    if (m_connection != nullptr && m_state.load() != None) {
        negotiateAgain();
    }
}

void RtcProxy::negotiateAgain()
{
    // Before the state: whoever sees it negotiating sees no remote description of it yet.
    m_remoteSdpSet = false;
    // Set before renegotiate(), because onRenegotiationNeeded ignores requests that come in any
    // other state.
    m_state = Negotiating;
    m_connection->renegotiate();
}

void RtcProxy::onRenegotiationNeeded(const rtclib::OfferOptions& options)
{
    if (m_state.load() != Negotiating) {
        return;
    }
    // negotiateAgain cleared the remote description; one the peer set since stands.
    if (m_rtcType == CallRtc::VideoSubscription) {
        // A subscription makes no offer of its own here; it sends a request for renegotiation
        // instead, from the proxy's thread.
        QMetaObject::invokeMethod(this, "sendSubscribtionRenegotiationRequest", Qt::QueuedConnection);
    } else {
        m_connection->createOffer(options);
    }
    // Each round starts the timer afresh, so the next attempt gets the full interval.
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

// The media records go to the call recorders while a record mode is set.
void RtcProxy::onRecordEvent(rtclib::VideoRecordPtr record)
{
    // Held until the recorder returns. The mutex is not recursive, so nothing called from here may
    // lead back to stopRecording() or close() on the same thread.
    const std::lock_guard<std::mutex> lock(m_recordingMutex);
    if (!record || m_recordMode.load() == -1 || !hasConnection()) {
        return;
    }
    if (CallsRecorder* recorder = videoRecorder(record->stream, this)) {
        EncodedVideoFrame frame;
        frame.trackType = record->stream;
        frame.codec = 1;
        frame.width = record->width;
        frame.height = record->height;
        // Points into the record without copying; the record parameter keeps the bytes alive
        // during the call.
        frame.data = record->data.data();
        frame.size = qint64(record->data.size());
        frame.keyFrame = record->keyFrame;
        frame.renderTimeMs = record->timestampUs / 1000;
        recorder->recordVideoFrame(frame);
    }
}

void RtcProxy::onVideoFrame(rtclib::VideoFramePtr frame)
{
    const std::lock_guard<std::mutex> lock(m_recordingMutex);
    // These checks keep toYuv420 within the buffer: a 640 x 480 frame needs a stride of at least
    // 2560 and, at that stride, 1,228,800 bytes.
    if (!frame || m_recordMode.load() == -1 || !hasConnection() || frame->width < 1 || frame->height < 1 ||
        frame->stride < frame->width * 4 ||
        frame->data.size() < size_t(frame->stride) * size_t(frame->height)) {
        return;
    }
    if (CallsRecorder* recorder = videoRecorder(frame->stream, this)) {
        RawVideoFrame raw;
        // Holds the planes that raw points to, so it has to outlive the call to the recorder.
        std::vector<quint8> bytes;
        toYuv420(*frame, bytes, &raw);
        recorder->recordRawVideoFrame(raw);
    }
}

void RtcProxy::onAudioData(rtclib::AudioDataPtr data)
{
    const std::lock_guard<std::mutex> lock(m_recordingMutex);
    // A rate below 100 would make the block size zero and the loop below endless. The source is
    // checked because it indexes m_pendingAudio, which has two entries.
    if (!data || data->samples.empty() || data->channels < 1 || data->sampleRate < 100 ||
        (data->source != 0 && data->source != 1) || m_recordMode.load() == -1 || !hasConnection()) {
        return;
    }
    PendingAudio& pending = m_pendingAudio[data->source];
    // Leftover samples of another rate or channel count cannot share a block with the new ones, so
    // they are discarded.
    if (pending.sampleRate != data->sampleRate || pending.channels != data->channels) {
        pending.samples.clear();
        pending.sampleRate = data->sampleRate;
        pending.channels = data->channels;
    }
    pending.samples.insert(pending.samples.end(), data->samples.begin(), data->samples.end());
    // Counts values over all channels: 48 kHz stereo gives 480 * 2 = 960 values, 1920 bytes per
    // block. With 2500 values pending, two blocks go out and 580 values wait for the next
    // delivery.
    const size_t blockValues = size_t(data->sampleRate / 100) * size_t(data->channels);
    size_t taken = 0;
    for (; pending.samples.size() - taken >= blockValues; taken += blockValues) {
        AudioData block;
        block.source = data->source;
        block.data = reinterpret_cast<const quint8*>(pending.samples.data() + taken);
        block.samples = data->sampleRate / 100;
        block.length = qint64(blockValues) * 2;
        block.bytesPerSample = 2;
        block.channels = data->channels;
        block.sampleRate = data->sampleRate;
        for (qint32 index = 0; index <= 2; ++index) {
            CallsRecorder* recorder = CallsRecorder::instance(index);
            // Audio also goes to initialized recorders without an owner, not just to this proxy's
            // own; those that encode audio externally are passed over.
            if (recorder != nullptr && recorder->isInitialized() && !recorder->isExternalAudioEncoding() &&
                (recorder->owner() == this || recorder->owner() == nullptr)) {
                recorder->recordAudioData(block);
            }
        }
    }
    // Removed once after the loop, since the blocks point into this vector and erasing inside it
    // would shift the samples still to be read.
    pending.samples.erase(pending.samples.begin(), pending.samples.begin() + qsizetype(taken));
}

void RtcProxy::startRenegotiationTimer()
{
    // Created on first use, in the proxy's thread, because the library's callbacks reach this slot
    // through a queued call. Starting a timer that already runs restarts its interval.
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
    // Cleared even if no timer runs, so the next negotiation has all its attempts again.
    m_renegotiations = 0;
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
    // A tick can still arrive after the connection came up, before the queued stop has run; it
    // must not disturb the working connection.
    if (m_connection == nullptr || state == None || state == Connected) {
        return;
    }
    // Ticks 1 to 6 negotiate again and the seventh gives up, roughly 35 s after the first start at
    // 5 s a tick.
    if (++m_renegotiations > MaxRenegotiations) {
        // A connection that never comes up gives up as failed instead of renegotiating forever.
        stopRenegotiationTimer();
        m_state = Failed;
        log(logcat::RtcProxy, LogLevel::Error, 0,
            QStringLiteral("renegotiation(%1) gave up").arg(int(m_rtcType)));
        emit error(QStringLiteral("negotiation failed"));
        // A subscription closes itself, after the error has been emitted; the other kinds stay in
        // Failed with their connection until close() or release() is called.
        if (m_rtcType == CallRtc::VideoSubscription) {
            close();
        }
        return;
    }
    negotiateAgain();
}

} // namespace cvd::calls
