#pragma once

#include "calls/rtclib/rtctypes.h"

#include <string>

namespace cvd::rtclib::detail {

// The server in webrtcbin's form, "turn://user:password@host:port?query" (user and password
// percent-encoded) or "stun://host:port"; empty when the URL is not of these schemes or has no host.
std::string webrtcbinServerUrl(const TurnServer& server);
// The scheme and host only, never the credentials.
std::string loggableServerUrl(const TurnServer& server);

} // namespace cvd::rtclib::detail
