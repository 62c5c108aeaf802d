/*
 * Checks that a sending connection marks its audio packets with the ssrc-audio-level header
 * extension and that the level follows the microphone: loud for a tone, near silence for a silent
 * or muted one. The library's connection makes the offer and a bare webrtcbin pipeline answers it.
 * Candidates cross both ways, the bare peer's by queued calls to the test's thread, the library's
 * from a list drained while the test waits. A pad probe on the received audio counts packets with
 * and without the extension and keeps the latest level. The probe needs the extension's id before
 * media flows, so the id is set before the connection gets the answer.
 */
#include "calls/rtclib/rtclib.h"
#include "rtcpeer.h"
#include "tests/calls/barewebrtc.h"
#include "tests/calls/testdevices.h"

#include <QTemporaryDir>
#include <QTest>

#define GST_USE_UNSTABLE_API
#include <gst/gst.h>
#include <gst/rtp/rtp.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

using namespace cvd::rtclib;
namespace payload = cvd::calls::payload;

namespace {

constexpr int MediaTimeoutMs = 30000;
// Searched for in the a=extmap lines of both descriptions, so it has to stay the same as the URI
// in the reader's extmap-1 caps.
constexpr const char* LevelUri = "urn:ietf:params:rtp-hdrext:ssrc-audio-level";

// The library's side: its offer and candidates come back on the test's thread.
class Sender : public SignaledConnection
{
public:
    QString offer;

    void onOfferReady(const std::string& sdp) override
    {
        // The text is captured by copy, as the reference may no longer be valid when the lambda
        // runs.
        later([this, sdp] { offer = QString::fromStdString(sdp); });
    }
    void onAnswerReady(const std::string&) override {}
};

// A bare receiving peer, as a media server is: it answers the offer and reads the audio level
// extension of every audio packet that arrives.
class LevelReader : public QObject
{
public:
    // Has to be set before answer(), which starts the gathering of candidates: one that finds it
    // null is dropped.
    IRtcConnection* sender = nullptr;
    // The counters and the level are written by the probe on a streaming thread and read by the
    // test's thread, hence atomics.
    std::atomic<int> packetsWithLevel{0};
    std::atomic<int> packetsWithout{0};
    // -1 until a level has been read, which lies below the range of every row.
    std::atomic<int> lastLevel{-1};
    // 0 means no id is known yet, and each packet then counts as one without the level.
    int extensionId = 0;

    LevelReader()
    {
        m_pipeline = gst_pipeline_new(nullptr);
        m_webrtc = gst_element_factory_make("webrtcbin", nullptr);
        g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, nullptr);
        gst_bin_add(GST_BIN(m_pipeline), m_webrtc);
        g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(&LevelReader::onCandidate), this);
        g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(&LevelReader::onPad), this);
        // It takes Opus with the level extension, as a media server does.
        GstCaps* caps = gst_caps_from_string("application/x-rtp, media=audio, encoding-name=OPUS, "
                                             "clock-rate=48000, encoding-params=(string)2, payload=111, "
                                             "extmap-1=(string)urn:ietf:params:rtp-hdrext:ssrc-audio-level");
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        g_signal_emit_by_name(m_webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY,
                              caps, &transceiver);
        gst_caps_unref(caps);
        // The signal hands back a reference of the caller's own. The transceiver lives on in
        // webrtcbin without it.
        if (transceiver) {
            gst_object_unref(transceiver);
        }
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    ~LevelReader() override
    {
        // Stopping the pipeline ends its streaming threads, so that no probe or signal reaches
        // this object once it is gone. The bin owns m_webrtc, which needs no unref of its own.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }

    // The answer to the offer, empty when it failed.
    QString answer(const QString& offer)
    {
        setRemoteDescription(m_webrtc, GST_WEBRTC_SDP_TYPE_OFFER, offer);
        return setLocalDescription(m_webrtc, GST_WEBRTC_SDP_TYPE_ANSWER);
    }

    void addCandidate(const payload::Candidate& candidate) { addIceCandidate(m_webrtc, candidate); }

private:
    static void onCandidate(GstElement*, guint index, gchar* candidate, LevelReader* self)
    {
        const std::string text = candidate;
        // The signal comes on a thread of webrtcbin. The queued call moves the candidate to the
        // thread of this object, and Qt discards calls still pending when the object is destroyed.
        QMetaObject::invokeMethod(
            self,
            [self, index, text] {
                if (self->sender) {
                    self->sender->addIceCandidate(text, int32_t(index));
                }
            },
            Qt::QueuedConnection);
    }

    static void onPad(GstElement*, GstPad* pad, LevelReader* self)
    {
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
            return;
        }
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        // With async off, a sink added to a running pipeline does not make it wait for a first
        // buffer. With sync off, packets are taken as they come.
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(self->m_pipeline), sink);
        // An element added to a running bin stays stopped until its state is synced, and would
        // refuse the packets.
        gst_element_sync_state_with_parent(sink);
        GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
        gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &LevelReader::onPacket, self, nullptr);
    }

    static GstPadProbeReturn onPacket(GstPad*, GstPadProbeInfo* info, gpointer data)
    {
        auto* self = static_cast<LevelReader*>(data);
        GstRTPBuffer rtp = GST_RTP_BUFFER_INIT;
        if (!gst_rtp_buffer_map(GST_PAD_PROBE_INFO_BUFFER(info), GST_MAP_READ, &rtp)) {
            return GST_PAD_PROBE_OK;
        }
        gpointer bytes = nullptr;
        guint size = 0;
        // Index 0 asks for the first extension with this id. A packet that carries the id with no
        // data counts as one without the level.
        if (self->extensionId > 0 &&
            gst_rtp_buffer_get_extension_onebyte_header(&rtp, guint8(self->extensionId), 0, &bytes, &size) &&
            size >= 1) {
            // The level in -dBov, 0 the loudest and 127 silence, beside the voice bit.
            self->lastLevel = static_cast<const guint8*>(bytes)[0] & 0x7f;
            // Counted after the level is stored, so a reader that sees the count also finds a
            // level.
            ++self->packetsWithLevel;
        } else {
            ++self->packetsWithout;
        }
        gst_rtp_buffer_unmap(&rtp);
        return GST_PAD_PROBE_OK;
    }

    GstElement* m_pipeline;
    GstElement* m_webrtc;
};

// The id a description gives the level extension, 0 when it has none.
int levelExtensionOf(const QString& sdp)
{
    for (const QString& line : sdp.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("a=extmap:")) && line.contains(QLatin1String(LevelUri))) {
            // "a=extmap:3/sendonly urn:..." loses its 9 leading characters, then all from the
            // space on, then all from the slash on, which leaves 3. The first matching line of the
            // description decides.
            return line.mid(9).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), 0, 0).toInt();
        }
    }
    return 0;
}

} // namespace

// The sender puts its microphone's level into every audio packet, which media servers read to
// tell who speaks.
class TestRtclibAudioLevel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The rows select microphones by the ids mic-tone and mic-silent, so both places have to
        // agree.
        QVERIFY(!useTestDevices(m_folder, "microphone mic-tone 440 Tone\n"
                                          "microphone mic-silent 0 Silence\n"
                                          "speaker speaker Speaker\n")
                     .isEmpty());
        QVERIFY(Initialize(nullptr, false, false));
    }

    void cleanupTestCase() { Cleanup(); }

    void levelInEveryPacket_data()
    {
        QTest::addColumn<QByteArray>("microphone");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("tone") << QByteArray("mic-tone") << false << 0 << 20;
        QTest::newRow("silent microphone") << QByteArray("mic-silent") << false << 120 << 127;
        // The same microphone as the loud row: a muted connection must go on sending packets, with
        // a level of near silence in them.
        QTest::newRow("muted tone") << QByteArray("mic-tone") << true << 120 << 127;
    }

    void levelInEveryPacket()
    {
        QFETCH(QByteArray, microphone);
        QFETCH(bool, muted);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QVERIFY(GetDeviceManager()->selectAudioInputDevice(microphone.toStdString()));
        Sender events;
        LevelReader reader;
        IRtcConnection* connection = GetRtcManager()->createConnection(&events, ConnectionOptions());
        QVERIFY(connection != nullptr);
        // Declared after events and reader, so the connection is released while both still exist,
        // also when a check returns early.
        const std::unique_ptr<IRtcConnection, void (*)(IRtcConnection*)> release(
            connection, [](IRtcConnection* c) { GetRtcManager()->releaseConnection(c); });
        reader.sender = connection;
        connection->setup(media::Audio | media::NoRemoteVideo);
        connection->muteAudio(muted);
        connection->createOffer(OfferOptions());
        QTRY_VERIFY_WITH_TIMEOUT(!events.offer.isEmpty(), MediaTimeoutMs);

        // Offered and answered.
        const int offered = levelExtensionOf(events.offer);
        QVERIFY2(offered > 0, qPrintable(events.offer));
        const QString answer = reader.answer(events.offer);
        // The answer has to keep the id of the offer, since the probe looks for the offered one.
        QCOMPARE(levelExtensionOf(answer), offered);
        reader.extensionId = offered;
        connection->setRemoteDescription(answer.toStdString(), false);

        // Lives outside the lambda, so each candidate is added once, however often the wait polls.
        // Candidates that come later are picked up by a later poll.
        int sent = 0;
        const bool arrived = QTest::qWaitFor(
            [&] {
                for (; sent < events.candidates.size(); ++sent) {
                    reader.addCandidate(events.candidates[sent]);
                }
                return reader.packetsWithLevel > 50;
            },
            MediaTimeoutMs);
        QVERIFY2(arrived, qPrintable(QStringLiteral("connected %1, %2 packets without the level")
                                         .arg(events.connected)
                                         .arg(reader.packetsWithout.load())));
        QCOMPARE(reader.packetsWithout.load(), 0);
        // Only the latest of more than 50 levels is judged, so the first packets may differ from
        // it.
        const int level = reader.lastLevel;
        QVERIFY2(level >= lowest && level <= highest, qPrintable(QString::number(level)));
        connection->close();
    }

private:
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestRtclibAudioLevel)
#include "tst_rtclibaudiolevel.moc"
