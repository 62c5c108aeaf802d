#pragma once

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QPair>
#include <QSharedData>
#include <QString>

namespace cvd::net {

// The shared data of one EXIF value: its TIFF type and count; subclasses add the payload.
class QExifValuePrivate : public QSharedData
{
public:
    QExifValuePrivate(quint16 type, quint32 count)
        : type(type)
        , count(count)
    {}
    virtual ~QExifValuePrivate() = default;

    quint16 type;
    quint32 count;
};

// One value of an EXIF directory, sharing its data with its copies. The default value is the
// process-wide null value.
class QExifValue
{
public:
    enum Type : quint16
    {
        Byte = 1,
        Ascii = 2,
        Short = 3,
        Long = 4,
        Rational = 5,
        Undefined = 7,
        SignedLong = 9,
        SignedRational = 10,
    };

    QExifValue();
    // ASCII, count the length plus one.
    explicit QExifValue(const QString& text);
    // UNDEFINED, count the number of bytes.
    explicit QExifValue(const QByteArray& bytes);
    explicit QExifValue(QExplicitlySharedDataPointer<QExifValuePrivate> data);

    bool isNull() const;
    quint16 type() const { return d->type; }
    quint32 count() const { return d->count; }
    // The text of an ASCII value, or of an UNDEFINED one after its 8-byte character code.
    QString toString() const;
    QList<QPair<quint32, quint32>> toRationalList() const;
    QList<quint32> toLongList() const;
    QList<quint16> toShortList() const;
    QByteArray toByteArray() const;

private:
    QExplicitlySharedDataPointer<QExifValuePrivate> d;
};

// The payload of the value kinds: numbers of one width, a text or raw bytes.
template <typename T> class QExifListValuePrivate : public QExifValuePrivate
{
public:
    QExifListValuePrivate(quint16 type, const QList<T>& values)
        : QExifValuePrivate(type, quint32(values.size()))
        , values(values)
    {}

    QList<T> values;
};

using QExifByteValuePrivate = QExifListValuePrivate<quint8>;
using QExifShortValuePrivate = QExifListValuePrivate<quint16>;
using QExifLongValuePrivate = QExifListValuePrivate<quint32>;
using QExifSignedLongValuePrivate = QExifListValuePrivate<qint32>;
using QExifRationalValuePrivate = QExifListValuePrivate<QPair<quint32, quint32>>;
using QExifSignedRationalValuePrivate = QExifListValuePrivate<QPair<qint32, qint32>>;

class QExifAsciiValuePrivate : public QExifValuePrivate
{
public:
    explicit QExifAsciiValuePrivate(const QString& text)
        : QExifValuePrivate(QExifValue::Ascii, quint32(text.size() + 1))
        , text(text)
    {}

    QString text;
};

class QExifUndefinedValuePrivate : public QExifValuePrivate
{
public:
    explicit QExifUndefinedValuePrivate(const QByteArray& bytes)
        : QExifValuePrivate(QExifValue::Undefined, quint32(bytes.size()))
        , bytes(bytes)
    {}

    QByteArray bytes;
};

} // namespace cvd::net
