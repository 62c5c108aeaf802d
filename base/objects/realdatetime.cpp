/*
 * Builds a schema time object whose timestamp is the given number of seconds, unchanged.
 */
#include "base/objects/realdatetime.h"

#include "tl/generated/tl.h"

namespace cvd::base::meetings {

tl::Ptr<tl::TL_realDateTime> makeRealDateTime(qint64 seconds)
{
    auto time = tl::Ptr<tl::TL_realDateTime>::create();
    time->timestamp = seconds;
    return time;
}

} // namespace cvd::base::meetings
