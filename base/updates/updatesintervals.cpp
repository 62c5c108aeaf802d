/*
 * Holds one process-wide set of waits, which set() overwrites in place behind current()'s
 * reference.
 */
#include "base/updates/updatesintervals.h"

namespace cvd::base {

namespace {

UpdatesIntervals g_intervals;

} // namespace

const UpdatesIntervals& UpdatesIntervals::current()
{
    return g_intervals;
}

void UpdatesIntervals::set(const UpdatesIntervals& intervals)
{
    g_intervals = intervals;
}

} // namespace cvd::base
