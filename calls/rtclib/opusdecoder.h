#pragma once

#include <gst/gst.h>

namespace cvd::rtclib::detail {

// A new Opus decoder in the bin: one stream's packets (channel mapping family 0) to signed 16-bit
// audio at the rate and channel count downstream asks, 48000 Hz and the stream's own channels where
// it leaves them open. Like GStreamer's opusdec it conceals no loss and skips a packet it cannot
// decode; it calls libopus' one-stream interface, which looks nothing up per packet.
GstElement* makeOpusDecoder(GstElement* bin);

} // namespace cvd::rtclib::detail
