/*
 * Puts a type id in front of a container's own encoding by overriding its size, stream and text
 * methods and then calling the base versions. The base supplies BoxId.
 */
#pragma once

#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlstream.h"

namespace tl::core {

// A container with its boxed header: the list or map id, then the bare container.
template <typename C> class TLTypeBoxed : public C
{
public:
    using C::C;
    TLTypeBoxed() = default;

    qint32 byteSize() const override { return 4 + C::byteSize(); }

    void toStream(TLstream& stream) const override
    {
        stream << qint32(C::BoxId);
        C::toStream(stream);
    }

    void fromStream(TLstream& stream) override
    {
        const quint32 id = stream.readOneUnit();
        // The id is checked before the container reads anything, so a mismatch leaves the items
        // untouched, though the id's unit is already consumed.
        if (id != C::BoxId) {
            throw TLBadTypeIdException("TLTypeBoxed::fromStream", id, C::BoxId);
        }
        C::fromStream(stream);
    }

    QString toString() const override
    {
        return QLatin1String("\n\t{typeid = 0x") + hex32(C::BoxId) + QLatin1String("}\n") + C::toString();
    }

    QString toHexString() const override { return hex32(C::BoxId) + QLatin1Char(' ') + C::toHexString(); }
};

} // namespace tl::core
