#include "tl/core/cvlobject.h"

#include <array>
#include <limits>
#include <new>

namespace tl::core {

namespace {

// Blocks of up to 512 bytes come from per-thread free lists, one per 16-byte size class. A list
// keeps at most PoolListBytes, so a thread that frees what others made (the GUI thread releasing
// what the network thread read) hands the rest back to the global allocator.
constexpr std::size_t Granule = 16;
constexpr std::size_t Classes = 32;

constexpr std::size_t blockSize(std::size_t sizeClass)
{
    return (sizeClass + 1) * Granule;
}

constexpr std::size_t classOf(std::size_t size)
{
    return (size + Granule - 1) / Granule - 1;
}

constexpr std::array<unsigned, Classes> ListLimits = [] {
    std::array<unsigned, Classes> limits{};
    for (std::size_t c = 0; c < Classes; ++c) {
        limits[c] = unsigned(PoolListBytes / blockSize(c));
    }
    return limits;
}();

// A closed pool's counts stay above every limit: what is freed then goes to the global allocator.
constexpr unsigned ClosedCount = std::numeric_limits<unsigned>::max();

struct FreeBlock
{
    FreeBlock* next;
};

struct ThreadPool
{
    FreeBlock* heads[Classes];
    unsigned counts[Classes];
    bool opened;
};

constinit thread_local ThreadPool pool{};

// Gives the thread's blocks back when it ends; later frees on it (static objects destroyed after
// the thread's own) go straight to the global allocator.
struct PoolCloser
{
    bool armed = false;

    ~PoolCloser()
    {
        for (std::size_t c = 0; c < Classes; ++c) {
            while (FreeBlock* block = pool.heads[c]) {
                pool.heads[c] = block->next;
                ::operator delete(block, blockSize(c));
            }
            pool.counts[c] = ClosedCount;
        }
    }
};

thread_local PoolCloser closer;

} // namespace

void* CVLObject::operator new(std::size_t size)
{
    const std::size_t sizeClass = classOf(size);
    if (sizeClass >= Classes) {
        return ::operator new(size);
    }
    ThreadPool& own = pool;
    if (FreeBlock* block = own.heads[sizeClass]) {
        own.heads[sizeClass] = block->next;
        --own.counts[sizeClass];
        return block;
    }
    return ::operator new(blockSize(sizeClass));
}

void CVLObject::operator delete(void* block, std::size_t size) noexcept
{
    const std::size_t sizeClass = classOf(size);
    if (sizeClass >= Classes) {
        ::operator delete(block, size);
        return;
    }
    ThreadPool& own = pool;
    const unsigned count = own.counts[sizeClass];
    if (count >= ListLimits[sizeClass]) {
        ::operator delete(block, blockSize(sizeClass));
        return;
    }
    if (count == 0 && !own.opened) {
        closer.armed = true;
        own.opened = true;
    }
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = own.heads[sizeClass];
    own.heads[sizeClass] = freed;
    own.counts[sizeClass] = count + 1;
}

std::size_t pooledBytes()
{
    std::size_t bytes = 0;
    for (std::size_t c = 0; c < Classes; ++c) {
        if (pool.counts[c] != ClosedCount) {
            bytes += pool.counts[c] * blockSize(c);
        }
    }
    return bytes;
}

} // namespace tl::core
