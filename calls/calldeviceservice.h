#pragma once

#include "base/calls/calldevices.h"

namespace cvd::rtclib {
class IDeviceManager;
}

namespace cvd::calls {

// The media devices of the calls library, installed as CallDevices for its lifetime: the lists
// and selections of the calls module, the level, sounds and shared screens of the library's
// device manager, LocalCamera as the camera's preview.
class CallDeviceService : public CallDevices
{
public:
    // Without levels, the level, sounds and shared screens come from the library's device manager.
    explicit CallDeviceService(rtclib::IDeviceManager* levels = nullptr);
    ~CallDeviceService() override;

    CallDeviceService(const CallDeviceService&) = delete;
    CallDeviceService& operator=(const CallDeviceService&) = delete;

    QList<PhoneDevice> videoCaptureDevices() const override;
    QList<PhoneDevice> audioInputDevices() const override;
    QList<PhoneDevice> audioPlaybackDevices() const override;
    void applyVideoCaptureDevice() override;
    void applyAudioInputDevice() override;
    void applyAudioPlaybackDevice() override;
    void updateConfig() override;

    bool isAudioCaptureRunning() const override;
    float inputAudioLevel() const override;
    void setMicrophoneMonitoring(bool enabled) override;
    void playSound(const QByteArray& pcm) override;

    rtclib::DesktopCaptureSourceList desktopCaptureSources() const override;
    std::unique_ptr<CameraPreview> createCameraPreview() const override;

private:
    rtclib::IDeviceManager* manager() const;

    rtclib::IDeviceManager* m_levels;
};

} // namespace cvd::calls
