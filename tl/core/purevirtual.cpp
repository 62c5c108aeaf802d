#include <cstdio>
#include <exception>

// What a call of a pure virtual function runs, as the C++ runtime's own does. The schema classes'
// vtables hold some 16,700 of these slots; with this definition, which no other library sees, the
// loader fills them as relative relocations instead of looking the runtime's symbol up for each.
extern "C" [[noreturn]] __attribute__((visibility("hidden"))) void __cxa_pure_virtual()
{
    std::fputs("pure virtual method called\n", stderr);
    std::terminate();
}
