/*
 * Turns a live call into raw video frames for a recorder. Switching on checks the call and the
 * recorder, then prepares the surface, the buffers and the timer; a tick draws the surface into a
 * picture, converts it to planar YUV 4:2:0 and hands the frame on. Switching off, by request or
 * when the call disconnects, stops the timer and frees the buffers, but keeps the surface for the
 * next recording. m_recordingEnabled changes only at the end of either path.
 */
#include "mmedia/callrecord/callsvideocombiner.h"

#include "base/calls/callentity.h"
#include "base/calls/callsmanager.h"
#include "core/applog.h"
#include "mmedia/callrecord/callsrecorder.h"
#include "mmedia/callrecord/logcategories.h"
#include "mmedia/callrecord/recordingcallscreen.h"
#include "mmedia/callrecord/recordingsurface.h"
#include "mmedia/ffmpegmodule.h"
#include "mmedia/ffmpegmoduleentry.h"
#include "mmedia/framescaler.h"
#include "mmedia/mediaerrors.h"
#include "net/networklayer.h"

namespace cvd::calls {

namespace {

constexpr qint32 RecorderIndex = 2;

// Held in a function so that the setter can run before any combiner exists; empty until then.
CallsVideoCombiner::SurfaceFactory& surfaceFactory()
{
    static CallsVideoCombiner::SurfaceFactory factory;
    return factory;
}

CallsVideoCombiner::CallScreenLookup& callScreenLookup()
{
    static CallsVideoCombiner::CallScreenLookup lookup;
    return lookup;
}

RecordingCallScreen* callScreen()
{
    // Looked up anew at each use, as the screen may be gone by then; calling an empty
    // std::function would throw.
    return callScreenLookup() ? callScreenLookup()() : nullptr;
}

} // namespace

CallsVideoCombiner::CallsVideoCombiner()
    : m_timer(this)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CallsVideoCombiner::onTimer);
}

CallsVideoCombiner::~CallsVideoCombiner()
{
    releaseResources();
}

CallsVideoCombiner* CallsVideoCombiner::instance()
{
    static CallsVideoCombiner* const combiner = new CallsVideoCombiner();
    return combiner;
}

void CallsVideoCombiner::setSurfaceFactory(SurfaceFactory factory)
{
    surfaceFactory() = std::move(factory);
}

void CallsVideoCombiner::setCallScreenLookup(CallScreenLookup lookup)
{
    callScreenLookup() = std::move(lookup);
}

void CallsVideoCombiner::setRecordingEnabled(bool enabled, const QString& locationPath)
{
    const CallsManager* manager = CallsManager::instance();
    // Only switching on needs an active call; switching off goes through in any state.
    if (enabled && (manager == nullptr || manager->currentCall().state() != CallStates::ACTIVE)) {
        log(logcat::VideoCombiner, LogLevel::Error, 0,
            "CallsVideoCombiner::setRecordingEnabled() call is not active");
        return;
    }
    if (enabled == m_recordingEnabled) {
        return;
    }
    if (!enabled) {
        switchOff();
        return;
    }
    CallsRecorder* recorder = CallsRecorder::instance(RecorderIndex);
    if (recorder == nullptr) {
        log(logcat::VideoCombiner, LogLevel::Error, 0,
            "CallsVideoCombiner::setRecordingEnabled() no recorder");
        return;
    }
    if (!m_surface && surfaceFactory()) {
        m_surface = surfaceFactory()();
    }
    if (!m_surface) {
        log(logcat::VideoCombiner, LogLevel::Error, 0,
            "CallsVideoCombiner::setRecordingEnabled() no call video surface");
        return;
    }
    // The surface must exist by now, because the handlers that init() connects dereference
    // m_surface.
    init();
    m_surface->attachToCall();
    m_surface->selectDefaultVideo();
    if (const RecordingCallScreen* screen = callScreen()) {
        const tsubscriptionid central = screen->centralSubscriptionId();
        // With the screen centred on 7 and the copy on 5 this is true, and onTimer() makes the
        // switch once the copy has video 7; a screen centred on 0 asks for nothing.
        m_syncCentralVideo = central != 0 && central != m_surface->centralSubscriptionId();
    }
    // A recorder that is already initialized is used as it is, and locationPath is then ignored.
    if (!recorder->isInitialized()) {
        recorder->init(locationPath, nullptr, true);
    }
    m_timer.start();
    m_recordingEnabled = true;
}

void CallsVideoCombiner::switchOff()
{
    CallsRecorder* recorder = CallsRecorder::instance(RecorderIndex);
    if (recorder != nullptr && recorder->isInitialized()) {
        recorder->reset();
    }
    m_timer.stop();
    // Zero makes the next recording's first frame its new time origin.
    m_startTime = 0;
    if (m_surface) {
        m_surface->detachFromCall();
    }
    m_syncCentralVideo = false;
    releaseResources();
    m_recordingEnabled = false;
}

void CallsVideoCombiner::init()
{
    if (!m_picture) {
        m_picture = std::make_unique<QImage>(Width, Height, QImage::Format_ARGB32_Premultiplied);
    }
    if (!m_frame) {
        // A full Y plane and quarter-size U and V: 921600 + 2 x 230400 = 1382400 bytes. The frame
        // points into this vector, which must not be resized while m_frame exists.
        m_frameBuffer.assign(size_t(Width) * Height * 3 / 2, 0);
        m_frame = std::make_unique<RawVideoFrame>();
        m_frame->trackType = 1;
        m_frame->width = Width;
        m_frame->height = Height;
        m_frame->data = m_frameBuffer.data();
        m_frame->strideY = Width;
        m_frame->strideU = Width / 2;
        m_frame->strideV = Width / 2;
        m_frame->size = m_frameBuffer.size();
    }
    if (m_scaler == nullptr) {
        if (const mmedia::FFmpegModuleEntry* module = mmedia::FFmpegModule::instance().entry()) {
            m_scaler.reset(module->createScaler(Width, Height));
        }
    }
    // Skipped while connections are held: a second set would scroll twice for one click.
    if (RecordingCallScreen* screen = callScreen(); screen != nullptr && m_screenConnections.isEmpty()) {
        m_screenConnections.append(connect(screen, &RecordingCallScreen::videoClicked, this,
                                           [this](tsubscriptionid id) { m_surface->selectRemoteVideo(id); }));
        m_screenConnections.append(
            connect(screen, &RecordingCallScreen::videoHovered, this, [this](tsubscriptionid) {
                if (m_surface->centralSubscriptionId() != 0) {
                    m_surface->ensureVideoLayoutVisible();
                }
            }));
        m_screenConnections.append(connect(screen, &RecordingCallScreen::scrollVideosButtonClicked, this,
                                           [this](qint32 direction) { m_surface->scrollVideos(direction); }));
    }
}

void CallsVideoCombiner::onTimer()
{
    CallsRecorder* recorder = CallsRecorder::instance(RecorderIndex);
    if (recorder == nullptr || !recorder->isInitialized() || !m_picture || !m_frame || m_scaler == nullptr ||
        !m_surface) {
        return;
    }
    if (m_syncCentralVideo) {
        const RecordingCallScreen* screen = callScreen();
        const tsubscriptionid central = screen != nullptr ? screen->centralSubscriptionId() : 0;
        // Tried at each tick until the copy has the video; given up when the screen has no remote
        // video in the centre.
        if (central != 0 && m_surface->hasVideo(central)) {
            m_surface->selectRemoteVideo(central);
            m_syncCentralVideo = false;
        } else {
            m_syncCentralVideo = central != 0;
        }
    }
    // The picture is reused, so the last frame would show wherever the surface paints nothing.
    m_picture->fill(Qt::black);
    const qint64 now = net::networkElapsedMs();
    // The first frame is at 0: ticks at 5000 and 5200 ms give 0 and 200.
    if (m_startTime == 0) {
        m_startTime = now;
    }
    m_frame->renderTimeMs = now - m_startTime;
    m_surface->render(*m_picture);

    // Y starts at 0, U at 921600 and V at 1152000, matching the buffer size set in init().
    quint8* const planes[3] = {m_frameBuffer.data(), m_frameBuffer.data() + Width * Height,
                               m_frameBuffer.data() + Width * Height + (Width / 2) * (Height / 2)};
    const qint32 strides[3] = {Width, Width / 2, Width / 2};
    const qint32 rows =
        m_scaler->scale(m_picture->constBits(), qint32(m_picture->bytesPerLine()), planes, strides);
    // Anything but all 720 rows drops the frame; later frames take their time from the clock, so
    // they do not shift.
    if (rows == Height) {
        recorder->recordRawVideoFrame(*m_frame);
    } else {
        mmedia::logAvError(rows, "FFmpeg: sws_scale");
    }
}

void CallsVideoCombiner::releaseResources()
{
    m_picture.reset();
    m_frame.reset();
    m_frameBuffer.clear();
    m_frameBuffer.shrink_to_fit();
    m_scaler.reset();
    for (const QMetaObject::Connection& connection : m_screenConnections) {
        disconnect(connection);
    }
    // An empty list lets the next init() connect to the screen of that time.
    m_screenConnections.clear();
}

void CallsVideoCombiner::onCallStateChanged(CallStates state)
{
    if (state == CallStates::DISCONNECTING && m_recordingEnabled) {
        switchOff();
    }
}

} // namespace cvd::calls
