/*
 * Streams and prints a 256-bit value through the shared unit helpers, in array order.
 */
#include "tl/core/tlint256.h"

#include "tl/core/tlfixedunits.h"

namespace tl::core {

void TLint256::toStream(TLstream& stream) const
{
    writeUnits(stream, units);
}

void TLint256::fromStream(TLstream& stream)
{
    readUnits(stream, units);
}

QString TLint256::toString() const
{
    // The prefix stands once, before the first of the eight space-separated groups.
    return QStringLiteral("0x") + toHexString();
}

QString TLint256::toHexString() const
{
    return unitsHex(units);
}

} // namespace tl::core
