#pragma once

#include "base/calls/desktopcapturesource.h"
#include "base/calls/phonedevice.h"

#include <QByteArray>
#include <QList>

#include <memory>

namespace cvd::calls {

class CameraPreview;

// The media devices as the screens see them: the lists, the configured choice applied, the
// microphone's level, the program's sounds, the screens that can be shared and the camera's
// preview. The calls module installs its implementation at start-up; until then there is none.
// Without a started calls library the lists are empty and the selections do nothing. GUI thread
// only.
class CallDevices
{
public:
    virtual ~CallDevices();

    // Null while none is installed.
    static CallDevices* instance();
    // Not owned; null removes it.
    static void setInstance(CallDevices* devices);
    // The installed devices' camera preview; null while none is installed.
    static std::unique_ptr<CameraPreview> installedCameraPreview();

    virtual QList<PhoneDevice> videoCaptureDevices() const = 0;
    virtual QList<PhoneDevice> audioInputDevices() const = 0;
    virtual QList<PhoneDevice> audioPlaybackDevices() const = 0;
    // Selects the configured device for the connections set up afterwards.
    virtual void applyVideoCaptureDevice() = 0;
    virtual void applyAudioInputDevice() = 0;
    virtual void applyAudioPlaybackDevice() = 0;
    // Applies the calls configuration: its extended log and the three devices.
    virtual void updateConfig() = 0;

    // True while a connection of an active call captures the microphone.
    virtual bool isAudioCaptureRunning() const = 0;
    // The microphone's peak level over the last 50 ms, 0 to 1; 0 while neither a call captures it
    // nor it is monitored.
    virtual float inputAudioLevel() const = 0;
    // Captures the selected microphone outside a call only to read its level.
    virtual void setMicrophoneMonitoring(bool enabled) = 0;
    // Plays 16-bit little-endian mono PCM at 44100 Hz on the selected speaker.
    virtual void playSound(const QByteArray& pcm) = 0;

    // The screens and windows that can be shared now, each with its picture.
    virtual rtclib::DesktopCaptureSourceList desktopCaptureSources() const = 0;
    // A preview of the user's camera outside a call, not yet started.
    virtual std::unique_ptr<CameraPreview> createCameraPreview() const = 0;

protected:
    CallDevices() = default;
};

} // namespace cvd::calls
