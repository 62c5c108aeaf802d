/*
 * Declares a writer that puts audio and video streams into one WebM output. The module's
 * createWebmWriter calls open() right after construction and deletes the writer when that returns
 * false, so its callers get an opened writer or null. What concerns audio sits in single members,
 * while the state of each video track sits in a VideoStream found by track type; the stream
 * queries read these directly.
 */
#pragma once

#include "mmedia/callrecord/webmwriter.h"

#include <QMap>

#include <atomic>

extern "C" {
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVStream;
}

namespace cvd::calls {

// The WebM writer over FFmpeg's muxer, its Opus encoder and VP8 encoders.
class FFmpegWebmWriter : public WebmWriter
{
public:
    explicit FFmpegWebmWriter(WebmWriterHost host);
    ~FFmpegWebmWriter() override;
    // A copy would hold the same raw FFmpeg pointers as the original, with nothing to tell which
    // of the two owns them.
    FFmpegWebmWriter(const FFmpegWebmWriter&) = delete;
    FFmpegWebmWriter& operator=(const FFmpegWebmWriter&) = delete;

    // Sets up the output over the host's window and the muxer; false when it cannot (logged).
    bool open();

    qint32 streamCount() const override;
    bool hasAudioStream() const override { return m_audioStream != nullptr; }
    // The track type widens to the map's qint64 key. contains() adds no entry, whereas operator[]
    // on a missing track would insert a default one and make this return true.
    bool hasVideoStream(qint32 trackType) const override { return m_videoStreams.contains(trackType); }
    bool isHeaderWritten() const override { return m_headerWritten; }
    bool addAudioStream(qint32 bytesPerSample, qint32 sampleRate, qint32 channels) override;
    bool addVideoStream(qint32 codec, qint32 width, qint32 height, qint32 trackType) override;
    bool writeHeader() override;
    void requestKeyFrame(qint32 trackType) override;
    void skipAudio(qint64 samples, qint32 sampleRate) override;
    void encodeAudio(const AudioData& mixed, const std::function<void(const AVPacket*)>& forward) override;
    bool writeAudioPacket(const AVPacket* packet) override;
    bool writeVideoFrame(const RawVideoFrame& frame) override;
    void writeVideoFrame(const EncodedVideoFrame& frame) override;
    void finish() override;

private:
    // The pointers are plain ones: copying an entry duplicates them and erasing it frees nothing.
    struct VideoStream
    {
        // Belongs to its format context and is freed with it, unlike codecContext, which takes
        // avcodec_free_context.
        AVStream* stream = nullptr;
        const AVCodec* codec = nullptr;
        AVCodecContext* codecContext = nullptr;
        qint32 width = 0;
        qint32 height = 0;
        qint32 rotation = 0;
        // True from the start, since a VP8 decoder cannot begin on a delta frame.
        bool needKeyFrame = true;
        qint64 renderTimeOffset = 0;
        qint64 audioOffsetMs = 0;
        qint64 firstRenderTime = 0;
        qint64 lastRenderTime = 0;
        qint32 frameCounter = 0;
        qint32 fps = 0;
    };

    bool reopenVideoEncoder(VideoStream& s, const RawVideoFrame& frame, qint32 fps);
    // Passes the failure on to the host and sets no member here; the calling method still has to
    // return by itself.
    void fail() { m_host.fail(); }

    WebmWriterHost m_host;
    // avformat_free_context does not free a context made by avio_alloc_context, so that kind needs
    // a release of its own.
    AVIOContext* m_ioContext = nullptr;
    AVFormatContext* m_formatContext = nullptr;
    QMap<qint64, VideoStream> m_videoStreams;
    AVStream* m_audioStream = nullptr;
    const AVCodec* m_audioCodec = nullptr;
    AVCodecContext* m_audioCodecContext = nullptr;
    uint8_t** m_audioSamples = nullptr;
    qint32 m_audioSamplesSize = 0;
    qint32 m_audioSamplesFill = 0;
    // In the audio stream's time base; written by recorder 0's worker in external audio mode.
    std::atomic<qint64> m_audioPts{-1};
    bool m_headerWritten = false;
};

} // namespace cvd::calls
