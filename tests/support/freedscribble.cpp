// Linked into a test program of a build without a sanitizer (cvd_scribble_freed): every object
// deleted is overwritten with a pattern and its memory held back over the next deletes, so that a
// read of a destroyed object finds the pattern and a pointer read from it faults: on x86-64 the
// pattern is no address a program may use.
#include <malloc.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace {

constexpr unsigned char Pattern = 0xA5;
constexpr std::size_t Held = 4096;

std::mutex heldLock;
std::array<void*, Held> held{};
std::size_t nextHeld = 0;

void scribbleAndHold(void* object) noexcept
{
    if (object == nullptr) {
        return;
    }
    std::memset(object, Pattern, malloc_usable_size(object));
    void* oldest = nullptr;
    {
        const std::lock_guard<std::mutex> lock(heldLock);
        oldest = std::exchange(held[nextHeld], object);
        nextHeld = (nextHeld + 1) % Held;
    }
    std::free(oldest);
}

} // namespace

void operator delete(void* object) noexcept
{
    scribbleAndHold(object);
}

void operator delete(void* object, std::size_t) noexcept
{
    scribbleAndHold(object);
}

void operator delete[](void* object) noexcept
{
    scribbleAndHold(object);
}

void operator delete[](void* object, std::size_t) noexcept
{
    scribbleAndHold(object);
}
