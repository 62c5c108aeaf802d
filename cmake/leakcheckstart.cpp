// Linked into every program of a build with the address sanitizer (cvd_add_leak_check_start).

#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

// GLib's constructor allocates the first block of its quark table and drops it, unreachable, once
// the table grows. GLib has no frame pointers, so the leak checker's stack of that block shows only
// malloc and g_malloc, as the stack of any GLib allocation does, and no suppression can tell it
// apart. What the libraries allocate while they start, before main, is left out of the leak check:
// a program's pre-initialisers run before any library's constructor, its own constructors after
// every library's.
namespace {

void stopLeakCheck()
{
    __lsan_disable();
}

[[gnu::constructor(101)]] void resumeLeakCheck()
{
    __lsan_enable();
}

[[gnu::section(".preinit_array"), gnu::used]] void (*stopLeakCheckAtStart)() = stopLeakCheck;

} // namespace

// A library closed before the end unmaps what held its allocations (ALSA's configuration, Mesa's
// driver state), so they look leaked in an unknown module: every library stays loaded until the end.
int dlclose(void*) noexcept
{
    return 0;
}
