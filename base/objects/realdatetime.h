#pragma once

#include "tl/core/tlptr.h"

#include <QtGlobal>

namespace tl {
class TL_realDateTime;
}

namespace cvd::base::meetings {

// The schema time of seconds since the epoch, as the scheduling requests carry it.
tl::Ptr<tl::TL_realDateTime> makeRealDateTime(qint64 seconds);

} // namespace cvd::base::meetings
