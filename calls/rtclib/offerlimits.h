#pragma once

#include <gst/sdp/sdp.h>

#include <cstddef>
#include <string>

namespace cvd::rtclib::detail {

// What a peer's offer may hold for a connection to answer it: no more than the program offers
// itself. webrtcbin gives every media line outside a BUNDLE group a transport of its own, with
// its sockets and threads, so an offer past that costs without bound.
namespace offerlimits {
// Bytes, checked before the offer is parsed. The largest offers the program meets stay under
// 2.5 KB: a one-to-one call where both sides share a screen, a media server's with its candidates.
inline constexpr size_t MaxBytes = 32 * 1024;
// The microphone; the camera, this side's screen and the peer's.
inline constexpr int MaxAudioLines = 1;
inline constexpr int MaxVideoLines = 3;
} // namespace offerlimits

// Why an offer of so many bytes is refused; empty when it is within the limit.
std::string offerSizeRefusal(size_t bytes);

// Why the offer is refused: a media line of another kind than audio or video, more lines of a
// kind than the limits, or several lines not all in one BUNDLE group (a line whose port is 0
// carries nothing and may stay out). Empty when it may be answered.
std::string offerRefusal(const GstSDPMessage* offer);

} // namespace cvd::rtclib::detail
