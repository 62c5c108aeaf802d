#include "base/files/qexifheader.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QtEndian>

namespace cvd::net {

namespace {

// Bytes per value of the supported types; 0 for the others.
int typeSize(quint16 type)
{
    switch (type) {
    case QExifValue::Byte:
    case QExifValue::Ascii:
    case QExifValue::Undefined:
        return 1;
    case QExifValue::Short:
        return 2;
    case QExifValue::Long:
    case QExifValue::SignedLong:
        return 4;
    case QExifValue::Rational:
    case QExifValue::SignedRational:
        return 8;
    default:
        return 0;
    }
}

bool seekTo(QDataStream& stream, qint64 position)
{
    stream.resetStatus();
    return position >= 0 && position <= stream.device()->size() && stream.device()->seek(position);
}

template <typename T> QList<T> readNumbers(QDataStream& stream, quint32 count)
{
    QList<T> values(count);
    for (T& value : values) {
        stream >> value;
    }
    return values;
}

template <typename T> QList<QPair<T, T>> readPairs(QDataStream& stream, quint32 count)
{
    QList<QPair<T, T>> values(count);
    for (auto& value : values) {
        stream >> value.first >> value.second;
    }
    return values;
}

template <typename T> QExifValue listValue(quint16 type, const QList<T>& values)
{
    return QExifValue(
        QExplicitlySharedDataPointer<QExifValuePrivate>(new QExifListValuePrivate<T>(type, values)));
}

// A 16-bit number out of the value field.
quint16 fieldShort(const QByteArray& field, int index, bool littleEndian)
{
    const uchar* bytes = reinterpret_cast<const uchar*>(field.constData()) + 2 * index;
    return littleEndian ? qFromLittleEndian<quint16>(bytes) : qFromBigEndian<quint16>(bytes);
}

quint32 fieldLong(const QByteArray& field, bool littleEndian)
{
    const uchar* bytes = reinterpret_cast<const uchar*>(field.constData());
    return littleEndian ? qFromLittleEndian<quint32>(bytes) : qFromBigEndian<quint32>(bytes);
}

} // namespace

void QExifHeader::clear()
{
    m_imageValues.clear();
    m_exifValues.clear();
    m_gpsValues.clear();
    m_thumbnailData.clear();
    m_thumbnailXResolution = QExifValue();
    m_thumbnailYResolution = QExifValue();
    m_thumbnailResolutionUnit = QExifValue();
    m_thumbnailOrientation = QExifValue();
}

QExifValue QExifHeader::thumbnailValue(quint16 tag) const
{
    switch (tag) {
    case ThumbnailXResolution:
        return m_thumbnailXResolution;
    case ThumbnailYResolution:
        return m_thumbnailYResolution;
    case ThumbnailResolutionUnit:
        return m_thumbnailResolutionUnit;
    case ThumbnailOrientation:
        return m_thumbnailOrientation;
    default:
        return {};
    }
}

QByteArray QExifHeader::exifBlock(QIODevice* device)
{
    if (device->read(2) != QByteArray("\xFF\xD8", 2)) {
        return {};
    }
    for (;;) {
        const QByteArray marker = device->read(2);
        if (marker.size() < 2) {
            return {};
        }
        if (marker == QByteArray("\xFF\xE1", 2)) {
            break;
        }
        const QByteArray length = device->read(2);
        if (length.size() < 2) {
            return {};
        }
        const quint16 segment = qFromBigEndian<quint16>(length.constData());
        // The length counts itself: anything shorter would walk backwards or stand still.
        const qint64 next = device->pos() + segment - 2;
        if (segment < 2 || next > device->size() || !device->seek(next)) {
            return {};
        }
    }
    const QByteArray length = device->read(2);
    if (length.size() < 2) {
        return {};
    }
    const quint16 segment = qFromBigEndian<quint16>(length.constData());
    if (segment < 8 || device->read(4) != "Exif" || device->read(2).size() < 2) {
        return {};
    }
    const QByteArray block = device->read(segment - 8);
    return block.size() == segment - 8 ? block : QByteArray();
}

bool QExifHeader::loadFromJpeg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    clear();
    QByteArray block = exifBlock(&file);
    if (block.isEmpty()) {
        return false;
    }
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    return read(&buffer);
}

bool QExifHeader::read(QIODevice* device)
{
    clear();
    const qint64 start = device->pos();
    const QByteArray order = device->read(2);
    if (order == "II") {
        m_littleEndian = true;
    } else if (order == "MM") {
        m_littleEndian = false;
    } else {
        return false;
    }
    QDataStream stream(device);
    stream.setByteOrder(m_littleEndian ? QDataStream::LittleEndian : QDataStream::BigEndian);
    quint16 magic = 0;
    quint32 offset = 0;
    stream >> magic >> offset;
    if (stream.status() != QDataStream::Ok || magic != 42) {
        return false;
    }
    // Every value points into the block, so a file that holds more is made of repeats.
    qint64 budget = MaxValueBlocks * device->size();
    // A directory pointed at a second time would be read again with all its values.
    QList<quint32> seen{offset};
    const auto unseen = [&seen](quint32 at) {
        if (seen.contains(at)) {
            return false;
        }
        seen.append(at);
        return true;
    };
    quint32 next = 0;
    m_imageValues = readDirectory(stream, start, offset, budget, &next);
    const QExifValue exifPointer = m_imageValues.take(ExifPointer);
    const QExifValue gpsPointer = m_imageValues.take(GpsPointer);
    if (exifPointer.type() == QExifValue::Long && exifPointer.count() == 1 &&
        unseen(exifPointer.toLongList().first())) {
        m_exifValues = readDirectory(stream, start, exifPointer.toLongList().first(), budget);
    }
    if (gpsPointer.type() == QExifValue::Long && gpsPointer.count() == 1 &&
        unseen(gpsPointer.toLongList().first())) {
        m_gpsValues = readDirectory(stream, start, gpsPointer.toLongList().first(), budget);
    }
    m_exifValues.remove(InteroperabilityPointer);
    if (next != 0 && unseen(next)) {
        const QMap<quint16, QExifValue> thumbnail = readDirectory(stream, start, next, budget);
        const QExifValue at = thumbnail.value(ThumbnailOffset);
        const QExifValue length = thumbnail.value(ThumbnailLength);
        if (at.type() == QExifValue::Long && at.count() == 1 && length.type() == QExifValue::Long &&
            length.count() == 1) {
            const qint64 from = start + at.toLongList().first();
            const quint32 size = length.toLongList().first();
            if (size <= device->size() && seekTo(stream, from)) {
                m_thumbnailData = device->read(size);
            }
            m_thumbnailXResolution = thumbnail.value(ThumbnailXResolution);
            m_thumbnailYResolution = thumbnail.value(ThumbnailYResolution);
            m_thumbnailResolutionUnit = thumbnail.value(ThumbnailResolutionUnit);
            m_thumbnailOrientation = thumbnail.value(ThumbnailOrientation);
        }
    }
    return true;
}

QMap<quint16, QExifValue> QExifHeader::readDirectory(QDataStream& stream, qint64 start, quint32 offset,
                                                     qint64& budget, quint32* next) const
{
    quint32 following = 0;
    const QList<Entry> entries = readEntries(stream, start, offset, &following);
    if (next != nullptr) {
        *next = following;
    }
    return readValues(stream, start, entries, budget);
}

QList<QExifHeader::Entry> QExifHeader::readEntries(QDataStream& stream, qint64 start, quint32 offset,
                                                   quint32* next) const
{
    QList<Entry> entries;
    *next = 0;
    if (!seekTo(stream, start + offset)) {
        return entries;
    }
    quint16 count = 0;
    stream >> count;
    for (quint16 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Entry entry;
        stream >> entry.tag >> entry.type >> entry.count;
        entry.field = stream.device()->read(4);
        if (stream.status() != QDataStream::Ok || entry.field.size() < 4) {
            // The block ends inside the entry.
            return entries;
        }
        entries.append(entry);
    }
    stream >> *next;
    if (stream.status() != QDataStream::Ok) {
        *next = 0;
    }
    return entries;
}

QMap<quint16, QExifValue> QExifHeader::readValues(QDataStream& stream, qint64 start,
                                                  const QList<Entry>& entries, qint64& budget) const
{
    QMap<quint16, QExifValue> values;
    for (const Entry& entry : entries) {
        values.insert(entry.tag, readValue(stream, start, entry, budget));
    }
    return values;
}

QExifValue QExifHeader::readValue(QDataStream& stream, qint64 start, const Entry& entry, qint64& budget) const
{
    const int size = typeSize(entry.type);
    if (size == 0) {
        qWarning("Invalid Ifd Type %d", int(entry.type));
        return {};
    }
    const quint64 bytes = quint64(entry.count) * quint64(size);
    const bool inline_ = bytes <= 4;
    // A count the block cannot hold is refused before anything is allocated for it.
    if (!inline_ && bytes > quint64(stream.device()->size())) {
        return {};
    }
    // The values of one file together stay within a few times its block.
    if (bytes > quint64(budget)) {
        return {};
    }
    budget -= qint64(bytes);
    if (!inline_ && !seekTo(stream, start + fieldLong(entry.field, m_littleEndian))) {
        return {};
    }
    const auto raw = [&]() {
        return inline_ ? entry.field.left(int(entry.count)) : stream.device()->read(qint64(bytes));
    };
    switch (entry.type) {
    case QExifValue::Byte: {
        QByteArray data = raw();
        data.resize(qsizetype(entry.count), '\0');
        return listValue<quint8>(entry.type, QList<quint8>(data.cbegin(), data.cend()));
    }
    case QExifValue::Ascii: {
        QByteArray data = raw();
        data.resize(qsizetype(entry.count), '\0');
        data.chop(1);
        return QExifValue(QString::fromUtf8(data));
    }
    case QExifValue::Undefined: {
        QByteArray data = raw();
        data.resize(qsizetype(entry.count), '\0');
        return QExifValue(data);
    }
    case QExifValue::Short: {
        if (inline_) {
            QList<quint16> values;
            for (quint32 i = 0; i < entry.count; ++i) {
                values.append(fieldShort(entry.field, int(i), m_littleEndian));
            }
            return listValue<quint16>(entry.type, values);
        }
        return listValue<quint16>(entry.type, readNumbers<quint16>(stream, entry.count));
    }
    case QExifValue::Long:
    case QExifValue::SignedLong: {
        QList<quint32> values;
        if (!inline_) {
            values = readNumbers<quint32>(stream, entry.count);
        } else if (entry.count == 1) {
            values.append(fieldLong(entry.field, m_littleEndian));
        }
        if (entry.type == QExifValue::Long) {
            return listValue<quint32>(entry.type, values);
        }
        return listValue<qint32>(entry.type, QList<qint32>(values.cbegin(), values.cend()));
    }
    // Never inline: a count of one is already eight bytes.
    case QExifValue::Rational:
        return listValue<QPair<quint32, quint32>>(entry.type, readPairs<quint32>(stream, entry.count));
    case QExifValue::SignedRational:
        return listValue<QPair<qint32, qint32>>(entry.type, readPairs<qint32>(stream, entry.count));
    default:
        return {};
    }
}

} // namespace cvd::net
