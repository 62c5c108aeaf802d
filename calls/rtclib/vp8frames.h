#pragma once

#include <gst/gst.h>

#include <cstddef>
#include <cstdint>

namespace cvd::rtclib::detail {

// What a VP8 frame's first bytes tell: whether it is a key frame and, for one whose header is
// whole, its width and height (0 otherwise).
struct Vp8Header
{
    bool keyFrame = false;
    int32_t width = 0;
    int32_t height = 0;
};
Vp8Header readVp8Header(const uint8_t* data, size_t size);

// A probe on a pad of VP8 frames that drops every key frame whose size is out of
// isFrameSizeInRange (or unreadable), and the frames that follow one until a key frame in range
// comes, so that no decoder after the pad allocates at a size the program never shows. The
// first such key frame of the pad is logged with the stream's number.
void dropKeyFramesOutOfRange(GstPad* pad, int32_t stream);

} // namespace cvd::rtclib::detail
