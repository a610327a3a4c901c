// Provisional pointer and string validation, until the table of valid storage
// areas exists: while checking mode is on (__sai not 0) an address is valid
// when the virtual-memory manager has its bytes committed with the access
// asked for. Outside checking mode nothing is checked.
#include "checking.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

extern "C" {

void __validate_pointer(const void *address, unsigned length, int kind)
{
    if (!__sai)
        return;
    size_t bytes = length ? length : 1;
    bool valid = (kind & 0x7F) == 1 ? memory_writable(address, bytes) : memory_readable(address, bytes);
    if (!valid)
        runtime_error<274>();
}

const char *__validate_string(const char *text)
{
    if (!__sai)
        return text;
    if (!memory_readable(text, 1))
        runtime_error<274>();
    // Page by page up to the terminator.
    const char *p = text;
    for (;;) {
        auto page_end = reinterpret_cast<const char *>((reinterpret_cast<uintptr_t>(p) | 0xFFF) + 1);
        if (!memory_readable(p, static_cast<size_t>(page_end - p)))
            runtime_error<281>();
        for (; p < page_end; ++p)
            if (!*p)
                return p;
    }
}

}
