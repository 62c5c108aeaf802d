#pragma once

#include "calls/rtclib/idevicemanager.h"
#include "calls/rtclib/microphonemonitor.h"
#include "calls/rtclib/soundplayer.h"
#include "calls/rtclib/testdevices.h"

#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace cvd::rtclib::detail {

// The devices from GStreamer's device monitor, or the test sources of the environment setting,
// and the elements the connections capture and play with.
class DeviceManager : public IDeviceManager
{
public:
    explicit DeviceManager(bool forceAlsa);
    ~DeviceManager() override;

    bool hasVideoCaptureDevice() override;
    bool isAudioCaptureRunning() override;
    DeviceList videoCaptureDevices() override;
    DeviceList audioInputDevices() override;
    DeviceList audioPlaybackDevices() override;
    void selectVideoCaptureDevice(const std::string& id) override;
    bool selectAudioInputDevice(const std::string& id) override;
    bool selectAudioPlaybackDevice(const std::string& id) override;
    float inputAudioLevel() override;
    void setMicrophoneMonitoring(bool enabled) override;
    void playSound(const uint8_t* pcm, size_t size) override;
    DesktopCaptureSourceList desktopCaptureSources() override;

    // New floating elements of the selected devices; null when there is no such device.
    GstElement* createCameraSource();
    GstElement* createMicrophoneSource();
    // Never null: without a speaker the audio is played nowhere.
    GstElement* createSpeakerSink();

    void setCallActive(bool active) { m_callActive.store(active); }
    void captureStarted() { ++m_captures; }
    void captureStopped();
    void setInputLevel(float level) { m_inputLevel.store(level); }

private:
    enum Kind
    {
        Camera,
        Microphone,
        Speaker,
        KindCount,
    };
    struct Listed
    {
        std::string id;
        std::string name;
        GstDevice* device = nullptr; // real devices, a reference
        std::string setting;         // test sources
    };

    std::vector<Listed> list(Kind kind);
    static GstBusSyncReply onMonitorMessage(GstBus* bus, GstMessage* message, gpointer data);
    static void release(std::vector<Listed>& devices);
    DeviceList toDeviceList(Kind kind);
    bool select(Kind kind, const std::string& id);
    GstElement* createElement(Kind kind);
    GstElement* openSystemSound(Kind kind);

    const bool m_forceAlsa;
    GstDeviceMonitor* m_monitor = nullptr;
    // Once started, the monitor keeps its list as devices come and go, and a listing only reads it.
    std::once_flag m_monitorStart;
    bool m_monitorStarted = false;
    std::mutex m_mutex;
    std::string m_selected[KindCount];
    std::atomic<bool> m_callActive{false};
    std::atomic<int> m_captures{0};
    std::atomic<float> m_inputLevel{0.f};
    std::atomic<bool> m_toldNoSound{false};
    // Program's thread only.
    MicrophoneMonitor m_microphoneMonitor;
    SoundPlayer m_sounds;
};

} // namespace cvd::rtclib::detail
