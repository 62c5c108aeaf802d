#pragma once

#include "base/calls/videorenderertype.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The calls library's video renderer as the screens take it from the calls manager; it lives here,
// below both.
namespace cvd::rtclib {

// Receives the decoded frames of one renderer on a library thread. The frame's memory is valid
// for the call only.
class IVideoFrameSink
{
public:
    virtual ~IVideoFrameSink() = default;
    // 4 bytes a pixel in the order B, G, R, unused (QImage::Format_RGB32 on this machine); size
    // is the count of bytes readable from data.
    virtual void onFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride) = 0;
    // The same frame with a hold on its memory: while a copy of hold lives, data stays valid and
    // unchanged, so a sink may keep the frame without copying it. By default it goes to onFrame.
    virtual void onHeldFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                             const std::shared_ptr<const void>& /*hold*/)
    {
        onFrame(data, size, width, height, stride);
    }
    // The same held frame, cut and scaled by the renderer (setFrameSize) from a source of
    // sourceWidth by sourceHeight: the frame shows the middle of the source in its own shape. By
    // default it goes to onHeldFrame.
    virtual void onScaledFrame(const uint8_t* data, size_t size, int32_t width, int32_t height,
                               int32_t stride, int32_t /*sourceWidth*/, int32_t /*sourceHeight*/,
                               const std::shared_ptr<const void>& hold)
    {
        onHeldFrame(data, size, width, height, stride, hold);
    }
    // The stream failed on its way to the renderer: what failed, in UTF-8. Its frames may stop.
    virtual void onError(const std::string& /*description*/) {}
};

// One video stream of a connection, shown by the program's video surfaces.
class IVideoRenderer
{
public:
    virtual ~IVideoRenderer() = default;
    virtual VideoRendererType type() const = 0;
    // Null removes the sink; after setSink returns, the old sink gets no further frame.
    virtual void setSink(IVideoFrameSink* sink) = 0;
    // The size the sink shows the frames at, in pixels: later frames come at that size, the source
    // scaled to cover it and what overflows cut evenly from both sides. Zero, or a size below 32 by
    // 32 or above 4096 by 3072, gives the source whole at its own size. By default frames keep the
    // source's size.
    virtual void setFrameSize(int32_t /*width*/, int32_t /*height*/) {}
    // Ends the frames; called before the connection closes.
    virtual void stop() = 0;
};

} // namespace cvd::rtclib
