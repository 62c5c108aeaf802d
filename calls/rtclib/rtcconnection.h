#pragma once

#include "calls/rtclib/audiobranches.h"
#include "calls/rtclib/eventgate.h"
#include "calls/rtclib/irtcconnection.h"
#include "calls/rtclib/recordtaps.h"
#include "calls/rtclib/videorenderer.h"

#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace cvd::rtclib::detail {

class DeviceManager;
class TaskThread;

// One connection: a pipeline around webrtcbin (none for a camera preview) with the capture
// branches of the media flags and the receiving branches webrtcbin asks for.
class RtcConnection : public IRtcConnection
{
public:
    RtcConnection(IRtcConnectionEvents* events, const ConnectionOptions& options, DeviceManager& devices,
                  TaskThread& tasks);
    // Shuts the events first, so none comes once it returns.
    ~RtcConnection() override;

    RtcConnection(const RtcConnection&) = delete;
    RtcConnection& operator=(const RtcConnection&) = delete;

    void setup(int32_t mediaFlags) override;
    void setTurnConfiguration(TurnConfigurationPtr configuration) override;
    void close() override;
    void createOffer(const OfferOptions& options) override;
    void createAnswer() override;
    void setRemoteDescription(const std::string& sdp, bool isOffer) override;
    void addIceCandidate(const std::string& candidate, int32_t mediaIndex) override;
    void renegotiate() override;
    void muteAudio(bool muted) override;
    void muteCamera(bool muted) override;
    void muteScreen(bool muted) override;
    VideoRendererPtr renderer(VideoRendererType type) override;
    void startDesktopCapture(const DesktopCaptureSourceId& source, int64_t excludedWindow) override;
    void setScreenTrackEnabled(bool enabled) override;
    void setCameraTrackEnabled(bool enabled) override;
    void setRecordMode(int32_t mode, bool encoded) override;

private:
    // Delivers from a library thread other than the caller's.
    void post(std::function<void(IRtcConnectionEvents&)> event);
    void postError(const std::string& text);
    bool hasNegotiation(const char* operation);

    GstElement* buildVideoSource(GstElement* source, int width, int height, int frameRate,
                                 GstElement** balance);
    // running: the pipeline plays already.
    void addRenderer(GstElement* bin, GstElement* upstream, VideoRendererType type, bool running = false);
    void linkToWebrtc(GstElement* tee, bool sendOnly);
    void linkPayloader(GstElement* payloader, const char* media, bool sendOnly);
    void addReceiveOnly(const char* media);
    void teardown();

    static void onIceCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer self);
    static void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer self);
    static void onConnectionState(GObject* webrtc, GParamSpec*, gpointer self);
    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    void receiveVideo(GstPad* pad, int32_t stream);
    int32_t videoStream(GstPad* pad);

    const ConnectionOptions m_options;
    const EventGatePtr m_gate;
    RecordTaps m_records;
    AudioBranches m_audio;
    DeviceManager& m_devices;
    TaskThread& m_tasks;
    int32_t m_flags = -1;
    GstElement* m_pipeline = nullptr;
    GstElement* m_webrtc = nullptr;
    GstElement* m_cameraBalance = nullptr;
    GstElement* m_screenBalance = nullptr;
    DesktopCaptureSourceId m_screenSource;
    bool m_closed = false;
    std::atomic<bool> m_connected{false};
    bool m_negotiated = false; // a remote description was handed over
    std::mutex m_mutex;
    VideoRendererPtr m_renderers[4];
    std::vector<int> m_videoMlines; // the remote description's video lines, in order
};

} // namespace cvd::rtclib::detail
