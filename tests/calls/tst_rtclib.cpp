#include "calls/rtclib/desktopsources.h"
#include "calls/rtclib/recordtaps.h"
#include "calls/rtclib/rtclib.h"
#include "calls/rtclib/turnservers.h"
#include "calls/rtclib/videorenderer.h"
#include "librarylog.h"
#include "rtcpeer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QScopeGuard>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros come after every Qt header.
#include <X11/Xlib.h>

using namespace cvd::rtclib;

namespace {

// Tests run on the test sources only; media waits are long because the machine is shared.
constexpr int MediaTimeoutMs = 30000;

constexpr int32_t CallFlags = media::Audio | media::Camera | media::SendVideo;

void writeDevices(const QString& path, const QByteArray& lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines);
}

// A live source of 640 x 480 I420 frames the test paints, pushed by a thread of its own into a
// pipeline of its own, to which a renderer is linked.
class PaintedSource
{
public:
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    // Y, U and V of a colour by frame and column.
    using Paint = std::function<std::array<uint8_t, 3>(int frame, int column)>;

    explicit PaintedSource(Paint paint)
        : m_paint(std::move(paint))
    {
        gst_init(nullptr, nullptr);
        m_pipeline = gst_pipeline_new(nullptr);
        m_source = gst_element_factory_make("appsrc", nullptr);
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=I420,width=640,height=480,framerate=60/1,"
                                             "colorimetry=bt601");
        g_object_set(m_source, "caps", caps, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE,
                     nullptr);
        gst_caps_unref(caps);
        gst_bin_add(GST_BIN(m_pipeline), m_source);
    }

    ~PaintedSource()
    {
        m_running = false;
        if (m_pusher.joinable()) {
            m_pusher.join();
        }
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }

    GstElement* pipeline() const { return m_pipeline; }
    GstElement* element() const { return m_source; }

    void start()
    {
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        m_pusher = std::thread([this] {
            for (int frame = 0; m_running; ++frame) {
                GstBuffer* buffer = gst_buffer_new_allocate(nullptr, Width * Height * 3 / 2, nullptr);
                GstMapInfo map;
                gst_buffer_map(buffer, &map, GST_MAP_WRITE);
                uint8_t* y = map.data;
                uint8_t* u = y + Width * Height;
                uint8_t* v = u + Width * Height / 4;
                for (int column = 0; column < Width; ++column) {
                    const std::array<uint8_t, 3> colour = m_paint(frame, column);
                    for (int row = 0; row < Height; ++row) {
                        y[row * Width + column] = colour[0];
                        if (row % 2 == 0 && column % 2 == 0) {
                            u[row / 2 * Width / 2 + column / 2] = colour[1];
                            v[row / 2 * Width / 2 + column / 2] = colour[2];
                        }
                    }
                }
                gst_buffer_unmap(buffer, &map);
                GstFlowReturn pushed = GST_FLOW_OK;
                g_signal_emit_by_name(m_source, "push-buffer", buffer, &pushed);
                gst_buffer_unref(buffer);
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        });
    }

private:
    Paint m_paint;
    GstElement* m_pipeline = nullptr;
    GstElement* m_source = nullptr;
    std::atomic<bool> m_running{true};
    std::thread m_pusher;
};

// BT.601 video-range Y, U and V of pure red, green and blue.
constexpr std::array<uint8_t, 3> Red{81, 90, 240};
constexpr std::array<uint8_t, 3> Green{145, 54, 34};
constexpr std::array<uint8_t, 3> Blue{41, 240, 110};

// The frames a renderer hands over: a copy of the last one, and the first few kept by their
// holds beside a copy of each made as it came.
class KeptFrames : public IVideoFrameSink
{
public:
    static constexpr int Held = 6;

    void onFrame(const uint8_t*, size_t, int32_t, int32_t, int32_t) override {}
    void onScaledFrame(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t stride,
                       int32_t, int32_t, const std::shared_ptr<const void>& hold) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last.assign(data, data + size);
        m_width = width;
        m_height = height;
        m_stride = stride;
        if (m_held.size() < Held) {
            m_held.push_back({hold, data, std::vector<uint8_t>(data, data + size)});
        }
        ++m_frames;
    }

    int frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    QSize lastSize()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return QSize(m_width, m_height);
    }
    // The channel (0 blue, 1 green, 2 red) that alone is bright at the last frame's middle row,
    // at a fraction of its width; -1 for none.
    int channelAt(double fraction)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_last.empty()) {
            return -1;
        }
        const uint8_t* pixel =
            m_last.data() + size_t(m_height / 2) * size_t(m_stride) + size_t(fraction * m_width) * 4;
        for (int channel = 0; channel < 3; ++channel) {
            if (pixel[channel] > 200 && pixel[(channel + 1) % 3] < 60 && pixel[(channel + 2) % 3] < 60) {
                return channel;
            }
        }
        return -1;
    }
    // How many of the held frames changed since they came.
    int heldChanged()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(std::count_if(m_held.begin(), m_held.end(), [](const Kept& kept) {
            return !std::equal(kept.copy.begin(), kept.copy.end(), kept.data);
        }));
    }
    int held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_held.size());
    }

private:
    struct Kept
    {
        std::shared_ptr<const void> hold;
        const uint8_t* data;
        std::vector<uint8_t> copy;
    };

    std::mutex m_mutex;
    std::vector<uint8_t> m_last;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_stride = 0;
    int m_frames = 0;
    std::vector<Kept> m_held;
};

// Runs an action once, where an element of a factory is next made, destroyed or taken down towards
// its end on the thread that armed it (or on any thread): in the middle of a connection's rebuild,
// which the library's interface gives no other way into. GStreamer's tracer hooks see every
// element made, every object destroyed and every state change.
class ElementHook
{
public:
    enum Moment
    {
        Made,
        Destroyed,
        Stopping,
    };
    enum Thread
    {
        ThisThread,
        AnyThread,
    };

    static void once(Moment moment, const char* factory, std::function<void()> action,
                     Thread thread = ThisThread)
    {
        onElement(
            moment, factory, [action = std::move(action)](GstElement*) { action(); }, thread);
    }

    // The same, given the element.
    static void onElement(Moment moment, const char* factory, std::function<void(GstElement*)> action,
                          Thread thread = ThisThread)
    {
        static GstTracer* const tracer = [] {
            const GType type =
                g_type_register_static_simple(GST_TYPE_TRACER, "CvdTestElementHook", sizeof(GstTracerClass),
                                              nullptr, sizeof(GstTracer), nullptr, GTypeFlags(0));
            auto* made = GST_TRACER(gst_object_ref_sink(g_object_new(type, nullptr)));
            gst_tracing_register_hook(made, "element-new", G_CALLBACK(&ElementHook::onElementNew));
            gst_tracing_register_hook(made, "object-destroyed", G_CALLBACK(&ElementHook::onObjectDestroyed));
            gst_tracing_register_hook(made, "element-change-state-pre",
                                      G_CALLBACK(&ElementHook::onChangeState));
            return made;
        }();
        Q_UNUSED(tracer);
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_moment = moment;
        s_factory = factory;
        s_thread = thread == AnyThread ? std::thread::id() : std::this_thread::get_id();
        s_action = std::move(action);
    }

    // An action not reached stays out of what follows.
    static void disarm()
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_action = {};
    }

private:
    static void onElementNew(GstTracer*, guint64, GstElement* element) { reached(Made, element); }
    static void onObjectDestroyed(GstTracer*, guint64, GstObject* object)
    {
        if (GST_IS_ELEMENT(object)) {
            reached(Destroyed, GST_ELEMENT(object));
        }
    }
    static void onChangeState(GstTracer*, guint64, GstElement* element, GstStateChange transition)
    {
        if (GST_STATE_TRANSITION_NEXT(transition) < GST_STATE_TRANSITION_CURRENT(transition)) {
            reached(Stopping, element);
        }
    }
    static void reached(Moment moment, GstElement* element)
    {
        GstElementFactory* factory = gst_element_get_factory(element);
        std::function<void(GstElement*)> action;
        {
            const std::lock_guard<std::mutex> lock(s_mutex);
            if (!s_action || moment != s_moment ||
                (s_thread != std::thread::id() && s_thread != std::this_thread::get_id()) || !factory ||
                s_factory != gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))) {
                return;
            }
            action = std::exchange(s_action, {});
        }
        action(element);
    }

    static inline std::mutex s_mutex;
    static inline Moment s_moment = Made;
    static inline std::string s_factory;
    static inline std::thread::id s_thread;
    static inline std::function<void(GstElement*)> s_action;
};

// Keeps GLib's and GStreamer's criticals while it lives: the sign of an object used after its end.
class Criticals
{
public:
    Criticals()
    {
        for (const char* domain : Domains) {
            m_handlers.push_back(g_log_set_handler(domain, G_LOG_LEVEL_CRITICAL, &Criticals::keep, this));
        }
    }
    ~Criticals()
    {
        for (size_t i = 0; i < m_handlers.size(); ++i) {
            g_log_remove_handler(Domains[i], m_handlers[i]);
        }
    }
    Criticals(const Criticals&) = delete;
    Criticals& operator=(const Criticals&) = delete;

    // What was logged, one line each; empty when nothing was.
    QString seen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_seen.join(QLatin1Char('\n'));
    }

private:
    static constexpr const char* Domains[] = {"GLib-GObject", "GLib", "GStreamer"};
    static void keep(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer self)
    {
        auto* criticals = static_cast<Criticals*>(self);
        const std::lock_guard lock(criticals->m_mutex);
        criticals->m_seen.append(
            QStringLiteral("%1: %2").arg(QString::fromUtf8(domain), QString::fromUtf8(message)));
    }

    mutable std::mutex m_mutex;
    QStringList m_seen;
    std::vector<guint> m_handlers;
};

int videoLines(const QString& sdp)
{
    return int(sdp.count(QStringLiteral("\nm=video ")));
}

// Both sides make a new offer and keep it back, so that each has an offer the other has not seen.
bool holdNewOffersOfBoth(PeerPair& pair)
{
    pair.a.holdOffers = true;
    pair.b.holdOffers = true;
    pair.a.connection->createOffer(OfferOptions());
    pair.b.connection->createOffer(OfferOptions());
    return QTest::qWaitFor([&] { return !pair.a.heldOffers.isEmpty() && !pair.b.heldOffers.isEmpty(); },
                           MediaTimeoutMs);
}

// a is set up with the red camera and b with the blue; a's offer connects them, and each sees the
// other's picture.
bool connectsRedToBlue(PeerPair& pair)
{
    RtcPeer& a = pair.a;
    RtcPeer& b = pair.b;
    GetDeviceManager()->selectVideoCaptureDevice("cam-red");
    a.connection->setup(CallFlags);
    GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
    b.connection->setup(CallFlags);
    a.connection->createOffer(OfferOptions());
    return QTest::qWaitFor(
        [&] {
            return a.connected && b.connected && b.remoteFrames.dominates(2) && a.remoteFrames.dominates(0);
        },
        MediaTimeoutMs);
}

// Once armed, holds the thread that asks a webrtcbin to set its local description: webrtcbin's
// own, with the description made and not yet handed out.
struct LocalDescriptionHold
{
    std::atomic<bool> armed{false};
    const std::shared_ptr<ThreadHold> hold = std::make_shared<ThreadHold>();

    static void onSet(GstElement*, gpointer, gpointer, gpointer data)
    {
        auto* self = static_cast<LocalDescriptionHold*>(data);
        if (self->armed.exchange(false)) {
            self->hold->reach();
        }
    }
};

// Both sides keep their offers back and offering makes one; then b's next statistics report is held
// in delivery, so that b's webrtcbin operations wait behind it. Null, the hold open, when either
// does not come.
std::shared_ptr<ThreadHold> heldAfterAnOffer(PeerPair& pair, RtcPeer& offering)
{
    pair.a.holdOffers = true;
    pair.b.holdOffers = true;
    offering.connection->createOffer(OfferOptions());
    if (!QTest::qWaitFor([&] { return !offering.heldOffers.isEmpty(); }, MediaTimeoutMs)) {
        return nullptr;
    }
    auto hold = std::make_shared<ThreadHold>();
    pair.b.holdNextStatistics(hold);
    if (!QTest::qWaitFor([&] { return hold->reached(); }, MediaTimeoutMs)) {
        hold->open();
        return nullptr;
    }
    return hold;
}

// A new connection makes an offer and keeps it back. It is set up with camera; afterwards is then
// selected, the device that media built anew from then on take.
bool holdsItsOwnOffer(RtcPeer& peer, const char* camera, const char* afterwards)
{
    peer.holdOffers = true;
    GetDeviceManager()->selectVideoCaptureDevice(camera);
    peer.connection->setup(CallFlags);
    GetDeviceManager()->selectVideoCaptureDevice(afterwards);
    peer.connection->createOffer(OfferOptions());
    return QTest::qWaitFor([&] { return !peer.heldOffers.isEmpty(); }, MediaTimeoutMs);
}

// The side that lost its connection restarts it, as the calls engine makes it do, until both are
// connected again and each sees more of the other's frames.
bool flowsAgainAfterARestart(PeerPair& pair)
{
    RtcPeer& a = pair.a;
    RtcPeer& b = pair.b;
    const int seenByA = a.remoteFrames.frames();
    const int seenByB = b.remoteFrames.frames();
    bool restarted = false;
    return QTest::qWaitFor(
        [&] {
            if (!a.connected && !restarted) {
                restarted = true;
                a.connection->createOffer(OfferOptions{true});
            }
            return a.connected && b.connected && a.remoteFrames.frames() > seenByA + 10 &&
                   b.remoteFrames.frames() > seenByB + 10;
        },
        3 * MediaTimeoutMs);
}

// The first element of the factory anywhere in the bin, with a reference; null without one.
GstElement* findElement(GstElement* bin, const char* factory)
{
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    GstElement* found = nullptr;
    while (!found && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* made = gst_element_get_factory(element);
        if (made && std::strcmp(GST_OBJECT_NAME(made), factory) == 0) {
            found = GST_ELEMENT(gst_object_ref(element));
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return found;
}

QStringList ids(const DeviceList& list)
{
    QStringList result;
    for (const DeviceInfo& device : *list) {
        result.append(QString::fromStdString(device.id) + QLatin1Char('=') +
                      QString::fromStdString(device.name));
    }
    return result;
}

} // namespace

class TestRtclib : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_devicesFile = m_folder.filePath(QStringLiteral("devices.txt"));
        writeDevices(m_devicesFile, StandardDevices);
        qputenv("CVD_RTCLIB_TEST_DEVICES", m_devicesFile.toLocal8Bit());
        QVERIFY(Initialize(&librarylog::capture, false, false));
        EnableLog(true);
    }

    void init() { writeDevices(m_devicesFile, StandardDevices); }

    void cleanupTestCase() { Cleanup(); }

    void devicesFollowTheTestSources()
    {
        IDeviceManager* devices = GetDeviceManager();
        QCOMPARE(ids(devices->videoCaptureDevices()),
                 QStringList({"cam-red=Red camera", "cam-blue=Blue camera"}));
        QCOMPARE(ids(devices->audioInputDevices()), QStringList({"mic-low=Low tone", "mic-high=High tone"}));
        QCOMPARE(ids(devices->audioPlaybackDevices()), QStringList({"speaker=Speaker"}));
        QVERIFY(devices->hasVideoCaptureDevice());
        QVERIFY(devices->selectAudioInputDevice("mic-high"));
        QVERIFY(devices->selectAudioInputDevice(""));
        QVERIFY(!devices->selectAudioInputDevice("MIC-HIGH"));
        QVERIFY(!devices->selectAudioPlaybackDevice("mic-high"));

        // Unplug the red camera and a speaker, plug in a third microphone.
        writeDevices(m_devicesFile, "camera cam-blue blue Blue camera\n"
                                    "microphone mic-low 440 Low tone\n"
                                    "microphone mic-high 880 High tone\n"
                                    "microphone usb 300\n");
        QCOMPARE(ids(devices->videoCaptureDevices()), QStringList({"cam-blue=Blue camera"}));
        QCOMPARE(ids(devices->audioInputDevices()),
                 QStringList({"mic-low=Low tone", "mic-high=High tone", "usb=usb"}));
        QVERIFY(devices->audioPlaybackDevices()->empty());
        QVERIFY(!devices->selectAudioPlaybackDevice("speaker"));
        QVERIFY(devices->selectAudioInputDevice("usb"));

        writeDevices(m_devicesFile, "# nothing plugged in\n\nwebcam x smpte\n");
        QVERIFY(!devices->hasVideoCaptureDevice());
        QVERIFY(devices->audioInputDevices()->empty());
        QVERIFY(devices->selectAudioInputDevice(""));
    }

    // Outside a call the level reads 0 until the microphone is monitored; monitored, it follows
    // the selected microphone's tone, and it drops to 0 once monitoring stops.
    void microphoneMonitoringReadsTheLevel()
    {
        IDeviceManager* devices = GetDeviceManager();
        QVERIFY(devices->selectAudioInputDevice("mic-high"));
        QCOMPARE(devices->inputAudioLevel(), 0.f);
        librarylog::take();
        devices->setMicrophoneMonitoring(true);
        // The test tone has half the full volume.
        QTRY_VERIFY_WITH_TIMEOUT(devices->inputAudioLevel() > 0.3f, MediaTimeoutMs);
        QVERIFY(devices->inputAudioLevel() < 0.6f);
        QVERIFY(librarylog::take().contains(QStringLiteral("0 rtclib: device High tone")));
        devices->setMicrophoneMonitoring(false);
        QCOMPARE(devices->inputAudioLevel(), 0.f);
        QVERIFY(!devices->isAudioCaptureRunning());
    }

    // A sound plays to its end on the selected speaker; bytes too few for one sample play nothing.
    void soundPlaysOnTheSelectedSpeaker()
    {
        writeDevices(m_devicesFile, QByteArray(StandardDevices) + "speaker right Right speaker\n");
        IDeviceManager* devices = GetDeviceManager();
        QVERIFY(devices->selectAudioPlaybackDevice("right"));
        librarylog::take();
        const uint8_t one = 1;
        devices->playSound(&one, 1);
        devices->playSound(nullptr, 64);
        std::vector<uint8_t> tone(4410 * 2);
        for (size_t i = 0; i < tone.size() / 2; ++i) {
            const auto sample = int16_t(i % 100 < 50 ? 8000 : -8000);
            tone[2 * i] = uint8_t(sample & 0xff);
            tone[2 * i + 1] = uint8_t((sample >> 8) & 0xff);
        }
        devices->playSound(tone.data(), tone.size());
        QStringList seen;
        QTRY_VERIFY_WITH_TIMEOUT(
            (seen += librarylog::take()).contains(QStringLiteral("0 rtclib: sound played")), MediaTimeoutMs);
        QCOMPARE(seen.count(QStringLiteral("0 rtclib: device Right speaker")), 1);
        QCOMPARE(seen.count(QStringLiteral("0 rtclib: sound played")), 1);
        QVERIFY(devices->selectAudioPlaybackDevice(""));
    }

    // Two connections of one process exchange offer, answer and candidates directly.
    void callBetweenTwoConnections()
    {
        IRtcManager* manager = GetRtcManager();
        IDeviceManager* devices = GetDeviceManager();
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        QVERIFY(a.connection && b.connection);

        // Each side's camera and microphone is chosen when it is set up. The two tones differ, as two
        // voices do: an echo canceller takes a tone of the far end's own frequency for its echo, and
        // after a mute it kept one side's tone down to silence.
        devices->selectVideoCaptureDevice("cam-red");
        QVERIFY(devices->selectAudioInputDevice("mic-low"));
        a.connection->setup(CallFlags);
        devices->selectVideoCaptureDevice("cam-blue");
        QVERIFY(devices->selectAudioInputDevice("mic-high"));
        b.connection->setup(CallFlags);
        QVERIFY(devices->selectAudioInputDevice("mic-low"));
        b.connection->setRecordMode(record::AudioOnly, false);
        manager->setCallActive(true);

        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected, MediaTimeoutMs);
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
        QVERIFY(!a.candidates.isEmpty());
        for (const QString& candidate : a.candidates) {
            QCOMPARE(candidate.section(QLatin1Char(' '), 2, 2),
                     candidate.section(QLatin1Char(' '), 2, 2).toLower());
        }

        // The remote renderers show the other side's pattern; the local one the own camera.
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteFrames.dominates(2), MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(a.remoteFrames.dominates(0), MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(a.renderers[LocalCameraRenderer] != nullptr, MediaTimeoutMs);
        QCOMPARE(a.connection->renderer(LocalCameraRenderer), a.renderers[LocalCameraRenderer]);
        QTRY_COMPARE_WITH_TIMEOUT(a.renderers[RemoteVideoRenderer],
                                  a.connection->renderer(RemoteVideoRenderer), MediaTimeoutMs);

        // The tone arrives well above silence, and the microphone level shows.
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteAudioBuffers > 0 && b.remoteAudioRms > 0.05, MediaTimeoutMs);
        QVERIFY(devices->isAudioCaptureRunning());
        QTRY_VERIFY_WITH_TIMEOUT(devices->inputAudioLevel() > 0.2f, MediaTimeoutMs);

        // Mute and camera off reach the other side; turning them on again too.
        a.connection->muteAudio(true);
        a.connection->muteCamera(true);
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteAudioRms < 0.01, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteFrames.isBlack(), MediaTimeoutMs);
        a.connection->muteAudio(false);
        a.connection->setCameraTrackEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteAudioRms > 0.05, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteFrames.dominates(2), MediaTimeoutMs);

        // The recorder gets the peer's video as it came, or decoded, and its own camera apart.
        b.connection->setRecordMode(record::RemoteVideo, true);
        QTRY_COMPARE_WITH_TIMEOUT(b.keyFrameWidth.load(), 640, MediaTimeoutMs);
        QCOMPARE(b.decodedFrameWidth.load(), 0);
        b.connection->setRecordMode(record::RemoteVideo, false);
        QTRY_COMPARE_WITH_TIMEOUT(b.decodedFrameWidth.load(), 640, MediaTimeoutMs);
        QCOMPARE(b.localFrameWidth.load(), 0);
        b.connection->setRecordMode(record::LocalVideo | record::RemoteVideo, false);
        QTRY_COMPARE_WITH_TIMEOUT(b.localFrameWidth.load(), 640, MediaTimeoutMs);

        manager->setCallActive(false);
        QVERIFY(!devices->isAudioCaptureRunning());
        QCOMPARE(devices->inputAudioLevel(), 0.f);
        a.connection->close();
    }

    // A renderer cuts and scales the frames it shows to the size it is given, in range, while the
    // recorder still gets the frames of both cameras whole.
    void shownFramesScaledRecordedWhole()
    {
        IRtcManager* manager = GetRtcManager();
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        b.connection->setRecordMode(record::LocalVideo | record::RemoteVideo, false);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.renderers[RemoteVideoRenderer] != nullptr && b.remoteFrames.dominates(2),
                                 MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.renderers[LocalCameraRenderer] != nullptr, MediaTimeoutMs);
        FrameProbe local;
        b.renderers[LocalCameraRenderer]->setSink(&local);
        b.renderers[LocalCameraRenderer]->setFrameSize(160, 120);

        // Asked, shown: beyond the range a sink takes, the source's own size.
        const struct
        {
            int32_t width, height, shownWidth, shownHeight;
        } sizes[] = {{320, 240, 320, 240},   {1280, 960, 1280, 960}, {20, 15, 640, 480},
                     {8000, 6000, 640, 480}, {200, 150, 200, 150},   {300, 100, 300, 100},
                     {100, 300, 100, 300},   {0, 0, 640, 480}};
        for (const auto& size : sizes) {
            b.renderers[RemoteVideoRenderer]->setFrameSize(size.width, size.height);
            const std::array<int32_t, 4> shown{size.shownWidth, size.shownHeight, 640, 480};
            QTRY_VERIFY2_WITH_TIMEOUT(b.remoteFrames.lastSize() == shown,
                                      qPrintable(QStringLiteral("asked %1 x %2, got %3 x %4")
                                                     .arg(size.width)
                                                     .arg(size.height)
                                                     .arg(b.remoteFrames.lastSize()[0])
                                                     .arg(b.remoteFrames.lastSize()[1])),
                                      MediaTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(b.remoteFrames.dominates(2), MediaTimeoutMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT((local.lastSize() == std::array<int32_t, 4>{160, 120, 640, 480}),
                                 MediaTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(b.decodedFrameWidth.load(), 640, MediaTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(b.localFrameWidth.load(), 640, MediaTimeoutMs);
        b.renderers[LocalCameraRenderer]->setSink(nullptr);
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // Sizes asked one after another while frames flow, each change landing wherever the streaming
    // thread is: the branch keeps flowing, and the last size asked is the one shown.
    void shownSizeChangedWhileFramesFlow_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("aspect ratios alternating") << QList<QSize>{{200, 150}, {300, 100}, {100, 300}};
        QTest::newRow("cut and whole") << QList<QSize>{{300, 100}, {0, 0}, {100, 300}, {0, 0}};
        QTest::newRow("shrunk and enlarged")
            << QList<QSize>{{1280, 960}, {160, 120}, {1280, 400}, {320, 240}};
    }

    void shownSizeChangedWhileFramesFlow()
    {
        QFETCH(QList<QSize>, sizes);
        gst_init(nullptr, nullptr);
        GstElement* pipeline = gst_pipeline_new(nullptr);
        auto unref = qScopeGuard([pipeline] {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        });
        GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
        g_object_set(source, "is-live", TRUE, "pattern", 4, nullptr);
        GstElement* format = gst_element_factory_make("capsfilter", nullptr);
        GstCaps* caps = gst_caps_from_string("video/x-raw,width=640,height=480,framerate=60/1");
        g_object_set(format, "caps", caps, nullptr);
        gst_caps_unref(caps);
        gst_bin_add_many(GST_BIN(pipeline), source, format, nullptr);
        gst_element_link(source, format);
        detail::VideoRenderer renderer(RemoteVideoRenderer, {});
        FrameProbe probe;
        renderer.setSink(&probe);
        renderer.link(pipeline, format, true);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        QTRY_VERIFY_WITH_TIMEOUT(probe.frames() > 0, MediaTimeoutMs);

        // The sizes change as fast as the test can ask them for the next 120 frames.
        const int start = probe.frames();
        QDeadlineTimer deadline(MediaTimeoutMs);
        for (qsizetype i = 0; probe.frames() < start + 120 && !deadline.hasExpired(); ++i) {
            const QSize& size = sizes[i % sizes.size()];
            renderer.setFrameSize(size.width(), size.height());
            std::this_thread::yield();
        }
        const QSize last = sizes.last();
        renderer.setFrameSize(last.width(), last.height());
        const std::array<int32_t, 4> shown{last.width() ? last.width() : 640,
                                           last.width() ? last.height() : 480, 640, 480};
        const int changed = probe.frames();
        QTRY_VERIFY2_WITH_TIMEOUT(probe.frames() > changed + 3 && probe.lastSize() == shown,
                                  qPrintable(QStringLiteral("%1 frames, %2 x %3 after the last change")
                                                 .arg(probe.frames() - changed)
                                                 .arg(probe.lastSize()[0])
                                                 .arg(probe.lastSize()[1])),
                                  MediaTimeoutMs);
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        const QByteArray failed = error ? QByteArray(GST_OBJECT_NAME(GST_MESSAGE_SRC(error))) : QByteArray();
        if (error) {
            gst_message_unref(error);
        }
        QVERIFY2(failed.isEmpty(), failed.constData());
    }

    // A renderer shows the middle of its source in the sink's shape, at the sink's size, in the
    // source's colours: a source of three upright bands, red, green and blue.
    void shownPartOfTheSource_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("shown");
        // The colour at a tenth, the half and nine tenths of the shown width.
        QTest::addColumn<QString>("bands");
        QTest::newRow("whole") << QSize(0, 0) << QSize(640, 480) << "rgb";
        QTest::newRow("the same shape, smaller") << QSize(160, 120) << QSize(160, 120) << "rgb";
        QTest::newRow("the same shape, larger") << QSize(1280, 960) << QSize(1280, 960) << "rgb";
        QTest::newRow("upright, smaller") << QSize(100, 300) << QSize(100, 300) << "ggg";
        QTest::newRow("upright, larger") << QSize(400, 1200) << QSize(400, 1200) << "ggg";
        QTest::newRow("wide, smaller") << QSize(320, 60) << QSize(320, 60) << "rgb";
        QTest::newRow("wide, larger") << QSize(2560, 480) << QSize(2560, 480) << "rgb";
    }

    void shownPartOfTheSource()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, shown);
        QFETCH(QString, bands);
        detail::VideoRenderer renderer(RemoteVideoRenderer, {});
        KeptFrames frames;
        // Stopped before the renderer and the sink go.
        PaintedSource source([](int, int column) {
            return column < PaintedSource::Width / 3       ? Red
                   : column < PaintedSource::Width * 2 / 3 ? Green
                                                           : Blue;
        });
        renderer.setSink(&frames);
        renderer.setFrameSize(asked.width(), asked.height());
        renderer.link(source.pipeline(), source.element(), true);
        source.start();
        QTRY_VERIFY_WITH_TIMEOUT(frames.frames() > 0, MediaTimeoutMs);
        QCOMPARE(frames.lastSize(), shown);
        const auto channel = [](QChar band) { return band == u'r' ? 2 : band == u'g' ? 1 : 0; };
        QCOMPARE(frames.channelAt(0.1), channel(bands[0]));
        QCOMPARE(frames.channelAt(0.5), channel(bands[1]));
        QCOMPARE(frames.channelAt(0.9), channel(bands[2]));
    }

    // A frame handed over stays as it came for as long as the sink holds it, while later frames,
    // red and blue by turns, come in memory of their own.
    void heldFramesStayWhileFramesFlow_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("whole") << QSize(0, 0);
        QTest::newRow("smaller") << QSize(176, 132);
        QTest::newRow("larger") << QSize(1000, 595);
    }

    void heldFramesStayWhileFramesFlow()
    {
        QFETCH(QSize, asked);
        detail::VideoRenderer renderer(RemoteVideoRenderer, {});
        KeptFrames frames;
        PaintedSource source([](int frame, int) { return frame % 2 ? Blue : Red; });
        renderer.setSink(&frames);
        renderer.setFrameSize(asked.width(), asked.height());
        renderer.link(source.pipeline(), source.element(), true);
        source.start();
        QTRY_VERIFY_WITH_TIMEOUT(frames.held() == KeptFrames::Held, MediaTimeoutMs);
        const int kept = frames.frames();
        QTRY_VERIFY_WITH_TIMEOUT(frames.frames() > kept + 20, MediaTimeoutMs);
        QCOMPARE(frames.heldChanged(), 0);
    }

    // A source's frames of a size out of the range the program shows, as a peer may send them,
    // are dropped before the renderer or its recording tap makes anything of them, with one log
    // line for all of them; frames in range come as before.
    void framesOutOfRangeAreDropped_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("taken");
        QTest::newRow("in range") << QSize(64, 48) << true;
        QTest::newRow("too wide") << QSize(4100, 40) << false;
        QTest::newRow("too high") << QSize(40, 3080) << false;
        QTest::newRow("too small") << QSize(16, 16) << false;
    }

    void framesOutOfRangeAreDropped()
    {
        QFETCH(QSize, size);
        QFETCH(bool, taken);
        gst_init(nullptr, nullptr);
        GstElement* pipeline = gst_pipeline_new(nullptr);
        auto unref = qScopeGuard([pipeline] {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        });
        GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
        g_object_set(source, "num-buffers", 10, nullptr);
        GstElement* format = gst_element_factory_make("capsfilter", nullptr);
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width",
                                            G_TYPE_INT, size.width(), "height", G_TYPE_INT, size.height(),
                                            "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
        g_object_set(format, "caps", caps, nullptr);
        gst_caps_unref(caps);
        gst_bin_add_many(GST_BIN(pipeline), source, format, nullptr);
        gst_element_link(source, format);
        std::atomic<int> tapped = 0;
        detail::VideoRenderer::FrameTap tap;
        tap.wanted = [] { return true; };
        tap.frame = [&tapped](const uint8_t*, int32_t, int32_t, int32_t, int64_t) { ++tapped; };
        detail::VideoRenderer renderer(RemoteVideoRenderer, {}, tap);
        FrameProbe probe;
        renderer.setSink(&probe);
        renderer.link(pipeline, format, true);
        librarylog::take();
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        // Every frame has passed both branches once the end of the stream is told.
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* end = gst_bus_timed_pop_filtered(bus, MediaTimeoutMs * GST_MSECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        gst_object_unref(bus);
        const bool ended = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
        if (end) {
            gst_message_unref(end);
        }
        QVERIFY(ended);
        QCOMPARE(probe.frames() > 0, taken);
        QCOMPARE(tapped > 0, taken);
        const QStringList dropped = librarylog::take().filter(
            QStringLiteral("video renderer 2 drops frames of %1 x %2").arg(size.width()).arg(size.height()));
        QCOMPARE(dropped.size(), taken ? 0 : 1);
    }

    // The recorder's copy of a decoded frame is made at a size in range only; one log line tells of
    // the others.
    void recordingTakesFramesInRangeOnly()
    {
        RtcPeer events;
        detail::RecordTaps taps(std::make_shared<detail::EventGate>(&events));
        taps.setMode(record::RemoteVideo, false);
        librarylog::take();
        // The bytes of the largest frame below, 4100 x 40.
        const std::vector<uint8_t> pixels(size_t(4100) * 4 * 40, 0x80);
        int64_t shownUs = 0;
        for (const QSize& size : {QSize(4100, 40), QSize(16, 16), QSize(40, 3080), QSize(64, 48)}) {
            taps.videoFrame(1, pixels.data(), size.width(), size.height(), size.width() * 4, shownUs += 1000);
        }
        QCOMPARE(events.recordedFrames[1].load(), 1);
        QCOMPARE(events.decodedFrameWidth.load(), 64);
        QCOMPARE(librarylog::take().filter(QStringLiteral("drops frames of")),
                 QStringList{QStringLiteral(
                     "1 rtclib: the recording of stream 1 drops frames of 4100 x 40 and of any "
                     "other size out of range")});
    }

    // The media each side sets up decide what travels: a side without camera or with an audio
    // call still hears the other; video goes only where one side sends and the other receives.
    void mediaOfEachSide_data()
    {
        QTest::addColumn<int>("offerer");
        QTest::addColumn<int>("answerer");
        QTest::addColumn<bool>("offererSeesVideo");
        QTest::addColumn<bool>("answererSeesVideo");
        const int camera = media::Audio | media::Camera;
        QTest::newRow("answerer without camera") << CallFlags << int(media::Audio) << false << true;
        QTest::newRow("offerer without camera") << int(media::Audio) << CallFlags << true << false;
        QTest::newRow("camera shown but not sent") << camera << CallFlags << true << false;
        QTest::newRow("audio call") << (CallFlags | media::AudioOnly) << (CallFlags | media::AudioOnly)
                                    << false << false;
    }

    void mediaOfEachSide()
    {
        QFETCH(int, offerer);
        QFETCH(int, answerer);
        QFETCH(bool, offererSeesVideo);
        QFETCH(bool, answererSeesVideo);
        IRtcManager* manager = GetRtcManager();
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        // Two tones, as two voices: an echo canceller keeps a tone of the far end's own frequency
        // down as its echo.
        IDeviceManager* devices = GetDeviceManager();
        a.connection->setup(offerer);
        QVERIFY(devices->selectAudioInputDevice("mic-high"));
        b.connection->setup(answerer);
        QVERIFY(devices->selectAudioInputDevice("mic-low"));
        a.connection->setRecordMode(record::AudioOnly, false);
        b.connection->setRecordMode(record::AudioOnly, false);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(a.remoteAudioRms > 0.05 && b.remoteAudioRms > 0.05, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!offererSeesVideo || a.remoteFrames.frames() > 0, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!answererSeesVideo || b.remoteFrames.frames() > 0, MediaTimeoutMs);
        QCOMPARE(a.connection->renderer(RemoteVideoRenderer) != nullptr, offererSeesVideo);
        QCOMPARE(b.connection->renderer(RemoteVideoRenderer) != nullptr, answererSeesVideo);
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // A receiver that misses a packet of the picture asks for a key frame, and the picture comes back
    // with it well before the encoder's next key frame of its own (every 2.4 s).
    void lostPacketBringsKeyFrame()
    {
        struct Watch
        {
            std::atomic<bool> dropNext{false};
            std::atomic<int> keyFrames{0};
        };
        auto watch = std::make_shared<Watch>();
        ElementHook::onElement(
            ElementHook::Made, "rtpvp8depay",
            [watch](GstElement* depay) {
                GstPad* sink = gst_element_get_static_pad(depay, "sink");
                gst_pad_add_probe(
                    sink, GST_PAD_PROBE_TYPE_BUFFER,
                    [](GstPad*, GstPadProbeInfo*, gpointer data) {
                        return (*static_cast<std::shared_ptr<Watch>*>(data))->dropNext.exchange(false)
                                   ? GST_PAD_PROBE_DROP
                                   : GST_PAD_PROBE_OK;
                    },
                    new std::shared_ptr<Watch>(watch),
                    [](gpointer data) { delete static_cast<std::shared_ptr<Watch>*>(data); });
                gst_object_unref(sink);
                GstPad* source = gst_element_get_static_pad(depay, "src");
                gst_pad_add_probe(
                    source, GST_PAD_PROBE_TYPE_BUFFER,
                    [](GstPad*, GstPadProbeInfo* info, gpointer data) {
                        GstMapInfo map;
                        GstBuffer* frame = GST_PAD_PROBE_INFO_BUFFER(info);
                        if (gst_buffer_map(frame, &map, GST_MAP_READ)) {
                            if (map.size > 0 && (map.data[0] & 1) == 0) {
                                ++(*static_cast<std::shared_ptr<Watch>*>(data))->keyFrames;
                            }
                            gst_buffer_unmap(frame, &map);
                        }
                        return GST_PAD_PROBE_OK;
                    },
                    new std::shared_ptr<Watch>(watch),
                    [](gpointer data) { delete static_cast<std::shared_ptr<Watch>*>(data); });
                gst_object_unref(source);
            },
            ElementHook::AnyThread);
        PeerPair pair(GetRtcManager());
        pair.a.connection->setup(CallFlags);
        pair.b.connection->setup(CallFlags);
        pair.a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(pair.a.connected && pair.b.connected, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(watch->keyFrames > 0, MediaTimeoutMs);
        ElementHook::disarm();
        // Twice, so that the encoder's own key frames cannot pass for the answers.
        for (int round = 0; round < 2; ++round) {
            QTest::qWait(300);
            const int before = watch->keyFrames;
            watch->dropNext = true;
            QTRY_VERIFY_WITH_TIMEOUT(!watch->dropNext, MediaTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(watch->keyFrames > before, 1000);
        }
    }

    // webrtcbin holds what is sent until the call is negotiated: the own camera shows meanwhile.
    void ownCameraShowsWhileTheOfferWaits()
    {
        FrameProbe own;
        RtcPeer peer;
        peer.connection = GetRtcManager()->createConnection(&peer, ConnectionOptions());
        const Released release{&peer};
        peer.connection->setup(CallFlags);
        peer.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(peer.renderers[LocalCameraRenderer] != nullptr, MediaTimeoutMs);
        peer.renderers[LocalCameraRenderer]->setSink(&own);
        QTRY_VERIFY_WITH_TIMEOUT(own.frames() > 0, MediaTimeoutMs);
        // Three seconds of the camera's frames, well past what a queue before the encoder holds.
        const int shown = own.frames();
        QTRY_VERIFY_WITH_TIMEOUT(own.frames() >= shown + 75, MediaTimeoutMs);
        peer.renderers[LocalCameraRenderer]->setSink(nullptr);
    }

    // Connections released while their media start and their offers are made.
    void noEventAfterRelease()
    {
        IRtcManager* manager = GetRtcManager();
        std::vector<std::unique_ptr<RtcPeer>> peers;
        for (int round = 0; round < 12; ++round) {
            auto peer = std::make_unique<RtcPeer>();
            peer->connection = manager->createConnection(peer.get(), ConnectionOptions());
            peer->connection->setup(CallFlags);
            peer->connection->setRecordMode(record::RemoteVideo, round % 2 == 0);
            peer->connection->createOffer(OfferOptions());
            if (round % 3 == 0) {
                peer->connection->renegotiate();
            }
            if (round % 4 == 1) {
                peer->connection->close();
            }
            manager->releaseConnection(peer->connection);
            peer->released = true;
            peer->connection = nullptr;
            peers.push_back(std::move(peer));
        }
        // Whatever was under way has had its chance to come: the last connection's events come
        // after those, on the same threads.
        auto last = std::make_unique<RtcPeer>();
        last->connection = manager->createConnection(last.get(), ConnectionOptions());
        const Released release{last.get()};
        last->connection->setup(CallFlags);
        last->connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(!last->candidates.isEmpty(), MediaTimeoutMs);
        last->connection->renegotiate();
        QTRY_COMPARE_WITH_TIMEOUT(last->renegotiations.load(), 1, MediaTimeoutMs);
        for (const auto& peer : peers) {
            QCOMPARE(peer->eventsAfterRelease.load(), 0);
        }
    }

    void turnServerUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("webrtcbin");
        QTest::addColumn<QString>("logged");
        QTest::newRow("turn") << "turn:turn.example.org:3478?transport=udp"
                              << "alice"
                              << "pw"
                              << "turn://alice:pw@turn.example.org:3478?transport=udp"
                              << "turn:turn.example.org";
        QTest::newRow("escaped") << "turns:relay.example.org:5349"
                                 << "al ice@home"
                                 << "s3:c/r@t"
                                 << "turns://al%20ice%40home:s3%3Ac%2Fr%40t@relay.example.org:5349"
                                 << "turns:relay.example.org";
        QTest::newRow("stun drops credentials") << "stun:stun.example.org:19302"
                                                << "u"
                                                << "p"
                                                << "stun://stun.example.org:19302"
                                                << "stun:stun.example.org";
        QTest::newRow("double slash") << "turn://turn.example.org"
                                      << "u"
                                      << "p"
                                      << "turn://u:p@turn.example.org"
                                      << "turn:turn.example.org";
        QTest::newRow("other scheme") << "http://turn.example.org"
                                      << "u"
                                      << "p"
                                      << ""
                                      << "(not a server address)";
        QTest::newRow("no host") << "turn:"
                                 << "u"
                                 << "p"
                                 << ""
                                 << "(not a server address)";
        QTest::newRow("host with user part") << "turn:x@turn.example.org"
                                             << "u"
                                             << "p"
                                             << ""
                                             << "(not a server address)";
    }

    void turnServerUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, webrtcbin);
        QFETCH(QString, logged);
        const TurnServer server{url.toStdString(), user.toStdString(), password.toStdString()};
        QCOMPARE(QString::fromStdString(detail::webrtcbinServerUrl(server)), webrtcbin);
        QCOMPARE(QString::fromStdString(detail::loggableServerUrl(server)), logged);
    }

    // The servers reach webrtcbin; the log names their hosts and never their credentials.
    void turnCredentialsNeverLogged()
    {
        RtcPeer peer;
        peer.connection = GetRtcManager()->createConnection(&peer, ConnectionOptions());
        const Released release{&peer};
        peer.connection->setup(media::Audio | media::AudioOnly);
        auto configuration = std::make_shared<TurnConfiguration>();
        configuration->servers = {{"turn:turn.example.org:3478", "turn-user-1", "turn-secret-1"},
                                  {"turns:relay.example.org:5349", "turn-user-2", "turn-secret-2"},
                                  {"stun:stun.example.org:19302", "stun-user", "stun-secret"},
                                  {"ftp:files.example.org", "ftp-user", "ftp-secret"}};
        configuration->relayOnly = true;
        librarylog::take();
        peer.connection->setTurnConfiguration(configuration);
        const QString log = librarylog::take().join(QLatin1Char('\n'));
        for (const char* secret :
             {"turn-user", "turn-secret", "stun-user", "stun-secret", "ftp-user", "ftp-secret"}) {
            QVERIFY2(!log.contains(QLatin1String(secret)), qPrintable(log));
        }
        QVERIFY(log.contains(QLatin1String("turn:turn.example.org")));
        QVERIFY(log.contains(QLatin1String("turns:relay.example.org")));
        QVERIFY(log.contains(QLatin1String("stun:stun.example.org")));
        QVERIFY2(!log.contains(QLatin1String("refused")), qPrintable(log));
        QVERIFY(log.contains(QLatin1String("left out: (not a server address)")));
    }

    void audioProcessingFollowsTheOptions_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::addColumn<bool>("others");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("logged");
        const QString all =
            "rtclib: audio processing: echo cancellation %1, gain control %2, noise suppression %2, "
            "high-pass filter %2";
        QTest::newRow("all on") << true << true << int(media::Audio) << all.arg("on", "on");
        QTest::newRow("echo only") << true << false << int(media::Audio) << all.arg("on", "off");
        QTest::newRow("echo off") << false << true << int(media::Audio) << all.arg("off", "on");
        QTest::newRow("nothing heard, no echo")
            << true << true << int(media::Audio | media::SendOnly) << all.arg("off", "on");
        QTest::newRow("all off") << false << false << int(media::Audio) << "rtclib: no audio processing";
    }

    void audioProcessingFollowsTheOptions()
    {
        QFETCH(bool, echo);
        QFETCH(bool, others);
        QFETCH(int, flags);
        QFETCH(QString, logged);
        ConnectionOptions options;
        options.echoCancellation = echo;
        options.autoGainControl = others;
        options.noiseSuppression = others;
        options.highpassFilter = others;
        RtcPeer peer;
        peer.connection = GetRtcManager()->createConnection(&peer, options);
        const Released release{&peer};
        librarylog::take();
        peer.connection->setup(flags | media::AudioOnly);
        const QStringList lines = librarylog::take().filter(QStringLiteral("audio processing"));
        QCOMPARE(lines, QStringList{QStringLiteral("0 ") + logged});
    }

    void screenSharingNeedsX11()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        RtcPeer peer;
        peer.connection = GetRtcManager()->createConnection(&peer, ConnectionOptions());
        const Released release{&peer};
        peer.connection->setup(CallFlags | media::Screen);
        peer.connection->startDesktopCapture(DesktopCaptureSourceId{1, 42}, 0);
        // No source, no capture and no error.
        peer.connection->startDesktopCapture(DesktopCaptureSourceId{1, -1}, 0);
        QTRY_COMPARE_WITH_TIMEOUT(
            peer.errors, QStringList{"desktop capture: screen sharing needs an X11 display"}, MediaTimeoutMs);
        QVERIFY(!peer.connection->renderer(LocalScreenRenderer));
        if (!display.isEmpty()) {
            qputenv("DISPLAY", display);
        }
    }

    // Both sides renegotiate at the same moment: the one that gives way takes the other's offer
    // over its own on a new transport; the other side, whose transport goes silent, restarts as
    // the calls engine makes it do, and the call goes on both ways.
    void bothRenegotiateAtOnce()
    {
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        QVERIFY(connectsRedToBlue(pair));

        QVERIFY(holdNewOffersOfBoth(pair));
        a.holdOffers = false;
        b.connection->setRemoteDescription(a.heldOffers.last().toStdString(), true);
        b.connection->createAnswer();
        QVERIFY(flowsAgainAfterARestart(pair));
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // The recorder's pictures of both cameras carry the time they were shown at, which goes on
    // growing through a restart whose new pipeline starts its own times again.
    void recordedFramesTimedAcrossARestart()
    {
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        b.connection->setup(CallFlags);
        b.connection->setRecordMode(record::LocalVideo | record::RemoteVideo, false);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(
            a.connected && b.connected && b.recordedFrames[0] > 5 && b.recordedFrames[1] > 5, MediaTimeoutMs);

        // b gives way to a's offer on a new transport.
        QVERIFY(holdNewOffersOfBoth(pair));
        a.holdOffers = false;
        b.connection->setRemoteDescription(a.heldOffers.last().toStdString(), true);
        b.connection->createAnswer();
        QVERIFY(flowsAgainAfterARestart(pair));
        const int before[2] = {b.recordedFrames[0].load(), b.recordedFrames[1].load()};
        QTRY_VERIFY_WITH_TIMEOUT(b.recordedFrames[0] > before[0] + 5 && b.recordedFrames[1] > before[1] + 5,
                                 MediaTimeoutMs);
        QVERIFY(b.recordedInOrder);
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // The peer's offer meets this side's own while webrtcbin still makes it (its operations wait
    // behind a statistics report held in delivery): this side gives way on a new transport and its
    // own offer never leaves; the other side restarts as the calls engine makes it do, and the call
    // goes on both ways.
    void anOfferMetWhileTheOwnIsMade()
    {
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        QVERIFY(connectsRedToBlue(pair));

        const std::shared_ptr<ThreadHold> hold = heldAfterAnOffer(pair, a);
        QVERIFY(hold);
        const auto release = qScopeGuard([&] { hold->open(); });
        b.connection->createOffer(OfferOptions());
        // Giving way, b takes its old webrtcbin down, which must not wait on the hold.
        const auto disarm = qScopeGuard([] { ElementHook::disarm(); });
        ElementHook::once(ElementHook::Stopping, "webrtcbin", [hold] { hold->open(); });
        b.connection->setRemoteDescription(a.heldOffers.last().toStdString(), true);
        b.connection->createAnswer();
        hold->open();
        a.holdOffers = false;
        QVERIFY(flowsAgainAfterARestart(pair));
        QVERIFY2(b.heldOffers.isEmpty(), "the side that gave way sent its own offer");
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // The peer's offer is taken while this side's own offer, made already, is on its way out (its
    // thread held as it asks webrtcbin to set it): this side gives way on a new transport and its
    // own offer never leaves; the other side restarts as the calls engine makes it do, and the
    // call goes on both ways.
    void anOfferTakenWhileTheOwnGoesOut()
    {
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        LocalDescriptionHold held;
        const auto release = qScopeGuard([&] { held.hold->open(); });
        const auto disarm = qScopeGuard([] { ElementHook::disarm(); });
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        ElementHook::onElement(ElementHook::Made, "webrtcbin", [&held](GstElement* webrtc) {
            g_signal_connect(webrtc, "set-local-description", G_CALLBACK(&LocalDescriptionHold::onSet),
                             &held);
        });
        GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected && b.remoteFrames.dominates(2) &&
                                     a.remoteFrames.dominates(0),
                                 MediaTimeoutMs);

        a.holdOffers = true;
        b.holdOffers = true;
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(!a.heldOffers.isEmpty(), MediaTimeoutMs);
        held.armed = true;
        b.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(held.hold->reached(), MediaTimeoutMs);
        // Giving way, b takes its old webrtcbin down: the offer's thread goes on from there.
        ElementHook::once(ElementHook::Stopping, "webrtcbin", [&held] { held.hold->open(); });
        b.connection->setRemoteDescription(a.heldOffers.last().toStdString(), true);
        b.connection->createAnswer();
        a.holdOffers = false;
        QVERIFY(flowsAgainAfterARestart(pair));
        QVERIFY2(b.heldOffers.isEmpty(), "the side that gave way sent its own offer");
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // The side that gives way to the peer's offer has its own restart asked meanwhile (its silence
    // check fired as the offer came, or a screen was chosen), before its answer is set: webrtcbin's
    // operations wait behind a statistics report held in delivery, so that offer would be made
    // between the two. It waits instead: the answer goes out first, then the offer, which the peer
    // answers. An offer asked once the answer to the peer's next offer is handed out (the answer
    // not yet set) is made after that answer too.
    void anOfferAskedWhileThePeersIsAnswered()
    {
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        QVERIFY(connectsRedToBlue(pair));
        // A connection apart, whose renegotiation tells when the library's task thread has done
        // what was asked of it before.
        RtcPeer marker;
        marker.connection = GetRtcManager()->createConnection(&marker, ConnectionOptions());
        const Released releaseMarker{&marker};
        marker.connection->setup(media::Audio);

        const std::shared_ptr<ThreadHold> hold = heldAfterAnOffer(pair, a);
        QVERIFY(hold);
        const auto release = qScopeGuard([&] { hold->open(); });
        const int answers = b.answers.load();
        b.connection->setRemoteDescription(a.heldOffers.last().toStdString(), true);
        b.connection->createAnswer();
        b.connection->createOffer(OfferOptions{true});
        const int renegotiations = marker.renegotiations.load();
        marker.connection->renegotiate();
        QTRY_VERIFY_WITH_TIMEOUT(marker.renegotiations.load() > renegotiations, MediaTimeoutMs);
        hold->open();

        QTRY_VERIFY_WITH_TIMEOUT(b.answers.load() > answers, MediaTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(b.heldOffers.size(), 1, MediaTimeoutMs);
        QVERIFY2(b.answersAtOffers.last() > answers, "the side that gave way made its offer amid its answer");
        const int answersOfA = a.answers.load();
        a.connection->setRemoteDescription(b.heldOffers.last().toStdString(), true);
        a.connection->createAnswer();
        QTRY_VERIFY_WITH_TIMEOUT(a.answers.load() > answersOfA, MediaTimeoutMs);

        // The peer's next offer is answered; an offer asked of this side once that answer is
        // handed out (webrtcbin's thread held in its delivery, the answer not yet set) is made
        // after it.
        const auto answered = std::make_shared<ThreadHold>();
        const auto releaseAnswer = qScopeGuard([&] { answered->open(); });
        b.holdNextAnswer(answered);
        a.holdOffers = false;
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(answered->reached(), MediaTimeoutMs);
        b.connection->createOffer(OfferOptions());
        const int later = marker.renegotiations.load();
        marker.connection->renegotiate();
        QTRY_VERIFY_WITH_TIMEOUT(marker.renegotiations.load() > later, MediaTimeoutMs);
        answered->open();
        QTRY_COMPARE_WITH_TIMEOUT(b.heldOffers.size(), 2, MediaTimeoutMs);
        QVERIFY2(b.answersAtOffers.last() > answers + 1,
                 "the side that gave way made its offer amid its answer");
        QTRY_VERIFY_WITH_TIMEOUT(b.answers.load() > answers + 1, MediaTimeoutMs);
        QVERIFY(flowsAgainAfterARestart(pair));
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // As above, where the peer's offer restarts on a new transport of its own (a new connection
    // plays it): this side builds its media anew for the answer and gathers candidates for it; the
    // restart asked meanwhile follows the answer, and the peer answers it and renegotiates again.
    void anOfferAskedWhileThePeersRestartIsAnswered()
    {
        IRtcManager* manager = GetRtcManager();
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected, MediaTimeoutMs);
        RtcPeer c;
        c.connection = manager->createConnection(&c, ConnectionOptions());
        const Released releaseC{&c};
        QVERIFY(holdsItsOwnOffer(c, "cam-red", "cam-blue"));
        a.other = nullptr;
        b.other = &c;
        c.other = &b;
        b.holdOffers = true;
        const int answers = b.answers.load();
        const qsizetype candidates = b.candidates.size();
        b.connection->setRemoteDescription(c.heldOffers.last().toStdString(), true);
        b.connection->createAnswer();
        b.connection->createOffer(OfferOptions{true});
        QTRY_VERIFY_WITH_TIMEOUT(b.answers.load() > answers, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.candidates.size() > candidates, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.connected && c.connected && c.remoteFrames.dominates(0), MediaTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(b.heldOffers.size(), 1, MediaTimeoutMs);
        QVERIFY2(b.answersAtOffers.last() > answers, "the side that gave way made its offer amid its answer");
        const int answersOfC = c.answers.load();
        c.connection->setRemoteDescription(b.heldOffers.last().toStdString(), true);
        c.connection->createAnswer();
        QTRY_VERIFY_WITH_TIMEOUT(c.answers.load() > answersOfC, MediaTimeoutMs);

        c.holdOffers = false;
        c.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(b.answers.load() > answers + 1, MediaTimeoutMs);
        const int seen = c.remoteFrames.frames();
        QTRY_VERIFY_WITH_TIMEOUT(b.connected && c.connected && c.remoteFrames.frames() > seen + 10,
                                 MediaTimeoutMs);
        QCOMPARE(b.heldOffers.size(), 1);
        QVERIFY2(c.errors.isEmpty() && b.errors.isEmpty(), qPrintable((c.errors + b.errors).join('\n')));
    }

    // The peer answers this side's offer and renegotiates right after: its offer is given before
    // webrtcbin has set that answer (its operations wait behind a statistics report held in
    // delivery). This side's own offer is answered, so the peer's offer is taken on the same media,
    // and the pictures keep flowing both ways.
    void anOfferRightAfterTheAnswerToTheOwnOne()
    {
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        QVERIFY(connectsRedToBlue(pair));

        const std::shared_ptr<ThreadHold> hold = heldAfterAnOffer(pair, b);
        QVERIFY(hold);
        const auto release = qScopeGuard([&] { hold->open(); });
        const qsizetype candidates = b.candidates.size();
        const int answers = b.answers.load();
        a.connection->setRemoteDescription(b.heldOffers.last().toStdString(), true);
        a.connection->createAnswer();
        a.connection->createOffer(OfferOptions());
        // The answer went to b before a's offer was ready.
        QTRY_VERIFY_WITH_TIMEOUT(!a.heldOffers.isEmpty(), MediaTimeoutMs);
        QVERIFY(a.answersAtOffers.last() > 0);
        b.connection->setRemoteDescription(a.heldOffers.last().toStdString(), true);
        b.connection->createAnswer();
        hold->open();

        QTRY_VERIFY_WITH_TIMEOUT(b.answers.load() > answers, MediaTimeoutMs);
        const int seenByA = a.remoteFrames.frames();
        const int seenByB = b.remoteFrames.frames();
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected && a.remoteFrames.frames() > seenByA + 10 &&
                                     b.remoteFrames.frames() > seenByB + 10,
                                 MediaTimeoutMs);
        QVERIFY2(b.candidates.size() == candidates, "the media were built anew");
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
    }

    // A restart builds the media anew on the library's task thread. A new peer's offer given
    // meanwhile from another thread waits for the new webrtcbin and is answered there, instead of
    // finding none, and the call with the new peer goes on both ways.
    void anOfferGivenDuringARestart()
    {
        IRtcManager* manager = GetRtcManager();
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        // a watches for silence only once it has heard b: connected is not yet heard.
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected && a.remoteFrames.dominates(2), MediaTimeoutMs);

        // b goes away without a word: a hears nothing for two statistics intervals and asks for a
        // restart.
        b.connection->close();
        QTRY_VERIFY_WITH_TIMEOUT(a.connectionEvents.load() > 0, 3 * MediaTimeoutMs);
        RtcPeer c;
        c.connection = manager->createConnection(&c, ConnectionOptions());
        const Released releaseC{&c};
        // c has no other side until a has its offer, which is held: a's old webrtcbin would keep
        // c's candidates. a's media built anew take the red camera.
        QVERIFY(holdsItsOwnOffer(c, "cam-blue", "cam-red"));
        a.other = &c;
        a.holdOffers = true;
        const int answers = a.answers.load();

        std::promise<void> given;
        std::future<void> done = given.get_future();
        std::thread peer;
        std::atomic<bool> amid{false};
        const std::string offer = c.heldOffers.last().toStdString();
        const auto disarm = qScopeGuard([] { ElementHook::disarm(); });
        ElementHook::once(
            ElementHook::Made, "webrtcbin",
            [&] {
                amid = true;
                peer = std::thread([&] {
                    a.connection->setRemoteDescription(offer, true);
                    a.connection->createAnswer();
                    given.set_value();
                });
                // Either the offer waits for the rebuild, or it is taken amid it.
                done.wait_for(std::chrono::seconds(2));
            },
            ElementHook::AnyThread);
        a.connection->createOffer(OfferOptions{true});
        QTRY_VERIFY_WITH_TIMEOUT(amid.load(), MediaTimeoutMs);
        done.wait();
        peer.join();
        QTRY_VERIFY_WITH_TIMEOUT(a.answers.load() > answers || !a.errors.isEmpty(), MediaTimeoutMs);
        QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join('\n')));
        c.other = &a;
        for (const QString& candidate : std::as_const(c.candidates)) {
            a.connection->addIceCandidate(candidate.toStdString(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && c.connected && a.remoteFrames.dominates(0) &&
                                     c.remoteFrames.dominates(2),
                                 MediaTimeoutMs);
        QVERIFY2(c.errors.isEmpty(), qPrintable(c.errors.join('\n')));
    }

    void operationsDuringARebuild_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("answer") << QStringLiteral("answer");
        QTest::newRow("candidate") << QStringLiteral("candidate");
        QTest::newRow("close") << QStringLiteral("close");
    }

    // An answer, a candidate or a close asked from another thread while the connection builds its
    // media anew (here: it takes the peer's offer over its own) waits for the new media instead of
    // finding none or closing them half-built: the operation is done on the new media.
    void operationsDuringARebuild()
    {
        QFETCH(QString, operation);
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected && !b.candidates.isEmpty(), MediaTimeoutMs);

        QVERIFY(holdNewOffersOfBoth(pair));
        const std::string candidate = b.candidates.first().toStdString();
        const int answers = a.answers.load();

        const Criticals criticals;
        std::promise<void> asked;
        std::future<void> done = asked.get_future();
        std::thread user;
        bool amid = false;
        const auto disarm = qScopeGuard([] { ElementHook::disarm(); });
        ElementHook::once(ElementHook::Made, "webrtcbin", [&] {
            amid = true;
            user = std::thread([&] {
                if (operation == QLatin1String("answer")) {
                    a.connection->createAnswer();
                } else if (operation == QLatin1String("candidate")) {
                    a.connection->addIceCandidate(candidate, 0);
                } else {
                    a.connection->close();
                }
                asked.set_value();
            });
            // Either the operation waits for the rebuild, or it is done amid it.
            done.wait_for(std::chrono::seconds(2));
        });
        a.connection->setRemoteDescription(b.heldOffers.last().toStdString(), true);
        QVERIFY(amid);
        user.join();
        QVERIFY2(criticals.seen().isEmpty(), qPrintable(criticals.seen()));

        if (operation == QLatin1String("close")) {
            QVERIFY(a.connection->renderer(LocalCameraRenderer) == nullptr);
        } else {
            if (operation == QLatin1String("candidate")) {
                a.connection->createAnswer();
            }
            QTRY_COMPARE_WITH_TIMEOUT(a.answers.load(), answers + 1, MediaTimeoutMs);
            QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join('\n')));
        }
    }

    void operationsAmidAnEvent_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("answer") << QStringLiteral("answer");
        QTest::newRow("candidate") << QStringLiteral("candidate");
        QTest::newRow("close") << QStringLiteral("close");
    }

    // An answer, a candidate or a close asked while an event is delivered (a statistics report, on
    // webrtcbin's thread) as the connection builds its media anew for a new peer's offer, whose
    // teardown waits for that thread: the operation waits for the new media, and is done on them.
    void operationsAmidAnEvent()
    {
        QFETCH(QString, operation);
        IRtcManager* manager = GetRtcManager();
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        QVERIFY(connectsRedToBlue(pair));
        RtcPeer c;
        c.connection = manager->createConnection(&c, ConnectionOptions());
        const Released releaseC{&c};
        QVERIFY(holdsItsOwnOffer(c, "cam-red", "cam-blue"));
        QTRY_VERIFY_WITH_TIMEOUT(!c.candidates.isEmpty(), MediaTimeoutMs);
        a.other = nullptr;
        b.other = &c;
        c.other = &b;

        const std::string candidate = c.candidates.first().toStdString();
        const auto hold = std::make_shared<ThreadHold>();
        const auto release = qScopeGuard([&] { hold->open(); });
        b.holdNextStatistics(hold, [&b, operation, candidate] {
            if (operation == QLatin1String("answer")) {
                b.connection->createAnswer();
            } else if (operation == QLatin1String("candidate")) {
                b.connection->addIceCandidate(candidate, 0);
            } else {
                b.connection->close();
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(hold->reached(), MediaTimeoutMs);
        const auto disarm = qScopeGuard([] { ElementHook::disarm(); });
        ElementHook::once(ElementHook::Stopping, "webrtcbin", [hold] { hold->open(); });
        const int answers = b.answers.load();
        const int seenByB = b.remoteFrames.frames();
        b.connection->setRemoteDescription(c.heldOffers.last().toStdString(), true);

        if (operation == QLatin1String("close")) {
            QTRY_VERIFY_WITH_TIMEOUT(b.connection->renderer(LocalCameraRenderer) == nullptr, MediaTimeoutMs);
            return;
        }
        if (operation == QLatin1String("candidate")) {
            b.connection->createAnswer();
        }
        for (const QString& gathered : std::as_const(c.candidates)) {
            b.connection->addIceCandidate(gathered.toStdString(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(b.answers.load() > answers, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.connected && c.connected && c.remoteFrames.dominates(0) &&
                                     b.remoteFrames.frames() > seenByB + 10 && b.remoteFrames.dominates(2),
                                 MediaTimeoutMs);
        QVERIFY2(b.errors.isEmpty() && c.errors.isEmpty(), qPrintable((b.errors + c.errors).join('\n')));
    }

    // A screen shared once the call is up is a new track: the sharing side asks for a new
    // negotiation, the camera goes on meanwhile, and after it the other side shows the screen and
    // the sharing side is connected again.
    void screenSharedDuringTheCall()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_rtclibscreen runs this case under xvfb-run");
        }
        IRtcManager* manager = GetRtcManager();
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected && b.remoteFrames.dominates(2), MediaTimeoutMs);
        QCOMPARE(a.connectionEvents.load(), 0);
        const int connections = a.connections.load();

        a.connection->startDesktopCapture(DesktopCaptureSourceId{0, 0}, 0);
        QTRY_COMPARE_WITH_TIMEOUT(a.connectionEvents.load(), 1, MediaTimeoutMs);
        const int frames = b.remoteFrames.frames();
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteFrames.frames() > frames + 10, MediaTimeoutMs);
        a.connection->renegotiate();
        QTRY_COMPARE_WITH_TIMEOUT(a.renegotiations.load(), 1, MediaTimeoutMs);
        a.connection->createOffer(OfferOptions{true});
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteScreen.frames() > 0, MediaTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(a.connections.load(), connections + 1, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteFrames.dominates(2), MediaTimeoutMs);
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));

        // No source stops sharing: the peer's screen goes black, the camera goes on.
        QTRY_VERIFY_WITH_TIMEOUT(!b.remoteScreen.isBlack(), MediaTimeoutMs);
        a.connection->startDesktopCapture(DesktopCaptureSourceId{}, 0);
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteScreen.isBlack(), MediaTimeoutMs);
        QVERIFY(b.remoteFrames.dominates(2));

        // The same source again goes on with its track; nothing is negotiated anew.
        a.connection->startDesktopCapture(DesktopCaptureSourceId{0, 0}, 0);
        a.connection->muteScreen(false);
        QTRY_VERIFY_WITH_TIMEOUT(!b.remoteScreen.isBlack(), MediaTimeoutMs);
        a.connection->renegotiate();
        QTRY_COMPARE_WITH_TIMEOUT(a.renegotiations.load(), 2, MediaTimeoutMs);
        // Any error came before the renegotiation's event and is queued ahead of what follows.
        QCoreApplication::processEvents();
        QCOMPARE(a.connectionEvents.load(), 1);
        QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join('\n')));

        // Another source (a window the user opened anew) takes the captured one's place on the
        // same track: the peer's screen goes on and nothing is negotiated anew.
        const int shown = b.remoteScreen.frames();
        a.connection->startDesktopCapture(DesktopCaptureSourceId{0, 0, 1}, 0);
        QTRY_VERIFY_WITH_TIMEOUT(b.remoteScreen.frames() > shown + 10, MediaTimeoutMs);
        QVERIFY(!b.remoteScreen.isBlack());
        a.connection->renegotiate();
        QTRY_COMPARE_WITH_TIMEOUT(a.renegotiations.load(), 3, MediaTimeoutMs);
        QCoreApplication::processEvents();
        QCOMPARE(a.connectionEvents.load(), 1);
        QVERIFY2(a.errors.isEmpty() && b.errors.isEmpty(), qPrintable((a.errors + b.errors).join('\n')));
        QVERIFY(a.connected && b.connected);
    }

    // A screen chosen while the connection builds its media anew (here: it takes the peer's offer
    // over its own) waits for the new media and is shared on them, instead of going into the
    // half-built pipeline without reaching webrtcbin: the next offer carries it beside the camera.
    void screenChosenDuringARebuild()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("screen sharing needs an X display; tst_rtclibscreen runs this case under xvfb-run");
        }
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected, MediaTimeoutMs);

        QVERIFY(holdNewOffersOfBoth(pair));
        QCOMPARE(videoLines(a.heldOffers.last()), 1);

        // The user picks the screen from another thread while the rebuild is under way.
        std::promise<void> picked;
        std::future<void> done = picked.get_future();
        std::thread chooser;
        bool amid = false;
        ElementHook::once(ElementHook::Made, "webrtcbin", [&] {
            amid = true;
            chooser = std::thread([&] {
                a.connection->startDesktopCapture(DesktopCaptureSourceId{0, 0}, 0);
                picked.set_value();
            });
            // Either the capture waits for the rebuild, or it is done amid it.
            done.wait_for(std::chrono::seconds(2));
        });
        const int answers = a.answers.load();
        a.connection->setRemoteDescription(b.heldOffers.last().toStdString(), true);
        QVERIFY(amid);
        chooser.join();
        a.connection->createAnswer();
        QTRY_COMPARE_WITH_TIMEOUT(a.answers.load(), answers + 1, MediaTimeoutMs);

        const qsizetype offers = a.heldOffers.size();
        a.connection->createOffer(OfferOptions());
        QTRY_COMPARE_WITH_TIMEOUT(a.heldOffers.size(), offers + 1, MediaTimeoutMs);
        QCOMPARE(videoLines(a.heldOffers.last()), 2);
        QCOMPARE(a.connectionEvents.load(), 1);
        QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join('\n')));
    }

    void mutedDuringARebuild_data()
    {
        QTest::addColumn<bool>("camera");
        // The element of the old media the mute sets.
        QTest::addColumn<QByteArray>("element");
        QTest::newRow("camera") << true << QByteArray("videobalance");
        QTest::newRow("microphone") << false << QByteArray("volume");
    }

    // A camera or microphone muted from another thread while the connection takes its old media
    // down for a rebuild waits for the new media instead of reaching the old element as it goes:
    // nothing is used after its end, and the new camera is black.
    void mutedDuringARebuild()
    {
        QFETCH(bool, camera);
        QFETCH(QByteArray, element);
        FrameProbe localCamera;
        PeerPair pair(GetRtcManager());
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        GetDeviceManager()->selectVideoCaptureDevice("cam-red");
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected, MediaTimeoutMs);

        QVERIFY(holdNewOffersOfBoth(pair));

        const Criticals criticals;
        std::promise<void> asked;
        std::future<void> done = asked.get_future();
        std::thread user;
        bool amid = false;
        ElementHook::once(ElementHook::Destroyed, element.constData(), [&] {
            amid = true;
            user = std::thread([&] {
                if (camera) {
                    a.connection->muteCamera(true);
                } else {
                    a.connection->muteAudio(true);
                }
                asked.set_value();
            });
            // Either the mute waits for the rebuild, or it is done amid it.
            done.wait_for(std::chrono::seconds(2));
        });
        a.connection->setRemoteDescription(b.heldOffers.last().toStdString(), true);
        QVERIFY(amid);
        user.join();
        QVERIFY2(criticals.seen().isEmpty(), qPrintable(criticals.seen()));

        if (camera) {
            const VideoRendererPtr renderer = a.connection->renderer(LocalCameraRenderer);
            QVERIFY(renderer != nullptr);
            renderer->setSink(&localCamera);
            QTRY_VERIFY_WITH_TIMEOUT(localCamera.frames() > 5 && localCamera.isBlack(), MediaTimeoutMs);
            renderer->setSink(nullptr);
        }
        QVERIFY2(a.errors.isEmpty(), qPrintable(a.errors.join('\n')));
    }

    // The sources to share: each screen given, then the shown windows, each with a picture of
    // its shape no larger than 320 x 180 whose rows lie inside its pixels.
    void desktopSourcesListed()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QVERIFY(detail::listDesktopSources({{0, 0, 640, 480}})->empty());
            QSKIP("the rest needs an X display; tst_rtclibscreen runs this case under xvfb-run");
        }
        Display* display = XOpenDisplay(nullptr);
        QVERIFY(display != nullptr);
        const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0,
                                                    0, WhitePixel(display, DefaultScreen(display)));
        XStoreName(display, window, "Shared notes");
        XMapWindow(display, window);
        XSync(display, False);
        const DesktopCaptureSourceList sources = detail::listDesktopSources({{0, 0, 640, 480}, {0, 0, 0, 0}});
        XDestroyWindow(display, window);
        XCloseDisplay(display);
        QVERIFY(sources->size() >= 2);
        const DesktopCaptureSource& screen = sources->front();
        QCOMPARE(screen.id.kind, 0);
        QCOMPARE(screen.id.screenIndex, 0);
        QCOMPARE(screen.thumbnailWidth, 240);
        QCOMPARE(screen.thumbnailHeight, 180u);
        const auto shared = std::find_if(sources->begin(), sources->end(), [](const DesktopCaptureSource& s) {
            return s.title == "Shared notes";
        });
        QVERIFY(shared != sources->end());
        QCOMPARE(shared->id.kind, 1);
        QCOMPARE(shared->id.sourceId, qint64(window));
        QCOMPARE(shared->thumbnailWidth, 320);
        QCOMPARE(shared->thumbnailHeight, 160u);
        // The window's white shows in its picture.
        QCOMPARE(shared->thumbnail[4 * 160 + 80 * shared->thumbnailBytesPerLine], uint8_t(0xff));
        for (const DesktopCaptureSource& s : *sources) {
            QVERIFY(s.thumbnail == s.pixels.data());
            QVERIFY(s.thumbnailBytesPerLine >= uint32_t(s.thumbnailWidth) * 4);
            QVERIFY(s.pixels.size() >= size_t(s.thumbnailBytesPerLine) * s.thumbnailHeight);
        }
    }

    // A connection that is up reports webrtcbin's statistics, as JSON: what it sends and what it
    // receives of each stream.
    void statisticsReported()
    {
        IRtcManager* manager = GetRtcManager();
        PeerPair pair(manager);
        RtcPeer& a = pair.a;
        RtcPeer& b = pair.b;
        a.connection->setup(CallFlags);
        b.connection->setup(CallFlags);
        a.connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected && b.connected, MediaTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!a.statsReports.isEmpty() &&
                                     a.statsReports.last().contains(QLatin1String("inbound-rtp")),
                                 MediaTimeoutMs);
        const QJsonObject report = QJsonDocument::fromJson(a.statsReports.last().toUtf8()).object();
        QVERIFY(!report.isEmpty());
        QStringList types;
        for (const QJsonValue& entry : report) {
            types.append(entry.toObject().value(QLatin1String("type")).toString());
        }
        QVERIFY2(types.contains(QLatin1String("outbound-rtp")), qPrintable(types.join(u',')));
        QVERIFY2(types.contains(QLatin1String("inbound-rtp")), qPrintable(types.join(u',')));
    }

    void errorsReachTheirRenderers_data()
    {
        QTest::addColumn<QByteArray>("factory");
        QTest::addColumn<bool>("camera");
        QTest::newRow("the camera's source") << QByteArray("videotestsrc") << true;
        QTest::newRow("the decoder of the peer's video") << QByteArray("vp8dec") << false;
    }

    // An element failing on the way of a renderer's frames tells that renderer's sink what failed,
    // as it tells the connection, and no other renderer's sink.
    void errorsReachTheirRenderers()
    {
        QFETCH(QByteArray, factory);
        QFETCH(bool, camera);
        FrameProbe own;
        PeerPair pair(GetRtcManager());
        QVERIFY(connectsRedToBlue(pair));
        RtcPeer& b = pair.b;
        QTRY_VERIFY_WITH_TIMEOUT(b.renderers[LocalCameraRenderer] != nullptr, MediaTimeoutMs);
        b.renderers[LocalCameraRenderer]->setSink(&own);
        GstObject* pipeline = GST_OBJECT(
            static_cast<detail::VideoRenderer*>(b.renderers[LocalCameraRenderer].get())->element());
        while (GST_OBJECT_PARENT(pipeline)) {
            pipeline = GST_OBJECT_PARENT(pipeline);
        }
        GstElement* failing = findElement(GST_ELEMENT(pipeline), factory.constData());
        QVERIFY(failing);
        gchar* failingName = gst_object_get_name(GST_OBJECT(failing));
        const QString name = QString::fromUtf8(failingName);
        g_free(failingName);
        GError* failure = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_FAILED, "test failure");
        gst_element_post_message(failing, gst_message_new_error(GST_OBJECT(failing), failure, "stopped"));
        g_error_free(failure);
        gst_object_unref(failing);
        QTRY_COMPARE_WITH_TIMEOUT(b.errors.size(), 1, MediaTimeoutMs);
        const std::vector<std::string> ownErrors = own.errors();
        const std::vector<std::string> remoteErrors = b.remoteFrames.errors();
        QCOMPARE(int(ownErrors.size()), camera ? 1 : 0);
        QCOMPARE(int(remoteErrors.size()), camera ? 0 : 1);
        QCOMPARE(QString::fromStdString(camera ? ownErrors.front() : remoteErrors.front()), b.errors.first());
        // The text names the failure and the element it came from, with the last line of its details.
        QCOMPARE(b.errors.first(), QStringLiteral("media error: test failure (%1: stopped)").arg(name));
        QVERIFY(pair.a.remoteFrames.errors().empty());
    }

    void previewShowsTheCamera()
    {
        IRtcManager* manager = GetRtcManager();
        GetDeviceManager()->selectVideoCaptureDevice("cam-blue");
        RtcPeer peer;
        peer.connection = manager->createConnection(&peer, ConnectionOptions());
        const Released release{&peer};
        peer.connection->setup(media::Camera | media::NoRemoteVideo | media::SendOnly);
        QTRY_VERIFY_WITH_TIMEOUT(peer.renderers[LocalCameraRenderer] != nullptr, MediaTimeoutMs);
        FrameProbe frames;
        peer.renderers[LocalCameraRenderer]->setSink(&frames);
        QTRY_VERIFY_WITH_TIMEOUT(frames.dominates(0), MediaTimeoutMs);
        peer.connection->muteCamera(true);
        QTRY_VERIFY_WITH_TIMEOUT(frames.isBlack(), MediaTimeoutMs);
        peer.renderers[LocalCameraRenderer]->stop();
        const int stopped = frames.frames();
        // Negotiation is refused: a preview has nothing to negotiate.
        peer.connection->createOffer(OfferOptions());
        QTRY_COMPARE_WITH_TIMEOUT(peer.errors.size(), 1, MediaTimeoutMs);
        QCOMPARE(frames.frames(), stopped);
    }

private:
    static constexpr const char* StandardDevices = "camera cam-red red Red camera\n"
                                                   "camera cam-blue blue Blue camera\n"
                                                   "microphone mic-low 440 Low tone\n"
                                                   "microphone mic-high 880 High tone\n"
                                                   "speaker speaker Speaker\n"
                                                   "bogus line\n"
                                                   "camera broken\n";
    QTemporaryDir m_folder;
    QString m_devicesFile;
};

QTEST_GUILESS_MAIN(TestRtclib)
#include "tst_rtclib.moc"
