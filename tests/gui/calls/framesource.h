#pragma once

#include "base/calls/ivideorenderer.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

// A renderer of the calls library that shows the frames a test pushes, in one colour.
class FrameSource : public cvd::rtclib::IVideoRenderer
{
public:
    explicit FrameSource(cvd::rtclib::VideoRendererType type = cvd::rtclib::RemoteVideoRenderer)
        : m_type(type)
    {}

    static std::shared_ptr<FrameSource>
    make(cvd::rtclib::VideoRendererType type = cvd::rtclib::RemoteVideoRenderer)
    {
        return std::make_shared<FrameSource>(type);
    }

    cvd::rtclib::VideoRendererType type() const override { return m_type; }
    void setSink(cvd::rtclib::IVideoFrameSink* sink) override { m_sink = sink; }
    void stop() override { m_sink = nullptr; }
    void setFrameSize(int32_t width, int32_t height) override { m_frameSize = QSize(width, height); }
    bool hasSink() const { return m_sink != nullptr; }
    // The size the sink last asked the frames for; 0 x 0 for the source's.
    QSize frameSize() const { return m_frameSize; }

    // Hands one frame to the sink and lets the GUI thread show it.
    void push(const QSize& size, const QColor& color = Qt::red)
    {
        if (m_sink == nullptr) {
            return;
        }
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        m_sink->onFrame(image.constBits(), size_t(image.sizeInBytes()), image.width(), image.height(),
                        int32_t(image.bytesPerLine()));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Hands one frame of the image (RGB32) to the sink and lets the GUI thread show it.
    void pushImage(const QImage& image)
    {
        if (m_sink == nullptr) {
            return;
        }
        m_sink->onFrame(image.constBits(), size_t(image.sizeInBytes()), image.width(), image.height(),
                        int32_t(image.bytesPerLine()));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Hands one frame of the image (RGB32) to the sink as scaled from a source of the given size.
    void pushScaled(const QImage& image, const QSize& source)
    {
        if (m_sink == nullptr) {
            return;
        }
        auto held = std::make_shared<QImage>(image);
        m_sink->onScaledFrame(held->constBits(), size_t(held->sizeInBytes()), held->width(), held->height(),
                              int32_t(held->bytesPerLine()), source.width(), source.height(), held);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Hands the sink a frame as a faulty or lying renderer would: the size and stride as given,
    // over a buffer of the given count of bytes.
    void pushRaw(const QSize& size, int32_t stride, size_t bytes)
    {
        if (m_sink == nullptr) {
            return;
        }
        const std::vector<uint8_t> buffer(bytes, 0x80);
        m_sink->onFrame(buffer.data(), buffer.size(), size.width(), size.height(), stride);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Tells the sink that the stream failed, as the library does.
    void fail(const std::string& description)
    {
        if (m_sink != nullptr) {
            m_sink->onError(description);
        }
    }

private:
    cvd::rtclib::VideoRendererType m_type;
    cvd::rtclib::IVideoFrameSink* m_sink = nullptr;
    QSize m_frameSize;
};
