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
};

// The one symbol the module exports.
inline constexpr char ModuleEntrySymbol[] = "cvd_rtclib_module_entry";

} // namespace cvd::rtclib
