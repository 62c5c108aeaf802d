#pragma once

#include "mmedia/mediareader.h"

#include <QByteArray>
#include <QImage>

#include <QList>
#include <QMutex>

#include <array>
#include <atomic>

class QIODevice;

extern "C" {
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;
}

namespace cvd::mmedia {

// What FFmpegMediaReader does, over FFmpeg's demuxer, decoders, resampler and scaler.
class FFmpegReader : public MediaReader
{
public:
    explicit FFmpegReader(const QByteArray& data);
    explicit FFmpegReader(QIODevice* device);
    ~FFmpegReader() override;
    FFmpegReader(const FFmpegReader&) = delete;
    FFmpegReader& operator=(const FFmpegReader&) = delete;

    bool open() override;
    void close() override;
    qint64 duration() const override { return m_duration; }
    void setPosition(qint64 positionMs) override;
    QImage previewImage() override;
    qint32 rotation() const override { return m_rotation; }
    bool isAnimation() const override;
    bool hasVideo() const override;
    bool hasAudio() const override;
    quint32 audioFormat() const override { return m_alFormat; }
    qint32 sampleRate() const override { return m_outputRate; }
    qint64 durationInSamples() const override { return m_durationInSamples; }
    double audioClock() const override { return m_audioClock.load(std::memory_order_relaxed); }
    ReadResult readAudio(QByteArray& pcm, qint64& samples) override;
    ReadResult readVideoFrame(VideoFrame* frame, bool fromQueue) override;
    // Frames are scaled to it in the conversion, so that no picture of the decoded size is made.
    void setFrameSize(const QSize& size) override;
    QSize decodedSize() const override;
    void interrupt() override;

private:
    // FFmpeg's interrupt callback: true once the current operation's deadline has passed.
    static int interrupted(void* opaque);
    static int readData(void* opaque, uint8_t* buffer, int size);
    static int64_t seekData(void* opaque, int64_t offset, int whence);
    static int readDevice(void* opaque, uint8_t* buffer, int size);
    static int64_t seekDevice(void* opaque, int64_t offset, int whence);

    // Each open, read, seek and preview must end within its deadline; the reads then fail.
    void armDeadline();
    bool deadlinePassed() const;
    // The stream of the type to play: av_find_best_stream's pick, else the first other one, of those
    // that are no attached picture, have a played decoder, which it sets, sound a played rate in
    // frames of a real codec's size and a picture within the size limit. When there is none, the
    // first refused one is logged. The candidate is chosen before the probe from what the header
    // tells; after it the played stream is one of those not discarded.
    int candidateStream(int type);
    int playedStream(int type, const AVCodec** decoder);
    // The first stream of the kind that passes the checks, av_find_best_stream's pick first, among
    // those not discarded; before the probe (not probed) a sound's rate and channels may be unknown.
    int chooseStream(int type, bool probed, const AVCodec** decoder);
    // Discards every stream but the candidates, and a stream whose codec is not known yet when
    // a kind has none.
    void discardUnplayedStreams();
    // The end of the last packet, in FFmpeg's time base from the file's start, for a file whose
    // header gives no length (a browser's live WebM): read from the file's last bytes.
    qint64 lastPacketEnd();
    bool openVideo();
    bool openAudio();
    // Converts what the decoder gives in that sample format, layout and rate to the output's.
    bool setUpResampler(qint32 format, quint64 layout, qint32 rate);
    bool reserveConversion(qint64 samples);
    int outputChannels() const;
    // Takes the frames the audio decoder has ready and appends them, up to a frame too long for
    // one conversion, whose rest waits for the next read; false on a decoding failure.
    bool receiveAudio(QByteArray& pcm, qint64& samples);
    bool audioFramePending() const;
    // Converts the next part of the audio frame, at most one conversion's; a frame at a rate not
    // played ends the sound.
    bool appendAudioFrame(QByteArray& pcm, qint64& samples);
    bool flushResampler(QByteArray& pcm, qint64& samples);
    // The last of the sound: the resampler's rest, then the end.
    ReadResult finishAudio(QByteArray& pcm, qint64& samples, qint64 before);
    bool convertFrame(VideoFrame* frame);
    // Converts the video frame into the image, at its size, on several threads for a large one.
    bool scaleInto(QImage& image, int format);
    // The decoded frame's time, from the file's start, and the clock's next one.
    void stampFrame(VideoFrame* frame);
    void clearVideoQueue();
    void clearAudioQueue();
    // Called with the decoding lock held.
    void flushVideoDecoder();
    void flushAudioDecoder();
    void seekWithVideo(qint64 positionMs);
    void seekAudio(qint64 positionMs);
    // A position in the stream's time base, counted from the file's start.
    qint64 streamTime(int index, qint64 positionMs) const;
    bool seekToStart();
    // Seeks backward to the stream's packet at or before the target, a key frame for video, going
    // further back while the file lands past it, and takes that packet off the demuxer: null
    // when none comes. The audio packets read before it are appended to audio.
    AVPacket* landBefore(int index, qint64 target, QList<AVPacket*>& audio);
    // Decodes from the key frame on to the picture at the target, which the next read gives; the
    // audio packets on the way that reach the audio target are kept.
    void decodeVideoTo(AVPacket* keyFrame, qint64 target);
    bool reachesAudioTarget(const AVPacket* packet) const;
    // Drops the decoded sound before the audio target.
    void trimToAudioTarget();

    QByteArray m_data;
    qint64 m_readPosition = 0;
    QIODevice* m_device = nullptr;
    qint64 m_deviceSize = 0;
    AVIOContext* m_ioContext = nullptr;
    AVFormatContext* m_format = nullptr;
    const AVCodec* m_videoDecoder = nullptr;
    const AVCodec* m_audioDecoder = nullptr;
    int m_videoIndex;
    int m_audioIndex;
    bool m_inputOpened = false;
    // A stream of the file is not played, and its line logged.
    bool m_streamRefused = false;
    bool m_opened = false;
    quint32 m_alFormat = 0;
    qint64 m_durationInSamples = 0;
    qint32 m_bytesPerFrame = 0;
    qint32 m_outputRate = 0;
    // What the conversion takes, and what is played: the decoded audio itself, or 16-bit stereo.
    qint32 m_inputRate = 0;
    qint32 m_inputFormat = -1;
    quint64 m_inputLayout = 0;
    qint32 m_outputFormat = -1;
    quint64 m_outputLayout = 0;
    bool m_formatChanged = false;
    // A frame at a rate not played was met: the audio packets are dropped from then on.
    bool m_audioRefused = false;
    // The samples of the audio frame already converted.
    int m_audioFrameOffset = 0;
    qint32 m_conversionCapacity = 0;
    uint8_t** m_conversion = nullptr;
    AVCodecContext* m_videoContext = nullptr;
    AVCodecContext* m_audioContext = nullptr;
    SwsContext* m_scaler = nullptr;
    // What the scaler converts: the frame's width, height and format, the image's width and height.
    std::array<int, 5> m_scalerShape{};
    QList<AVPacket*> m_videoQueue;
    // Audio packets a seek read on its way to the target, read before the file's next ones.
    QList<AVPacket*> m_audioQueue;
    // The file's first time, in FFmpeg's time base: positions and the times given count from it.
    qint64 m_startTime = 0;
    // After a seek, in the audio stream's time base: the sound before it is dropped.
    qint64 m_audioTarget;
    // The video frame holds the picture a seek decoded to, which the next read gives.
    bool m_framePending = false;
    QMutex m_queueMutex;
    QMutex m_decodingMutex;
    AVFrame* m_videoFrame = nullptr;
    AVFrame* m_audioFrame = nullptr;
    double m_videoClock = 0.0;
    std::atomic<double> m_audioClock{0.0};
    // Steady-clock nanoseconds; the audio and the video side arm it in turn.
    std::atomic<qint64> m_deadline{0};
    // Every operation ends as at its deadline from then on.
    std::atomic<bool> m_interrupted{false};
    qint64 m_duration = 0;
    // The container's length in FFmpeg's time base, or the last packet's end when it gives none.
    qint64 m_fileDuration = 0;
    qint32 m_rotation = 0;
    // The width a pixel is shown at, in pixels of its height.
    double m_sampleAspect = 1.0;
    QImage m_preview;
    // Guarded by the decoding lock.
    QSize m_frameSize;
    SwrContext* m_resampler = nullptr;
    // The end of the file has been met by the audio reader, which then drains its decoder and
    // puts an empty packet on the video queue so the video decoder drains as well.
    bool m_demuxEnded = false;
    bool m_audioDrained = false;
    bool m_videoDraining = false;
    bool m_videoEnded = false;
};

} // namespace cvd::mmedia
