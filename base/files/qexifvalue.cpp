#include "base/files/qexifvalue.h"

#include <QStringDecoder>

namespace cvd::net {

namespace {

QExifValuePrivate* nullPrivate()
{
    static QExifByteValuePrivate* const value = [] {
        auto* data = new QExifByteValuePrivate(QExifValue::Byte, {});
        // Never released: every default value shares it.
        data->ref.ref();
        return data;
    }();
    return value;
}

template <typename T> QList<T> listOf(const QExifValuePrivate* data, quint16 type)
{
    if (data->type != type) {
        return {};
    }
    return static_cast<const QExifListValuePrivate<T>*>(data)->values;
}

QString decodeComment(const QByteArray& bytes)
{
    const QByteArray code = bytes.left(8);
    const QByteArray text = bytes.mid(8);
    const auto named = [&code](const char* name) {
        QByteArray padded(name);
        padded.resize(8, '\0');
        return code == padded;
    };
    if (named("ASCII")) {
        return QString::fromUtf8(text);
    }
    if (named("UNICODE")) {
        return QStringDecoder(QStringDecoder::Utf16).decode(text);
    }
    if (named("JIS")) {
        QStringDecoder decoder("JIS X 0208");
        return decoder.isValid() ? QString(decoder.decode(text)) : QString();
    }
    if (code == QByteArray(8, '\0')) {
        return QString::fromLocal8Bit(text);
    }
    return {};
}

} // namespace

QExifValue::QExifValue()
    : d(nullPrivate())
{}

QExifValue::QExifValue(const QString& text)
    : d(new QExifAsciiValuePrivate(text))
{}

QExifValue::QExifValue(const QByteArray& bytes)
    : d(new QExifUndefinedValuePrivate(bytes))
{}

QExifValue::QExifValue(QExplicitlySharedDataPointer<QExifValuePrivate> data)
    : d(data ? std::move(data) : QExplicitlySharedDataPointer<QExifValuePrivate>(nullPrivate()))
{}

bool QExifValue::isNull() const
{
    return d.data() == nullPrivate();
}

QString QExifValue::toString() const
{
    if (d->type == Ascii) {
        return static_cast<const QExifAsciiValuePrivate*>(d.data())->text;
    }
    if (d->type == Undefined) {
        const QByteArray& bytes = static_cast<const QExifUndefinedValuePrivate*>(d.data())->bytes;
        return bytes.size() > 8 ? decodeComment(bytes) : QString();
    }
    return {};
}

QList<QPair<quint32, quint32>> QExifValue::toRationalList() const
{
    return listOf<QPair<quint32, quint32>>(d.data(), Rational);
}

QList<quint32> QExifValue::toLongList() const
{
    return listOf<quint32>(d.data(), Long);
}

QList<quint16> QExifValue::toShortList() const
{
    return listOf<quint16>(d.data(), Short);
}

QByteArray QExifValue::toByteArray() const
{
    if (d->type == Undefined) {
        return static_cast<const QExifUndefinedValuePrivate*>(d.data())->bytes;
    }
    if (d->type == Byte) {
        const QList<quint8>& values = static_cast<const QExifByteValuePrivate*>(d.data())->values;
        return QByteArray(reinterpret_cast<const char*>(values.constData()), values.size());
    }
    return {};
}

} // namespace cvd::net
