// The call's own Opus encoder and decoder against GStreamer's: a tone goes through one and comes out
// of the other whole, at its level, and a packet that does not decode is skipped, not the end.

#include "calls/rtclib/opusdecoder.h"
#include "calls/rtclib/opusencoder.h"

#include <QTest>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cmath>
#include <vector>

using namespace cvd::rtclib::detail;

namespace {

// A second of a tone at the rate through the encoder and decoder named, into a sink that keeps the
// decoded samples; "cvd" names the call's own element.
struct Chain
{
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;

    Chain(const QString& encoder, const QString& decoder, int rate)
    {
        pipeline = gst_pipeline_new(nullptr);
        GstElement* source = element("audiotestsrc");
        g_object_set(source, "num-buffers", rate / 320, "samplesperbuffer", 320, "freq", 440.0, "volume", 0.5,
                     nullptr);
        GstElement* raw = element("capsfilter");
        GstCaps* caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                            G_TYPE_INT, rate, "channels", G_TYPE_INT, 1, nullptr);
        g_object_set(raw, "caps", caps, nullptr);
        gst_caps_unref(caps);
        GstElement* encode = encoder == QLatin1String("cvd") ? makeOpusEncoder(pipeline) : element("opusenc");
        GstElement* decode = decoder == QLatin1String("cvd") ? makeOpusDecoder(pipeline) : element("opusdec");
        GstElement* played = element("capsfilter");
        caps =
            gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, 48000, "channels", G_TYPE_INT, 1, nullptr);
        g_object_set(played, "caps", caps, nullptr);
        gst_caps_unref(caps);
        sink = element("appsink");
        g_object_set(sink, "sync", FALSE, nullptr);
        gst_element_link_many(source, raw, encode, decode, played, sink, nullptr);
    }
    ~Chain()
    {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
    GstElement* element(const char* factory)
    {
        GstElement* made = gst_element_factory_make(factory, nullptr);
        gst_bin_add(GST_BIN(pipeline), made);
        return made;
    }
    // The samples until the end of the stream, false on an error.
    bool run(std::vector<int16_t>& samples)
    {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
            GstMapInfo map;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const auto* data = reinterpret_cast<const int16_t*>(map.data);
                samples.insert(samples.end(), data, data + map.size / 2);
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (message) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            qWarning("%s", error ? error->message : "error");
            g_clear_error(&error);
            gst_message_unref(message);
            return false;
        }
        return true;
    }
};

double rms(const std::vector<int16_t>& samples, size_t from)
{
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
    }
    return samples.size() > from ? std::sqrt(sum / double(samples.size() - from)) / 32768.0 : 0.0;
}

} // namespace

class TestOpusVoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gst_init(nullptr, nullptr); }

    void toneThrough_data()
    {
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QString>("decoder");
        QTest::addColumn<int>("rate");
        QTest::newRow("ours to GStreamer's, voice") << "cvd"
                                                    << "opusdec" << 16000;
        QTest::newRow("GStreamer's to ours, voice") << "opusenc"
                                                    << "cvd" << 16000;
        QTest::newRow("ours to ours, full band") << "cvd"
                                                 << "cvd" << 48000;
    }

    // The tone at a sine's RMS of half the full scale, 0.35, for the whole second at 48000 Hz.
    void toneThrough()
    {
        QFETCH(QString, encoder);
        QFETCH(QString, decoder);
        QFETCH(int, rate);
        Chain chain(encoder, decoder, rate);
        std::vector<int16_t> samples;
        QVERIFY(chain.run(samples));
        QVERIFY2(std::abs(int(samples.size()) - 48000) <= 960, qPrintable(QString::number(samples.size())));
        QVERIFY2(std::abs(rms(samples, 4800) - 0.5 / std::sqrt(2.0)) < 0.05,
                 qPrintable(QString::number(rms(samples, 4800))));
    }

    // A packet of garbage among good ones is skipped; the stream goes on to its end.
    void badPacketSkipped()
    {
        GstElement* pipeline = gst_pipeline_new(nullptr);
        GstElement* source = gst_element_factory_make("appsrc", nullptr);
        GstElement* decoder = makeOpusDecoder(pipeline);
        GstElement* sink = gst_element_factory_make("appsink", nullptr);
        gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
        GstCaps* caps = gst_caps_new_simple("audio/x-opus", "rate", G_TYPE_INT, 48000, "channels", G_TYPE_INT,
                                            1, "channel-mapping-family", G_TYPE_INT, 0, nullptr);
        g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
        gst_caps_unref(caps);
        g_object_set(sink, "sync", FALSE, nullptr);
        gst_element_link_many(source, decoder, sink, nullptr);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        // A 20 ms packet (TOC 0xf8: CELT, full band, 20 ms, one frame), an invalid one (a code 3
        // packet without its frame count), an empty one, and the first again.
        const std::vector<std::vector<uint8_t>> packets = {
            {0xf8, 0xff, 0xfe}, {0xfb}, {}, {0xf8, 0xff, 0xfe}};
        for (size_t i = 0; i < packets.size(); ++i) {
            GstBuffer* buffer = packets[i].empty()
                                    ? gst_buffer_new()
                                    : gst_buffer_new_memdup(packets[i].data(), packets[i].size());
            GST_BUFFER_PTS(buffer) = i * 20 * GST_MSECOND;
            GST_BUFFER_DURATION(buffer) = 20 * GST_MSECOND;
            QCOMPARE(gst_app_src_push_buffer(GST_APP_SRC(source), buffer), GST_FLOW_OK);
        }
        gst_app_src_end_of_stream(GST_APP_SRC(source));
        int decoded = 0;
        while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
            decoded += int(gst_buffer_get_size(gst_sample_get_buffer(sample)) / 2);
            gst_sample_unref(sample);
        }
        QVERIFY(gst_app_sink_is_eos(GST_APP_SINK(sink)));
        QCOMPARE(decoded, 2 * 960);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};

QTEST_GUILESS_MAIN(TestOpusVoice)
#include "tst_opusvoice.moc"
