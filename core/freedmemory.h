#pragma once

namespace cvd {

// Hands the heap's free pages back to the system: after a burst of work (the start-up, a screen
// replaced) the allocator keeps what was freed inside the heap, where it stays resident. True when
// some was handed back; false also where the allocator offers no such call.
bool releaseFreedMemory();

// Has the allocator merge the small blocks freed since it last did. glibc keeps them apart in its
// fast bins until a large block is asked for or freed, and then merges all of them in one go: after
// a few million frees (a long chat's rows destroyed a slice at a time) that one call holds the
// thread for seconds. Called after each slice of such frees, each merge costs the slice's share.
void mergeFreedBlocks();

} // namespace cvd
