#pragma once

#include "mmedia/mediareader.h"

#include <memory>

class QIODevice;

namespace cvd::mmedia {

// The reader of audio and video through FFmpeg, from memory or from a device that the caller
// keeps open for the reader's lifetime. The audio and video workers may share one reader: video
// packets met while reading audio wait on a queue that readVideoFrame takes from. Without the
// FFmpeg module it opens nothing.
class FFmpegMediaReader : public MediaReader
{
public:
    explicit FFmpegMediaReader(const QByteArray& data);
    explicit FFmpegMediaReader(QIODevice* device);
    ~FFmpegMediaReader() override;
    FFmpegMediaReader(const FFmpegMediaReader&) = delete;
    FFmpegMediaReader& operator=(const FFmpegMediaReader&) = delete;

    bool open() override;
    void close() override;
    qint64 duration() const override;
    void setPosition(qint64 positionMs) override;
    QImage previewImage() override;
    qint32 rotation() const override;
    bool isAnimation() const override;
    bool hasVideo() const override;
    bool hasAudio() const override;
    quint32 audioFormat() const override;
    qint32 sampleRate() const override;
    qint64 durationInSamples() const override;
    double audioClock() const override;
    ReadResult readAudio(QByteArray& pcm, qint64& samples) override;
    ReadResult readVideoFrame(VideoFrame* frame, bool fromQueue) override;

private:
    std::unique_ptr<MediaReader> m_impl;
};

} // namespace cvd::mmedia
