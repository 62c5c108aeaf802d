#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>

// Compares a painting with its reference image in the golden folder, or writes the reference
// when CVD_WRITE_GOLDEN is set. A failing comparison leaves the painting as <name>.actual.png in
// the working folder.
namespace goldenimage {

// A pixel differs when one of its channels is off by more than this; antialiasing of another
// FreeType build moves edge pixels by less.
inline constexpr int ChannelTolerance = 48;
inline constexpr int MaxDifferingPixels = 12;

inline int channelDistance(QRgb a, QRgb b)
{
    return qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
}

// Pixels of two RGB32 images that differ beyond the tolerance; -1 when the sizes differ.
inline int differingPixels(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size()) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            count += channelDistance(a[x], e[x]) > ChannelTolerance ? 1 : 0;
        }
    }
    return count;
}

// Empty when the painting matches, else what went wrong.
inline QString compare(const QString& folder, const QString& name, const QImage& painted)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const QImage image = painted.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("CVD_WRITE_GOLDEN")) {
        return image.save(path) ? QString() : QStringLiteral("cannot write ") + path;
    }
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (expected.isNull()) {
        return QStringLiteral("no reference image ") + path;
    }
    const int differing = differingPixels(image, expected);
    if (differing >= 0 && differing <= MaxDifferingPixels) {
        return QString();
    }
    const QString actual = QDir::current().filePath(name + QStringLiteral(".actual.png"));
    image.save(actual);
    return QStringLiteral("%1 pixels differ (-1: the size), painted image in %2").arg(differing).arg(actual);
}

} // namespace goldenimage
