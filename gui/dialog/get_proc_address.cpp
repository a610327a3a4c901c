// get_proc_address: a procedure of an optional DLL that is bound when it is
// first needed (OpenGL, the shell, the .NET runtime).
#include "dialog.h"
#include "runtime/core/runtime.h"
#include "libc/libc.h"

#include <windows.h>

namespace {

constexpr size_t kNameCapacity = MAX_PATH;

bool has_path(const char *name) { return strchr(name, '\\') || strchr(name, '/') || strchr(name, ':'); }

// Already loaded, else loaded now. A bare name is a system DLL's: it comes
// from the system directory only, not from wherever the search would find it.
HMODULE find_module(const char *name)
{
    if (HMODULE module = GetModuleHandleA(name))
        return module;
    return static_cast<HMODULE>(has_path(name) ? LoadLibraryA(name) : load_system_library(name));
}

}  // namespace

extern "C" void *get_proc_address(const char *procedure, const char *module_name, void **result)
{
    HMODULE module = find_module(module_name);
    if (!module) {
        char suffixed[kNameCapacity];
        size_t length = strlen(module_name);
        if (length + 3 <= sizeof suffixed) {
            memcpy(suffixed, module_name, length);
            memcpy(suffixed + length, "32", 3);
            module = find_module(suffixed);
        }
    }
    *result = module ? reinterpret_cast<void *>(GetProcAddress(module, procedure)) : nullptr;
    return *result;
}
