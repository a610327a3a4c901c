// System DLLs loaded from the system directory only, never from the
// program's folder or the path, where another file could stand in.
#include "runtime.h"
#include "include/string.h"

#include <windows.h>

void *load_system_library(const char *name)
{
    // The loader knows the search flags when it has AddDllDirectory.
    if (GetProcAddress(GetModuleHandleA("kernel32.dll"), "AddDllDirectory"))
        return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + 1 + strlen(name) >= MAX_PATH)
        return nullptr;
    path[length] = '\\';
    strcpy(path + length + 1, name);
    return LoadLibraryA(path);
}
