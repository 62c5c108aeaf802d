#pragma once

#include "calls/rtclib/callmemory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace cvd::rtclib::detail {

// Memory for the frames a renderer hands to its sink: a buffer comes back to be taken again once
// its last holder lets it go, so frames of one size cost no allocation after the first few.
class FrameBuffers : public std::enable_shared_from_this<FrameBuffers>
{
public:
    // A buffer of size bytes, its contents undefined, held for as long as a copy of the pointer lives.
    std::shared_ptr<uint8_t> take(size_t size);

private:
    void giveBack(std::vector<uint8_t>* buffer);

    // Let go of after the buffers, with the last frame shown.
    CallMemory m_callMemory;
    std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_free;
};

} // namespace cvd::rtclib::detail
