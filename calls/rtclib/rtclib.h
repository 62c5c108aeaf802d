#pragma once

#include "calls/rtclib/idevicemanager.h"
#include "calls/rtclib/irtcmanager.h"

#include <cstdint>

// The calls library: audio, video and screen media connections on GStreamer's WebRTC stack.
namespace cvd::rtclib {

// level 0 info, 1 warning, 2 error; called on the library's threads.
using LogCallback = void (*)(int32_t level, const char* text);

// GetRtcManager and GetDeviceManager are null until Initialize succeeded.
// Starts GStreamer and checks the elements the connections need; false when one is missing.
// h264Enabled is accepted and VP8 stays the video codec; forceAlsa lists ALSA audio devices only.
bool Initialize(LogCallback log, bool h264Enabled, bool forceAlsa);
// Info lines are written only while the log is enabled; warnings and errors always.
void EnableLog(bool enabled);
// Releases every connection left; Initialize may be called again.
void Cleanup();
IRtcManager* GetRtcManager();
IDeviceManager* GetDeviceManager();

} // namespace cvd::rtclib
