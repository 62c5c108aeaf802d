#pragma once

#include <QString>

#include <functional>

namespace cvd::rtclib {

// The program's side of the calls library. The library (GStreamer, its plug-ins and device
// providers) is a module of its own: rtclib.h's functions, as the program links them, open it the
// first time GetRtcManager or GetDeviceManager is asked after Initialize, and start it there with
// Initialize's arguments. Initialize itself fails only when the module is not installed.
// Used on the GUI thread.
class LibraryLoader
{
public:
    // Runs once each time the library has started, before the manager asked for is handed out.
    static void setStartedHook(std::function<void()> hook);
    // Whether the module is open in this process; once open it stays open.
    static bool isLoaded();
    // The module's file where a program's modules are (ProgramModule), empty when there is none.
    static QString modulePath();
    // Runs on the library's threads each time its device monitor tells of a device added, removed
    // or changed, from the module's opening on; an empty hook for none.
    static void setDevicesChangedHook(std::function<void()> hook);
    // The file of the test sources the library runs on (CVD_RTCLIB_TEST_DEVICES), empty when it
    // lists the system's devices; and whether that file names a camera. Neither opens the module.
    static QString testDevicesFile();
    static bool testDevicesHaveCamera();
};

} // namespace cvd::rtclib
