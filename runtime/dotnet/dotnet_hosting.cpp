// What a program built for .NET meets of the library: its own start-up, the
// hooks through which managed code takes over error reports, razad
// call-backs and the binding of units to windows, the debugger-support
// block, and a few helpers that compiled MSIL code calls.
#include "runtime/core/runtime.h"
#include "libc/libc.h"
#include "gui/dialog/dialog.h"
#include "hosting.h"
#include "include/brox/dotnet.h"

#include <windows.h>

extern "C" {

void (*dotnet_open_to_window_hook)(void *, void *);

}

namespace {

constexpr size_t kDruveBlockSize = 1000064;
constexpr size_t kFileNameCapacity = 200;

void *druve_block;

wchar_t *wide_buffer;
size_t wide_capacity;   // characters, the terminator not counted

}  // namespace

extern "C" {

void __com_plus_initialise(void *instance)
{
    dotnet_mode_cell = 1;   // first: the allocator starts on the global heap
    __initialise_cpplib();
    fp_use_dotnet_defaults();
    program_instance_cell = instance;
}

void __set_windows_mode() { gui_mode_cell = 1; }

void __setup_error_handler(int (*hook)(int, const char *)) { set_dotnet_failure_hook(hook); }
void __setup_open_to_window_handler(void (*hook)(void *, void *)) { dotnet_open_to_window_hook = hook; }
void __setup_lumipane_callback_handler(int (*hook)(void *)) { set_dotnet_callback_hook(hook); }

// Made once; the debugger learns its address and fills the rest.
void *allocate_druve_block()
{
    if (druve_block)
        return druve_block;
    auto *block = static_cast<uint32_t *>(operator new(kDruveBlockSize));
    if (!block)
        return nullptr;
    block[40 / 4] = 1002;
    block[60 / 4] = 1;
    char line[40];
    format_bounded_args(line, sizeof line, "DNET_DRUVE_BUFFER %X", reinterpret_cast<uintptr_t>(block));
    OutputDebugStringA(line);
    druve_block = block;
    return block;
}

// Each byte widened to a 16-bit character, no code page: valid until the next call.
wchar_t *unicode(const char *text)
{
    size_t length = strlen(text);
    if (!wide_buffer || length > wide_capacity) {
        free(wide_buffer);
        wide_buffer = static_cast<wchar_t *>(malloc((length + 1) * sizeof(wchar_t)));
        wide_capacity = wide_buffer ? length : 0;
        if (!wide_buffer)
            return nullptr;
    }
    for (size_t i = 0; i < length; ++i)
        wide_buffer[i] = static_cast<unsigned char>(text[i]);
    wide_buffer[length] = 0;
    return wide_buffer;
}

void get_mf_address(void *object, int offset, void **result)
{
    const char *table = *static_cast<const char *const *>(object);
    *result = *reinterpret_cast<void *const *>(table + offset);
}

// The DLL found by its file name without ".dll" when it is loaded, else
// loaded by the whole path.
void *find_entry_point(const char *path, const char *name)
{
    const char *slash = strrchr(path, '\\');
    const char *file = slash ? slash + 1 : path;
    size_t length = strlen(file);
    if (length >= kFileNameCapacity)
        return nullptr;
    char base[kFileNameCapacity];
    memcpy(base, file, length + 1);
    if (length >= 4 && strcmpl(base + length - 4, ".dll") == 0)
        base[length - 4] = 0;
    HMODULE module = GetModuleHandleA(base);
    if (!module)
        module = LoadLibraryA(path);
    return module ? reinterpret_cast<void *>(GetProcAddress(module, name)) : nullptr;
}

}  // extern "C"
