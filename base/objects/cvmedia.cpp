#include "base/objects/cvmedia.h"

#include "tl/generated/tl.h"

namespace cvd::base {

QSharedPointer<tl::TLMessageMedia> CVMedia::toTLMessageMedia() const
{
    return QSharedPointer<tl::TL_messageMediaEmpty>::create();
}

} // namespace cvd::base
