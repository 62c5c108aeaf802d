#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// The bytes of an opaque picture of one colour, saved in the format ("PNG", "JPEG", "WEBP" ...).
inline QByteArray encodedImage(int width, int height, const char* format, Qt::GlobalColor colour = Qt::blue)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The bytes of a small red PNG image, 4 by 3 pixels.
inline QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
