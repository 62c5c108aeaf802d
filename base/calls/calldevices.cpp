/*
 * Keeps the process-wide, non-owning pointer through which the screens reach the installed
 * devices.
 */
#include "base/calls/calldevices.h"

#include "base/calls/camerapreview.h"

namespace cvd::calls {

namespace {

CallDevices* g_instance = nullptr;

} // namespace

CallDevices::~CallDevices()
{
    // An object destroyed after its replacement was installed must leave the newer pointer in
    // place.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

CallDevices* CallDevices::instance()
{
    return g_instance;
}

void CallDevices::setInstance(CallDevices* devices)
{
    g_instance = devices;
}

std::unique_ptr<CameraPreview> CallDevices::installedCameraPreview()
{
    return g_instance != nullptr ? g_instance->createCameraPreview() : nullptr;
}

} // namespace cvd::calls
