#pragma once

namespace cvd::rtclib::detail {

// Holds glibc's thresholds at a call's while something of a call lives: the manager holds one
// while it has connections, and a renderer's frame buffers one each, till the last frame shown is
// let go. glibc raises its mmap threshold to the largest block it has mapped and freed and its trim
// threshold to twice that, and never trims the top of a thread's arena below it: a call's streaming
// threads would leave some MiB resident in arenas of their own, each call more. A call's: blocks
// from 4 MiB are mapped, an arena keeps at most 1 MiB free at its top, so what its threads freed
// goes back. Those would map every full-size video frame and trim the heap under every large
// picture afterwards: once the last holder is gone the heap is trimmed, and blocks up to 32 MiB
// come from the arenas, each keeping up to 32 MiB free at its top; glibc's own thresholds rise as
// far (to 32 and 64 MiB) once blocks that large have been freed.
class CallMemory
{
public:
    CallMemory();
    ~CallMemory();

    CallMemory(const CallMemory&) = delete;
    CallMemory& operator=(const CallMemory&) = delete;
};

} // namespace cvd::rtclib::detail
