#pragma once

namespace cvd {

// Hands the heap's free pages back to the system: after a burst of work (the start-up, a screen
// replaced) the allocator keeps what was freed inside the heap, where it stays resident. True when
// some was handed back; false also where the allocator offers no such call.
bool releaseFreedMemory();

} // namespace cvd
