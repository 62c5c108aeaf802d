/*
 * Produces the generated artwork and sounds in memory, with no file output of its own. Icons start
 * as SVG bytes from themeSvg, are recoloured as text and then, where pixels are needed, rasterised
 * by renderSvg. Shadows are computed pixel by pixel, the background is painted, and sounds are
 * synthesised from short tone lists into a complete WAV.
 */
#include "artwork.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QtEndian>

#include <cmath>

QByteArray themeSvg(const QString& themeDir, const QString& iconName)
{
    const QDir scalable(themeDir + QStringLiteral("/scalable"));
    // Sorted by name so that an icon present in several context folders comes from the same one on
    // each run: the first that opens wins.
    const QStringList contexts = scalable.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& context : contexts) {
        QFile file(
            scalable.filePath(context + QLatin1Char('/') + iconName + QStringLiteral("-symbolic.svg")));
        if (file.open(QIODevice::ReadOnly)) {
            return file.readAll();
        }
    }
    return {};
}

QByteArray recolouredSvg(const QByteArray& svg, const QString& colour)
{
    // The lookahead stops a short colour from matching the start of a longer one: "#000" is
    // replaced, while "#000080" stays as it is.
    static const QRegularExpression foreground(
        QStringLiteral("#(2e3436|2e3434|474747|bebebe|000)(?![0-9a-fA-F])"));
    QString text = QString::fromUtf8(svg);
    text.replace(foreground, colour);
    return text.toUtf8();
}

QByteArray discSvg(const QByteArray& svg, const QString& colour)
{
    // The symbolic icons are 16 x 16; the glyph takes the middle 60 % of the disc.
    const QString white = QString::fromUtf8(recolouredSvg(svg, QStringLiteral("#ffffff")));
    // Cuts out what lies between the root's opening tag and the last closing tag, because the
    // glyph gets a new root below. If either end is not found the body stays empty and only the
    // disc is drawn.
    const qsizetype open = white.indexOf(QLatin1Char('>'), white.indexOf(QStringLiteral("<svg")));
    const qsizetype close = white.lastIndexOf(QStringLiteral("</svg>"));
    const QString body = open >= 0 && close > open ? white.mid(open + 1, close - open - 1) : QString();
    // The glyph shrinks to 16 * 0.6 = 9.6, which leaves (16 - 9.6) / 2 = 3.2 on each side. Both
    // values go in through one arg call, so a percent sequence inside the body is not taken for a
    // placeholder.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" width=\"16\" "
                          "height=\"16\"><circle cx=\"8\" cy=\"8\" r=\"8\" fill=\"%1\"/>"
                          "<g transform=\"translate(3.2 3.2) scale(0.6)\">%2</g></svg>")
        .arg(colour, body)
        .toUtf8();
}

QString rasterColour(const QString& name)
{
    // Order matters, as the first word found anywhere in the name decides: a name with both
    // "white" and "hover" gives #ffffff.
    static const QList<QPair<QString, QString>> words{
        {QStringLiteral("white"), QStringLiteral("#ffffff")},
        {QStringLiteral("black"), QStringLiteral("#000000")},
        {QStringLiteral("green"), QStringLiteral("#2db467")},
        {QStringLiteral("blue"), QStringLiteral("#2299dd")},
        {QStringLiteral("yellow"), QStringLiteral("#f9b52b")},
        {QStringLiteral("gray"), QStringLiteral("#999999")},
        {QStringLiteral("fail"), QStringLiteral("#f34f49")},
        {QStringLiteral("drop"), QStringLiteral("#f34f49")},
        {QStringLiteral("error"), QStringLiteral("#f34f49")},
        {QStringLiteral("active"), QStringLiteral("#2e7d6a")},
        {QStringLiteral("hover"), QStringLiteral("#2e7d6a")},
        {QStringLiteral("accept"), QStringLiteral("#2db467")},
    };
    for (const auto& [word, colour] : words) {
        if (name.contains(word)) {
            return colour;
        }
    }
    return QStringLiteral("#778590");
}

QImage renderSvg(const QByteArray& svg, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; this also makes an invalid SVG come out fully
    // transparent.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

QImage doubledSvg(const QByteArray& svg, int size)
{
    // For size 16 each copy is 12 px, drawn 2 px from the top, the first at x = 0 and the second
    // at x = 4.
    const int part = size * 3 / 4;
    const QImage one = renderSvg(svg, part, part);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, (size - part) / 2, one);
    painter.drawImage(size - part, (size - part) / 2, one);
    return image;
}

QImage shadowImage(int d)
{
    QImage image(2 * d, 2 * d, QImage::Format_ARGB32);
    for (int y = 0; y < 2 * d; ++y) {
        for (int x = 0; x < 2 * d; ++x) {
            // Distance from the pixel's centre to the body's edge, zero once past it, so the sides
            // fade straight and the corner fades round.
            const double dx = std::max(d - x - 0.5, 0.0);
            const double dy = std::max(d - y - 0.5, 0.0);
            const double t = std::min(std::hypot(dx, dy) / d, 1.0);
            // Falls with the square of the distance. With d = 10, pixel (5, 15) has dx = 4.5 and
            // dy = 0, so t = 0.45 and alpha = int(90 * 0.55 * 0.55) = 27.
            const int alpha = (x >= d && y >= d) ? 255 : int(90.0 * (1.0 - t) * (1.0 - t));
            image.setPixel(x, y, qRgba(0, 0, 0, alpha));
        }
    }
    return image;
}

QImage shadowCornerImage(int size, int which)
{
    // Grey on white, 19 px at 100 %: the window's corner at (10, 10) of the bottom-right one, the
    // shadow fading over the ten pixels outside it, white under the window.
    const double scale = size / 19.0;
    const double edge = 10.0 * scale;
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Dividing by scale brings the distance back to 100 % pixels, so the fade looks the
            // same at each size. At size 38, pixel (9, 30) gives dx = 10.5 / 2 = 5.25, fade 0.475,
            // alpha 14 and grey 241.
            const double dx = std::max(edge - x - 0.5, 0.0) / scale;
            const double dy = std::max(edge - y - 0.5, 0.0) / scale;
            const double d = std::hypot(dx, dy);
            const bool under = x >= edge && y >= edge;
            const double fade = std::max(1.0 - d / 10.0, 0.0);
            const int alpha = under ? 0 : int(std::lround(60.0 * fade * fade));
            // The gradient is computed once, with the white area at the lower right, and mirrored
            // on writing: 4 keeps it, 3 flips it sideways, 2 flips it vertically and 1 does both.
            const int mx = which == 1 || which == 3 ? size - 1 - x : x;
            const int my = which <= 2 ? size - 1 - y : y;
            image.setPixel(mx, my, qRgb(255 - alpha, 255 - alpha, 255 - alpha));
        }
    }
    return image;
}

QImage backgroundImage()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(0xe6, 0xeb, 0xe3));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xdc, 0xe3, 0xd8));
    // Both circles lie wholly inside the 64 px tile, so none is cut where tiles meet.
    painter.drawEllipse(QRectF(8, 8, 10, 10));
    painter.drawEllipse(QRectF(40, 38, 14, 14));
    return image;
}

QByteArray productSvg(const QString& name)
{
    if (name == QLatin1String("doodle")) {
        return QByteArrayLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100\" height=\"100\">"
            "<rect width=\"100\" height=\"100\" fill=\"#e6ebe3\"/>"
            "<g fill=\"none\" stroke=\"#d3dccd\" stroke-width=\"2\">"
            "<circle cx=\"20\" cy=\"22\" r=\"8\"/><path d=\"M55 15 l12 12 m0 -12 l-12 12\"/>"
            "<rect x=\"70\" y=\"60\" width=\"14\" height=\"14\" rx=\"3\"/><path d=\"M15 70 q10 -12 20 0 t20 "
            "0\"/>"
            "</g></svg>");
    }
    // Any name other than "doodle" and "logo_white" gets the filled disc. The white variant has an
    // outline instead, whose outer edge at 46 + 3 = 49 still fits the 100-unit box.
    const bool white = name == QLatin1String("logo_white");
    const QByteArray disc = white ? "none" : "#2e7d6a";
    const QByteArray ring = white ? "stroke=\"#ffffff\" stroke-width=\"6\"" : "";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100\" height=\"100\">"
           "<circle cx=\"50\" cy=\"50\" r=\"46\" fill=\"" +
           disc + "\" " + ring +
           "/>"
           "<path d=\"M68 34 A22 22 0 1 0 68 66\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"10\" "
           "stroke-linecap=\"round\"/></svg>";
}

namespace {

// One step of a melody; a frequency of 0 is a pause of that length.
struct Tone
{
    double frequency;
    double seconds;
};

QList<Tone> melody(const QString& name)
{
    if (name == QLatin1String("call_ringtone")) {
        return {{440, 0.4}, {0, 0.1}, {554, 0.4}, {0, 1.1}};
    }
    if (name == QLatin1String("call_disconnect")) {
        return {{480, 0.25}, {0, 0.1}, {380, 0.35}};
    }
    if (name == QLatin1String("call_reconnecting")) {
        return {{620, 0.15}, {0, 0.15}, {620, 0.15}};
    }
    if (name == QLatin1String("new_msg_ringtone")) {
        return {{880, 0.12}, {1320, 0.18}};
    }
    if (name == QLatin1String("cat")) {
        return {{700, 0.08}, {900, 0.12}, {600, 0.15}};
    }
    // Default for every other name, which is what "shutter" gets.
    return {{2000, 0.03}, {0, 0.04}, {1500, 0.05}};
}

// Appends the bytes in little-endian order on any host, as the WAV header requires.
void putLe32(QByteArray& out, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

void putLe16(QByteArray& out, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    out.append(b, 2);
}

} // namespace

QByteArray soundWav(const QString& name)
{
    constexpr int rate = 44100;
    QByteArray pcm;
    for (const Tone& tone : melody(name)) {
        const int samples = int(tone.seconds * rate);
        for (int i = 0; i < samples; ++i) {
            // Short fades at both ends keep the tones free of clicks.
            const double envelope = std::min({1.0, i / 400.0, (samples - i) / 400.0});
            const double v = tone.frequency > 0 ? std::sin(2 * M_PI * tone.frequency * i / rate) : 0.0;
            // The peak of 9000 is about 27 % of the 16-bit range. Going through qint16 first keeps
            // negative samples in two's complement.
            putLe16(pcm, quint16(qint16(v * envelope * 9000)));
        }
    }
    QByteArray out("RIFF");
    // Counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of the
    // data chunk's header, 36 in all, plus the samples.
    putLe32(out, quint32(36 + pcm.size()));
    out.append("WAVEfmt ");
    putLe32(out, 16);
    putLe16(out, 1);
    putLe16(out, 1);
    putLe32(out, rate);
    // Bytes per second: one channel of two-byte samples. This, the block size of 2 and the 16 bits
    // below must change together with the sample format.
    putLe32(out, rate * 2);
    putLe16(out, 2);
    putLe16(out, 16);
    out.append("data");
    putLe32(out, quint32(pcm.size()));
    out.append(pcm);
    return out;
}
