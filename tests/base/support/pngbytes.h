#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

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
