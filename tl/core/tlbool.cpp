#include "tl/core/tlbool.h"

#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

namespace tl::core {

void TLBool::toStream(TLstream& stream) const
{
    stream << qint32(typeId());
}

void TLBool::fromStream(TLstream& stream)
{
    if (stream.readCursor() >= stream.size()) {
        throw CVException("TLstream::readOneUnit", "EOS");
    }
    const quint32 id = stream[stream.readCursor()];
    if (id != TrueId && id != FalseId) {
        throw TLBadTypeIdException("TLBool::fromStream", id);
    }
    stream.readOneUnit();
    value = id == TrueId;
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
