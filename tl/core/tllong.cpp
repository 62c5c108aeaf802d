/*
 * Parses, reads and prints 64-bit values, treating them as unsigned bit patterns although they are
 * stored signed.
 */
#include "tl/core/tllong.h"

#include "core/cvexception.h"
#include "tl/core/tlfixedunits.h"

namespace tl::core {

namespace {
// Upper-case digits throw as well.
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
        // Each digit shifts the earlier ones up by 4 bits: "1f" gives 1, then 16 | 15 = 31. An
        // empty string leaves 0, and sixteen f digits give -1 once signed.
        result = (result << 4) | hexCharToByte(c);
    }
    return TLlong(qint64(result));
}

void TLlong::fromStream(TLstream& stream)
{
    value = qint64(readUnits64(stream));
}

// Unsigned decimal, in field dumps too: ids and hashes are 64-bit patterns.
QString TLlong::toString() const
{
    return QString::number(quint64(value));
}

QString TLlong::toHexString() const
{
    // Low unit first: 1 prints as "00000001 00000000", which is not the digit order
    // fromHexBigEndian takes.
    return units64Hex(quint64(value));
}

} // namespace tl::core
