#pragma once

#include "calls/rtclib/rtctypes.h"

#include <cstddef>
#include <memory>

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
};

// One video stream of a connection, shown by the program's video surfaces.
class IVideoRenderer
{
public:
    virtual ~IVideoRenderer() = default;
    virtual VideoRendererType type() const = 0;
    // Null removes the sink; after setSink returns, the old sink gets no further frame.
    virtual void setSink(IVideoFrameSink* sink) = 0;
    // Ends the frames; called before the connection closes.
    virtual void stop() = 0;
};

} // namespace cvd::rtclib
