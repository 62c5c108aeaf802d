#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>

namespace cvd::mmedia {

// A decoded picture with its presentation time; owned by whoever passes it to a reader.
struct VideoFrame
{
    enum State
    {
        Empty = 0,
        Ready = 2,
    };

    QImage image;
    double pts = 0.0;
    qint32 state = Empty;
};

// The reader of all local media: what a source holds, its audio as interleaved PCM that OpenAL
// plays directly, its video as 32-bit frames, and seeking. Unusable until open succeeds.
class MediaReader
{
public:
    enum ReadResult
    {
        NotOpened = -1,
        Error = 0,
        NoData = 1,
        EndOfStream = 3,
        Ok = 4,
    };

    virtual ~MediaReader() = default;

    virtual bool open() = 0;
    virtual void close() = 0;
    // Milliseconds.
    virtual qint64 duration() const = 0;
    virtual void setPosition(qint64 positionMs) = 0;
    virtual QImage previewImage() = 0;
    // Degrees.
    virtual qint32 rotation() const = 0;
    virtual bool isAnimation() const = 0;
    virtual bool hasVideo() const = 0;
    virtual bool hasAudio() const = 0;
    // The OpenAL buffer format, rate and length of the PCM readAudio delivers.
    virtual quint32 audioFormat() const = 0;
    virtual qint32 sampleRate() const = 0;
    virtual qint64 durationInSamples() const = 0;
    // Seconds: the time of the audio decoded last.
    virtual double audioClock() const = 0;
    // Appends the PCM of the next packet to pcm and its sample frames to samples.
    virtual ReadResult readAudio(QByteArray& pcm, qint64& samples) = 0;
    virtual ReadResult readVideoFrame(VideoFrame* frame, bool fromQueue) = 0;
    // The size readVideoFrame delivers its frames at, upright; an empty size keeps the decoded
    // one. A reader that cannot scale while it converts keeps the decoded size.
    virtual void setFrameSize(const QSize&) {}
    // The size of the pictures the video decoder holds, known once a frame was read; empty when
    // the reader does not tell.
    virtual QSize decodedSize() const { return {}; }
    // Called from any thread for a reader given up: a read running on another thread returns
    // soon, and every later one fails. A reader that cannot be interrupted finishes its read.
    virtual void interrupt() {}

protected:
    MediaReader() = default;
    MediaReader(const MediaReader&) = default;
    MediaReader& operator=(const MediaReader&) = default;
};

} // namespace cvd::mmedia
