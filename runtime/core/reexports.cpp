// Windows functions the library exports under their own names: each is a
// jump through the library's import of the function.
#include "runtime.h"

#include <windows.h>

#define REEXPORT(name, argument_bytes)                                                  \
    extern "C" __attribute__((naked)) void reexport_##name()                            \
    {                                                                                   \
        asm volatile("jmp *__imp__" #name "@" #argument_bytes);                         \
    }                                                                                   \
    [[maybe_unused]] static const void *const keep_import_##name = reinterpret_cast<const void *>(&name);

REEXPORT(GetVersion, 0)
REEXPORT(GetWindow, 8)
REEXPORT(GetModuleFileNameA, 12)
REEXPORT(GetLastError, 0)
REEXPORT(GetModuleHandleA, 4)
REEXPORT(VirtualAlloc, 16)
REEXPORT(MessageBoxA, 16)
REEXPORT(ExitProcess, 4)
