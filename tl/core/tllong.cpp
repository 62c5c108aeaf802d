#include "tl/core/tllong.h"

#include "core/cvexception.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

namespace tl::core {

namespace {
quint64 hexCharToByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    throw CVException("hexCharToByte()", "bad hex char");
}
} // namespace

TLlong TLlong::fromHexBigEndian(const QString& hex)
{
    if (hex.size() > 16) {
        throw CVException("TLlong::fromHexBigEndian", "bad hex string size \"" + hex.toStdString() + "\"");
    }
    quint64 result = 0;
    for (const QChar c : hex) {
        result = (result << 4) | hexCharToByte(c);
    }
    return TLlong(qint64(result));
}

void TLlong::toStream(TLstream& stream) const
{
    stream << qint32(quint64(value) & 0xFFFFFFFFu) << qint32(quint64(value) >> 32);
}

void TLlong::fromStream(TLstream& stream)
{
    if (stream.unitsLeft() < 2) {
        throw CVException("TLstream::operator>>", "EOS");
    }
    qint32 low = 0;
    qint32 high = 0;
    stream >> low >> high;
    value = qint64((quint64(quint32(high)) << 32) | quint32(low));
}

QString TLlong::toString() const
{
    return QString::number(value);
}

QString TLlong::toHexString() const
{
    QString out;
    out.reserve(17);
    appendHex32(out, quint32(quint64(value) & 0xFFFFFFFFu));
    out += QLatin1Char(' ');
    appendHex32(out, quint32(quint64(value) >> 32));
    return out;
}

} // namespace tl::core
