#include "core/freedmemory.h"

// Any C library header tells whether this is glibc.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace cvd {

namespace {

#if defined(__GLIBC__)
// Above the sizes glibc serves from its per-thread cache and its small bins: asking for it merges
// the fast bins first.
constexpr std::size_t LargeBlock = 64 * 1024;
#endif

} // namespace

bool releaseFreedMemory()
{
#if defined(__GLIBC__)
    return malloc_trim(0) == 1;
#else
    return false;
#endif
}

void mergeFreedBlocks()
{
#if defined(__GLIBC__)
    // Through a volatile pointer: the compiler may not drop the pair.
    void* volatile block = std::malloc(LargeBlock);
    std::free(block);
#endif
}

} // namespace cvd
