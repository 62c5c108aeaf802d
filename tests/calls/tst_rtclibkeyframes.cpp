// VP8 frames on their way to a peer's decoder: a key frame whose header claims a size out of range
// is dropped before the decoder, with the frames that follow it, and logged once; the others are
// decoded. A connection's received video goes the same way.

#include "calls/rtclib/liblog.h"
#include "calls/rtclib/rtclib.h"
#include "calls/rtclib/vp8frames.h"
#include "rtcpeer.h"
#include "tests/calls/barewebrtc.h"
#include "tests/calls/testdevices.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#define GST_USE_UNSTABLE_API
#include <gst/webrtc/webrtc.h>

#include <mutex>
#include <vector>

using namespace cvd::rtclib;
using namespace cvd::rtclib::detail;

namespace {

constexpr int MediaTimeoutMs = 30000;

using Frame = std::vector<uint8_t>;

// Guards logLines, since the library can log from threads other than the test's.
std::mutex logMutex;
QStringList logLines;

void capture(int32_t, const char* text)
{
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.append(QString::fromUtf8(text));
}

// The frames of a 64 x 48 test picture as vp8enc makes them: a key frame, then delta frames.
std::vector<Frame> encodedFrames(int count)
{
    GError* error = nullptr;
    // keyframe-max-dist=1000 keeps the encoder from making a key frame at a fixed distance within
    // these few frames. With sync=false the frames are taken as fast as they are encoded.
    GstElement* pipeline = gst_parse_launch(
        qPrintable(QStringLiteral("videotestsrc num-buffers=%1 ! video/x-raw,format=I420,width=64,height=48,"
                                  "framerate=30/1 ! vp8enc keyframe-max-dist=1000 deadline=1 ! appsink "
                                  "name=sink sync=false")
                       .arg(count)),
        &error);
    g_clear_error(&error);
    std::vector<Frame> frames;
    // The caller compares the number of frames with what it asked for, so an empty result fails
    // there.
    if (pipeline == nullptr) {
        return frames;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The call blocks until a sample or the end of the stream, where it returns null. num-buffers
    // makes the source end, and so this loop too.
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The bytes are copied, as the mapped memory is only valid until the unmap.
            frames.emplace_back(map.data, map.data + map.size);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return frames;
}

// A copy of the key frame whose header claims the size.
Frame claiming(Frame keyFrame, int width, int height)
{
    // A VP8 key frame holds its width in bytes 6 and 7 and its height in bytes 8 and 9, low byte
    // first, 14 bits each; the two top bits are a scale, left at 0 here. A width of 5000, 0x1388,
    // becomes 0x88 and 0x13. The frame must have at least 10 bytes. The compressed picture behind
    // the header stays that of 64 x 48.
    keyFrame[6] = uint8_t(width & 0xff);
    keyFrame[7] = uint8_t((width >> 8) & 0x3f);
    keyFrame[8] = uint8_t(height & 0xff);
    keyFrame[9] = uint8_t((height >> 8) & 0x3f);
    return keyFrame;
}

// appsrc ! vp8dec ! appsink, the guard on the source's pad as on a depayloader's. The decoder's
// own pad notes the number (the offset) of every frame that reaches it and drops the forged ones,
// so that a failing guard costs the test no memory.
struct DecoderChain
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* decoder = gst_element_factory_make("vp8dec", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    // Guards reached, which the streaming thread fills and the test reads.
    std::mutex mutex;
    QList<int> reached;
    // The numbers of the frames with a rewritten header. It must be complete before push(), after
    // which the streaming thread reads it.
    QSet<int> forged;

    DecoderChain()
    {
        // The bin takes over the elements, so the destructor only has to release the pipeline. The
        // other pointers are borrowed from it.
        gst_bin_add_many(GST_BIN(pipeline), source, decoder, sink, nullptr);
        GstCaps* caps = gst_caps_new_empty_simple("video/x-vp8");
        // The caps give no picture size, so the decoder takes it from the key frame's header, the
        // very thing the tests forge. The time format lets the buffers carry timestamps.
        g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
        gst_caps_unref(caps);
        g_object_set(sink, "sync", FALSE, nullptr);
        gst_element_link_many(source, decoder, sink, nullptr);
        GstPad* frames = gst_element_get_static_pad(source, "src");
        // The 1 is the stream number that the expected log line names, "stream 1 drops key frames
        // of".
        dropKeyFramesOutOfRange(frames, 1);
        gst_object_unref(frames);
        GstPad* decoded = gst_element_get_static_pad(decoder, "sink");
        // This probe sits behind the guard, so it sees just the frames the guard let through.
        gst_pad_add_probe(decoded, GST_PAD_PROBE_TYPE_BUFFER, &DecoderChain::onFrame, this, nullptr);
        gst_object_unref(decoded);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
    }
    ~DecoderChain()
    {
        // Ends the streaming thread before the mutex and the lists it uses are destroyed.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }

    // Whether the decoder may have the frame.
    bool note(GstBuffer* buffer)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int number = int(GST_BUFFER_OFFSET(buffer));
        // A forged frame is noted before it is dropped, so one that slips past the guard still
        // shows up in the comparison.
        reached.append(number);
        return !forged.contains(number);
    }

    // The decoder takes a list buffer by buffer: each comes through here.
    static GstPadProbeReturn onFrame(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        return static_cast<DecoderChain*>(data)->note(GST_PAD_PROBE_INFO_BUFFER(info)) ? GST_PAD_PROBE_OK
                                                                                       : GST_PAD_PROBE_DROP;
    }

    // Pushes the frames, numbered in order, one by one or as one list; then the end.
    bool push(const std::vector<Frame>& frames, bool asList)
    {
        // Made in both modes. In list mode appsrc takes it over, otherwise it is released here
        // unused.
        GstBufferList* list = gst_buffer_list_new();
        for (size_t i = 0; i < frames.size(); ++i) {
            GstBuffer* buffer = gst_buffer_new_memdup(frames[i].data(), frames[i].size());
            // 30 frames a second: frame 3 is stamped 100 ms.
            GST_BUFFER_PTS(buffer) = i * GST_SECOND / 30;
            GST_BUFFER_DURATION(buffer) = GST_SECOND / 30;
            // The number that note() reads back at the decoder, which tells which frames were
            // dropped on the way.
            GST_BUFFER_OFFSET(buffer) = i;
            if (asList) {
                gst_buffer_list_add(list, buffer);
            } else if (gst_app_src_push_buffer(GST_APP_SRC(source), buffer) != GST_FLOW_OK) {
                gst_buffer_list_unref(list);
                return false;
            }
        }
        const bool pushed = !asList || gst_app_src_push_buffer_list(GST_APP_SRC(source), list) == GST_FLOW_OK;
        if (!asList) {
            gst_buffer_list_unref(list);
        }
        // Without the end of the stream decoded() would wait for ever after the last picture.
        return pushed && gst_app_src_end_of_stream(GST_APP_SRC(source)) == GST_FLOW_OK;
    }

    // The decoded pictures of 64 x 48 until the end of the stream.
    int decoded()
    {
        int count = 0;
        // Blocks for each picture and returns null at the end of the stream. By then every frame
        // has passed or been dropped, so reached is complete when this returns.
        while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
            const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
            int width = 0;
            int height = 0;
            gst_structure_get_int(format, "width", &width);
            gst_structure_get_int(format, "height", &height);
            count += width == 64 && height == 48 ? 1 : 0;
            gst_sample_unref(sample);
        }
        return count;
    }
};

// The library's side, which answers: its answer and candidates come back on the test's thread.
class Receiver : public SignaledConnection
{
public:
    QString answer;

    void onOfferReady(const std::string&) override {}
    void onAnswerReady(const std::string& sdp) override
    {
        later([this, sdp] { answer = QString::fromStdString(sdp); });
    }
};

// A bare peer that offers one VP8 stream and sends whatever frames the test gives it, as a
// hostile peer's own encoder could.
class Vp8Sender : public QObject
{
public:
    // Has to be set before offer(), which starts the gathering: a candidate that finds it null is
    // dropped.
    IRtcConnection* receiver = nullptr;

    Vp8Sender()
    {
        m_pipeline = gst_pipeline_new(nullptr);
        m_source = gst_element_factory_make("appsrc", nullptr);
        GstCaps* caps = gst_caps_new_empty_simple("video/x-vp8");
        // send() gives its buffers no time, so appsrc stamps each one with the time at which it is
        // pushed.
        g_object_set(m_source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", TRUE,
                     nullptr);
        gst_caps_unref(caps);
        GstElement* payloader = gst_element_factory_make("rtpvp8pay", nullptr);
        // Has to match the payload in the codec preferences below, or the packets would not be
        // those the offer describes.
        g_object_set(payloader, "pt", 96, nullptr);
        m_webrtc = gst_element_factory_make("webrtcbin", nullptr);
        g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
        gst_bin_add_many(GST_BIN(m_pipeline), m_source, payloader, m_webrtc, nullptr);
        gst_element_link(m_source, payloader);
        g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(&Vp8Sender::onCandidate), this);
        // Requesting the pad makes webrtcbin create a transceiver for it, which is then fetched
        // from the pad to set its codec and direction.
        GstPad* sink = gst_element_request_pad_simple(m_webrtc, "sink_%u");
        GstPad* payloaded = gst_element_get_static_pad(payloader, "src");
        gst_pad_link(payloaded, sink);
        gst_object_unref(payloaded);
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        g_object_get(sink, "transceiver", &transceiver, nullptr);
        gst_object_unref(sink);
        GstCaps* rtp = gst_caps_from_string(
            "application/x-rtp, media=video, encoding-name=VP8, clock-rate=90000, payload=96");
        // One VP8 codec, sending only, is all that the offer then contains. It has to be set
        // before the offer is made.
        g_object_set(transceiver, "codec-preferences", rtp, "direction",
                     GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, nullptr);
        gst_caps_unref(rtp);
        gst_object_unref(transceiver);
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    ~Vp8Sender() override
    {
        // Stops the threads that emit candidates before this object goes away.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }

    // The offer, set as the local description; empty when it failed.
    QString offer() { return setLocalDescription(m_webrtc, GST_WEBRTC_SDP_TYPE_OFFER); }

    void setAnswer(const QString& answer)
    {
        setRemoteDescription(m_webrtc, GST_WEBRTC_SDP_TYPE_ANSWER, answer);
    }

    void addCandidate(const cvd::calls::payload::Candidate& candidate)
    {
        addIceCandidate(m_webrtc, candidate);
    }

    void send(const Frame& frame)
    {
        // The frame is copied, so the caller keeps its own, and appsrc takes over the new buffer.
        // The push queues the frame and does not wait for it to be sent.
        gst_app_src_push_buffer(GST_APP_SRC(m_source), gst_buffer_new_memdup(frame.data(), frame.size()));
    }

private:
    static void onCandidate(GstElement*, guint index, gchar* candidate, Vp8Sender* self)
    {
        const std::string text = candidate;
        // The candidate signal comes on a thread of webrtcbin, and the receiver is called from the
        // thread of this object.
        QMetaObject::invokeMethod(
            self,
            [self, index, text] {
                if (self->receiver) {
                    self->receiver->addIceCandidate(text, int32_t(index));
                }
            },
            Qt::QueuedConnection);
    }

    GstElement* m_pipeline;
    GstElement* m_source;
    GstElement* m_webrtc;
};

// The number of captured lines that contain the text.
int loggedLines(const QString& text)
{
    std::lock_guard<std::mutex> lock(logMutex);
    return int(logLines.filter(text).size());
}

} // namespace

// Tests the guard in three steps: the header reader alone, the guard in a local pipeline, then a
// whole connection. All three take their frames from the same four, encoded once at the start;
// forged ones are copies.
class TestRtclibKeyFrames : public QObject
{
    Q_OBJECT

private:
    std::vector<Frame> m_encoded;
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(!useTestDevices(m_folder, "speaker speaker Speaker\n").isEmpty());
        QVERIFY(Initialize(&capture, false, false));
        // One key frame and three delta frames. The tests rely on that order, which is why the
        // kinds of the first two are checked here.
        m_encoded = encodedFrames(4);
        QCOMPARE(m_encoded.size(), size_t(4));
        QVERIFY(readVp8Header(m_encoded[0].data(), m_encoded[0].size()).keyFrame);
        QVERIFY(!readVp8Header(m_encoded[1].data(), m_encoded[1].size()).keyFrame);
    }

    void cleanupTestCase() { Cleanup(); }

    void readsTheKeyFrameHeader()
    {
        const Vp8Header header = readVp8Header(m_encoded[0].data(), m_encoded[0].size());
        QCOMPARE(header.width, 64);
        QCOMPARE(header.height, 48);
        // 16383 is the largest size that 14 bits hold.
        const Frame forged = claiming(m_encoded[0], 16383, 16383);
        QCOMPARE(readVp8Header(forged.data(), forged.size()).width, 16383);
        // One byte less than the 10 that a key frame's header takes: the kind is still read, but
        // the size comes back as 0.
        const Vp8Header cut = readVp8Header(m_encoded[0].data(), 9);
        QVERIFY(cut.keyFrame);
        QCOMPARE(cut.width, 0);
    }

    // Each frame: "key" the encoder's key frame, "delta" its next delta frame, "WxH" the key frame
    // claiming that size, "cut" the key frame's first 9 bytes.
    void dropsKeyFramesOutOfRangeBeforeTheDecoder_data()
    {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<bool>("asList");
        QTest::addColumn<QList<int>>("reached");
        QTest::addColumn<int>("decoded");
        QTest::addColumn<int>("logged");

        // The first three rows run twice, since the guard has to treat buffers in a list like
        // single ones.
        for (const bool asList : {false, true}) {
            const char* how = asList ? ", as a list" : "";
            QTest::addRow("in range%s", how)
                << QStringList{"key", "delta", "delta"} << asList << QList<int>{0, 1, 2} << 3 << 0;
            QTest::addRow("claiming 16383 x 16383%s", how)
                << QStringList{"16383x16383"} << asList << QList<int>{} << 0 << 1;
            // Delta frames 1 and 2 build on the dropped key frame and go with it. Key frame 3
            // opens the stream again, so 3 and 4 reach the decoder.
            QTest::addRow("a lie, its delta frames, then a key frame in range%s", how)
                << QStringList{"16383x16383", "delta", "delta", "key", "delta"} << asList << QList<int>{3, 4}
                << 2 << 1;
        }
        // The second lie is out of range in its width alone. It adds no line, as a stream logs its
        // first drop only.
        QTest::newRow("two lies, one line")
            << QStringList{"16383x16383", "8000x40"} << false << QList<int>{} << 0 << 1;
        // In range, so the guard passes it and it counts as reached. The decoder's pad still drops
        // it as forged, so no picture comes out.
        QTest::newRow("the largest in range") << QStringList{"4096x3072"} << false << QList<int>{0} << 0 << 0;
        QTest::newRow("a pixel wider") << QStringList{"4097x3072"} << false << QList<int>{} << 0 << 1;
        QTest::newRow("a pixel lower than the smallest")
            << QStringList{"32x31"} << false << QList<int>{} << 0 << 1;
        QTest::newRow("a header cut short") << QStringList{"cut"} << false << QList<int>{} << 0 << 1;
    }

    void dropsKeyFramesOutOfRangeBeforeTheDecoder()
    {
        QFETCH(QStringList, frames);
        QFETCH(bool, asList);
        QFETCH(QList<int>, reached);
        QFETCH(int, decoded);
        QFETCH(int, logged);
        DecoderChain chain;
        std::vector<Frame> pushed;
        // The next delta frame to use. Each real key frame sets it back to 1, so the deltas that
        // follow fit that key frame. With four encoded frames, a row can have at most three deltas
        // between resets.
        size_t delta = 1;
        for (const QString& kind : frames) {
            if (kind == QLatin1String("key")) {
                pushed.push_back(m_encoded[0]);
                delta = 1;
            } else if (kind == QLatin1String("delta")) {
                pushed.push_back(m_encoded[delta++]);
            } else if (kind == QLatin1String("cut")) {
                pushed.emplace_back(m_encoded[0].begin(), m_encoded[0].begin() + 9);
            } else {
                // The position is taken before the frame is appended, so it equals the offset that
                // push() gives the frame. Any other word is read as WxH: "8000x40" gives 8000 and
                // 40.
                chain.forged.insert(int(pushed.size()));
                pushed.push_back(claiming(m_encoded[0], kind.section(QLatin1Char('x'), 0, 0).toInt(),
                                          kind.section(QLatin1Char('x'), 1, 1).toInt()));
            }
        }
        {
            // The lock ends with this block. Held any longer, it would block the streaming thread
            // when that logs a drop, while this thread waits in decoded().
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.clear();
        }
        QVERIFY(chain.push(pushed, asList));
        // Has to come before the checks of reached and the log, since it waits until the whole
        // stream has gone through.
        QCOMPARE(chain.decoded(), decoded);
        {
            std::lock_guard<std::mutex> lock(chain.mutex);
            QCOMPARE(chain.reached, reached);
        }
        // Declared after the chain, so it is released before the chain is torn down.
        std::lock_guard<std::mutex> lock(logMutex);
        QCOMPARE(logLines.filter(QStringLiteral("stream 1 drops key frames of")).size(), logged);
        // The same number for the whole log: nothing but the expected lines may have been written.
        QCOMPARE(logLines.size(), logged);
    }

    // A peer's stream that starts with lying key frames shows nothing of them, one line is logged,
    // and the pictures of the key frame in range that follows are shown.
    void aConnectionDropsThePeersLyingKeyFrames()
    {
        Receiver events;
        Vp8Sender sender;
        IRtcConnection* connection = GetRtcManager()->createConnection(&events, ConnectionOptions());
        QVERIFY(connection != nullptr);
        // Declared after events and sender, so the connection is released first, while both still
        // exist.
        const std::unique_ptr<IRtcConnection, void (*)(IRtcConnection*)> release(
            connection, [](IRtcConnection* c) { GetRtcManager()->releaseConnection(c); });
        sender.receiver = connection;
        connection->setup(0);
        const QString offer = sender.offer();
        QVERIFY(!offer.isEmpty());
        // The offer has to be in place before an answer to it can be created.
        connection->setRemoteDescription(offer.toStdString(), true);
        connection->createAnswer();
        QTRY_VERIFY_WITH_TIMEOUT(!events.answer.isEmpty(), MediaTimeoutMs);
        sender.setAnswer(events.answer);

        // Cheap to decode even where nothing drops it, but wider than anything shown.
        const Frame lie = claiming(m_encoded[0], 5000, 40);
        const QString dropped = QStringLiteral("stream 0 drops key frames of 5000 x 40");
        int given = 0;
        // Frames sent before the transport is up may be lost, so each poll sends the lie and a
        // delta frame again, until the drop is logged. The same polls hand over candidates, each
        // one once.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (; given < events.candidates.size(); ++given) {
                             sender.addCandidate(events.candidates[given]);
                         }
                         sender.send(lie);
                         sender.send(m_encoded[1]);
                         return loggedLines(dropped) > 0;
                     },
                     MediaTimeoutMs),
                 qPrintable(QStringLiteral("connected %1").arg(events.connected)));
        // Starts at the key frame and goes round the four frames. Should the first key frame be
        // lost, another comes with every fourth poll.
        size_t next = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                sender.send(m_encoded[next]);
                next = (next + 1) % m_encoded.size();
                return events.remoteFrames.frames() > 0;
            },
            MediaTimeoutMs));
        // The size of the encoder's own picture, not the 5000 x 40 of the forged header.
        QCOMPARE(events.remoteFrames.lastSize()[2], 64);
        QCOMPARE(events.remoteFrames.lastSize()[3], 48);
        // Still one line, however many lies the polls above sent.
        QCOMPARE(loggedLines(dropped), 1);
        connection->close();
    }
};

QTEST_GUILESS_MAIN(TestRtclibKeyFrames)
#include "tst_rtclibkeyframes.moc"
