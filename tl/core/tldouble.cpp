/*
 * Moves a double through the stream as its unchanged 64-bit pattern, so the round trip is exact.
 * The readable text keeps six significant digits: 1234567.0 shows as 1.23457e+06.
 */
#include "tl/core/tldouble.h"

#include "tl/core/tlfixedunits.h"

#include <bit>

namespace tl::core {

void TLdouble::toStream(TLstream& stream) const
{
    writeUnits64(stream, std::bit_cast<quint64>(value));
}

void TLdouble::fromStream(TLstream& stream)
{
    value = std::bit_cast<double>(readUnits64(stream));
}

QString TLdouble::toString() const
{
    return QString::number(value, 'g', 6);
}

QString TLdouble::toHexString() const
{
    return units64Hex(std::bit_cast<quint64>(value));
}

} // namespace tl::core
