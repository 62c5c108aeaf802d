#pragma once

#include "mmedia/mediareader.h"

#include <QBuffer>
#include <QFile>
#include <QList>

#include <memory>

class QImageReader;

namespace cvd::mmedia {

// The reader of animated GIFs through Qt's image reader: frames stamped with the time they are
// due, the length as the sum of the frame delays when counted, seeking by skipping frames.
class GifMediaReader : public MediaReader
{
public:
    GifMediaReader(const QByteArray& data, bool computeDuration);
    GifMediaReader(QIODevice* device, bool computeDuration);
    // Reads the file, which it opens in open().
    GifMediaReader(const QString& path, bool computeDuration);
    ~GifMediaReader() override;
    GifMediaReader(const GifMediaReader&) = delete;
    GifMediaReader& operator=(const GifMediaReader&) = delete;

    bool open() override;
    void close() override;
    qint64 duration() const override { return m_total; }
    void setPosition(qint64 positionMs) override;
    QImage previewImage() override;
    qint32 rotation() const override { return 0; }
    bool isAnimation() const override { return false; }
    bool hasVideo() const override { return true; }
    bool hasAudio() const override { return false; }
    quint32 audioFormat() const override { return 0; }
    qint32 sampleRate() const override { return 0; }
    qint64 durationInSamples() const override { return 0; }
    double audioClock() const override { return 0.0; }
    ReadResult readAudio(QByteArray& pcm, qint64& samples) override;
    ReadResult readVideoFrame(VideoFrame* frame, bool fromQueue) override;
    // The logical screen, which Qt's reader draws every frame into.
    QSize decodedSize() const override { return m_size; }

private:
    void rewind();

    bool m_opened = false;
    QByteArray m_data;
    QBuffer m_buffer;
    QFile m_file;
    // The buffer over the data, or the file.
    QIODevice* m_source = &m_buffer;
    std::unique_ptr<QImageReader> m_reader;
    qint32 m_framesLeft = 0;
    qint32 m_position = 0;
    QImage m_preview;
    QSize m_size;
    qint64 m_total = 0;
    bool m_computeDuration;
    // Each frame's delay, counted at open.
    QList<int> m_delays;
};

} // namespace cvd::mmedia
