/*
 * Turns a run of failures into one growing wait per call; the count runs on until reset.
 */
#include "base/manager/retrybackoff.h"

#include "tl/core/error.h"

#include <algorithm>

namespace cvd::base {

qint32 RetryBackoff::nextDelayMs(const Error& error)
{
    // Six doublings give 64000 ms, already past the cap, so the shift stays bounded.
    const qint32 doublings = std::min(m_failures, 6);
    ++m_failures;
    const qint32 delay = std::min(FirstDelayMs << doublings, MaxDelayMs);
    return error.code() == FloodWaitCode ? std::max(delay, FloodWaitDelayMs) : delay;
}

} // namespace cvd::base
