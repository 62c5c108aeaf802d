#include "../support/heapfragments.h"
#include "../support/logcapture.h"
#include "mmedia/ffmpeg/inputlimits.h"
#include "mmedia/ffmpegmediareader.h"
#include "mmedia/mediareaderfactory.h"
#include "openalbackend.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QUdpSocket>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>

using namespace cvd::mmedia;

namespace {

// A loopback HTTP host on a thread of its own that counts the connections it gets and closes each
// at once, so that a reader that does connect fails soon instead of waiting for an answer.
class ConnectionRecorder : public QThread
{
public:
    ConnectionRecorder()
    {
        start();
        m_ready.acquire();
    }

    ~ConnectionRecorder() override
    {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    int connections() const { return m_connections.load(); }

protected:
    void run() override
    {
        QTcpServer server;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++m_connections;
                socket->abort();
                socket->deleteLater();
            }
        });
        server.listen(QHostAddress::LocalHost);
        m_port = server.serverPort();
        m_ready.release();
        exec();
    }

private:
    QSemaphore m_ready;
    quint16 m_port = 0;
    std::atomic<int> m_connections{0};
};

// A DASH manifest whose one video's segments are on the host.
QByteArray manifestPointingAt(quint16 port)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
               "mediaPresentationDuration=\"PT3S\" minBufferTime=\"PT1S\" "
               "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
               "<BaseURL>http://127.0.0.1:%1/</BaseURL>\n"
               "<Period><AdaptationSet mimeType=\"video/mp4\">"
               "<Representation id=\"v\" bandwidth=\"100000\" width=\"160\" height=\"120\" "
               "codecs=\"avc1.42c00d\">"
               "<SegmentTemplate initialization=\"init.mp4\" media=\"$Number$.m4s\" duration=\"1\" "
               "timescale=\"1\" startNumber=\"1\"/>"
               "</Representation></AdaptationSet></Period>\n"
               "</MPD>\n")
        .arg(port)
        .toUtf8();
}

// A session description behind an ID3 tag, which sniffs as MP3: its stream would bind the port.
QByteArray sessionDescriptionOn(quint16 port)
{
    const QByteArray tag("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
    return tag + QStringLiteral("v=0\r\n"
                                "o=- 0 0 IN IP4 127.0.0.1\r\n"
                                "s=clip\r\n"
                                "c=IN IP4 127.0.0.1\r\n"
                                "t=0 0\r\n"
                                "m=audio %1 RTP/AVP 0\r\n")
                     .arg(port)
                     .toUtf8();
}

// An HLS playlist whose one segment is a file of the current folder, in a container the program
// plays: only the playlist itself is then for the format list to refuse.
const QByteArray PlaylistOfLocalFile(
    "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nvideo_h264_silent.mp4\n#EXT-X-ENDLIST\n");

// A UDP port nobody holds at the moment.
quint16 freeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::AnyIPv4, 0);
    return socket.localPort();
}

// The process's largest resident size since the last reset, in MiB: the kernel's high-water mark,
// which a reset sets to the current size.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

qint64 peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
        }
    }
    return -1;
}

enum Limit
{
    NoLimit = 0,
    FormatList = 1,
    ProtocolList = 2,
    NestedOpens = 4,
};

// The bytes behind an I/O context of their own, as the reader serves them.
struct MemorySource
{
    QByteArray bytes;
    qint64 position = 0;
    std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);

    static int read(void* opaque, uint8_t* buffer, int size)
    {
        auto* self = static_cast<MemorySource*>(opaque);
        const qint64 count = qMin<qint64>(size, self->bytes.size() - self->position);
        if (count <= 0) {
            return AVERROR_EOF;
        }
        std::memcpy(buffer, self->bytes.constData() + self->position, size_t(count));
        self->position += count;
        return int(count);
    }

    static int interrupted(void* opaque)
    {
        return std::chrono::steady_clock::now() > static_cast<MemorySource*>(opaque)->deadline ? 1 : 0;
    }
};

// Opens the bytes as the reader does, under the limits kept, the others loosened as far as they go;
// runs check with the input while it is open (null when the open failed), and answers whether the
// open succeeded. A name is what a playlist resolves its entries against; the reader gives none.
template <typename Check> bool openKeeping(int kept, const QByteArray& bytes, const char* name, Check check)
{
    MemorySource source{bytes};
    AVFormatContext* format = avformat_alloc_context();
    const auto anyOpen = format->io_open;
    if (!cvd::mmedia::ffmpeg::limitInput(format)) {
        avformat_free_context(format);
        return false;
    }
    if (!(kept & FormatList)) {
        av_freep(&format->format_whitelist);
    }
    if (!(kept & ProtocolList)) {
        av_freep(&format->protocol_whitelist);
    }
    if (!(kept & NestedOpens)) {
        format->io_open = anyOpen;
    }
    constexpr int BufferSize = 8192;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    AVIOContext* io =
        avio_alloc_context(buffer, BufferSize, 0, &source, &MemorySource::read, nullptr, nullptr);
    format->pb = io;
    format->interrupt_callback.callback = &MemorySource::interrupted;
    format->interrupt_callback.opaque = &source;
    const bool opened = avformat_open_input(&format, name, nullptr, nullptr) >= 0;
    check(opened ? format : nullptr);
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return opened;
}

} // namespace

class TestReceivedMedia : public QObject
{
    Q_OBJECT

private:
    OpenAlBackend m_backend{"null"};

private slots:
    // Received bytes that name other resources open nothing, whichever way they reach a reader: no
    // connection reaches the host they name, no port of theirs is bound, and the open fails.
    void bytesNamingOtherResourcesOpenNothing_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("manifest");
        for (const char* route : {"by name", "by data", "directly"}) {
            QTest::newRow(qPrintable(QStringLiteral("DASH manifest, %1").arg(QLatin1String(route))))
                << QString::fromLatin1(route) << true;
            QTest::newRow(qPrintable(QStringLiteral("session description, %1").arg(QLatin1String(route))))
                << QString::fromLatin1(route) << false;
        }
    }

    void bytesNamingOtherResourcesOpenNothing()
    {
        QFETCH(QString, route);
        QFETCH(bool, manifest);
        ConnectionRecorder host;
        QVERIFY(host.port() != 0);
        const quint16 udpPort = freeUdpPort();
        QVERIFY(udpPort != 0);
        const QByteArray bytes = manifest ? manifestPointingAt(host.port()) : sessionDescriptionOn(udpPort);

        QBuffer device;
        device.setData(bytes);
        std::unique_ptr<MediaReader> reader;
        if (route == QLatin1String("by name")) {
            reader = createMediaReader(QStringLiteral("clip.mp4"), &device);
        } else if (route == QLatin1String("by data")) {
            reader = createMediaReader(bytes);
        } else {
            reader = std::make_unique<FFmpegMediaReader>(bytes);
        }
        const bool opened = reader != nullptr && reader->open();

        QUdpSocket probe;
        const bool portFree = probe.bind(QHostAddress::AnyIPv4, udpPort, QAbstractSocket::DontShareAddress);
        probe.close();
        QCOMPARE(host.connections(), 0);
        QVERIFY(portFree);
        QVERIFY(!opened);
    }

    // Each of the reader's limits refuses on its own what it is there for, the others loosened;
    // with none kept the same bytes do reach out (a connection, a bound port, a file or a stream
    // they name opened), so each row tests a real reach. A DASH manifest, a session description
    // and a concatenation open what they name past the nested-open check: the format and the
    // protocol list stop them. A named playlist opens its entries through that check.
    void eachLimitHoldsAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("kept");
        const QList<QPair<const char*, QList<Limit>>> rows = {
            {"DASH manifest", {NoLimit, FormatList, ProtocolList}},
            {"session description", {NoLimit, FormatList, ProtocolList}},
            {"concatenation", {NoLimit, FormatList, ProtocolList}},
            {"named HLS playlist", {NoLimit, FormatList, ProtocolList, NestedOpens}},
            {"NUT", {NoLimit, FormatList}},
        };
        const QMap<Limit, QString> names = {{NoLimit, QStringLiteral("no limit")},
                                            {FormatList, QStringLiteral("format list")},
                                            {ProtocolList, QStringLiteral("protocol list")},
                                            {NestedOpens, QStringLiteral("nested opens")}};
        for (const auto& [kind, limits] : rows) {
            for (const Limit limit : limits) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), names.value(limit))))
                    << QString::fromLatin1(kind) << int(limit);
            }
        }
    }

    void eachLimitHoldsAlone()
    {
        QFETCH(QString, kind);
        QFETCH(int, kept);
        ConnectionRecorder host;
        QVERIFY(host.port() != 0);
        const quint16 udpPort = freeUdpPort();
        QVERIFY(udpPort != 0);
        const QByteArray stream = fixture("video_h264.nut");
        QVERIFY(!stream.isEmpty());
        // The relative entries of a concatenation and of a playlist are files of the current folder.
        const QString folder = QDir::currentPath();
        const auto restore = qScopeGuard([&folder] { QDir::setCurrent(folder); });
        QVERIFY(QDir::setCurrent(QFileInfo(fixturePath("video_h264.nut")).absolutePath()));
        QByteArray bytes = stream;
        const char* name = nullptr;
        if (kind == QLatin1String("DASH manifest")) {
            bytes = manifestPointingAt(host.port());
        } else if (kind == QLatin1String("session description")) {
            bytes = sessionDescriptionOn(udpPort);
        } else if (kind == QLatin1String("concatenation")) {
            bytes = "ffconcat version 1.0\nfile 'video_h264_silent.mp4'\n";
        } else if (kind == QLatin1String("named HLS playlist")) {
            bytes = PlaylistOfLocalFile;
            name = "list.m3u8";
        }
        bool portFree = true;
        const bool opened = openKeeping(kept, bytes, name, [&](AVFormatContext*) {
            QUdpSocket probe;
            portFree = probe.bind(QHostAddress::AnyIPv4, udpPort, QAbstractSocket::DontShareAddress);
        });
        const bool reached = opened || host.connections() > 0 || !portFree;
        QCOMPARE(reached, kept == NoLimit);
    }

    // The reader keeps to the list: a container it does not play is refused, though it names nothing.
    void aContainerOutsideTheListIsRefused()
    {
        FFmpegMediaReader reader(fixture("video_h264.nut"));
        QVERIFY(!reader.open());
    }

    // Reading the streams' parameters decodes a little of each stream: for a codec the program does
    // not play that decode is refused too, so its stream's pixel format stays unknown, where a
    // played codec's is found.
    void probingDecodesOnlyThePlayedCodecs_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("played");
        for (const char* file : {"exotic_cinepak.avi", "exotic_msvideo1.avi", "exotic_zmbv.avi",
                                 "exotic_qtrle.mov", "exotic_smc.mov", "exotic_flashsv.mkv"}) {
            QTest::newRow(file) << QString::fromLatin1(file) << false;
        }
        for (const char* file : {"video_vp8_audio.webm", "video_vp9_silent.webm"}) {
            QTest::newRow(file) << QString::fromLatin1(file) << true;
        }
    }

    void probingDecodesOnlyThePlayedCodecs()
    {
        QFETCH(QString, file);
        QFETCH(bool, played);
        const QByteArray bytes = fixture(qPrintable(file));
        QVERIFY(!bytes.isEmpty());
        int videoStreams = 0;
        bool formatKnown = false;
        const int all = FormatList | ProtocolList | NestedOpens;
        QVERIFY(openKeeping(all, bytes, nullptr, [&](AVFormatContext* format) {
            if (format == nullptr) {
                return;
            }
            avformat_find_stream_info(format, nullptr);
            for (unsigned i = 0; i < format->nb_streams; ++i) {
                const AVCodecParameters* parameters = format->streams[i]->codecpar;
                if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
                    ++videoStreams;
                    formatKnown = parameters->format >= 0;
                }
            }
        }));
        QCOMPARE(videoStreams, 1);
        QCOMPARE(formatKnown, played);
    }

    // The decoders of screen and game codecs are not reached from a container the program plays,
    // nor an exotic sound's; what cameras, phones, camcorders, editors, screen recorders, the web
    // and music players write gives its frames and its sound, up to 8K. A cover picture is no
    // video, and a stream whose decoder is refused or whose picture is past 8K is left out: the
    // rest of the file plays.
    void onlyThePlayedCodecsDecode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        for (const char* file :
             {"exotic_cinepak.avi", "exotic_msvideo1.avi", "exotic_zmbv.avi", "exotic_qtrle.mov",
              "exotic_smc.mov", "exotic_flashsv.mkv", "exotic_dfpwm.wav", "exotic_dfpwm.mkv"}) {
            QTest::newRow(file) << QString::fromLatin1(file) << false << false;
        }
        for (const char* file : {"video_h264_silent.mp4", "video_vp9_silent.webm", "video_hevc_silent.mp4",
                                 "raw_bgra_topdown.avi", "raw_bgr24_bottomup.avi", "raw_yuv420p.y4m",
                                 "video_h264.ts", "video_h264_dfpwm.mkv"}) {
            QTest::newRow(file) << QString::fromLatin1(file) << true << false;
        }
        for (const char* file : {"video_h264_audio.mp4",
                                 "video_vp8_audio.webm",
                                 "video_h264_aac_subtitle.mkv",
                                 "video_h264_aac_subtitle.mov",
                                 "video_h264_ac3.mp4",
                                 "video_h264_alac.mp4",
                                 "video_mpeg4_aac.mp4",
                                 "video_mjpeg_pcm.avi",
                                 "video_av1_opus.webm",
                                 "video_theora_vorbis.ogv",
                                 "video_mpeg2_mp2.mpg",
                                 "video_wmv_wma.wmv",
                                 "video_xvid_mp3.avi",
                                 "video_prores_pcm.mov",
                                 "video_h264_aac.flv",
                                 "video_flv1_mp3.flv",
                                 "video_msmpeg4v3_mp3.avi",
                                 "video_msmpeg4v2_mp3.avi",
                                 "video_dv.dv",
                                 "video_mpeg2_pcm.mxf",
                                 "video_dnxhr_pcm.mxf",
                                 "video_h263_amr.3gp",
                                 "video_flv1_adpcm.flv",
                                 "video_h264_5k.mp4",
                                 "video_h264_8k.mp4"}) {
            QTest::newRow(file) << QString::fromLatin1(file) << true << true;
        }
        for (const char* file : {"voice.ogg",
                                 "voice_vorbis.ogg",
                                 "tone.mp3",
                                 "tone.flac",
                                 "tone_s16_stereo_48k.wav",
                                 "tone_u8_mono_44k.wav",
                                 "tone_f32_stereo_44k.wav",
                                 "tone_adpcm.wav",
                                 "song_cover.mp3",
                                 "song_cover.m4a",
                                 "song_cover.flac",
                                 "tone.aiff",
                                 "tone.aif",
                                 "tone_alac.caf",
                                 "tone_pcm.caf",
                                 "tone.au",
                                 "tone.w64",
                                 "tone.ac3",
                                 "tone.eac3",
                                 "tone.dts",
                                 "tone.wv",
                                 "tone.tta",
                                 "tone_truehd.mkv",
                                 "tone_speex.spx",
                                 "tone_gsm.mov",
                                 "tone_gsm_ms.wav",
                                 "voice.amr",
                                 "voice_nellymoser.flv",
                                 "video_mpeg2_huge.mpg",
                                 "video_hevc_past_8k.mp4"}) {
            QTest::newRow(file) << QString::fromLatin1(file) << false << true;
        }
    }

    void onlyThePlayedCodecsDecode()
    {
        QFETCH(QString, file);
        QFETCH(bool, video);
        QFETCH(bool, audio);
        const QByteArray bytes = fixture(qPrintable(file));
        QVERIFY(!bytes.isEmpty());
        FFmpegMediaReader reader(bytes);
        QCOMPARE(reader.open(), video || audio);
        QCOMPARE(reader.hasVideo(), video);
        QCOMPARE(reader.hasAudio(), audio);
        bool sounded = false;
        if (reader.hasAudio()) {
            QByteArray pcm;
            qint64 samples = 0;
            while (samples == 0 && reader.readAudio(pcm, samples) == MediaReader::Ok) {
            }
            sounded = samples > 0;
        }
        bool framed = false;
        if (reader.hasVideo()) {
            VideoFrame frame;
            framed = reader.readVideoFrame(&frame, reader.hasAudio()) == MediaReader::Ok ||
                     reader.readVideoFrame(&frame, false) == MediaReader::Ok;
            framed = framed && !frame.image.isNull();
        }
        QCOMPARE(sounded, audio);
        QCOMPARE(framed, video);
    }

    // Only the streams that play are probed and decoded: a small file of many streams costs what its
    // played stream costs, and plays it. A sound whose configuration says frames far beyond any real
    // codec's is refused in one line before a decoder sizes its buffers for them; ordinary ALAC plays.
    void aFileCostsWhatItsPlayedStreamsCost_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("line");
        for (const char* kind : {"mkv", "mp4", "ts"}) {
            const QString file = QStringLiteral("streams_64.%1").arg(QLatin1String(kind));
            QTest::newRow(qPrintable(QStringLiteral("64 H.264 streams, %1").arg(QLatin1String(kind))))
                << file << true << false << QString();
        }
        QTest::newRow("ALAC in frames of 2^24 samples")
            << QStringLiteral("tone_alac_huge_frames.caf") << false << false
            << QStringLiteral(
                   "FFmpeg: the audio stream of codec alac in frames of 16777216 samples is not played "
                   "here");
        QTest::newRow("ALAC in CAF") << QStringLiteral("tone_alac.caf") << false << true << QString();
        QTest::newRow("ALAC beside H.264 in MP4")
            << QStringLiteral("video_h264_alac.mp4") << true << true << QString();
    }

    void aFileCostsWhatItsPlayedStreamsCost()
    {
        QFETCH(QString, file);
        QFETCH(bool, video);
        QFETCH(bool, audio);
        QFETCH(QString, line);
        const QByteArray bytes = fixture(qPrintable(file));
        QVERIFY(!bytes.isEmpty());
        // A first reader loads the module and FFmpeg's tables before the peak is taken.
        QVERIFY(FFmpegMediaReader(fixture("tone_s16_stereo_48k.wav")).open());
        LogCapture log;
        resetPeakResident();
        const qint64 before = peakResidentMiB();
        QVERIFY(before > 0);
        {
            FFmpegMediaReader reader(bytes);
            QCOMPARE(reader.open(), video || audio);
            QCOMPARE(reader.hasVideo(), video);
            QCOMPARE(reader.hasAudio(), audio);
            if (video) {
                VideoFrame frame;
                QCOMPARE(reader.readVideoFrame(&frame, false), MediaReader::Ok);
                QVERIFY(!frame.image.isNull());
            }
        }
        // A sanitizer's quarantine keeps what is freed.
        const qint64 more = peakResidentMiB() - before;
        QVERIFY2(more < 32 || !HeapFragments::CLibraryHeap,
                 qPrintable(QStringLiteral("%1 MiB more").arg(more)));
        QVERIFY2(log.lines().size() == (line.isEmpty() ? 0 : 1), qPrintable(log.lines().join(QString())));
        if (!line.isEmpty()) {
            QVERIFY2(log.contains("ERROR", "mmedia", line), qPrintable(log.lines().join(QString())));
        }
    }

    // Each refusal is one line naming the kind that is not played: a container, a stream's codec, a
    // picture's size. A video whose sound's codec is refused plays silent, one past 8K plays its
    // sound.
    void eachRefusalIsOneLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("line");
        QTest::newRow("sound's codec") << fixture("video_h264_dfpwm.mkv") << true
                                       << "FFmpeg: the audio stream of codec dfpwm is not played here";
        QTest::newRow("video's codec") << fixture("exotic_cinepak.avi") << false
                                       << "FFmpeg: the video stream of codec cinepak is not played here";
        QTest::newRow("container") << fixture("video_h264.nut") << false
                                   << "FFmpeg: the container nut (NUT) is not played here";
        QTest::newRow("playlist")
            << PlaylistOfLocalFile << false
            << "FFmpeg: the container hls (Apple HTTP Live Streaming) is not played here";
        QTest::newRow("MPEG-2 of 16000 x 16000")
            << fixture("video_mpeg2_huge.mpg") << true
            << "FFmpeg: the video stream of codec mpeg2video at 16000 x 16000 is above the size limit, not "
               "played here";
        QTest::newRow("HEVC past 8K") << fixture("video_hevc_past_8k.mp4") << true
                                      << "FFmpeg: the video stream of codec hevc at 8448 x 4752 is above the "
                                         "size limit, not played here";
    }

    void eachRefusalIsOneLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        QFETCH(QString, line);
        QVERIFY(!bytes.isEmpty());
        LogCapture log;
        FFmpegMediaReader reader(bytes);
        QCOMPARE(reader.open(), opens);
        QVERIFY2(log.lines().size() == 1, qPrintable(log.lines().join(QString())));
        QVERIFY2(log.contains("ERROR", "mmedia", line), qPrintable(log.lines().join(QString())));
    }
};

QTEST_GUILESS_MAIN(TestReceivedMedia)
#include "tst_receivedmedia.moc"
