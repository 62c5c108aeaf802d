/*
 * Serves the application's device interface by forwarding to two places. Device lists, selections
 * and configuration go to the free functions of the calls module, while level, sound, monitoring
 * and screen sources go to a device manager looked up at the time of the call. Without a manager
 * those calls return a neutral value or do nothing.
 */
#include "calls/calldeviceservice.h"

#include "calls/callsmodule.h"
#include "calls/localcamera.h"
#include "calls/rtclib/rtclib.h"

namespace cvd::calls {

// The manager passed in is kept as a plain pointer and not deleted here, so it must outlive this
// object.
CallDeviceService::CallDeviceService(rtclib::IDeviceManager* levels)
    : m_levels(levels)
{
    setInstance(this);
}

CallDeviceService::~CallDeviceService() = default;

rtclib::IDeviceManager* CallDeviceService::manager() const
{
    return m_levels != nullptr ? m_levels : rtclib::GetDeviceManager();
}

QList<PhoneDevice> CallDeviceService::videoCaptureDevices() const
{
    // The calls:: qualifier is needed: the bare name would find this member function first and
    // call itself without end. The same holds for the forwarders below.
    return calls::videoCaptureDevices();
}

QList<PhoneDevice> CallDeviceService::audioInputDevices() const
{
    return calls::audioInputDevices();
}

QList<PhoneDevice> CallDeviceService::audioPlaybackDevices() const
{
    return calls::audioPlaybackDevices();
}

void CallDeviceService::applyVideoCaptureDevice()
{
    calls::applyVideoCaptureDevice();
}

void CallDeviceService::applyAudioInputDevice()
{
    calls::applyAudioInputDevice();
}

void CallDeviceService::applyAudioPlaybackDevice()
{
    calls::applyAudioPlaybackDevice();
}

void CallDeviceService::updateConfig()
{
    calls::updateConfig();
}

bool CallDeviceService::isAudioCaptureRunning() const
{
    rtclib::IDeviceManager* devices = manager();
    return devices != nullptr && devices->isAudioCaptureRunning();
}

float CallDeviceService::inputAudioLevel() const
{
    rtclib::IDeviceManager* devices = manager();
    return devices != nullptr ? devices->inputAudioLevel() : 0.f;
}

void CallDeviceService::setMicrophoneMonitoring(bool enabled)
{
    if (rtclib::IDeviceManager* devices = manager()) {
        devices->setMicrophoneMonitoring(enabled);
    }
}

void CallDeviceService::playSound(const QByteArray& pcm)
{
    if (rtclib::IDeviceManager* devices = manager()) {
        // The length is in bytes, not samples.
        devices->playSound(reinterpret_cast<const uint8_t*>(pcm.constData()), size_t(pcm.size()));
    }
}

rtclib::DesktopCaptureSourceList CallDeviceService::desktopCaptureSources() const
{
    rtclib::IDeviceManager* devices = manager();
    return devices != nullptr ? devices->desktopCaptureSources() : rtclib::DesktopCaptureSourceList();
}

std::unique_ptr<CameraPreview> CallDeviceService::createCameraPreview() const
{
    return std::make_unique<LocalCamera>();
}

} // namespace cvd::calls
