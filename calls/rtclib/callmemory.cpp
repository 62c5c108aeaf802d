/*
 * Counts the live holders under a mutex and switches the process-wide malloc thresholds when the
 * count leaves zero and when it returns there; holders in between change nothing.
 */
#include "calls/rtclib/callmemory.h"

#include <malloc.h>

#include <mutex>

namespace cvd::rtclib::detail {

namespace {

constexpr int MiB = 1024 * 1024;

std::mutex holdersMutex;
int holders = 0;

} // namespace

CallMemory::CallMemory()
{
    const std::lock_guard<std::mutex> lock(holdersMutex);
    if (holders++ == 0) {
        mallopt(M_MMAP_THRESHOLD, 4 * MiB);
        mallopt(M_TRIM_THRESHOLD, MiB);
    }
}

CallMemory::~CallMemory()
{
    // Held across the trim and both settings, so a new first holder cannot interleave its own.
    const std::lock_guard<std::mutex> lock(holdersMutex);
    if (--holders == 0) {
        malloc_trim(0);
        mallopt(M_MMAP_THRESHOLD, 32 * MiB);
        mallopt(M_TRIM_THRESHOLD, 32 * MiB);
    }
}

} // namespace cvd::rtclib::detail
