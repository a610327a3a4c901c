// Whether memory can be read or written, asked of the virtual-memory manager
// so that no exception is raised.
#include "runtime.h"

#include <windows.h>

namespace {

bool pages_allow(const void *address, size_t length, bool (*allows)(DWORD protect))
{
    auto p = reinterpret_cast<uintptr_t>(address);
    uintptr_t end = p + length;
    if (length == 0)
        return true;
    // A range that wraps past the top of the address space is refused; otherwise the loop would
    // not run and the answer would be true.
    if (end < p)
        return false;
    while (p < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(reinterpret_cast<void *>(p), &info, sizeof info) || info.State != MEM_COMMIT)
            return false;
        // Touching a guard page raises an exception, so it counts as inaccessible. The low byte
        // holds the access kind; modifier bits such as PAGE_NOCACHE lie above it.
        if ((info.Protect & PAGE_GUARD) || !allows(info.Protect & 0xFF))
            return false;
        // Moves on by whole regions of like pages, not page by page.
        p = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

bool readable(DWORD protect) { return protect != PAGE_NOACCESS && protect != PAGE_EXECUTE; }

bool writable(DWORD protect)
{
    return (protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

}  // namespace

bool memory_readable(const void *address, size_t length) { return pages_allow(address, length, readable); }

bool memory_writable(const void *address, size_t length) { return pages_allow(address, length, writable); }
