#pragma once

#include "base/files/qexifvalue.h"

#include <QByteArray>
#include <QMap>
#include <QString>

class QDataStream;
class QIODevice;

namespace cvd::net {

// The EXIF block of a JPEG file: the main image directory, the Exif and GPS directories and the
// thumbnail of the second image directory. Lengths and offsets come from the file and are all
// bounded by it: a value that does not fit in the block is null, a directory is read once, and
// values past a few times the block's size in all are null.
class QExifHeader
{
public:
    enum Tag : quint16
    {
        ThumbnailOrientation = 274,
        ThumbnailXResolution = 282,
        ThumbnailYResolution = 283,
        ThumbnailResolutionUnit = 296,
        ThumbnailOffset = 513,
        ThumbnailLength = 514,
        ExifPointer = 34665,
        GpsPointer = 34853,
        InteroperabilityPointer = 40965,
    };

    // The bytes of all values of one file together, in blocks of its size.
    static constexpr qint64 MaxValueBlocks = 4;

    QExifHeader() = default;

    // False when the file cannot be read or holds no EXIF block that parses.
    bool loadFromJpeg(const QString& path);
    // Parses the TIFF data from the device's position on.
    bool read(QIODevice* device);
    void clear();

    // The null value when the directory has no such tag.
    QExifValue imageValue(quint16 tag) const { return m_imageValues.value(tag); }
    QExifValue exifValue(quint16 tag) const { return m_exifValues.value(tag); }
    QExifValue gpsValue(quint16 tag) const { return m_gpsValues.value(tag); }
    const QByteArray& thumbnailData() const { return m_thumbnailData; }
    // One of the four thumbnail tags kept from the second image directory.
    QExifValue thumbnailValue(quint16 tag) const;

    // The payload of the first APP1 segment without its "Exif" mark; empty when there is none.
    static QByteArray exifBlock(QIODevice* device);

private:
    struct Entry
    {
        quint16 tag = 0;
        quint16 type = 0;
        quint32 count = 0;
        QByteArray field;
    };

    QList<Entry> readEntries(QDataStream& stream, qint64 start, quint32 offset, quint32* next) const;
    QMap<quint16, QExifValue> readValues(QDataStream& stream, qint64 start, const QList<Entry>& entries,
                                         qint64& budget) const;
    QExifValue readValue(QDataStream& stream, qint64 start, const Entry& entry, qint64& budget) const;
    QMap<quint16, QExifValue> readDirectory(QDataStream& stream, qint64 start, quint32 offset, qint64& budget,
                                            quint32* next = nullptr) const;

    bool m_littleEndian = true;
    QMap<quint16, QExifValue> m_imageValues;
    QMap<quint16, QExifValue> m_exifValues;
    QMap<quint16, QExifValue> m_gpsValues;
    QByteArray m_thumbnailData;
    QExifValue m_thumbnailXResolution;
    QExifValue m_thumbnailYResolution;
    QExifValue m_thumbnailResolutionUnit;
    QExifValue m_thumbnailOrientation;
};

} // namespace cvd::net
