/*
 * Frames a model as a 4-byte constructor id followed by its fields. With 12 bytes of fields,
 * byteSize gives 16; a model without fields overrides nothing and takes 4.
 */
#include "tl/core/cvlmodel.h"

#include "tl/core/tlbadtypeidexception.h"
#include "tl/core/tlstream.h"

namespace tl::core {

qint32 CVLModel::byteSize() const
{
    return fieldsSize() + 4;
}

void CVLModel::toStream(TLstream& stream) const
{
    stream << qint32(typeId());
    writeFields(stream);
}

void CVLModel::fromStream(TLstream& stream)
{
    // The id must match before readFields interprets what follows.
    const quint32 id = stream.readOneUnit();
    if (id != typeId()) {
        throw TLBadTypeIdException("CVLModel::fromStream", id, typeId());
    }
    readFields(stream);
}

void CVLModel::writeFields(TLstream&) const {}

void CVLModel::readFields(TLstream&) {}

} // namespace tl::core
