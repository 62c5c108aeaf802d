/*
 * Decodes an animated GIF from memory or a file one frame at a time, stamping each frame with the
 * sum of the delays before it. Opening checks that the source animates and, when the length is
 * wanted, reads it through once to collect the delays, then rewinds. Seeking starts over and
 * discards frames up to the asked time, so its cost grows with the position.
 */
#include "mmedia/gifmediareader.h"

#include <QImageReader>

#include <utility>

namespace cvd::mmedia {

GifMediaReader::GifMediaReader(const QByteArray& data, bool computeDuration)
    : m_data(data)
    , m_computeDuration(computeDuration)
{}

GifMediaReader::GifMediaReader(QIODevice* device, bool computeDuration)
    : m_computeDuration(computeDuration)
{
    if (device != nullptr && (device->isOpen() || device->open(QIODevice::ReadOnly))) {
        m_data = device->readAll();
    }
}

GifMediaReader::GifMediaReader(const QString& path, bool computeDuration)
    : m_file(path)
    , m_source(&m_file)
    , m_computeDuration(computeDuration)
{}

GifMediaReader::~GifMediaReader()
{
    close();
}

// GIF frames are read forward only, so a closed source and a new image reader make the start; the
// image reader opens the source again itself.
void GifMediaReader::rewind()
{
    m_reader.reset();
    m_position = 0;
    m_source->close();
    m_reader = std::make_unique<QImageReader>(m_source);
    m_framesLeft = m_reader->imageCount();
}

bool GifMediaReader::open()
{
    if (m_opened) {
        return true;
    }
    if (m_source == &m_buffer) {
        if (m_data.isNull()) {
            return false;
        }
        // QBuffer ignores setData while it is open, so it is closed first.
        m_buffer.close();
        m_buffer.setData(m_data);
    } else {
        m_file.close();
    }
    m_reader = std::make_unique<QImageReader>(m_source);
    m_reader->setAutoTransform(true);
    if (!m_reader->canRead() || !m_reader->supportsAnimation()) {
        m_reader.reset();
        m_file.close();
        return false;
    }
    m_framesLeft = m_reader->imageCount();
    m_size = m_reader->size();
    if (m_computeDuration) {
        // Qt's reader tells a frame's delay once the frame is read.
        m_total = 0;
        m_delays.clear();
        for (int i = 0; i < m_framesLeft; ++i) {
            m_reader->read();
            m_delays.append(m_reader->nextImageDelay());
            // The last delay is left out: 100, 50 and 200 ms give 150, the time the last frame is
            // due.
            if (i + 1 < m_framesLeft) {
                m_total += m_delays.last();
            }
        }
        rewind();
    }
    m_opened = true;
    return true;
}

void GifMediaReader::close()
{
    if (!m_opened) {
        return;
    }
    m_framesLeft = 0;
    m_position = 0;
    m_total = 0;
    m_reader.reset();
    m_size = QSize();
    m_file.close();
    m_opened = false;
}

MediaReader::ReadResult GifMediaReader::readAudio(QByteArray&, qint64&)
{
    return NotOpened;
}

MediaReader::ReadResult GifMediaReader::readVideoFrame(VideoFrame* frame, bool)
{
    if (!m_opened || m_reader == nullptr) {
        return NotOpened;
    }
    if (m_framesLeft <= 0) {
        return EndOfStream;
    }
    if (!m_reader->read(&frame->image) || frame->image.isNull()) {
        return Error;
    }
    frame->pts = double(m_position) / 1000.0;
    m_position += m_reader->nextImageDelay();
    --m_framesLeft;
    return Ok;
}

// With delays of 100, 50 and 200 ms, position 120 skips the first frame; the second lasts until
// 150, so it is read next, with a pts of 0.1. Without counted delays every seek goes to the start.
void GifMediaReader::setPosition(qint64 positionMs)
{
    rewind();
    if (!m_computeDuration || positionMs <= 0) {
        return;
    }
    qint64 t = 0;
    for (const int delay : std::as_const(m_delays)) {
        if (m_framesLeft <= 0 || t + delay > positionMs) {
            break;
        }
        m_reader->read();
        --m_framesLeft;
        t += delay;
    }
    m_position = m_framesLeft > 0 ? qint32(t) : 0;
}

// The frame at half the length, kept for later calls; taking it moves the reader.
QImage GifMediaReader::previewImage()
{
    if (!m_opened) {
        return {};
    }
    if (m_preview.isNull()) {
        setPosition(m_total / 2);
        if (!m_reader->read(&m_preview)) {
            m_preview = QImage();
        }
    }
    return m_preview;
}

} // namespace cvd::mmedia
