/*
 * Throws when a request is asked to read itself.
 */
#include "tl/core/cvlrequest.h"

#include "core/cvexception.h"

namespace tl::core {

void CVLRequest::fromStream(TLstream&)
{
    throw CVException("CVLRequest::fromStream", "not implemented");
}

} // namespace tl::core
