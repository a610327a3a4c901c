// Whether memory can be read, asked of the virtual-memory manager so that no
// exception is raised.
#include "runtime.h"

#include <windows.h>

bool memory_readable(const void *address, size_t length)
{
    auto p = reinterpret_cast<uintptr_t>(address);
    uintptr_t end = p + length;
    if (length == 0)
        return true;
    if (end < p)
        return false;
    while (p < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!VirtualQuery(reinterpret_cast<void *>(p), &info, sizeof info) || info.State != MEM_COMMIT)
            return false;
        DWORD protect = info.Protect & 0xFF;
        if ((info.Protect & PAGE_GUARD) || protect == PAGE_NOACCESS || protect == PAGE_EXECUTE)
            return false;
        p = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}
