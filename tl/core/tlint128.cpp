/*
 * Fills, streams and prints a 128-bit value through the shared unit helpers, which keep the array
 * order.
 */
#include "tl/core/tlint128.h"

#include "tl/core/tlfixedunits.h"

#include <QRandomGenerator>

namespace tl::core {

TLint128 TLint128::random()
{
    TLint128 result;
    // Fills whole 32-bit words: 4 units make the 16 bytes.
    QRandomGenerator::system()->fillRange(result.units.data(), qsizetype(result.units.size()));
    return result;
}

void TLint128::toStream(TLstream& stream) const
{
    writeUnits(stream, units);
}

void TLint128::fromStream(TLstream& stream)
{
    readUnits(stream, units);
}

QString TLint128::toHexString() const
{
    return unitsHex(units);
}

} // namespace tl::core
