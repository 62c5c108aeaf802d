#pragma once

#include "base/calls/ivideorenderer.h"

#include <QImage>
#include <QMutex>
#include <QObject>

namespace cvd::gui {

// The bridge between one renderer of the calls library and the GUI thread. The library hands
// frames to onFrame on its own threads; the wrapper keeps the newest one (without a copy when the
// library holds its memory for it, onHeldFrame) and tells the GUI thread with frameReady. A frame
// out of range, with too short a stride or too small a buffer is not kept and leaves the wrapper
// without a frame. The renderer's errors come as error. A renderer is attached for as long as the wrapper
// holds it; several wrappers may show one renderer. A wrapper told the size it shows frames at
// (setDisplaySize) gets them scaled to it by the renderer; frameSize stays the source's size.
class VideoRendererWrapper : public QObject, public rtclib::IVideoFrameSink
{
    Q_OBJECT

public:
    explicit VideoRendererWrapper(QObject* parent = nullptr);
    ~VideoRendererWrapper() override;

    // Detaches the old renderer (no frame of it arrives afterwards) and attaches the new one.
    void setRenderer(const rtclib::VideoRendererPtr& renderer);
    const rtclib::VideoRendererPtr& renderer() const { return m_renderer; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isHidden() const { return m_hidden; }
    // The size, in device pixels, the frames are drawn at; empty for the source's own size.
    void setDisplaySize(const QSize& size);
    // A renderer is attached and has delivered a frame of 32 to 4096 by 32 to 3072 pixels.
    bool isActive() const;
    // The source's size of the newest frame.
    QSize frameSize() const;
    // The newest frame (RGB32), at the display size once the renderer scales to it; null when
    // there is none.
    QImage frame() const;

    static bool isFrameSizeInRange(const QSize& size);

    void onFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride) override;
    void onHeldFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                     const std::shared_ptr<const void>& hold) override;
    void onScaledFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                       int32_t sourceWidth, int32_t sourceHeight,
                       const std::shared_ptr<const void>& hold) override;
    void onError(const std::string& description) override;

signals:
    void frameReady();
    void error(QString description);

private:
    static bool isUsable(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride);
    static QImage hold(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                       const std::shared_ptr<const void>& hold);
    void keep(QImage frame, const QSize& source);

    rtclib::VideoRendererPtr m_renderer;
    bool m_hidden = false;
    QSize m_displaySize;
    mutable QMutex m_mutex;
    QImage m_frame;
    QSize m_sourceSize;
};

} // namespace cvd::gui
