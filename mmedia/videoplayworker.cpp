/*
 * Tops up the frame ring from the reader on a one-shot timer that each tick arms again while the
 * state is Playing. play fetches the reader, allocates the ring and sets the state; a tick then
 * fills until the ring is full or the reader gives no more. Changes of state go through setState,
 * which also stops the timer and releases the ring when they call for it. The ring and the last
 * reported progress are shared with the GUI thread, which takes frames out through nextFrame.
 */
#include "mmedia/videoplayworker.h"

#include "core/applog.h"
#include "mmedia/frameimage.h"
#include "mmedia/logcategories.h"
#include "mmedia/videoframequeue.h"

#include <QPainter>
#include <QThread>

namespace cvd::mmedia {

namespace {

void logError(const char* message)
{
    log(logcat::Media, LogLevel::Error, 0, message);
}

// Tracks of these types start again from position 0 at the end of the stream instead of finishing.
bool isAnimationType(int type)
{
    return type == 2 || type == 3;
}

} // namespace

VideoPlayWorker::VideoPlayWorker(QThread* thread, VideoFrameQueue* frameQueue, ReaderSource readerSource)
    : m_readerSource(std::move(readerSource))
    , m_timer(this)
    , m_frameQueue(frameQueue)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(ReadIntervalMs);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &VideoPlayWorker::videoReadTimerShot);
    // The timer is a child of the worker, so it moves to the thread along with it.
    moveToThread(thread);
    connect(thread, &QThread::finished, this, &QObject::deleteLater);
}

VideoPlayWorker::~VideoPlayWorker()
{
    m_timer.stop();
    // In the other states setState has released the ring already. Releasing it directly here sends
    // no stateChanged from a worker being destroyed.
    if (m_state == Playing || m_state == Paused) {
        m_frameQueue->release();
    }
}

void VideoPlayWorker::setState(int state)
{
    if (state != m_state) {
        m_state = state;
        if (state != Playing) {
            m_timer.stop();
        }
        // Done before the signal goes out, so that a direct listener finds the ring released.
        if (state == Stopped || state == Failed) {
            m_frameQueue->release();
        }
        emit stateChanged(state);
    }
    if (m_state == Stopped || m_state == Failed) {
        m_lastProgress = 0.0;
    }
}

void VideoPlayWorker::play(int type, bool paused)
{
    if (type != 0 && !isAnimationType(type)) {
        log(logcat::Media, LogLevel::Error, 0, "VideoPlayWorker::play() invalid track type =", type);
        setState(Failed);
        return;
    }
    // Ending the running playback releases its ring; otherwise allocate() below would return early
    // and keep the old track's frames.
    if (m_state == Playing || m_state == Paused) {
        setState(Stopped);
    }
    m_trackType = type;
    m_reader = m_readerSource ? m_readerSource() : nullptr;
    if (m_reader == nullptr) {
        logError("VideoPlayWorker::play() reader is not initialized");
        setState(Failed);
        return;
    }
    m_frameQueue->allocate();
    if (paused) {
        setState(Paused);
    } else {
        m_timer.start();
        setState(Playing);
    }
}

void VideoPlayWorker::pause()
{
    setState(Paused);
}

void VideoPlayWorker::resume()
{
    if (m_state != Paused && m_state != Stopped) {
        return;
    }
    m_lastProgress = 0.0;
    setState(Playing);
    // setState does not start the timer. This single tick does, since it arms the timer at its
    // end.
    QTimer::singleShot(1, this, &VideoPlayWorker::videoReadTimerShot);
}

void VideoPlayWorker::stop()
{
    if (m_state == Playing || m_state == Paused) {
        setState(Stopped);
    }
}

void VideoPlayWorker::setPosition(qint64 position)
{
    if (m_reader == nullptr) {
        return;
    }
    m_frameQueue->reset();
    m_reader->setPosition(position);
    // Without this a seek back would silence the progress: after a report at 60 s, a frame at 10 s
    // gives -50, which is not above 0.2.
    m_lastProgress = 0.0;
    // No tick refills the emptied ring while paused, so the frame at the new position has to be
    // asked for through readPausedFrame.
    if (m_state == Paused) {
        emit canReadPausedVideoFrame();
    }
}

void VideoPlayWorker::setScalingHint(const QSize& scalingHint)
{
    if (scalingHint != m_scalingHint) {
        m_scalingHint = scalingHint;
    }
}

bool VideoPlayWorker::readFrame(MediaReader::ReadResult& result, VideoFrame* target)
{
    // Converted at the size shown, so that no larger picture is made and scaled again; a reader
    // that cannot gives its own size, scaled here.
    m_reader->setFrameSize(m_scalingHint);
    result = m_reader->readVideoFrame(target, soundLeads());
    if (result != MediaReader::Ok) {
        return false;
    }
    if (m_scalingHint.isEmpty() || target->image.size() == m_scalingHint) {
        return true;
    }
    // The reader's picture becomes the source, and the former scratch picture is drawn into if its
    // size, format and alignment fit; if not, a new one is made.
    std::swap(m_scratch, target->image);
    QImage& image = target->image;
    if (image.size() != m_scalingHint || image.format() != QImage::Format_ARGB32_Premultiplied ||
        !isFrameImageAligned(image)) {
        image = makeFrameImage(m_scalingHint.width(), m_scalingHint.height());
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Each axis has its own factor, so the picture fills the hint exactly: 1280x720 shown at
    // 640x720 is scaled by 0.5 and 1.
    painter.scale(double(image.width()) / m_scratch.width(), double(image.height()) / m_scratch.height());
    painter.drawImage(0, 0, m_scratch);
    return true;
}

void VideoPlayWorker::videoReadTimerShot()
{
    if (m_reader == nullptr) {
        return;
    }
    MediaReader::ReadResult result = MediaReader::NotOpened;
    qint32 filled = MediaReader::Ok;
    const auto callback = [this, &result](VideoFrame* target) { return readFrame(result, target); };
    do {
        // Set again each round because a full ring returns without calling the callback. The
        // result then says NotOpened though nothing failed, which is why the ring's own
        // EndOfStream is ruled out before the switch.
        result = MediaReader::NotOpened;
        filled = m_frameQueue->fill(callback);
    } while (filled == MediaReader::Ok && result == MediaReader::Ok);

    if (filled != MediaReader::EndOfStream) {
        switch (result) {
        case MediaReader::NotOpened:
        case MediaReader::Error:
            setState(Failed);
            break;
        case MediaReader::EndOfStream:
            if (isAnimationType(m_trackType)) {
                m_reader->setPosition(0);
            } else if (soundLeads()) {
                // The audio worker ends the playback; the last frame stays on show until then,
                // and the ticks go on so that a seek of the audio side brings frames again.
            } else if (m_frameQueue->count() <= 1) {
                // Reached once at most one frame is held, as advance keeps the last one. Until
                // then the state stays Playing and later ticks ask again, so the frames ahead are
                // still shown.
                setState(Stopped);
                emit finished();
            }
            break;
        default:
            break;
        }
    }
    if (m_state == Playing) {
        m_timer.start();
    }
}

void VideoPlayWorker::readPausedFrame()
{
    if (m_reader == nullptr || m_state != Paused) {
        return;
    }
    VideoFrame frame;
    MediaReader::ReadResult result = MediaReader::NotOpened;
    // Read into a local frame and sent by signal, so the ring and its indices stay untouched.
    if (readFrame(result, &frame) && !frame.image.isNull()) {
        frame.state = VideoFrame::Ready;
        emit pausedFrameRead(frame);
    }
}

VideoFrame VideoPlayWorker::upcomingFrame(quint64* generation) const
{
    return m_frameQueue->upcoming(generation);
}

VideoFrame VideoPlayWorker::nextFrame()
{
    m_frameQueue->advance();
    const VideoFrame frame = m_frameQueue->current();
    // Progress is reported only after more than 0.2 s of video: after a report at 1.0 s, a frame
    // at 1.1 s is silent and one at 1.25 s reports 1250 ms.
    if (frame.state == VideoFrame::Ready && frame.pts - m_lastProgress > 0.2) {
        m_lastProgress = frame.pts;
        emit progress(qint64(frame.pts * 1000.0 + 0.5));
    }
    return frame;
}

} // namespace cvd::mmedia
