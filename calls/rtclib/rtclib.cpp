/*
 * Starts and stops the library and lends out its two process-wide objects. Initialize checks
 * GStreamer and the needed elements before it creates either object, so a failed check leaves both
 * null. The getters give plain pointers that stay owned here and dangle after Cleanup. Nothing
 * here locks, so these calls must not overlap.
 */
#include "calls/rtclib/rtclib.h"

#include "calls/rtclib/devicemanager.h"
#include "calls/rtclib/liblog.h"
#include "calls/rtclib/rtcmanager.h"

#include <gst/gst.h>

#include <memory>

namespace cvd::rtclib {

namespace {

// Elements every connection may need; webrtcbin brings DTLS-SRTP and libnice with it. The Opus
// encoder and decoder are the library's own.
const char* const RequiredElements[] = {
    "webrtcbin",    "nicesrc",       "nicesink", "dtlssrtpenc",  "dtlssrtpdec", "rtpopuspay",
    "rtpopusdepay", "vp8enc",        "vp8dec",   "rtpvp8pay",    "rtpvp8depay", "appsink",
    "audioconvert", "audioresample", "volume",   "videoconvert", "videoscale",  "videorate",
    "videobalance", "tee",           "queue",    "capsfilter",   "fakesink"};

// Declared before the manager, which is built on a reference to it, so static destruction also
// ends the manager first.
std::unique_ptr<detail::DeviceManager> devices;
std::unique_ptr<detail::RtcManager> manager;

} // namespace

bool Initialize(LogCallback log, bool h264Enabled, bool forceAlsa)
{
    detail::setLogCallback(log);
    // A repeated call only swaps the log callback; the other two arguments have no effect until
    // Cleanup.
    if (manager) {
        return true;
    }
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        detail::logError(std::string("rtclib: GStreamer does not start: ") +
                         (error ? error->message : "unknown"));
        g_clear_error(&error);
        return false;
    }
    for (const char* name : RequiredElements) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory) {
            detail::logError(std::string("rtclib: the element ") + name + " is missing");
            return false;
        }
        // The find returned a reference of its own; only the element's presence matters here.
        gst_object_unref(factory);
    }
    if (h264Enabled) {
        detail::logWarning("rtclib: H.264 is not offered; video uses VP8");
    }
    devices = std::make_unique<detail::DeviceManager>(forceAlsa);
    manager = std::make_unique<detail::RtcManager>(*devices);
    return true;
}

void EnableLog(bool enabled)
{
    detail::setLogEnabled(enabled);
}

void Cleanup()
{
    // GStreamer itself stays initialised, so a later Initialize can build both anew.
    manager.reset();
    devices.reset();
}

IRtcManager* GetRtcManager()
{
    return manager.get();
}

IDeviceManager* GetDeviceManager()
{
    return devices.get();
}

} // namespace cvd::rtclib
