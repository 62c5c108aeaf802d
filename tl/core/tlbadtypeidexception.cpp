/*
 * Builds the message before the base class is constructed. Both ids appear in hexadecimal, and a
 * validId of 0 selects the shorter text that names just the bad one.
 */
#include "tl/core/tlbadtypeidexception.h"

#include "tl/core/tlhex.h"

namespace tl::core {

namespace {
std::string badTypeIdMessage(quint32 badId, quint32 validId)
{
    if (validId == 0) {
        return "bad type id : 0x" + hex32(badId).toStdString();
    }
    return "bad type id (valid id: 0x" + hex32(validId).toStdString() + ", bad id: 0x" +
           hex32(badId).toStdString() + ")";
}
} // namespace

TLBadTypeIdException::TLBadTypeIdException(std::string location, quint32 badId, quint32 validId)
    : CVException(std::move(location), badTypeIdMessage(badId, validId))
{}

} // namespace tl::core
