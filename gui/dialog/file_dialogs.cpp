// The file-name dialogs over COMDLG32's open and save dialogs: the single
// dialog get_file_name with its remembered and forced start directories, the
// filtered dialog of description and pattern pairs, the multiple selection
// handed out one path a call, the FILE_OPENR and FILE_OPENW actions, and
// find_file_at, the search of a directory tree reported through named
// information texts. Every text is sized to what it holds.
#include "file_dialogs.h"

#include "ascii_case.h"
#include "callbacks.h"
#include "dialog.h"
#include "fortran_bindings.h"
#include "info_table.h"
#include "recorder_lines.h"
#include "standard_actions.h"
#include "window_records.h"
#include "gui/core/gui_core.h"
#include "runtime/core/runtime.h"

#include <commdlg.h>

#include <cstdlib>
#include <cstring>

namespace {

// Shows the common open and save dialogs, hands the chosen names back as text, and walks a
// directory tree for a call-back. The filtered and action forms go through get_file_name, while
// the multiple selection fills its own dialog record. Around each dialog the current directory is
// saved and put back, and the directory the user ended in is kept as the next start for that kind
// of dialog. File-level variables hold those starts, a forced start used once, and the last
// multiple selection, which later calls consume name by name.
constexpr int kLongestName = 500;            // what get_file_name uses of a name's buffer
constexpr int kFilteredNameSize = 261;        // the filtered dialog's name
constexpr DWORD kSelectionSize = 10000;       // the multiple selection's buffer
constexpr DWORD kSingleFlags = OFN_HIDEREADONLY;
constexpr DWORD kMustExistFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kMultipleFlags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
// The literal's own closing NUL follows the written one, giving the double NUL that ends a filter
// list.
const char kDefaultFilter[] = "All files (*.*)\0*.*\0";

char *copy_of(const char *text, size_t length)
{
    auto *copy = static_cast<char *>(malloc(length + 1));
    confirm(copy);
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}
// A null text becomes an empty string, so the result can be used and freed without a check.
char *copy_of(const char *text) { return copy_of(text ? text : "", text ? strlen(text) : 0); }
// The copy is made before the old text is freed, so text may point into the cell being replaced.
void replace(char *&cell, const char *text)
{
    char *copy = copy_of(text);
    free(cell);
    cell = copy;
}

// The current directory in a copy of its own size; null when it cannot be read.
char *current_directory()
{
    // GetCurrentDirectoryA returns the length without the NUL when the text fits, and the size
    // needed when it does not. With 260 bytes and a 300-character directory it returns 301, so the
    // next round asks for 302. The loop also copes with the directory growing between two calls.
    for (DWORD size = MAX_PATH;;) {
        auto *d = static_cast<char *>(malloc(size));
        confirm(d);
        const DWORD n = GetCurrentDirectoryA(size, d);
        if (n > 0 && n < size)
            return d;
        free(d);
        if (n == 0)
            return nullptr;
        size = n + 1;
    }
}
// Takes ownership of kept and frees it; a null leaves the current directory as it is.
void restore_directory(char *kept)
{
    if (kept)
        SetCurrentDirectoryA(kept);
    free(kept);
}

// Where the next dialog of a kind starts: the remembered directory (the
// current directory until it is set once), or the forced one, used once.
struct start_directory {
    // Heap text owned by the record, and replaced only through a free of the old one.
    char *remembered;
    bool set;
};
start_directory single_start, multiple_start;
// Owned here until starting_directory hands it to its caller. The flag beside it, not the pointer,
// says whether a forced start is waiting.
char *forced_start;
bool forced_start_set;

// The start of a dialog in a copy its caller frees.
char *starting_directory(start_directory &s, const char *initial)
{
    // An initial directory from the caller wins: it becomes the remembered one and cancels a
    // waiting forced start. Without one, the first dialog of the kind remembers the current
    // directory, even when a forced start is then used in its place.
    if (initial && *initial) {
        replace(s.remembered, initial);
        s.set = true;
        forced_start_set = false;
    } else if (!s.set) {
        char *here = current_directory();
        replace(s.remembered, here ? here : "");
        free(here);
        s.set = true;
    }
    if (forced_start_set) {
        forced_start_set = false;
        // The caller will free this text, so the pointer is cleared; otherwise the next
        // __set_open_dialog_path would free it a second time.
        char *start = forced_start;
        forced_start = nullptr;
        return start ? start : copy_of("");
    }
    return copy_of(s.remembered);
}
// An accepted dialog leaves the process in the directory of the chosen file, since the flags do
// not ask it to keep the old one. This must therefore run before restore_directory. If the
// directory cannot be read, the earlier one stays remembered.
void remember_current_directory(start_directory &s)
{
    if (char *here = current_directory()) {
        free(s.remembered);
        s.remembered = here;
        s.set = true;
    }
}

// comdlg32 from the system directory on first use, not at load.
using file_dialog_routine = BOOL(WINAPI *)(OPENFILENAMEA *);
file_dialog_routine dialog_routine(bool save)
{
    // One slot for open and one for save. A failed lookup leaves its slot null, so the next call
    // tries again.
    static file_dialog_routine routines[2];
    file_dialog_routine &r = routines[save ? 1 : 0];
    if (!r)
        if (void *dialogs = load_system_library("comdlg32.dll"))
            r = reinterpret_cast<file_dialog_routine>(reinterpret_cast<void *>(
                GetProcAddress(static_cast<HMODULE>(dialogs), save ? "GetSaveFileNameA" : "GetOpenFileNameA")));
    return r;
}
BOOL run_dialog(OPENFILENAMEA &dialog, bool save)
{
    file_dialog_routine r = dialog_routine(save);
    // Without the routine the caller sees the same FALSE as for a cancelled dialog.
    return r ? r(&dialog) : FALSE;
}

OPENFILENAMEA dialog_record(HWND owner, const char *title, const char *filter, char *file, DWORD size,
                            const char *start, DWORD flags)
{
    OPENFILENAMEA dialog{};
    // This is the size of the record without the fields that Windows 2000 added at its end.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = owner;
    dialog.hInstance = static_cast<HINSTANCE>(__windows_instance());
    dialog.lpstrFilter = filter ? filter : kDefaultFilter;
    // Filter pairs are counted from 1, so the first pair is shown at the start.
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = size;
    // The record keeps pointers and not copies, so file, filter, start and title must outlive
    // run_dialog.
    dialog.lpstrInitialDir = start;
    dialog.lpstrTitle = title;
    dialog.Flags = flags;
    return dialog;
}
HWND window_or_none(HWND owner) { return owner && IsWindow(owner) ? owner : nullptr; }

// Copies at most size - 1 characters of text into a buffer of size bytes, with a NUL.
void copy_within(char *to, const char *text, size_t size)
{
    if (size == 0)
        return;
    size_t n = strlen(text);
    if (n > size - 1)
        n = size - 1;
    // Text of 6 characters into 5 bytes is cut to 4 and a NUL. memmove allows the two buffers to
    // overlap.
    memmove(to, text, n);
    to[n] = '\0';
}

// ---- The multiple selection ------------------------------------------------------
char *selection;              // kSelectionSize bytes, zeroed on first use
// Points into selection and owns nothing; a new dialog overwrites the buffer, so it must be reset
// first.
const char *selection_cursor; // the next file name, or null
size_t selection_directory_length;

// Writes the directory joined with the name under the cursor, then moves on. It returns 1 for each
// path written and 0 at the end.
int next_selected_file(char *name, int length)
{
    // The names lie one after another, each with its NUL, and an empty one closes the list.
    if (selection_cursor && !*selection_cursor)
        selection_cursor = nullptr;
    if (!selection_cursor || !name)
        return 0;
    // A failed join leaves the cursor in place, so the next call tries the same name again.
    if (!file_names::join_selected_path(selection, selection_directory_length, selection_cursor, name, length))
        return 0;
    selection_cursor += strlen(selection_cursor) + 1;
    return 1;
}

// ---- The filtered dialog ----------------------------------------------------------
char *filtered_file(const char *title, char *name, const char *directory, const char *const *descriptions,
                    const char *const *patterns, int count, int must_exist)
{
    __initialise_lumipane_plus();
    HWND owner = current_window && fancy_window_exists(current_window) ? static_cast<HWND>(current_window->window)
                                                                      : nullptr;
    auto *list = static_cast<char *>(malloc(file_names::filter_list_size(descriptions, patterns, count)));
    confirm(list);
    file_names::make_filter_list(descriptions, patterns, count, list);
    char chosen[kFilteredNameSize];
    copy_within(chosen, name ? name : "", sizeof chosen);
    // must_exist picks the dialog as well as the flag: nonzero gives the open dialog, 0 the save
    // dialog.
    const int accepted = get_file_name(owner, title, chosen, sizeof chosen, list, directory, must_exist, !must_exist);
    free(list);
    if (accepted && name) {
        strcpy(name, chosen);
        return name;
    }
    // A cancel empties the caller's name, unlike get_file_name, which leaves it untouched.
    if (name)
        name[0] = '\0';
    return nullptr;
}

// Makes a C copy of a Fortran text, with at least room characters of space for a longer text to be
// written back. A length of 20 with room 261 allocates 262 bytes. A negative length counts as 0
// and a null text gives an empty string.
char *fortran_copy(const char *text, int length, int room = 0)
{
    const int n = length > 0 ? length : 0;
    auto *copy = static_cast<char *>(malloc(static_cast<size_t>(n > room ? n : room) + 1));
    confirm(copy);
    if (text)
        copy_from_fstring(copy, text, n);
    else
        copy[0] = '\0';
    return copy;
}

// ---- FILE_OPENR and FILE_OPENW ------------------------------------------------------
int file_open_action(thunk_block *thunk)
{
    // The arguments sit in words 2 to 8 of the thunk, with addresses held as integers, so this
    // order must agree with the code that fills them.
    auto *buffer = reinterpret_cast<char *>(thunk->word(2));
    const auto *directory = reinterpret_cast<const char *>(thunk->word(3));
    const auto *filter = reinterpret_cast<const char *>(thunk->word(4));
    const auto *title = reinterpret_cast<const char *>(thunk->word(5));
    const int length = static_cast<int>(thunk->word(6));
    const bool save = thunk->word(7) != 0;
    void *const call_back = reinterpret_cast<void *>(thunk->word(8));
    fancy_window *const w = current_window;
    HWND owner = w ? static_cast<HWND>(w->window) : nullptr;
    int chosen;
    if (w && (w->flags & window_flag::kFortranWindow)) {
        // The blank-padded variable is shown and filled through a C copy.
        char *name = fortran_copy(buffer, length);
        // The copy was allocated one byte longer than the variable for its NUL, hence length + 1.
        // The open action demands an existing file and the save action does not.
        chosen = get_file_name(owner, title, name, length + 1, filter, directory, !save, save);
        if (buffer)
            copy_to_fstring(buffer, name, length);
        free(name);
    } else {
        chosen = get_file_name(owner, title, buffer, length, filter, directory, !save, save);
    }
    // A cancel ends the action with 1 and the call-back is not run.
    if (!chosen)
        return 1;
    return call_function(call_back, "FILE_OPEN", 0, 0);
}

// ---- The search -----------------------------------------------------------------------
char *joined(const char *directory, const char *name)
{
    // The two extra bytes are for the backslash and the NUL: "C:\a" and "b.txt" take 4 + 5 + 2 =
    // 11. The directory must not end in a backslash, or it would be doubled.
    const size_t d = strlen(directory), n = strlen(name);
    auto *path = static_cast<char *>(malloc(d + n + 2));
    confirm(path);
    memcpy(path, directory, d);
    path[d] = '\\';
    memcpy(path + d + 1, name, n + 1);
    return path;
}

// Runs the call-back with value readable under name. The reason text holds that name, so one
// call-back can tell a directory from a found file. Both are emptied afterwards, so they carry the
// report only during the call.
int report_to(int (*call_back)(), const char *name, const char *value)
{
    info_set_string(name, value);
    info_set_string("FIND_FILE_CALLBACK_REASON", name);
    const int result = call_back();
    info_set_string(name, "");
    info_set_string("FIND_FILE_CALLBACK_REASON", "");
    return result;
}

// Depth-first walk that returns 1 as soon as a call-back returns 1, and 0 otherwise. Each level
// passes the 1 upwards, so the whole search stops.
int search_directory(const char *directory, const char *file_name, int (*call_back)())
{
    if (report_to(call_back, "CHECKING_DIRECTORY", directory) == 1)
        return 1;
    char *pattern = joined(directory, "*");
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    free(pattern);
    // A directory that cannot be listed counts as empty, so the search goes on with its
    // neighbours.
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int result = 0;
    do {
        // These entries name the directory itself and its parent; following them would recurse
        // without end.
        if (!strcmp(entry.cFileName, ".") || !strcmp(entry.cFileName, ".."))
            continue;
        char *path = joined(directory, entry.cFileName);
        // A subdirectory is searched first and then, unless that stopped the search, its own name
        // is compared too. A directory of the wanted name is thus reported as FILE_FOUND after its
        // contents.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && search_directory(path, file_name, call_back) == 1)
            result = 1;
        else if (same_ignoring_case(entry.cFileName, file_name) && report_to(call_back, "FILE_FOUND", path) == 1)
            result = 1;
        free(path);
    } while (result == 0 && FindNextFileA(search, &entry));
    // Reached after a stop as well as at the end, so each level closes its own search handle.
    FindClose(search);
    return result;
}

}  // namespace

extern "C" {

// Shows one dialog and returns 1 with the path in name, or 0 with name unchanged after a cancel or
// a length below 1. The work is done in a local buffer, so name may be null if only the side
// effects matter.
int get_file_name(HWND owner, const char *title, char *name, int length, const char *filter,
                  const char *initial_directory, int must_exist, int save)
{
    __initialise_lumipane_plus();
    owner = window_or_none(owner);
    if (length < 1)
        return 0;
    // The same bound serves the preloaded name, the dialog and the copy back. A length of 4000 is
    // held to 500, a path of at most 499 characters; a length of 80 stays 80, so the caller's
    // buffer is not overrun.
    const int n = length < kLongestName ? length : kLongestName;
    char file[kLongestName];
    copy_within(file, name ? name : "", static_cast<size_t>(n));
    force_validfilename(file);
    int name_offset = 0, extension_offset = 0;
    // The offsets are taken after force_validfilename, because they must describe the text that
    // the dialog receives.
    getoffsets_tofilename(file, &name_offset, &extension_offset);

    char *kept = current_directory();
    char *start = starting_directory(single_start, initial_directory);
    OPENFILENAMEA dialog = dialog_record(owner, title, filter, file, static_cast<DWORD>(n), start,
                                         must_exist ? kMustExistFlags : kSingleFlags);
    dialog.nFileOffset = static_cast<WORD>(name_offset);
    dialog.nFileExtension = static_cast<WORD>(extension_offset);
    const BOOL accepted = run_dialog(dialog, save != 0);
    // Set after a cancel too. It starts at 1 and holds the pair the user last had selected.
    info_set_integer("FILTER_ITEM_SELECTED", static_cast<int32_t>(dialog.nFilterIndex));
    if (accepted) {
        remember_current_directory(single_start);
        if (name)
            copy_within(name, file, static_cast<size_t>(n));
    }
    free(start);
    restore_directory(kept);
    return accepted ? 1 : 0;
}

// Counts the pairs by the null that ends descriptions; patterns needs no end mark but must have as
// many entries. Without either array the list has no pairs.
char *__get_filtered_file(const char *title, char *name, const char *directory, const char **descriptions,
                          const char **patterns, int must_exist)
{
    int count = 0;
    if (descriptions)
        while (descriptions[count])
            ++count;
    const char *const none[1] = {nullptr};
    return filtered_file(title, name, directory, descriptions ? descriptions : none, patterns ? patterns : none,
                         patterns ? count : 0, must_exist);
}

// The Fortran form: the lengths of the character arguments follow the others, in the order of the
// texts. Every text is copied to C form, and only name is written back.
void f77_get_filtered_file(const char *title, char *name, const char *directory, const char *descriptions,
                           const char *patterns, const int *count, const int *must_exist, int title_length,
                           int name_length, int directory_length, int description_length, int pattern_length)
{
    const int pairs = count && *count > 0 ? *count : 0;
    char *c_title = fortran_copy(title, title_length);
    // filtered_file may write back a path longer than the text passed in, so the copy gets the
    // space of the filtered dialog's name whatever name_length is.
    char *c_name = fortran_copy(name, name_length, kFilteredNameSize);
    char *c_directory = fortran_copy(directory, directory_length);
    // One array holds the descriptions and then the patterns: 3 pairs fill slots 0 to 2 and 3 to
    // 5. The extra slot keeps the allocation above zero bytes when there are no pairs.
    auto **texts = static_cast<char **>(malloc((2 * static_cast<size_t>(pairs) + 1) * sizeof(char *)));
    confirm(texts);
    for (int i = 0; i < pairs; ++i) {
        // Elements of a Fortran character array have one fixed width and lie end to end, so with
        // width 20 the third begins at byte 40.
        const size_t d = static_cast<size_t>(i) * static_cast<size_t>(description_length > 0 ? description_length : 0);
        const size_t p = static_cast<size_t>(i) * static_cast<size_t>(pattern_length > 0 ? pattern_length : 0);
        texts[i] = fortran_copy(descriptions ? descriptions + d : nullptr, description_length);
        texts[pairs + i] = fortran_copy(patterns ? patterns + p : nullptr, pattern_length);
    }
    const char *chosen = filtered_file(c_title, c_name, c_directory, texts, texts + pairs, pairs,
                                       must_exist ? *must_exist : 0);
    if (name)
        copy_to_fstring(name, chosen ? chosen : "", name_length);
    for (int i = 0; i < 2 * pairs; ++i)
        free(texts[i]);
    free(texts);
    free(c_title);
    free(c_name);
    free(c_directory);
}

// With next 0 it shows the dialog and returns the first path; with next nonzero it returns the
// following ones without a dialog, and 0 when none is left.
int get_multiple_file_names(HWND owner, const char *title, char *name, int length, const char *filter,
                            const char *initial_directory, int next)
{
    if (next)
        return next_selected_file(name, length);
    __initialise_lumipane_plus();
    owner = window_or_none(owner);
    if (!selection) {
        selection = static_cast<char *>(calloc(kSelectionSize, 1));
        confirm(selection);
    }
    // Cleared before the dialog, so a cancel leaves no names from an earlier selection to be
    // handed out.
    selection_cursor = nullptr;
    copy_within(selection, name ? name : "", kSelectionSize);

    char *kept = current_directory();
    char *start = starting_directory(multiple_start, initial_directory);
    OPENFILENAMEA dialog = dialog_record(owner, title, filter, selection, kSelectionSize, start, kMultipleFlags);
    const BOOL accepted = run_dialog(dialog, false);
    if (accepted) {
        remember_current_directory(multiple_start);
        const WORD offset = dialog.nFileOffset;
        // For several files the buffer holds the directory, a NUL and the names. "C:\a" then gives
        // offset 5 with a NUL at index 4, and the directory length is 4. For a single "C:\a\x.txt"
        // the offset is also 5, but index 4 is a backslash, so the whole path is copied and no
        // cursor is set.
        if (offset > 0 && offset < kSelectionSize && selection[offset - 1] == '\0') {
            selection_directory_length = strlen(selection);
            selection_cursor = selection + offset;
        } else if (name && length > 0) {
            copy_within(name, selection, static_cast<size_t>(length));
        }
    }
    free(start);
    restore_directory(kept);
    if (selection_cursor)
        return next_selected_file(name, length);
    return accepted ? 1 : 0;
}

// Forces the start of the next dialog of either kind, once. A null directory gives an empty start,
// and an initial directory passed to that dialog cancels it.
void __set_open_dialog_path(const char *directory)
{
    replace(forced_start, directory);
    forced_start_set = true;
}

int find_file_at(char *directory, const char *file_name, int (*call_back)(void))
{
    __initialise_lumipane_plus();
    if (!call_back)
        return 0;
    // The caller's text may be a literal: its final backslash goes from a copy.
    char *top = copy_of(directory);
    const size_t n = strlen(top);
    // joined adds its own backslash, so "C:\" becomes "C:" here and is listed as "C:\*". Only one
    // backslash is removed.
    if (n > 0 && top[n - 1] == '\\')
        top[n - 1] = '\0';
    const int result = search_directory(top, file_name ? file_name : "", call_back);
    free(top);
    return result;
}

}  // extern "C"

void start_file_dialogs()
{
    if (!standard_action_hooks.file_dialog)
        standard_action_hooks.file_dialog = file_open_action;
}
