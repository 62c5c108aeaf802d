/*
 * Builds small JPEG files in memory, byte by byte, in little- or big-endian order. A Tiff object
 * fixes the byte order, its builders turn values into Entry records, and build() lays the records
 * out as directories followed by a data area. jpeg() then wraps that block in marker segments,
 * whose own lengths are big-endian whatever order the block has. Entries have to come from a Tiff
 * of the same byte order as the one that builds them, because their payloads are encoded before
 * build() sees them.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>

// JPEG files with an EXIF block made in either byte order, for the EXIF reader's tests and fuzzing.
namespace exiffixture {

// Filled by position in brace lists, here and in the fuzz corpus, so the order of the fields
// matters.
struct Entry
{
    quint16 tag = 0;
    quint16 type = 0;
    // Counts values, not bytes: three rationals give 3 with a payload of 24 bytes. It is written
    // as given and not compared with the payload, so an entry can claim more than it holds.
    quint32 count = 0;
    // The values already in the file's byte order.
    QByteArray payload;
};

class Tiff
{
public:
    explicit Tiff(bool littleEndian)
        : m_little(littleEndian)
    {}

    QByteArray u16(quint16 value) const
    {
        QByteArray bytes(2, Qt::Uninitialized);
        m_little ? qToLittleEndian(value, bytes.data()) : qToBigEndian(value, bytes.data());
        return bytes;
    }
    QByteArray u32(quint32 value) const
    {
        QByteArray bytes(4, Qt::Uninitialized);
        m_little ? qToLittleEndian(value, bytes.data()) : qToBigEndian(value, bytes.data());
        return bytes;
    }

    Entry ascii(quint16 tag, const QByteArray& text) const
    {
        // The count includes the closing NUL: "Camera" gives 7.
        return {tag, 2, quint32(text.size() + 1), text + '\0'};
    }
    Entry undefined(quint16 tag, const QByteArray& bytes) const
    {
        return {tag, 7, quint32(bytes.size()), bytes};
    }
    Entry longs(quint16 tag, const QList<quint32>& values) const
    {
        QByteArray payload;
        for (quint32 value : values) {
            payload += u32(value);
        }
        return {tag, 4, quint32(values.size()), payload};
    }
    Entry shorts(quint16 tag, const QList<quint16>& values) const
    {
        QByteArray payload;
        for (quint16 value : values) {
            payload += u16(value);
        }
        return {tag, 3, quint32(values.size()), payload};
    }
    Entry rationals(quint16 tag, const QList<QPair<quint32, quint32>>& values) const
    {
        QByteArray payload;
        for (const auto& value : values) {
            payload += u32(value.first) + u32(value.second);
        }
        return {tag, 5, quint32(values.size()), payload};
    }

    // The TIFF data: the main directory, then the Exif and GPS directories it points to and the
    // second directory with the thumbnail, then every value longer than four bytes.
    QByteArray build(QList<Entry> image, const QList<Entry>& exif, const QList<Entry>& gps,
                     QList<Entry> second = {}, const QByteArray& thumbnail = {}) const
    {
        // Bytes of one directory: a 2-byte entry count, 12 bytes per entry and the 4-byte offset
        // of the next directory. Five entries take 66.
        const auto size = [](qsizetype entries) { return quint32(2 + 12 * entries + 4); };
        if (!exif.isEmpty()) {
            // The zero holds the place: the entry has to be in the list before the offsets are
            // computed from its length, and the real offset is filled in below.
            image.append(longs(34665, {0}));
        }
        if (!gps.isEmpty()) {
            image.append(longs(34853, {0}));
        }
        if (!thumbnail.isEmpty()) {
            second.append(longs(513, {0}));
            second.append(longs(514, {quint32(thumbnail.size())}));
        }
        const quint32 imageAt = 8;
        // With the five image entries of geotagged() this is 8 + 66 = 74. An empty directory takes
        // no room.
        const quint32 exifAt = imageAt + size(image.size());
        const quint32 gpsAt = exifAt + (exif.isEmpty() ? 0 : size(exif.size()));
        const quint32 secondAt = gpsAt + (gps.isEmpty() ? 0 : size(gps.size()));
        // The thumbnail opens the data area.
        const quint32 dataAt = secondAt + (second.isEmpty() ? 0 : size(second.size()));
        const quint32 thumbnailAt = dataAt;
        // Matched by tag, so an entry passed in with one of these tags gets the offset as its
        // payload too.
        for (Entry& entry : image) {
            if (entry.tag == 34665) {
                entry.payload = u32(exifAt);
            } else if (entry.tag == 34853) {
                entry.payload = u32(gpsAt);
            }
        }
        for (Entry& entry : second) {
            if (entry.tag == 513) {
                entry.payload = u32(thumbnailAt);
            }
        }
        // Starting with the thumbnail keeps thumbnailAt equal to dataAt; longer values are
        // appended behind it.
        QByteArray data = thumbnail;
        const auto directory = [&](const QList<Entry>& entries, quint32 next) {
            QByteArray out = u16(quint16(entries.size()));
            for (const Entry& entry : entries) {
                out += u16(entry.tag) + u16(entry.type) + u32(entry.count);
                // Short payloads sit in the entry itself, at the front of the 4-byte field: a
                // big-endian short 1 becomes 00 01 00 00. Rationals go to the data area whatever
                // their payload's size.
                if (entry.payload.size() <= 4 && entry.type != 5) {
                    out += entry.payload + QByteArray(4 - entry.payload.size(), '\0');
                } else {
                    // Taken before the payload is appended, so it points at its first byte.
                    // Nothing is aligned: in geotagged() the data starts at 212 and the 9-byte
                    // thumbnail puts "Camera" at 221.
                    out += u32(dataAt + quint32(data.size()));
                    data += entry.payload;
                }
            }
            return out + u32(next);
        };
        // These 2 + 2 + 4 bytes are the 8 that imageAt counts. The directories must follow in the
        // order in which their offsets were computed.
        QByteArray tiff = QByteArray(m_little ? "II" : "MM") + u16(42) + u32(imageAt);
        tiff += directory(image, second.isEmpty() ? 0 : secondAt);
        if (!exif.isEmpty()) {
            tiff += directory(exif, 0);
        }
        if (!gps.isEmpty()) {
            tiff += directory(gps, 0);
        }
        if (!second.isEmpty()) {
            tiff += directory(second, 0);
        }
        return tiff + data;
    }

private:
    bool m_little;
};

inline QByteArray segment(char marker, const QByteArray& payload)
{
    QByteArray length(2, Qt::Uninitialized);
    // The length counts its own two bytes but not the marker: 14 bytes of payload give 16. A
    // payload may have at most 65533 bytes to fit.
    qToBigEndian(quint16(payload.size() + 2), length.data());
    return QByteArray("\xFF", 1) + marker + length + payload;
}

// A JPEG start, a JFIF segment, the APP1 segment with the TIFF data and the end mark.
inline QByteArray jpeg(const QByteArray& tiff)
{
    // The sizes are spelled out because the literals contain NUL bytes, at which a plain
    // conversion would stop.
    return QByteArray("\xFF\xD8", 2) + segment('\xE0', QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14)) +
           segment('\xE1', QByteArray("Exif\0\0", 6) + tiff) + QByteArray("\xFF\xD9", 2);
}

// A photo's GPS position, 52.5 N 13.25 E, with a comment and a thumbnail.
inline QByteArray geotagged(bool littleEndian)
{
    const Tiff t(littleEndian);
    // Positions are degrees, minutes and seconds as fractions: 52 + 30/60 is 52.5, and 13 + 15/60
    // is 13.25.
    return jpeg(t.build({t.ascii(271, "Camera"), t.shorts(274, {1}), t.undefined(700, "xyz")},
                        {t.undefined(37510, QByteArray("ASCII\0\0\0hello", 13)), t.longs(40965, {1})},
                        {t.ascii(1, "N"), t.rationals(2, {{52, 1}, {30, 1}, {0, 1}}), t.ascii(3, "E"),
                         t.rationals(4, {{13, 1}, {15, 1}, {0, 1}})},
                        {t.rationals(282, {{72, 1}}), t.shorts(296, {2})},
                        QByteArray("\xFF\xD8thumb\xFF\xD9", 9)));
}

} // namespace exiffixture
