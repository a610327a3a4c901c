// The file dialog of the traceback dialog's Save As. Its buffer is static:
// the report may have interrupted the library's allocator, whose lock would
// never be given back. The dialog library is loaded when first needed.
#include "diagnostic_window.h"
#include "runtime/core/runtime.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

#include <commdlg.h>

namespace {

const char kDefaultFilter[] = "All files (*.*)\0*.*\0";
constexpr size_t kBufferCapacity = 10000;
char name_buffer[kBufferCapacity];

using open_file_name = BOOL(WINAPI *)(OPENFILENAMEA *);

open_file_name file_dialog()
{
    static auto library = static_cast<HMODULE>(load_system_library("comdlg32.dll"));
    return library ? reinterpret_cast<open_file_name>(
                         reinterpret_cast<void *>(GetProcAddress(library, "GetOpenFileNameA")))
                   : nullptr;
}

}  // namespace

extern "C" {

int get_file_names(HWND owner, const char *title, char *name, int length, const char *filter)
{
    if (!name || length < 1)
        return 0;
    if (owner && !IsWindowEnabled(owner))
        owner = nullptr;
    strncpy(name_buffer, name, kBufferCapacity - 1);
    name_buffer[kBufferCapacity - 1] = 0;
    force_validfilename(name_buffer);
    int name_offset = 0, extension_offset = 0;
    getoffsets_tofilename(name_buffer, &name_offset, &extension_offset);
    char directory[MAX_PATH];
    DWORD kept = GetCurrentDirectoryA(sizeof directory, directory);

    OPENFILENAMEA dialog{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = owner;
    dialog.hInstance = static_cast<HINSTANCE>(__windows_instance());
    dialog.lpstrFilter = filter ? filter : kDefaultFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name_buffer;
    dialog.nMaxFile = kBufferCapacity;
    dialog.lpstrInitialDir = kept ? directory : nullptr;
    dialog.lpstrTitle = title;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    dialog.nFileOffset = static_cast<WORD>(name_offset);
    dialog.nFileExtension = static_cast<WORD>(extension_offset);
    dialog.lpfnHook = OFNHookProc;

    open_file_name run = file_dialog();
    int chosen = run && run(&dialog);
    if (chosen) {
        strncpy(name, name_buffer, static_cast<size_t>(length) - 1);
        name[length - 1] = 0;
    }
    if (kept)
        SetCurrentDirectoryA(directory);
    return chosen;
}

// The explorer-style dialog's hook: the dialog (the hook's parent) is
// placed at a third of the screen's width and height.
UINT_PTR CALLBACK OFNHookProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG)
        CenterWindow(GetParent(dialog), GetSystemMetrics(SM_CXSCREEN) / 3, GetSystemMetrics(SM_CYSCREEN) / 3);
    return 0;
}

}  // extern "C"
