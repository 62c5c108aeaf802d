/*
 * Makes reading a request throw at once, with the stream untouched.
 */
#include "tl/core/tlobject.h"

#include "core/cvexception.h"

namespace tl {

tl::Ptr<TLRequest> TLRequest::create(core::TLstream&)
{
    throw CVException("TLRequest::create", "not implemented");
}

} // namespace tl
