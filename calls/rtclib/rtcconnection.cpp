#include "calls/rtclib/rtcconnection.h"

#include "calls/rtclib/desktopsources.h"
#include "calls/rtclib/devicemanager.h"
#include "calls/rtclib/gsthelpers.h"
#include "calls/rtclib/liblog.h"
#include "calls/rtclib/offerlimits.h"
#include "calls/rtclib/statsreport.h"
#include "calls/rtclib/taskthread.h"
#include "calls/rtclib/turnservers.h"
#include "calls/rtclib/vp8frames.h"

#define GST_USE_UNSTABLE_API
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace cvd::rtclib::detail {

namespace {

// The black stand-in of a conference publication without a camera: small and slow.
constexpr int StandInWidth = 160;
constexpr int StandInHeight = 120;
constexpr int StandInFrameRate = 5;

// Opus is always "opus/48000/2" in SDP: an offer made before the microphone's caps are known would
// otherwise leave out the channels, and media servers refuse such audio.
GstCaps* rtpCaps(const char* media)
{
    return std::strcmp(media, "audio") == 0
               ? gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name",
                                     G_TYPE_STRING, "OPUS", "clock-rate", G_TYPE_INT, 48000,
                                     "encoding-params", G_TYPE_STRING, "2", "payload", G_TYPE_INT,
                                     OpusPayload, nullptr)
               : gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name",
                                     G_TYPE_STRING, "VP8", "clock-rate", G_TYPE_INT, 90000, "payload",
                                     G_TYPE_INT, Vp8Payload, "rtcp-fb-nack-pli", G_TYPE_BOOLEAN, TRUE,
                                     nullptr);
}

// The level extension as the payloader puts it into its caps (no direction, voice activity on), so
// webrtcbin takes the payloader's stream.
void setAudioLevelExtension(GstCaps* caps)
{
    GValue entry = G_VALUE_INIT;
    GValue extension = G_VALUE_INIT;
    gst_value_array_init(&extension, 3);
    for (const char* text : {"", AudioLevelExtensionUri, "vad=on"}) {
        g_value_init(&entry, G_TYPE_STRING);
        g_value_set_string(&entry, text);
        gst_value_array_append_and_take_value(&extension, &entry);
        entry = G_VALUE_INIT;
    }
    const std::string field = "extmap-" + std::to_string(AudioLevelExtensionId);
    gst_caps_set_value(caps, field.c_str(), &extension);
    g_value_unset(&extension);
}

// The transport in lower case, as SDP writes it elsewhere, so the program's filters match.
std::string normalizedCandidate(const char* text)
{
    std::string candidate = text;
    const size_t first = candidate.find(' ');
    const size_t second = first == std::string::npos ? first : candidate.find(' ', first + 1);
    const size_t third = second == std::string::npos ? second : candidate.find(' ', second + 1);
    if (third != std::string::npos) {
        for (size_t i = second + 1; i < third; ++i) {
            candidate[i] = char(std::tolower(static_cast<unsigned char>(candidate[i])));
        }
    }
    return candidate;
}

// Asks webrtcbin with a promise, which it keeps while the operation waits and drops unanswered
// when it stops: the caller's reference goes at once, so that a dropped promise is freed with
// the request it owns. A change function never releases its promise.
void emitWithPromise(GstElement* webrtc, const char* signal, gpointer argument, GstPromise* promise)
{
    g_signal_emit_by_name(webrtc, signal, argument, promise);
    gst_promise_unref(promise);
}

// The state of one offer or answer in flight, owned by its promise.
struct DescriptionRequest
{
    EventGatePtr gate;
    GstElement* webrtc;
    bool offer;
    RtcConnection::LivenessPtr transport;
    // An answer's: makes the offers that waited for it (whether one restarts).
    std::function<void(bool)> offerAfterAnswer;
};

void freeRequest(gpointer data)
{
    auto* request = static_cast<DescriptionRequest*>(data);
    gst_object_unref(request->webrtc);
    delete request;
}

// Its transport was replaced (the peer's offer won) or closed: the peer must never get it.
bool isOfReplacedTransport(const DescriptionRequest& request)
{
    if (!request.transport->retired.load()) {
        return false;
    }
    logInfo(request.offer ? "rtclib: an offer of a replaced transport is dropped"
                          : "rtclib: an answer of a replaced transport is dropped");
    return true;
}

void onDescriptionCreated(GstPromise* promise, gpointer data)
{
    auto* request = static_cast<DescriptionRequest*>(data);
    if (isOfReplacedTransport(*request)) {
        return;
    }
    const GstStructure* reply =
        gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
    GstWebRTCSessionDescription* description = nullptr;
    GError* error = nullptr;
    if (reply && request->gate->isOpen()) {
        gst_structure_get(reply, request->offer ? "offer" : "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION,
                          &description, nullptr);
        gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    }
    if (!description) {
        if (request->offer) {
            request->transport->offerAsked = false;
        } else {
            request->transport->answering = false;
            if (request->transport->offerWaits.exchange(0) != 0) {
                // Amid the peer's offer webrtcbin makes none; the error tells of the failure.
                logInfo("rtclib: an offer that waited for a failed answer is dropped");
            }
        }
        const std::string text =
            std::string(request->offer ? "create offer failed: " : "create answer failed: ") +
            (error ? error->message : "no description");
        g_clear_error(&error);
        request->gate->deliver([&](IRtcConnectionEvents& events) { events.onError(text); });
        return;
    }
    // webrtcbin's answer, a refusal too, is owned by the promise it gets; without one it is lost.
    emitWithPromise(request->webrtc, "set-local-description", description, gst_promise_new());
    // The peer's offer may have replaced the transport since the check above.
    const std::lock_guard<std::mutex> handOut(request->transport->handOut);
    if (isOfReplacedTransport(*request)) {
        gst_webrtc_session_description_free(description);
        return;
    }
    // webrtcbin sets the answer before any offer asked from now on, those that waited too.
    if (!request->offer) {
        request->transport->answering = false;
        if (const int waits = request->transport->offerWaits.exchange(0)) {
            request->offerAfterAnswer((waits & RtcConnection::RestartWaits) != 0);
        }
    }
    gchar* text = gst_sdp_message_as_text(description->sdp);
    const std::string sdp = text;
    g_free(text);
    gst_webrtc_session_description_free(description);
    const bool offer = request->offer;
    request->gate->deliver([&](IRtcConnectionEvents& events) {
        if (offer) {
            events.onOfferReady(sdp);
        } else {
            events.onAnswerReady(sdp);
        }
    });
}

// A remote description in flight; one that renegotiates a connection that is up brings it back
// to connected, since its transport never went down.
struct RemoteDescription
{
    EventGatePtr gate;
    bool renegotiated;
};

void onRemoteDescriptionSet(GstPromise* promise, gpointer data)
{
    auto* request = static_cast<RemoteDescription*>(data);
    const GstStructure* reply =
        gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
    GError* error = nullptr;
    if (reply) {
        gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    }
    if (error) {
        const std::string text = std::string("remote description refused: ") + error->message;
        g_clear_error(&error);
        request->gate->deliver([&](IRtcConnectionEvents& events) { events.onError(text); });
    } else if (request->renegotiated) {
        request->gate->deliver([](IRtcConnectionEvents& events) { events.onConnected(); });
    }
}

void freeRemoteDescription(gpointer data)
{
    delete static_cast<RemoteDescription*>(data);
}

// The ICE user fragment of a description: the session's, else the first media line's.
std::string iceUfrag(const GstSDPMessage* message)
{
    if (const gchar* ufrag = gst_sdp_message_get_attribute_val(message, "ice-ufrag")) {
        return ufrag;
    }
    if (gst_sdp_message_medias_len(message) > 0) {
        if (const gchar* ufrag =
                gst_sdp_media_get_attribute_val(gst_sdp_message_get_media(message, 0), "ice-ufrag")) {
            return ufrag;
        }
    }
    return {};
}

// One statistics request in flight, or the periodic wait that makes them.
struct StatsRequest
{
    EventGatePtr gate;
    GstElement* webrtc;
    RtcConnection::LivenessPtr liveness;
    bool watched = false; // a silent peer fails the transport
};

void freeStatsRequest(gpointer data)
{
    auto* request = static_cast<StatsRequest*>(data);
    gst_object_unref(request->webrtc);
    delete request;
}

void onStats(GstPromise* promise, gpointer data)
{
    auto* request = static_cast<StatsRequest*>(data);
    const GstStructure* reply =
        gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
    if (reply && request->gate->isOpen()) {
        const std::string report = statsReportJson(reply);
        request->gate->deliver([&](IRtcConnectionEvents& events) { events.onStatsReport(report); });
    }
}

// A connection that hears nothing from its peer for a while has lost its path: it says so as
// webrtcbin says a failed one, once.
void watchPeer(const StatsRequest& tick)
{
    RtcConnection::Liveness& liveness = *tick.liveness;
    if (!tick.watched || !liveness.receiving.load() || liveness.failed.load()) {
        return;
    }
    const uint64_t received = liveness.received.load();
    if (received != liveness.seen) {
        liveness.seen = received;
        liveness.silentIntervals = 0;
        return;
    }
    if (++liveness.silentIntervals < RtcConnection::SilentIntervalsToFail || liveness.failed.exchange(true)) {
        return;
    }
    logWarning("rtclib: nothing heard from the peer, the transport failed");
    tick.gate->deliver([](IRtcConnectionEvents& events) {
        events.onDisconnected();
        events.onConnectionEvent();
    });
}

gboolean onStatsTick(GstClock*, GstClockTime, GstClockID, gpointer data)
{
    auto* tick = static_cast<StatsRequest*>(data);
    watchPeer(*tick);
    if (tick->gate->isOpen()) {
        auto* request =
            new StatsRequest{tick->gate, GST_ELEMENT(gst_object_ref(tick->webrtc)), tick->liveness, false};
        emitWithPromise(tick->webrtc, "get-stats", nullptr,
                        gst_promise_new_with_change_func(&onStats, request, &freeStatsRequest));
    }
    return TRUE;
}

// webrtcbin holds each stream it is given until the clock reaches the buffer's time: the sources
// here are all live and come at their own pace already, so the wait would only add a sleep and a
// wake-up per buffer and the pipeline's latency to every packet's way out.
void unpaceInput(GstBin*, GstBin*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory && std::strcmp(GST_OBJECT_NAME(factory), "clocksync") == 0) {
        g_object_set(element, "sync", FALSE, nullptr);
    }
}

// A transceiver webrtcbin makes for a media line of the peer's offer speaks the codec of this
// side's own, as a receive-only one added here does. Without it webrtcbin takes the codec from
// what reads the line's stream once it arrives, which names none: it could not offer that line
// again, and this side's next offer would fail.
void preferOwnCodec(GstElement*, GstWebRTCRTPTransceiver* transceiver, gpointer)
{
    GstCaps* preferred = nullptr;
    GstWebRTCKind kind = GST_WEBRTC_KIND_UNKNOWN;
    g_object_get(transceiver, "codec-preferences", &preferred, "kind", &kind, nullptr);
    if (preferred) {
        gst_caps_unref(preferred);
        return;
    }
    if (kind == GST_WEBRTC_KIND_UNKNOWN) {
        return;
    }
    GstCaps* caps = rtpCaps(kind == GST_WEBRTC_KIND_AUDIO ? "audio" : "video");
    g_object_set(transceiver, "codec-preferences", caps, nullptr);
    gst_caps_unref(caps);
}

} // namespace

RtcConnection::RtcConnection(IRtcConnectionEvents* events, const ConnectionOptions& options,
                             DeviceManager& devices, TaskThread& tasks)
    : m_options(options)
    , m_gate(std::make_shared<EventGate>(events))
    , m_records(m_gate)
    , m_audio(m_options, devices, m_records)
    , m_devices(devices)
    , m_tasks(tasks)
{
    m_life->connection = this;
}

RtcConnection::~RtcConnection()
{
    {
        const std::lock_guard<std::mutex> lock(m_life->mutex);
        m_life->connection = nullptr;
    }
    m_gate->shut();
    teardown();
}

void RtcConnection::post(std::function<void(IRtcConnectionEvents&)> event)
{
    m_tasks.post([gate = m_gate, event = std::move(event)] { gate->deliver(event); });
}

void RtcConnection::postError(const std::string& text)
{
    logError("rtclib: " + text);
    post([text](IRtcConnectionEvents& events) { events.onError(text); });
}

bool RtcConnection::hasNegotiation(const char* operation)
{
    if (m_webrtc && !m_closed) {
        return true;
    }
    postError(std::string(operation) + ": nothing to negotiate");
    return false;
}

void RtcConnection::setup(int32_t mediaFlags)
{
    if (m_pipeline) {
        postError("setup: done already");
        return;
    }
    m_flags = mediaFlags;
    m_pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
    m_audio.setPipeline(m_pipeline);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
    gst_bus_set_sync_handler(bus, &RtcConnection::onBusMessage, this, nullptr);
    gst_object_unref(bus);

    const bool audio = mediaFlags & media::Audio;
    const bool video = !(mediaFlags & media::AudioOnly);
    const bool sendOnly = mediaFlags & media::SendOnly;
    const bool receiveVideo = video && !(mediaFlags & (media::NoRemoteVideo | media::SendOnly));
    const bool sendVideo = video && (mediaFlags & media::SendVideo);
    const bool negotiates = audio || sendVideo || receiveVideo;

    if (negotiates) {
        m_webrtc = make(m_pipeline, "webrtcbin");
        g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
        g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(&RtcConnection::onIceCandidate), this);
        g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(&RtcConnection::onPadAdded), this);
        g_signal_connect(m_webrtc, "notify::connection-state", G_CALLBACK(&RtcConnection::onConnectionState),
                         this);
        g_signal_connect(m_webrtc, "deep-element-added", G_CALLBACK(&unpaceInput), nullptr);
        g_signal_connect(m_webrtc, "on-new-transceiver", G_CALLBACK(&preferOwnCodec), nullptr);
    }
    if (audio && m_webrtc && !sendOnly) {
        m_audio.buildPlayback();
    }
    if (audio && m_webrtc) {
        if (GstElement* payloader = m_audio.buildCapture()) {
            linkPayloader(payloader, "audio", sendOnly);
        } else {
            addReceiveOnly("audio");
        }
    }
    GstElement* cameraTee = nullptr;
    if (video && (mediaFlags & media::Camera)) {
        if (GstElement* camera = m_devices.createCameraSource()) {
            static const int Sizes[4][2] = {{640, 480}, {640, 480}, {1280, 720}, {1920, 1080}};
            const int* size = Sizes[std::clamp(m_options.cameraResolution, 0, 3)];
            cameraTee =
                buildVideoSource(camera, size[0], size[1], m_options.cameraFrameRate, &m_cameraBalance);
            addRenderer(m_pipeline, cameraTee, LocalCameraRenderer);
        }
    }
    if (sendVideo && !cameraTee && m_webrtc && (mediaFlags & media::Conference)) {
        // A media server's subscribers take a publication's first video for its camera: without
        // a camera, a black stand-in leads, so that a screen shared later is taken for a screen.
        if (GstElement* black = gst_element_factory_make("videotestsrc", nullptr)) {
            g_object_set(black, "is-live", TRUE, "pattern", 2, nullptr);
            cameraTee =
                buildVideoSource(black, StandInWidth, StandInHeight, StandInFrameRate, &m_cameraBalance);
        }
    }
    if (sendVideo && cameraTee && m_webrtc) {
        linkToWebrtc(cameraTee, sendOnly || !receiveVideo);
    } else if (receiveVideo) {
        addReceiveOnly("video");
    }
    if (!cameraTee && !negotiates) {
        postError("setup: no camera to show");
    }
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        postError("setup: the media do not start");
    }
}

GstElement* RtcConnection::buildVideoSource(GstElement* source, int width, int height, int frameRate,
                                            GstElement** balance)
{
    gst_bin_add(GST_BIN(m_pipeline), source);
    GstElement* convert = make(m_pipeline, "videoconvert");
    GstElement* scale = make(m_pipeline, "videoscale");
    GstElement* rate = make(m_pipeline, "videorate");
    GstElement* filter = make(m_pipeline, "capsfilter");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "framerate",
                                        GST_TYPE_FRACTION, frameRate, 1, nullptr);
    if (width > 0) {
        gst_caps_set_simple(caps, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
    }
    setCaps(filter, caps);
    *balance = make(m_pipeline, "videobalance");
    GstElement* tee = make(m_pipeline, "tee");
    g_object_set(tee, "allow-not-linked", TRUE, nullptr);
    gst_element_link_many(source, convert, scale, rate, filter, *balance, tee, nullptr);
    return tee;
}

void RtcConnection::addRenderer(GstElement* bin, GstElement* upstream, VideoRendererType type, bool running)
{
    VideoRenderer::FrameTap tap;
    if (type == LocalCameraRenderer || type == RemoteVideoRenderer) {
        // The recorder's streams: 0 this side's camera, 1 the peer's.
        const int32_t stream = type == LocalCameraRenderer ? 0 : 1;
        tap.wanted = [this, stream] { return m_records.wantsVideoFrames(stream); };
        tap.frame = [this, stream](const uint8_t* data, int32_t width, int32_t height, int32_t stride,
                                   int64_t timestampUs) {
            m_records.videoFrame(stream, data, width, height, stride, timestampUs);
        };
    }
    auto created = std::make_shared<VideoRenderer>(
        type,
        [this, type] {
            VideoRendererPtr announced = this->renderer(type);
            m_gate->deliver([&](IRtcConnectionEvents& events) { events.onRendererChanged(announced, type); });
        },
        std::move(tap));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_renderers[type] = created;
    }
    // A sink added to a playing pipeline would take it back to preroll, which its live sources
    // never finish: every stream of the connection would stop.
    created->link(bin, upstream, !running);
}

void RtcConnection::linkToWebrtc(GstElement* tee, bool sendOnly)
{
    // webrtcbin holds what it is given until the call is negotiated: the queue then drops the
    // oldest frames, so the camera and its tile go on, and the first frames sent are fresh ones.
    GstElement* queue = make(m_pipeline, "queue");
    g_object_set(queue, "leaky", 2, "max-size-buffers", 2, nullptr);
    GstElement* encoder = make(m_pipeline, "vp8enc");
    // Real-time speed 6, fixed. A positive cpu-used lets libvpx choose its speed from how long frames
    // take: on a fast machine it settles on its slowest real-time speed, 4, at twice the CPU for a
    // picture within 0.3 dB at the same bitrate. No error resilience: a receiver that misses a packet
    // asks for a key frame (PLI), which the encoder makes at once.
    g_object_set(encoder, "deadline", gint64(1), "cpu-used", -6, "keyframe-max-dist", 60, "target-bitrate",
                 800000, nullptr);
    GstElement* payloader = make(m_pipeline, "rtpvp8pay");
    g_object_set(payloader, "pt", Vp8Payload, nullptr);
    gst_element_link_many(tee, queue, encoder, payloader, nullptr);
    linkPayloader(payloader, "video", sendOnly);
}

// The codec is fixed on the transceiver at once, so an offer made before the media flow has
// its media lines. So is the stream's SSRC: a media server that bundles several streams tells them
// apart by the SSRC the offer names. Audio offers its level extension, which the payloader then
// writes.
void RtcConnection::linkPayloader(GstElement* payloader, const char* media, bool sendOnly)
{
    const guint ssrc = g_random_int();
    g_object_set(payloader, "ssrc", ssrc, nullptr);
    GstPad* source = gst_element_get_static_pad(payloader, "src");
    GstPad* sink = gst_element_request_pad_simple(m_webrtc, "sink_%u");
    linkPads(source, sink);
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(sink, "transceiver", &transceiver, nullptr);
    if (transceiver) {
        GstCaps* caps = rtpCaps(media);
        gst_caps_set_simple(caps, "ssrc", G_TYPE_UINT, ssrc, nullptr);
        if (std::strcmp(media, "audio") == 0) {
            setAudioLevelExtension(caps);
        }
        g_object_set(transceiver, "codec-preferences", caps, "direction",
                     sendOnly ? GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY
                              : GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDRECV,
                     nullptr);
        gst_caps_unref(caps);
        gst_object_unref(transceiver);
    }
    gst_object_unref(source);
    gst_object_unref(sink);
}

void RtcConnection::addReceiveOnly(const char* media)
{
    if (!m_webrtc || (m_flags & media::SendOnly)) {
        return;
    }
    GstCaps* caps = rtpCaps(media);
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_signal_emit_by_name(m_webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps,
                          &transceiver);
    gst_caps_unref(caps);
    if (transceiver) {
        gst_object_unref(transceiver);
    }
}

void RtcConnection::startStatistics()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_statsClock || !m_webrtc || m_closed) {
        return;
    }
    GstClock* clock = gst_system_clock_obtain();
    m_statsClock = gst_clock_new_periodic_id(clock, gst_clock_get_time(clock) + FirstStatsMs * GST_MSECOND,
                                             StatsIntervalMs * GST_MSECOND);
    gst_object_unref(clock);
    gst_clock_id_wait_async(
        m_statsClock, &onStatsTick,
        new StatsRequest{m_gate, GST_ELEMENT(gst_object_ref(m_webrtc)), m_liveness, !m_options.multiparty},
        &freeStatsRequest);
}

void RtcConnection::stopStatistics()
{
    GstClockID clock = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        clock = std::exchange(m_statsClock, nullptr);
    }
    if (clock) {
        gst_clock_id_unschedule(clock);
        gst_clock_id_unref(clock);
    }
}

void RtcConnection::teardown()
{
    for (VideoRendererPtr& renderer : m_renderers) {
        if (renderer) {
            renderer->stop();
        }
    }
    if (m_pipeline) {
        if (m_webrtc) {
            // webrtcbin's operation under way first (a description being set adds and starts
            // elements): the pipeline stopped beside it deadlocks in GStreamer. Reading a property
            // waits for it.
            GstWebRTCSignalingState state = GST_WEBRTC_SIGNALING_STATE_STABLE;
            g_object_get(m_webrtc, "signaling-state", &state, nullptr);
        }
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        if (m_webrtc) {
            g_signal_handlers_disconnect_by_data(m_webrtc, this);
        }
        // Once nothing can start them again.
        stopStatistics();
        GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(m_pipeline));
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        m_webrtc = nullptr;
    }
    m_audio.stopped();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (VideoRendererPtr& renderer : m_renderers) {
        renderer.reset();
    }
}

void RtcConnection::rebuild()
{
    logInfo("rtclib: ICE restarts on a new transport");
    const DesktopCaptureSourceId screen = m_screenSource;
    // Before the old webrtcbin stops: a description it finishes meanwhile stays here.
    m_liveness->retire();
    teardown();
    m_cameraBalance = nullptr;
    m_screenBalance = nullptr;
    m_screenCapture = nullptr;
    m_screenSource = {};
    m_negotiated = false;
    m_connected = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_liveness = std::make_shared<Liveness>();
    }
    setup(m_flags);
    if (const TurnConfigurationPtr turn = m_turn) {
        applyTurnConfiguration(turn);
    }
    if (!screen.isNone()) {
        captureDesktop(screen);
    }
    applyAudioMute(m_audioMuted);
    applyCameraMute(m_cameraMuted);
    applyScreenMute(m_screenMuted);
}

void RtcConnection::setTurnConfiguration(TurnConfigurationPtr configuration)
{
    withMedia(
        [configuration](RtcConnection& connection) { connection.applyTurnConfiguration(configuration); });
}

void RtcConnection::applyTurnConfiguration(const TurnConfigurationPtr& configuration)
{
    if (!m_webrtc || !configuration) {
        return;
    }
    m_turn = configuration;
    for (const TurnServer& server : configuration->servers) {
        const std::string url = webrtcbinServerUrl(server);
        if (url.empty()) {
            logWarning("rtclib: server left out: " + loggableServerUrl(server));
            continue;
        }
        if (url.rfind("stun://", 0) == 0) {
            g_object_set(m_webrtc, "stun-server", url.c_str(), nullptr);
        } else {
            gboolean added = FALSE;
            g_signal_emit_by_name(m_webrtc, "add-turn-server", url.c_str(), &added);
            if (!added) {
                logWarning("rtclib: server refused: " + loggableServerUrl(server));
            }
        }
        logInfo("rtclib: server " + loggableServerUrl(server));
    }
    g_object_set(m_webrtc, "ice-transport-policy",
                 configuration->relayOnly ? GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY
                                          : GST_WEBRTC_ICE_TRANSPORT_POLICY_ALL,
                 nullptr);
}

void RtcConnection::close()
{
    withMedia([](RtcConnection& connection) { connection.closeMedia(); });
}

void RtcConnection::closeMedia()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_connected = false;
    transport()->retire();
    teardown();
    post([](IRtcConnectionEvents& events) { events.onClosed(); });
}

RtcConnection::LivenessPtr RtcConnection::transport()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_liveness;
}

void RtcConnection::withMedia(std::function<void(RtcConnection&)> task)
{
    if (EventGate::delivering()) {
        runLocked(std::move(task));
        return;
    }
    const std::lock_guard<std::mutex> lock(m_mediaMutex);
    task(*this);
}

void RtcConnection::runLocked(std::function<void(RtcConnection&)> task)
{
    runLocked(m_tasks, m_life, std::move(task));
}

void RtcConnection::runLocked(TaskThread& tasks, const std::shared_ptr<Life>& life,
                              std::function<void(RtcConnection&)> task)
{
    tasks.post([life, task = std::move(task)] {
        const std::lock_guard<std::mutex> lock(life->mutex);
        if (RtcConnection* connection = life->connection) {
            const std::lock_guard<std::mutex> media(connection->m_mediaMutex);
            task(*connection);
        }
    });
}

void RtcConnection::createOffer(const OfferOptions& options)
{
    // Marked at once: the peer's offer that comes before this one is made finds it.
    const LivenessPtr asked = transport();
    asked->offerAsked = true;
    runLocked([asked, restart = options.iceRestart](RtcConnection& connection) {
        connection.offerOn(asked, restart);
    });
}

void RtcConnection::offerOn(const LivenessPtr& asked, bool iceRestart)
{
    if (asked != m_liveness) {
        logInfo("rtclib: an offer asked of a replaced transport is dropped");
        return;
    }
    if (asked->answering.load()) {
        // webrtcbin would make it amid the answer, which the peer's offer won: it waits for the
        // answer. Whoever takes it back from offerWaits makes it, here or once the answer is out.
        asked->offerAsked = false;
        asked->offerWaits.fetch_or(iceRestart ? OfferWaits | RestartWaits : OfferWaits);
        if (asked->answering.load()) {
            logInfo("rtclib: an offer asked while the peer's offer is answered waits for the answer");
            return;
        }
        const int waits = asked->offerWaits.exchange(0);
        if (waits == 0) {
            return;
        }
        iceRestart = (waits & RestartWaits) != 0;
    }
    if (iceRestart && asked->failed.load() && m_webrtc && !m_closed) {
        rebuild();
    }
    m_liveness->offerAsked = true;
    makeOffer();
}

void RtcConnection::makeOffer()
{
    if (!hasNegotiation("create offer")) {
        m_liveness->offerAsked = false;
        return;
    }
    auto* request =
        new DescriptionRequest{m_gate, GST_ELEMENT(gst_object_ref(m_webrtc)), true, m_liveness, {}};
    emitWithPromise(m_webrtc, "create-offer", nullptr,
                    gst_promise_new_with_change_func(&onDescriptionCreated, request, &freeRequest));
}

void RtcConnection::createAnswer()
{
    withMedia([](RtcConnection& connection) { connection.makeAnswer(); });
}

void RtcConnection::makeAnswer()
{
    // The peer's offer it answers was refused: there is nothing to answer, and nothing to tell.
    if (std::exchange(m_offerRefused, false)) {
        return;
    }
    if (!hasNegotiation("create answer")) {
        return;
    }
    auto offerAfterAnswer = [life = m_life, tasks = &m_tasks, transport = m_liveness](bool iceRestart) {
        runLocked(*tasks, life, [transport, iceRestart](RtcConnection& connection) {
            connection.offerOn(transport, iceRestart);
        });
    };
    auto* request = new DescriptionRequest{m_gate, GST_ELEMENT(gst_object_ref(m_webrtc)), false, m_liveness,
                                           std::move(offerAfterAnswer)};
    emitWithPromise(m_webrtc, "create-answer", nullptr,
                    gst_promise_new_with_change_func(&onDescriptionCreated, request, &freeRequest));
}

void RtcConnection::setRemoteDescription(const std::string& sdp, bool isOffer)
{
    // After a restart's rebuild on the task thread, never amid it.
    withMedia([sdp, isOffer](RtcConnection& connection) { connection.applyRemoteDescription(sdp, isOffer); });
}

void RtcConnection::applyRemoteDescription(const std::string& sdp, bool isOffer)
{
    if (!hasNegotiation("remote description")) {
        return;
    }
    if (isOffer) {
        m_offerRefused = false;
        if (const std::string refusal = offerSizeRefusal(sdp.size()); !refusal.empty()) {
            refuseOffer(refusal);
            return;
        }
    }
    GstSDPMessage* message = nullptr;
    gst_sdp_message_new(&message);
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(sdp.data()), guint(sdp.size()),
                                     message) != GST_SDP_OK ||
        gst_sdp_message_medias_len(message) == 0) {
        gst_sdp_message_free(message);
        if (isOffer) {
            refuseOffer("it does not parse");
        } else {
            postError("remote description does not parse");
        }
        return;
    }
    if (const std::string refusal = isOffer ? offerRefusal(message) : std::string(); !refusal.empty()) {
        gst_sdp_message_free(message);
        refuseOffer(refusal);
        return;
    }
    // New ICE credentials in a new offer: the peer restarted ICE on a new transport, and so does
    // this side. So does a side whose own offer, set or still being made, meets the peer's (both
    // renegotiated at once, this one gives way), as webrtcbin cannot roll an offer back; unless
    // the peer's offer restarted too, its transport goes silent and restarts after a while.
    const std::string ufrag = iceUfrag(message);
    if (isOffer && ((m_negotiated && !ufrag.empty() && !m_remoteUfrag.empty() && ufrag != m_remoteUfrag) ||
                    hasLocalOffer())) {
        rebuild();
    }
    if (isOffer) {
        m_liveness->answering = true;
    } else {
        m_liveness->offerAsked = false;
    }
    m_remoteUfrag = ufrag;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_videoMlines.clear();
        for (guint i = 0; i < gst_sdp_message_medias_len(message); ++i) {
            if (std::strcmp(gst_sdp_media_get_media(gst_sdp_message_get_media(message, i)), "video") == 0) {
                m_videoMlines.push_back(int(i));
            }
        }
    }
    GstWebRTCSessionDescription* description = gst_webrtc_session_description_new(
        isOffer ? GST_WEBRTC_SDP_TYPE_OFFER : GST_WEBRTC_SDP_TYPE_ANSWER, message);
    m_negotiated = true;
    m_renegotiates = true;
    emitWithPromise(m_webrtc, "set-remote-description", description,
                    gst_promise_new_with_change_func(&onRemoteDescriptionSet,
                                                     new RemoteDescription{m_gate, m_connected.load()},
                                                     &freeRemoteDescription));
    gst_webrtc_session_description_free(description);
}

void RtcConnection::refuseOffer(const std::string& reason)
{
    logWarning("rtclib: a peer's offer is refused: " + reason);
    m_offerRefused = true;
    if (!m_renegotiates) {
        post([text = "remote description refused: " + reason](IRtcConnectionEvents& events) {
            events.onError(text);
        });
    }
}

bool RtcConnection::hasLocalOffer() const
{
    // Not webrtcbin's signaling state: it still has the offer while the answer handed to it waits
    // behind its other operations.
    return m_liveness->offerAsked.load();
}

void RtcConnection::addIceCandidate(const std::string& candidate, int32_t mediaIndex)
{
    withMedia([candidate, mediaIndex](RtcConnection& connection) {
        connection.addCandidate(candidate, mediaIndex);
    });
}

void RtcConnection::addCandidate(const std::string& candidate, int32_t mediaIndex)
{
    if (!hasNegotiation("add candidate")) {
        return;
    }
    if (mediaIndex < 0) {
        postError("add candidate: no media line");
        return;
    }
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", guint(mediaIndex), candidate.c_str());
}

void RtcConnection::renegotiate()
{
    runLocked([](RtcConnection& connection) {
        if (connection.hasNegotiation("renegotiate")) {
            connection.post(
                [](IRtcConnectionEvents& events) { events.onRenegotiationNeeded(OfferOptions{true}); });
        }
    });
}

namespace {

void setBlack(GstElement* balance, bool black)
{
    if (balance) {
        g_object_set(balance, "brightness", black ? -1.0 : 0.0, "contrast", black ? 0.0 : 1.0, "saturation",
                     black ? 0.0 : 1.0, nullptr);
    }
}

} // namespace

void RtcConnection::muteAudio(bool muted)
{
    withMedia([muted](RtcConnection& connection) { connection.applyAudioMute(muted); });
}

void RtcConnection::muteCamera(bool muted)
{
    withMedia([muted](RtcConnection& connection) { connection.applyCameraMute(muted); });
}

void RtcConnection::muteScreen(bool muted)
{
    withMedia([muted](RtcConnection& connection) { connection.applyScreenMute(muted); });
}

void RtcConnection::applyAudioMute(bool muted)
{
    m_audioMuted = muted;
    m_audio.mute(muted);
}

void RtcConnection::applyCameraMute(bool muted)
{
    m_cameraMuted = muted;
    setBlack(m_cameraBalance, muted);
}

void RtcConnection::applyScreenMute(bool muted)
{
    m_screenMuted = muted;
    setBlack(m_screenBalance, muted);
}

VideoRendererPtr RtcConnection::renderer(VideoRendererType type)
{
    if (type < LocalCameraRenderer || type > RemoteScreenRenderer) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_renderers[type];
}

void RtcConnection::startDesktopCapture(const DesktopCaptureSourceId& source, int64_t)
{
    withMedia([source](RtcConnection& connection) { connection.captureDesktop(source); });
}

void RtcConnection::captureDesktop(const DesktopCaptureSourceId& source)
{
    if (!m_pipeline || m_closed) {
        return;
    }
    if (source.isNone()) {
        // Stops sharing: the track stays negotiated and sends black frames until shared again.
        applyScreenMute(true);
        return;
    }
    if (m_screenBalance) {
        // Sharing the captured source again goes on with its track, which the screen switch unmutes;
        // another source takes the captured one's place on that track.
        if (source != m_screenSource) {
            replaceScreenCapture(source);
        }
        return;
    }
    GstElement* capture = makeScreenCapture(source);
    if (!capture) {
        return;
    }
    m_screenCapture = capture;
    m_screenSource = source;
    // The pipeline may be amid a state change of its own (a stream of the peer joining), which
    // would start the capture before the elements after it run: it would push into a flushing pad
    // and stop for good. The capture starts last, once everything after it runs.
    gst_element_set_locked_state(capture, TRUE);
    GstElement* tee = buildVideoSource(capture, 0, 0, m_options.screenFrameRate, &m_screenBalance);
    addRenderer(m_pipeline, tee, LocalScreenRenderer, true);
    const bool sent = m_webrtc && (m_flags & media::SendVideo);
    if (sent) {
        linkToWebrtc(tee, true);
    }
    GstIterator* elements = gst_bin_iterate_elements(GST_BIN(m_pipeline));
    gst_iterator_foreach(
        elements,
        [](const GValue* value, gpointer) {
            GstElement* element = GST_ELEMENT(g_value_get_object(value));
            if (!gst_element_is_locked_state(element)) {
                gst_element_sync_state_with_parent(element);
            }
        },
        nullptr);
    gst_iterator_free(elements);
    gst_element_set_locked_state(capture, FALSE);
    gst_element_sync_state_with_parent(capture);
    // A track added to a negotiated connection goes out only after a new negotiation.
    if (sent && m_negotiated) {
        post([](IRtcConnectionEvents& events) { events.onConnectionEvent(); });
    }
}

GstElement* RtcConnection::makeScreenCapture(const DesktopCaptureSourceId& source)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        postError("desktop capture: screen sharing needs an X11 display");
        return nullptr;
    }
    GstElement* capture = gst_element_factory_make("ximagesrc", nullptr);
    if (!capture) {
        postError("desktop capture: no ximagesrc");
        return nullptr;
    }
    g_object_set(capture, "use-damage", FALSE, "show-pointer",
                 gboolean(m_options.screencastMouseCursorCapturing), nullptr);
    aimScreenCapture(capture, source);
    return capture;
}

void RtcConnection::aimScreenCapture(GstElement* capture, const DesktopCaptureSourceId& source)
{
    // Window 0 and an empty area are the whole display.
    g_object_set(capture, "xid", guint64(source.kind == 1 ? source.sourceId : 0), "startx", guint(0),
                 "starty", guint(0), "endx", guint(0), "endy", guint(0), nullptr);
    if (source.kind != 1) {
        // A screen of several is its part of the display; one alone, or one unknown, the whole.
        const std::vector<ScreenArea> screens = applicationScreens();
        if (screens.size() > 1 && source.screenIndex >= 0 && size_t(source.screenIndex) < screens.size()) {
            const ScreenArea& area = screens[size_t(source.screenIndex)];
            g_object_set(capture, "startx", guint(area.x), "starty", guint(area.y), "endx",
                         guint(area.x + area.width - 1), "endy", guint(area.y + area.height - 1), nullptr);
        }
    }
}

// The running capture is stopped, aimed at the new source and started again: the chain after it,
// the track and its negotiation stay as they are.
void RtcConnection::replaceScreenCapture(const DesktopCaptureSourceId& source)
{
    GstElement* capture = m_screenCapture;
    if (!capture) {
        return;
    }
    // The capture closes its display connection as it stops and opens another as it starts. An X
    // server resets once its last client leaves and refuses connections meanwhile: one held over
    // the restart keeps the capture from failing to start.
    const std::shared_ptr<void> display = holdDisplay();
    gst_element_set_locked_state(capture, TRUE);
    gst_element_set_state(capture, GST_STATE_NULL);
    aimScreenCapture(capture, source);
    m_screenSource = source;
    gst_element_set_locked_state(capture, FALSE);
    gst_element_sync_state_with_parent(capture);
}

void RtcConnection::setScreenTrackEnabled(bool enabled)
{
    muteScreen(!enabled);
}

void RtcConnection::setCameraTrackEnabled(bool enabled)
{
    muteCamera(!enabled);
}

void RtcConnection::setRecordMode(int32_t mode, bool encoded)
{
    m_records.setMode(mode, encoded);
}

void RtcConnection::onIceCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer self)
{
    std::string mid;
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_signal_emit_by_name(webrtc, "get-transceiver", gint(mline), &transceiver);
    if (transceiver) {
        gchar* text = nullptr;
        g_object_get(transceiver, "mid", &text, nullptr);
        mid = text ? text : "";
        g_free(text);
        gst_object_unref(transceiver);
    }
    const std::string line = normalizedCandidate(candidate);
    static_cast<RtcConnection*>(self)->m_gate->deliver(
        [&](IRtcConnectionEvents& events) { events.onLocalCandidate(int32_t(mline), mid, line); });
}

void RtcConnection::onConnectionState(GObject* webrtc, GParamSpec*, gpointer data)
{
    auto* self = static_cast<RtcConnection*>(data);
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "connection-state", &state, nullptr);
    switch (state) {
    case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
        if (!self->m_connected.exchange(true)) {
            self->m_gate->deliver([](IRtcConnectionEvents& events) { events.onConnected(); });
        }
        self->startStatistics();
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
        if (self->m_connected.exchange(false)) {
            self->m_gate->deliver([](IRtcConnectionEvents& events) { events.onDisconnected(); });
        }
        break;
    case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
        self->m_liveness->failed = true;
        if (self->m_connected.exchange(false)) {
            self->m_gate->deliver([](IRtcConnectionEvents& events) { events.onDisconnected(); });
        }
        self->m_gate->deliver([](IRtcConnectionEvents& events) { events.onConnectionEvent(); });
        break;
    default:
        break;
    }
}

GstBusSyncReply RtcConnection::onBusMessage(GstBus*, GstMessage* message, gpointer data)
{
    auto* self = static_cast<RtcConnection*>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        // The element and the last line of its details (a stopped stream's reason) say what failed.
        std::string detail = GST_MESSAGE_SRC_NAME(message);
        if (debug) {
            const std::string lines = debug;
            const size_t last = lines.find_last_of('\n');
            detail += ": " + lines.substr(last == std::string::npos ? 0 : last + 1);
        }
        const std::string text =
            std::string("media error: ") + (error ? error->message : "unknown") + " (" + detail + ")";
        g_clear_error(&error);
        g_free(debug);
        logError("rtclib: " + text);
        self->m_gate->deliver([&](IRtcConnectionEvents& events) { events.onError(text); });
        // A failure on the way of a renderer's frames is its sink's to know.
        for (const VideoRendererType type :
             {LocalCameraRenderer, LocalScreenRenderer, RemoteVideoRenderer, RemoteScreenRenderer}) {
            const auto renderer = std::static_pointer_cast<VideoRenderer>(self->renderer(type));
            if (renderer && renderer->carries(GST_MESSAGE_SRC(message))) {
                renderer->reportError(text);
            }
        }
    }
    // No one reads the bus: every message ends here, and a dropped one is the handler's to free.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void RtcConnection::onPadAdded(GstElement*, GstPad* pad, gpointer data)
{
    auto* self = static_cast<RtcConnection*>(data);
    if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
        return;
    }
    // Every packet of the peer counts as a sign of life.
    self->m_liveness->receiving = true;
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer liveness) -> GstPadProbeReturn {
            ++(*static_cast<LivenessPtr*>(liveness))->received;
            return GST_PAD_PROBE_OK;
        },
        new LivenessPtr(self->m_liveness),
        [](gpointer liveness) { delete static_cast<LivenessPtr*>(liveness); });
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) {
        caps = gst_pad_query_caps(pad, nullptr);
    }
    const GstStructure* structure = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    const gchar* media = structure ? gst_structure_get_string(structure, "media") : nullptr;
    const gchar* encoding = structure ? gst_structure_get_string(structure, "encoding-name") : nullptr;
    if (media && encoding && std::strcmp(media, "audio") == 0 && g_ascii_strcasecmp(encoding, "OPUS") == 0) {
        self->m_audio.receive(pad);
    } else if (media && encoding && std::strcmp(media, "video") == 0 &&
               g_ascii_strcasecmp(encoding, "VP8") == 0) {
        self->receiveVideo(pad, self->videoStream(pad));
    } else {
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        GstElement* bin = gst_bin_new(nullptr);
        gst_bin_add(GST_BIN(bin), sink);
        addReceiveBin(self->m_pipeline, pad, bin, sink);
        logWarning("rtclib: a stream of an unknown kind is dropped");
    }
    if (caps) {
        gst_caps_unref(caps);
    }
}

int32_t RtcConnection::videoStream(GstPad* pad)
{
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(pad, "transceiver", &transceiver, nullptr);
    if (!transceiver) {
        return 0;
    }
    guint mline = 0;
    g_object_get(transceiver, "mlineindex", &mline, nullptr);
    gst_object_unref(transceiver);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_videoMlines.size(); ++i) {
        if (m_videoMlines[i] == int(mline)) {
            return i == 0 ? 0 : 1;
        }
    }
    return 0;
}

void RtcConnection::receiveVideo(GstPad* pad, int32_t stream)
{
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* depay = make(bin, "rtpvp8depay");
    // A frame with a packet missing asks the sender for a key frame, and what follows waits for it.
    g_object_set(depay, "request-keyframe", TRUE, "wait-for-keyframe", TRUE, nullptr);
    GstElement* decoder = make(bin, "vp8dec");
    gst_element_link(depay, decoder);
    GstPad* frames = gst_element_get_static_pad(depay, "src");
    // Before the recorder's tap: a key frame out of range reaches neither.
    dropKeyFramesOutOfRange(frames, stream);
    if (stream == 0) {
        m_records.tapEncodedVideo(frames, 1);
    }
    gst_object_unref(frames);
    addRenderer(bin, decoder, stream == 0 ? RemoteVideoRenderer : RemoteScreenRenderer);
    addReceiveBin(m_pipeline, pad, bin, depay);
}

} // namespace cvd::rtclib::detail
