// The resolver of the load-on-first-call table: a thunk calls it with the
// function's name, its DLL's name and its slot; it loads the DLL when needed
// and stores the function's address (0 when the DLL lacks it) in the slot.
#include "runtime/core/runtime.h"
#include "dynamic_link.h"
#include "include/string.h"

#include <windows.h>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace {

constexpr char kLinkError[] = "*** Runtime link Error:\nCannot complete runtime link\nCalling ";
constexpr char kSnapError[] = "*** Runtime link Error: Cannot get snap address\n     Calling ";
constexpr char kNotOnPath[] = "\nDLL not present on path\n";
constexpr char kLoadFailed[] = "\nLoad of module failed\n";

bool empty_or_unreadable(const char *text) { return !text || !memory_readable(text, 1) || !*text; }

[[noreturn]] void fail_with(const char *text) { __F2_FAIL(text, static_cast<int>(strlen(text))); }

// head + function + " in module " + dll + tail, in a block from operator new.
[[noreturn]] void fail_naming(const char *head, const char *function, const char *dll, const char *tail)
{
    const char *parts[] = {head, function, " in module ", dll, tail};
    size_t length = 1;
    for (const char *part : parts)
        length += strlen(part);
    char fallback[256];
    char *text = static_cast<char *>(operator new(length));
    size_t capacity = length;
    if (!text) {
        text = fallback;
        capacity = sizeof fallback;
    }
    text[0] = 0;
    for (const char *part : parts)
        strncat(text, part, capacity - 1 - strlen(text));
    fail_with(text);
}

bool loaded_from_system_directory(const char *dll)
{
    for (const char *name : dynlink::system_directory_dlls)
        if (stricmp(name, dll) == 0)
            return true;
    return false;
}

}  // namespace

extern "C" void __snapDynt(const char *function, const char *dll, void **slot)
{
    if (empty_or_unreadable(dll))
        fail_with("*** Runtime link Error: Cannot get DLL name\n");
    if (empty_or_unreadable(function))
        fail_with("*** Runtime link Error: Cannot get function name\n");
    // The slot is written below: it must be writable, not only readable.
    if (!memory_writable(slot, sizeof *slot))
        fail_naming(kSnapError, function, dll, kNotOnPath);

    HMODULE module = GetModuleHandleA(dll);
    if (!module) {
        // System DLLs come from the system directory only, never from the
        // program's folder or the path, where another file could stand in.
        bool loaded = loaded_from_system_directory(dll) ? load_system_library(dll) != nullptr
                                                        : LoadLibraryA(dll) != nullptr;
        if (!loaded)
            fail_naming(kLinkError, function, dll, kNotOnPath);
        module = GetModuleHandleA(dll);
        if (!module)
            fail_naming(kLinkError, function, dll, kLoadFailed);
    }
    *slot = reinterpret_cast<void *>(GetProcAddress(module, function));
}
