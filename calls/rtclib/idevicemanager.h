#pragma once

#include "calls/rtclib/rtctypes.h"

namespace cvd::rtclib {

// The media devices. With the environment setting CVD_RTCLIB_TEST_DEVICES naming a file, the
// devices are the test sources that file lists (see README.md), read anew at every listing.
class IDeviceManager
{
public:
    virtual ~IDeviceManager() = default;
    virtual bool hasVideoCaptureDevice() = 0;
    // True while a connection of an active call captures the microphone.
    virtual bool isAudioCaptureRunning() = 0;
    virtual DeviceList videoCaptureDevices() = 0;
    virtual DeviceList audioInputDevices() = 0;
    virtual DeviceList audioPlaybackDevices() = 0;
    // An empty id is the system default; the choice applies to connections set up afterwards.
    virtual void selectVideoCaptureDevice(const std::string& id) = 0;
    // False when no listed device has the id.
    virtual bool selectAudioInputDevice(const std::string& id) = 0;
    virtual bool selectAudioPlaybackDevice(const std::string& id) = 0;
    // The microphone's peak level over the last 50 ms, 0 to 1; 0 while neither a call captures
    // it nor it is monitored.
    virtual float inputAudioLevel() = 0;
    // Captures the selected microphone outside a call only to read its level.
    virtual void setMicrophoneMonitoring(bool enabled) = 0;
    // Plays 16-bit little-endian mono PCM at 44100 Hz (the program's sounds) on the selected
    // speaker; a sound still playing stops. The bytes are copied.
    virtual void playSound(const uint8_t* pcm, size_t size) = 0;
    // The screens and windows that can be shared now, each with its picture; empty without an
    // X11 display. On the program's thread.
    virtual DesktopCaptureSourceList desktopCaptureSources() = 0;
};

} // namespace cvd::rtclib
