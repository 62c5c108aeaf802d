// Run from a folder without the calls library's module: what the calls module does without it.
// Prints one line of its results; a crash is the fault the caller looks for.
#include "calls/callsmodule.h"
#include "calls/rtclib/libraryloader.h"
#include "calls/rtclib/rtclib.h"

#include <QCoreApplication>

#include <cstdio>

using namespace cvd;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool started = calls::initCallsModule(QStringList());
    calls::updateConfig();
    const bool devices = !calls::audioInputDevices().isEmpty() || calls::hasVideoCaptureDevice();
    const bool managers = rtclib::GetRtcManager() != nullptr || rtclib::GetDeviceManager() != nullptr;
    const bool connection = calls::createRtcConnection(nullptr, 0) != nullptr;
    std::printf("module %d started %d devices %d managers %d connection %d loaded %d\n",
                !rtclib::LibraryLoader::modulePath().isEmpty(), started, devices, managers, connection,
                rtclib::LibraryLoader::isLoaded());
    return 0;
}
