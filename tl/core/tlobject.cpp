#include "tl/core/tlobject.h"

#include "core/cvexception.h"

namespace tl {

QSharedPointer<TLRequest> TLRequest::create(core::TLstream&)
{
    throw CVException("TLRequest::create", "not implemented");
}

} // namespace tl
