#pragma once

#include "calls/rtclib/audiobranches.h"
#include "calls/rtclib/eventgate.h"
#include "calls/rtclib/irtcconnection.h"
#include "calls/rtclib/recordtaps.h"
#include "calls/rtclib/videorenderer.h"

#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <memory>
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
    static constexpr int StatsIntervalMs = 5000;
    static constexpr int FirstStatsMs = 1000;
    // Statistics intervals without a packet from the peer before a one-to-one connection counts
    // its transport as failed: webrtcbin itself never notices a path that went silent.
    static constexpr int SilentIntervalsToFail = 2;
    // What waits for the answer to the peer's offer: an offer, and whether one of them restarts.
    static constexpr int OfferWaits = 1;
    static constexpr int RestartWaits = 2;

    // One transport: what the connection hears from the peer over it and where its own offer
    // stands, shared with the pads' probes, the statistics' timer and the descriptions in flight,
    // which may outlive it.
    struct Liveness
    {
        std::atomic<uint64_t> received{0};
        std::atomic<bool> receiving{false};
        std::atomic<bool> failed{false};
        // Asked of this transport, made or still being made, and not yet answered.
        std::atomic<bool> offerAsked{false};
        // The peer's offer was handed over and its answer is not yet on its way to be set:
        // webrtcbin would make an offer of its own amid the answer.
        std::atomic<bool> answering{false};
        // Offers asked meanwhile, made once the answer is on its way (OfferWaits, RestartWaits).
        std::atomic<int> offerWaits{0};
        // Replaced by a rebuild, or closed: what it still makes never leaves.
        std::atomic<bool> retired{false};
        // Held over a description's hand-out and over retiring: once retired, none is in hand-out.
        std::mutex handOut;
        void retire()
        {
            const std::lock_guard<std::mutex> lock(handOut);
            retired = true;
        }
        uint64_t seen = 0; // the statistics timer's thread only
        int silentIntervals = 0;
    };
    using LivenessPtr = std::shared_ptr<Liveness>;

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
    // Its own offer waits for the peer's answer, or is still being made.
    bool hasLocalOffer() const;
    LivenessPtr transport();
    // Runs the task under m_mediaMutex: at once, or through runLocked when the calling thread
    // delivers an event. A rebuild under the lock waits for the threads that deliver events (its
    // teardown stops them), so a thread in delivery never waits for the lock.
    void withMedia(std::function<void(RtcConnection&)> task);
    // Runs the task on the task thread under m_mediaMutex while the connection lives.
    void runLocked(std::function<void(RtcConnection&)> task);
    struct Life;
    // As above, for what holds no connection (a description in flight on webrtcbin's thread).
    static void runLocked(TaskThread& tasks, const std::shared_ptr<Life>& life,
                          std::function<void(RtcConnection&)> task);

    GstElement* buildVideoSource(GstElement* source, int width, int height, int frameRate,
                                 GstElement** balance);
    // running: the pipeline plays already.
    void addRenderer(GstElement* bin, GstElement* upstream, VideoRendererType type, bool running = false);
    void linkToWebrtc(GstElement* tee, bool sendOnly);
    void linkPayloader(GstElement* payloader, const char* media, bool sendOnly);
    void addReceiveOnly(const char* media);
    void teardown();
    // The operations, under m_mediaMutex (withMedia).
    void closeMedia();
    void makeAnswer();
    void applyRemoteDescription(const std::string& sdp, bool isOffer);
    // A peer's offer past what the program offers itself never reaches webrtcbin, nor is it
    // answered. A first offer refused fails the negotiation (onError); one inside a call leaves
    // the call as it was, logged only.
    void refuseOffer(const std::string& reason);
    void addCandidate(const std::string& candidate, int32_t mediaIndex);
    // An ICE restart: webrtcbin cannot restart its ICE agent, so the media are built anew on a
    // new transport, with the servers, the shared screen and the mutes they had.
    void rebuild();
    // Under m_mediaMutex, as rebuild: an offer asked of the transport, unless a rebuild replaced
    // it meanwhile (the peer's offer won); while its answer to the peer's offer is under way, the
    // offer waits for it. A restart of a failed one builds the media anew first.
    void offerOn(const LivenessPtr& asked, bool iceRestart);
    void makeOffer();
    // Under m_mediaMutex, as rebuild.
    void applyTurnConfiguration(const TurnConfigurationPtr& configuration);
    void captureDesktop(const DesktopCaptureSourceId& source);
    // An ximagesrc for the source, or null with the error posted.
    GstElement* makeScreenCapture(const DesktopCaptureSourceId& source);
    void aimScreenCapture(GstElement* capture, const DesktopCaptureSourceId& source);
    void replaceScreenCapture(const DesktopCaptureSourceId& source);
    void applyAudioMute(bool muted);
    void applyCameraMute(bool muted);
    void applyScreenMute(bool muted);

    static void onIceCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer self);
    static void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer self);
    static void onConnectionState(GObject* webrtc, GParamSpec*, gpointer self);
    static GstBusSyncReply onBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    // Asks webrtcbin for its statistics every StatsIntervalMs once connected; onStatsReport
    // hands them out.
    void startStatistics();
    void stopStatistics();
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
    GstElement* m_screenCapture = nullptr;
    DesktopCaptureSourceId m_screenSource;
    bool m_closed = false;
    std::atomic<bool> m_connected{false};
    bool m_negotiated = false;   // a remote description was handed over
    bool m_renegotiates = false; // as m_negotiated, and kept over a rebuild: a call runs
    bool m_offerRefused = false; // the last offer of the peer, whose createAnswer is dropped
    std::mutex m_mutex;
    VideoRendererPtr m_renderers[4];
    std::vector<int> m_videoMlines;    // the remote description's video lines, in order
    GstClockID m_statsClock = nullptr; // under m_mutex
    // Replaced under m_mediaMutex and m_mutex; read under either, or on its own webrtcbin's threads.
    LivenessPtr m_liveness = std::make_shared<Liveness>();
    // The connection for tasks that outlive the event that posted them: a restart asked while an
    // event is delivered cannot take the pipeline down there, whose threads wait on that event.
    struct Life
    {
        std::mutex mutex;
        RtcConnection* connection = nullptr;
    };
    std::shared_ptr<Life> m_life = std::make_shared<Life>();
    TurnConfigurationPtr m_turn;
    std::string m_remoteUfrag; // of the last remote description
    // A rebuild replaces the media, on the task thread or the caller's, while every operation
    // uses them: each holds this over what it uses (withMedia; an offer and a renegotiation
    // always through runLocked).
    std::mutex m_mediaMutex;
    bool m_audioMuted = false;
    bool m_cameraMuted = false;
    bool m_screenMuted = false;
};

} // namespace cvd::rtclib::detail
