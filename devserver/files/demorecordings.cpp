/*
 * Builds the demo's moving picture and its voice messages in memory, byte by byte, without an
 * encoder. The video draws its frames one at a time, turns each into raw pixel rows and wraps them
 * in nested size-prefixed chunks with an index behind them. The voice is a sine wave behind a
 * fixed WAV header. The containers are little-endian throughout, so numbers pass through the two
 * append helpers.
 */
#include "devserver/files/demorecordings.h"

#include "devserver/files/demophotos.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <cmath>
#include <numbers>

namespace cvd::devserver {

namespace {

constexpr int SampleRate = 16000;

// The value is laid out low byte first whatever the byte order of the host, so the files come out
// the same on each machine.
void appendLittle16(QByteArray* bytes, quint16 value)
{
    char data[2];
    qToLittleEndian(value, data);
    bytes->append(data, 2);
}

void appendLittle32(QByteArray* bytes, quint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes->append(data, 4);
}

} // namespace

// The backdrop is photo 0 squeezed to the video's size, with the moving sun painted over it. The
// 32-bit format matters to video(), which reads the rows back as QRgb values.
QImage DemoRecordings::videoFrame(int index)
{
    QImage frame = DemoPhotos::photo(0)
                       .scaled(VideoWidth, VideoHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.setPen(Qt::NoPen);
    // 6 frames a second for 6 seconds make 36 frames, so index 35 gives a rise of exactly 1. The
    // sun's centre moves from y 57.6 down to y 14.4 of 96.
    const int frames = VideoFps * VideoSeconds;
    // The sun climbs from the hills to the top.
    const double rise = double(index) / (frames - 1);
    painter.setBrush(QColor(0xfff176));
    painter.drawEllipse(QPointF(VideoWidth * 0.7, VideoHeight * (0.6 - 0.45 * rise)), 10.0, 10.0);
    // With 36 frames the square shows in frames 6 to 16, so frame 0 and the middle ones, 17 and
    // 18, are without it.
    if (index >= VideoFps && index < frames / 2 - 1) {
        painter.fillRect(QRect(8, 8, VideoWidth / 4, VideoHeight / 4), QColor::fromRgb(MarkerColour));
    }
    painter.end();
    return frame;
}

QByteArray DemoRecordings::video()
{
    const int frames = VideoFps * VideoSeconds;
    // 160 x 96 x 3 = 46080 bytes. Bitmap rows must fill a multiple of four bytes; a row here is
    // 480, so none is padded. Another width may need padding, here and in the pixel loop.
    const quint32 frameBytes = VideoWidth * VideoHeight * 3;
    // The size counts the body alone, not the id or itself. RIFF wants a pad byte after an odd
    // body; the bodies built here have even lengths, so none is added.
    const auto chunk = [](const char* id, const QByteArray& body) {
        QByteArray bytes(id, 4);
        appendLittle32(&bytes, quint32(body.size()));
        return bytes + body;
    };
    // The list's type word belongs to its body, hence the 4 added to the size.
    const auto list = [](const char* type, const QByteArray& body) {
        QByteArray bytes("LIST");
        appendLittle32(&bytes, quint32(body.size() + 4));
        return bytes + QByteArray(type, 4) + body;
    };

    QByteArray header;
    // Microseconds a frame: 1000000 / 6 gives 166666, rounded down. The exact rate is in the
    // stream header, as 6 over a scale of 1.
    appendLittle32(&header, 1000000 / VideoFps);
    appendLittle32(&header, frameBytes * VideoFps);
    appendLittle32(&header, 0);
    appendLittle32(&header, 0x10);
    appendLittle32(&header, frames);
    appendLittle32(&header, 0);
    appendLittle32(&header, 1);
    appendLittle32(&header, frameBytes);
    appendLittle32(&header, VideoWidth);
    appendLittle32(&header, VideoHeight);
    header.append(16, '\0');

    QByteArray stream("vidsDIB ");
    appendLittle32(&stream, 0);
    appendLittle32(&stream, 0);
    appendLittle32(&stream, 0);
    appendLittle32(&stream, 1);
    appendLittle32(&stream, VideoFps);
    appendLittle32(&stream, 0);
    appendLittle32(&stream, frames);
    appendLittle32(&stream, frameBytes);
    appendLittle32(&stream, 0xffffffff);
    appendLittle32(&stream, 0);
    appendLittle16(&stream, 0);
    appendLittle16(&stream, 0);
    appendLittle16(&stream, VideoWidth);
    appendLittle16(&stream, VideoHeight);

    // A bitmap header of uncompressed 24-bit rows, bottom-up (a positive height).
    QByteArray format;
    appendLittle32(&format, 40);
    appendLittle32(&format, VideoWidth);
    appendLittle32(&format, VideoHeight);
    appendLittle16(&format, 1);
    appendLittle16(&format, 24);
    appendLittle32(&format, 0);
    appendLittle32(&format, frameBytes);
    format.append(16, '\0');

    QByteArray movie;
    QByteArray index;
    for (int i = 0; i < frames; ++i) {
        const QImage frame = videoFrame(i);
        QByteArray pixels;
        pixels.reserve(frameBytes);
        // Rows go from the last to the first to match the positive height in the format header,
        // and each pixel goes blue, green, red.
        for (int y = VideoHeight - 1; y >= 0; --y) {
            const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < VideoWidth; ++x) {
                pixels.append(char(qBlue(row[x]))).append(char(qGreen(row[x]))).append(char(qRed(row[x])));
            }
        }
        // The entry is written before the frame joins the movie, since its offset is the movie's
        // length so far: 4 for the first frame, 46092 for the second (4 + 8 + 46080).
        index.append("00db");
        appendLittle32(&index, 0x10);
        // Offsets count from the "movi" type word.
        appendLittle32(&index, quint32(movie.size() + 4));
        appendLittle32(&index, frameBytes);
        movie.append(chunk("00db", pixels));
    }

    const QByteArray body =
        list("hdrl", chunk("avih", header) + list("strl", chunk("strh", stream) + chunk("strf", format))) +
        list("movi", movie) + chunk("idx1", index);
    QByteArray file("RIFF");
    appendLittle32(&file, quint32(body.size() + 4));
    return file + "AVI " + body;
}

// One second is 16000 samples or 32000 bytes, which gives a RIFF size of 32036 and a file of 32044
// bytes.
QByteArray DemoRecordings::voice(int seconds, int hertz)
{
    const quint32 samples = quint32(SampleRate * seconds);
    const quint32 dataBytes = samples * 2;
    QByteArray wave("RIFF");
    // 36 is what follows this field before the samples: the WAVE word, the format chunk with its
    // 16 bytes and the head of the data chunk.
    appendLittle32(&wave, 36 + dataBytes);
    wave.append("WAVEfmt ");
    appendLittle32(&wave, 16);
    appendLittle16(&wave, 1);
    appendLittle16(&wave, 1);
    appendLittle32(&wave, SampleRate);
    appendLittle32(&wave, SampleRate * 2);
    appendLittle16(&wave, 2);
    appendLittle16(&wave, 16);
    wave.append("data");
    appendLittle32(&wave, dataBytes);
    for (quint32 i = 0; i < samples; ++i) {
        const double value = 8000.0 * std::sin(2.0 * std::numbers::pi * hertz * i / SampleRate);
        // Rounding gives a signed sample between -8000 and 8000, well inside 16 bits; the cast to
        // unsigned keeps its bit pattern.
        appendLittle16(&wave, quint16(qint16(std::lround(value))));
    }
    return wave;
}

} // namespace cvd::devserver
