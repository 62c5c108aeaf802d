/*
 * Holds the throwing paths and log texts of TLBool. The hex text is the id of the current value,
 * so it matches what toStream writes.
 */
#include "tl/core/tlbool.h"

#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

namespace tl::core {

void TLBool::throwEndOfStream()
{
    throw CVException("TLstream::readOneUnit", "EOS");
}

void TLBool::throwBadId(quint32 id)
{
    throw TLBadTypeIdException("TLBool::fromStream", id);
}

QString TLBool::toString() const
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString TLBool::toHexString() const
{
    return hex32(typeId());
}

} // namespace tl::core
