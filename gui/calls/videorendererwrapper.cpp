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
    setRenderer({});
}

void VideoRendererWrapper::setRenderer(const rtclib::VideoRendererPtr& renderer)
{
    if (renderer == m_renderer) {
        return;
    }
    if (m_renderer) {
        VideoSinkFanOut::detach(m_renderer, this);
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_frame = QImage();
    }
    m_renderer = renderer;
    if (m_renderer) {
        VideoSinkFanOut::attach(m_renderer, this);
    }
}

bool VideoRendererWrapper::isActive() const
{
    return m_renderer && isFrameSizeInRange(frameSize());
}

QSize VideoRendererWrapper::frameSize() const
{
    const QMutexLocker lock(&m_mutex);
    return m_frame.size();
}

QImage VideoRendererWrapper::frame() const
{
    const QMutexLocker lock(&m_mutex);
    return m_frame;
}

bool VideoRendererWrapper::isFrameSizeInRange(const QSize& size)
{
    return size.width() >= 32 && size.width() <= 4096 && size.height() >= 32 && size.height() <= 3072;
}

void VideoRendererWrapper::onFrame(const uint8_t* data, size_t size, int32_t width, int32_t height,
                                   int32_t stride)
{
    // The peer chooses its stream's size: everything is checked before anything is allocated.
    const bool usable = data != nullptr && isFrameSizeInRange(QSize(width, height)) &&
                        qint64(stride) >= qint64(width) * 4 &&
                        quint64(stride) * quint64(height - 1) + quint64(width) * 4 <= quint64(size);
    QImage copy;
    if (usable) {
        copy = QImage(width, height, QImage::Format_RGB32);
    }
    if (copy.isNull()) {
        bool had = false;
        {
            const QMutexLocker lock(&m_mutex);
            had = !m_frame.isNull();
            m_frame = QImage();
        }
        if (had) {
            emit frameReady();
        }
        return;
    }
    for (int y = 0; y < height; ++y) {
        std::memcpy(copy.scanLine(y), data + qsizetype(y) * stride, size_t(width) * 4);
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_frame = std::move(copy);
    }
    emit frameReady();
}

} // namespace cvd::gui
