#pragma once

#include <gst/gst.h>

#include <string>

namespace cvd::rtclib::detail {

// webrtcbin's statistics (one structure per statistics id) as a compact JSON object of objects:
// strings, numbers and booleans as they are, enumerations by their nick, anything else in
// GStreamer's serialised form.
std::string statsReportJson(const GstStructure* stats);

} // namespace cvd::rtclib::detail
