#pragma once

#include "mmedia/voiceencoder.h"

#include <cstdint>

extern "C" {
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVStream;
struct SwrContext;
}

namespace cvd::mmedia {

// The voice recording's Opus encoder and Ogg muxer over an in-memory output.
class FFmpegVoiceEncoder : public VoiceEncoder
{
public:
    FFmpegVoiceEncoder(qint32 sampleRate, qint32 maxOutputSize);
    ~FFmpegVoiceEncoder() override;
    FFmpegVoiceEncoder(const FFmpegVoiceEncoder&) = delete;
    FFmpegVoiceEncoder& operator=(const FFmpegVoiceEncoder&) = delete;

    // Sets up the encoder and writes the file's header; false when it cannot (logged).
    bool open();

    qsizetype frameBytes() const override;
    bool encodeFrame(const char* pcm, qsizetype bytes) override;
    bool finish() override;
    QByteArray output() const override { return m_output; }
    qint32 samplesWritten() const override { return m_samplesWritten; }

private:
    static int write(void* opaque, uint8_t* data, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);
    static int read(void* opaque, uint8_t* data, int size);

    // The number of packets written, or a negative FFmpeg code.
    qint32 writePackets();
    bool flushEncoder();
    bool sendFrame(AVFrame* frame);

    const qint32 m_sampleRate;
    QByteArray m_output;
    qint32 m_position = 0;
    const qint32 m_maxOutputSize;
    uint8_t* m_ioBuffer = nullptr;
    AVIOContext* m_ioContext = nullptr;
    AVFormatContext* m_formatContext = nullptr;
    const AVCodec* m_encoder = nullptr;
    AVCodecContext* m_encoderContext = nullptr;
    AVStream* m_stream = nullptr;
    qint32 m_frameSize = 0;
    qint32 m_convertedCount = 0;
    qint32 m_convertedCapacity = 0;
    qint32 m_convertedSize = 0;
    uint8_t** m_convertedBuffer = nullptr;
    SwrContext* m_resampler = nullptr;
    qint32 m_samplesWritten = 0;
};

} // namespace cvd::mmedia
