#pragma once

#include <gst/gst.h>

namespace cvd::rtclib::detail {

// A new Opus encoder of the microphone's voice in the bin: 20 ms frames of signed 16-bit audio
// (8000 to 48000 Hz, mono or stereo) to packets, at 64 kbit/s, constrained VBR, complexity 10,
// full band. It calls libopus' one-stream interface: the multistream one GStreamer's opusenc
// calls looks the processor's features up again for each packet, which a virtual machine traps.
GstElement* makeOpusEncoder(GstElement* bin);

} // namespace cvd::rtclib::detail
