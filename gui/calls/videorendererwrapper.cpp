/*
 * Receives a renderer's frames through VideoSinkFanOut, checks them and keeps the newest as a
 * QImage for the GUI thread. The three frame callbacks differ in whether they copy the pixels or
 * hold the library's memory, and in which size they report as the source's; all end in keep. The
 * mutex covers the image and its source size, which library threads write and the GUI thread
 * reads. The renderer pointer and display size belong to the GUI side.
 */
#include "gui/calls/videorendererwrapper.h"

#include "gui/calls/videosinkfanout.h"

#include <QMutexLocker>

#include <cstring>

namespace cvd::gui {

VideoRendererWrapper::VideoRendererWrapper(QObject* parent)
    : QObject(parent)
{}

VideoRendererWrapper::~VideoRendererWrapper()
{
    // Detaching first keeps the fan-out from calling a sink that is being destroyed.
    setRenderer({});
}

void VideoRendererWrapper::setRenderer(const rtclib::VideoRendererPtr& renderer)
{
    if (renderer == m_renderer) {
        return;
    }
    // The order matters: once detached, the old renderer can't refill the frame cleared below, and
    // the new one is attached only after the clearing, so its first frame isn't lost.
    if (m_renderer) {
        VideoSinkFanOut::detach(m_renderer, this);
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_frame = QImage();
        m_sourceSize = QSize();
    }
    m_renderer = renderer;
    if (m_renderer) {
        VideoSinkFanOut::attach(m_renderer, this);
        // The remembered size is passed on after attaching, because the fan-out ignores sizes for
        // a renderer it has no entry for.
        VideoSinkFanOut::setFrameSize(m_renderer, this, m_displaySize);
    }
}

void VideoRendererWrapper::setDisplaySize(const QSize& size)
{
    if (size == m_displaySize) {
        return;
    }
    m_displaySize = size;
    VideoSinkFanOut::setFrameSize(m_renderer, this, size);
}

bool VideoRendererWrapper::isActive() const
{
    return m_renderer && isFrameSizeInRange(frameSize());
}

QSize VideoRendererWrapper::frameSize() const
{
    const QMutexLocker lock(&m_mutex);
    return m_sourceSize;
}

QImage VideoRendererWrapper::frame() const
{
    const QMutexLocker lock(&m_mutex);
    return m_frame;
}

bool VideoRendererWrapper::isFrameSizeInRange(const QSize& size)
{
    return rtclib::isFrameSizeInRange(size.width(), size.height());
}

bool VideoRendererWrapper::isUsable(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                    int32_t stride)
{
    // The peer chooses its stream's size: everything is checked before anything is allocated.
    return data != nullptr && isFrameSizeInRange(QSize(width, height)) &&
           qint64(stride) >= qint64(width) * 4 &&
           quint64(stride) * quint64(height - 1) + quint64(width) * 4 <= quint64(size);
}

void VideoRendererWrapper::onFrame(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                   int32_t stride)
{
    QImage copy;
    if (isUsable(data, size, width, height, stride)) {
        copy = QImage(width, height, QImage::Format_RGB32);
        // An image that could not be allocated is null; the loop is skipped and keep gets no
        // frame.
        for (int y = 0; !copy.isNull() && y < height; ++y) {
            std::memcpy(copy.scanLine(y), data + qsizetype(y) * stride, size_t(width) * 4);
        }
    }
    // The size is read before the image is moved away.
    const QSize source = copy.size();
    keep(std::move(copy), source);
}

void VideoRendererWrapper::onHeldFrame(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                       int32_t stride, const std::shared_ptr<const void>& hold)
{
    QImage held = VideoRendererWrapper::hold(data, size, width, height, stride, hold);
    const QSize source = held.size();
    keep(std::move(held), source);
}

void VideoRendererWrapper::onScaledFrame(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                         int32_t stride, int32_t sourceWidth, int32_t sourceHeight,
                                         const std::shared_ptr<const void>& hold)
{
    QImage held;
    // The source's size decides the tile's layout: it is checked like a frame's.
    if (isFrameSizeInRange(QSize(sourceWidth, sourceHeight))) {
        held = VideoRendererWrapper::hold(data, size, width, height, stride, hold);
    }
    const QSize source = held.isNull() ? QSize() : QSize(sourceWidth, sourceHeight);
    keep(std::move(held), source);
}

void VideoRendererWrapper::onError(const std::string& description)
{
    emit error(QString::fromStdString(description));
}

QImage VideoRendererWrapper::hold(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                  int32_t stride, const std::shared_ptr<const void>& hold)
{
    QImage held;
    if (isUsable(data, size, width, height, stride)) {
        // The image reads the library's memory and releases its hold when the last copy goes.
        auto* info = new std::shared_ptr<const void>(hold);
        held = QImage(
            data, width, height, stride, QImage::Format_RGB32,
            [](void* kept) { delete static_cast<std::shared_ptr<const void>*>(kept); }, info);
        // A null image has not taken over the hold, so its cleanup won't run and the hold is freed
        // here.
        if (held.isNull()) {
            delete info;
        }
    }
    return held;
}

// Swaps in the new frame, or none, together with its source size under one lock. The signal goes
// out after the lock is released, so a directly connected handler can call frame() without
// deadlock. Losing a frame is signalled too, which lets the display drop it.
void VideoRendererWrapper::keep(QImage frame, const QSize& source)
{
    const bool kept = !frame.isNull();
    bool had = false;
    {
        const QMutexLocker lock(&m_mutex);
        had = !m_frame.isNull();
        m_frame = std::move(frame);
        m_sourceSize = source;
    }
    // A refused frame after none kept tells nothing new.
    if (kept || had) {
        emit frameReady();
    }
}

} // namespace cvd::gui
