// get_filename: one file name through the open or save dialog, with the
// single filter derived from the proposed name (its directory and pattern:
// gui/core/file_names.h). No remembered directory; the current directory is
// the dialog's to change. Every working text is sized to what it holds.
#include "graphics.h"

#include "gui/core/gui_core.h"
#include "runtime/core/runtime.h"

#include <commdlg.h>

#include <cstdlib>
#include <cstring>

namespace {

using file_dialog_routine = BOOL(WINAPI *)(OPENFILENAMEA *);

// comdlg32 from the system directory on first use, not at load.
file_dialog_routine dialog_routine(bool open)
{
    static file_dialog_routine routines[2];
    file_dialog_routine &r = routines[open ? 1 : 0];
    if (!r)
        if (void *dialogs = load_system_library("comdlg32.dll"))
            r = reinterpret_cast<file_dialog_routine>(reinterpret_cast<void *>(
                GetProcAddress(static_cast<HMODULE>(dialogs), open ? "GetOpenFileNameA" : "GetSaveFileNameA")));
    return r;
}

}  // namespace

extern "C" int get_filename(HWND owner, const char *title, int must_exist, char *name, int *length)
{
    if (!name)
        return 0;
    // Without room for the working texts nothing is changed and no dialog shows.
    const size_t room = file_names::pattern_room(name);
    const int size = length && *length > 0 ? *length : 0;
    auto *directory = static_cast<char *>(malloc(room));
    auto *pattern = static_cast<char *>(malloc(room));
    auto *filter = static_cast<char *>(malloc(2 * room + 11));
    auto *file = static_cast<char *>(calloc(size > 0 ? static_cast<size_t>(size) : 1, 1));
    int accepted = 0;
    if (directory && pattern && filter && file) {
        file_names::split_pattern_name(name, directory, pattern);
        file_names::make_pattern_filter(pattern, filter);
        OPENFILENAMEA dialog{};
        dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
        dialog.hwndOwner = owner;
        dialog.hInstance = static_cast<HINSTANCE>(__windows_instance());
        dialog.lpstrFilter = filter;
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file;
        dialog.nMaxFile = static_cast<DWORD>(size);
        dialog.lpstrInitialDir = directory[0] ? directory : nullptr;
        dialog.lpstrTitle = title;
        dialog.Flags = must_exist ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_HIDEREADONLY;
        file_dialog_routine run = size > 0 ? dialog_routine(must_exist != 0) : nullptr;
        if (run && run(&dialog)) {
            // The dialog's buffer has the caller's size; the copy keeps within it.
            size_t n = 0;
            while (n + 1 < static_cast<size_t>(size) && file[n])
                ++n;
            memcpy(name, file, n);
            name[n] = '\0';
            accepted = 1;
        }
    }
    free(file);
    free(filter);
    free(pattern);
    free(directory);
    return accepted;
}
