/*
 * Prints the value as signed decimal and its bit pattern as hex: -1 gives "-1" and "ffffffff".
 */
#include "tl/core/tlint.h"

#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

namespace tl::core {

QString TLint::toString() const
{
    return QString::number(value);
}

QString TLint::toHexString() const
{
    return hex32(quint32(value));
}

} // namespace tl::core
