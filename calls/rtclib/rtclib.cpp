#include "calls/rtclib/rtclib.h"

namespace cvd::rtclib {

// The media stack is not built in yet: the library refuses to start and offers no managers.
bool Initialize(LogCallback log, bool, bool)
{
    if (log) {
        log(2, "rtclib: no media stack in this build");
    }
    return false;
}

void EnableLog(bool) {}

void Cleanup() {}

IRtcManager* GetRtcManager()
{
    return nullptr;
}

IDeviceManager* GetDeviceManager()
{
    return nullptr;
}

} // namespace cvd::rtclib
