#pragma once

#include "calls/rtclib/rtclib.h"

// What the calls library's module hands the program: its functions, one table per process.
namespace cvd::rtclib {

struct ModuleEntry
{
    bool (*initialize)(LogCallback log, bool h264Enabled, bool forceAlsa);
    void (*enableLog)(bool enabled);
    void (*cleanup)();
    IRtcManager* (*rtcManager)();
    IDeviceManager* (*deviceManager)();
    // Called on the library's threads when a device is added, removed or changed; null for none.
    void (*setDevicesChangedCallback)(void (*callback)());
};

namespace detail {
// The module's side of setDevicesChangedCallback, in the device manager.
void setDevicesChangedCallback(void (*callback)());
} // namespace detail

// The one symbol the module exports.
inline constexpr char ModuleEntrySymbol[] = "cvd_rtclib_module_entry";

} // namespace cvd::rtclib
