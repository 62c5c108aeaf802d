#include "tl/core/tldouble.h"

#include "core/cvexception.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

#include <bit>

namespace tl::core {

void TLdouble::toStream(TLstream& stream) const
{
    const auto bits = std::bit_cast<quint64>(value);
    stream << qint32(bits & 0xFFFFFFFFu) << qint32(bits >> 32);
}

void TLdouble::fromStream(TLstream& stream)
{
    if (stream.unitsLeft() < 2) {
        throw CVException("TLstream::operator>>", "EOS");
    }
    qint32 low = 0;
    qint32 high = 0;
    stream >> low >> high;
    value = std::bit_cast<double>((quint64(quint32(high)) << 32) | quint32(low));
}

QString TLdouble::toString() const
{
    return QString::number(value, 'g', 6);
}

QString TLdouble::toHexString() const
{
    const auto bits = std::bit_cast<quint64>(value);
    QString out;
    out.reserve(17);
    appendHex32(out, quint32(bits & 0xFFFFFFFFu));
    out += QLatin1Char(' ');
    appendHex32(out, quint32(bits >> 32));
    return out;
}

} // namespace tl::core
