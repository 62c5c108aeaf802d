#pragma once

#include "mmedia/mediareader.h"

#include <memory>

class QFile;
class QIODevice;
class QString;

namespace cvd::mmedia {

// The reader of audio and video through FFmpeg, from memory, from a device that the caller keeps
// for the reader's lifetime, or from a file of its own that it opens in open. The audio and video
// workers may share one reader: video packets met while reading audio wait on a queue that
// readVideoFrame takes from. Without the FFmpeg module it opens nothing.
class FFmpegMediaReader : public MediaReader
{
public:
    explicit FFmpegMediaReader(const QByteArray& data);
    explicit FFmpegMediaReader(QIODevice* device);
    explicit FFmpegMediaReader(const QString& path);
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
    void setFrameSize(const QSize& size) override;
    QSize decodedSize() const override;
    void interrupt() override;

private:
    // Declared first: the reader over it goes first.
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<MediaReader> m_impl;
};

} // namespace cvd::mmedia
