/*
 * Gives media classes that override nothing a schema form: an empty media.
 */
#include "base/objects/cvmedia.h"

#include "tl/generated/tl.h"

namespace cvd::base {

tl::Ptr<tl::TLMessageMedia> CVMedia::toTLMessageMedia() const
{
    return tl::Ptr<tl::TL_messageMediaEmpty>::create();
}

} // namespace cvd::base
