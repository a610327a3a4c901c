// Directory listings with bare names and the editing of file names: the
// suffix, the name after the path, the running program's directory.
#include "utility.h"
#include "name_editing.h"
#include "text_assignment.h"
#include "system/base/base.h"
#include "libc/descriptors/descriptors.h"
#include "include/dir.h"
#include "include/string.h"

#include <windows.h>

namespace {

// GET_FILES passes each name through an area of this size, so a longer name is cut to 128
// characters even if the caller's elements are wider.
constexpr int kBareName = 128;
constexpr int kPatternText = 1000;
constexpr DWORD kProgramPath = 1024;

// The search state shared by getfirstfilename and getnextfilename. There is one record, so a new
// first call replaces the listing in progress, and two listings cannot be interleaved.
find_record static_find_record;

// A CHARACTER value without its trailing blanks as a C text, cut to fit.
void c_text(const char *value, int length, char *text, int capacity)
{
    int n = trimmed_length(value, length);
    // One byte of the capacity is kept for the closing zero.
    if (n > capacity - 1)
        n = capacity - 1;
    memcpy(text, value, static_cast<size_t>(n));
    text[n] = 0;
}

void put_text(char *to, int length, const char *text) { assign_text(to, length, text, static_cast<int>(strlen(text))); }

}  // namespace

extern "C" {

// Starts a search and returns its handle as an int, or -1 with the Windows error passed to
// set_errno. NAME needs room for MAX_PATH bytes, the size of cFileName. The caller ends the search
// with __close_get_next.
int __get_first_file_name(const char *pattern, char *name)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        set_errno(static_cast<int>(GetLastError()));
        return -1;
    }
    strcpy(name, entry.cFileName);
    return static_cast<int>(reinterpret_cast<intptr_t>(search));
}

// Returns the same handle while entries remain. The end of the list and a real failure both give
// -1 and leave NAME as it was; the search stays open, so the caller must have kept the handle to
// close it.
int __get_next_file_name(char *name, int handle)
{
    WIN32_FIND_DATAA entry;
    if (!FindNextFileA(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)), &entry)) {
        set_errno(static_cast<int>(GetLastError()));
        return -1;
    }
    strcpy(name, entry.cFileName);
    return handle;
}

// GET_FILES#: the bare names of at most MAXN entries that match the whole
// pattern, its directory included; ERROR 34 when more match.
void GET_FILES(const char *pattern, char *names, const int16_t *maximum, int16_t *n, int16_t *error,
               int pattern_length, int name_length)
{
    *error = 0;
    char text[kPatternText + 1], name[MAX_PATH + 1];
    c_text(pattern, pattern_length, text, sizeof text);
    *n = 0;
    int first = __get_first_file_name(text, name);
    // HANDLE turns to -1 at the end of the list, so FIRST keeps the search handle for the close.
    int handle = first;
    while (handle != -1) {
        // The limit is tested before the entry is counted. With MAXN 10 and eleven matches, ten
        // names are stored, N stays 10 and the eleventh match gives 34. The search is closed on
        // this way out too.
        if (*n >= *maximum) {
            __close_get_next(first);
            *error = 34;
            return;
        }
        ++*n;
        char area[kBareName];
        put_text(area, kBareName, name);
        // NAMES is an array of elements of name_length characters laid end to end, so the third
        // name starts at 2 * name_length.
        assign_text(names + static_cast<ptrdiff_t>(*n - 1) * name_length, name_length, area, kBareName);
        handle = __get_next_file_name(name, first);
    }
    if (first != -1)
        __close_get_next(first);
    *error = static_cast<int16_t>(get_errno());
}

int getfirstfilename(const char *pattern, char *name)
{
    if (findfirst(pattern, &static_find_record, 0) != 0) {
        name[0] = 0;
        return -1;
    }
    strcpy(name, static_find_record.name);
    return 0;
}

// Goes on with the search in static_find_record, so getfirstfilename must have succeeded before.
// Both return 0 with a name, or -1 with an empty one.
int getnextfilename(char *name)
{
    if (findnext(&static_find_record) != 0) {
        name[0] = 0;
        return -1;
    }
    strcpy(name, static_find_record.name);
    return 0;
}

int getdents_() { return 0; }

// The directory of the running program's file, without its final backslash.
int _extract_path(char *buffer, int size)
{
    // The program's name is the first word of the command line. In quotes it runs to the closing
    // quote and may hold blanks; otherwise it ends at the first blank.
    const char *line = GetCommandLineA();
    char program[kProgramPath];
    size_t n = 0;
    if (line[0] == '"') {
        for (const char *p = line + 1; *p && *p != '"' && n + 1 < sizeof program; ++p)
            program[n++] = *p;
    } else {
        for (const char *p = line; *p && *p != ' ' && n + 1 < sizeof program; ++p)
            program[n++] = *p;
    }
    program[n] = 0;
    char path[kProgramPath];
    char *file = nullptr;
    // A name without an extension is looked up with .exe added. FILE is set to the last part of
    // the path found.
    DWORD length = SearchPathA(nullptr, program, ".exe", kProgramPath, path, &file);
    if (size > 0)
        buffer[0] = 0;
    if (length == 0)
        return 0;
    // A length of kProgramPath or more means PATH was not filled. A path that does not fit BUFFER
    // is not copied: BUFFER stays empty, and the result is 1 because the program was found.
    if (length < kProgramPath && static_cast<int>(length) < size && file && file > path) {
        // The backslash before the file name is dropped as well: in C:\BIN\RUN.EXE the name starts
        // at offset 7, so 6 characters, C:\BIN, are kept.
        size_t keep = static_cast<size_t>(file - path - 1);
        memcpy(buffer, path, keep);
        buffer[keep] = 0;
    }
    return 1;
}

void SET_SUFFIX(char *file, const char *suffix, int16_t *flag, int file_length, int suffix_length)
{
    *flag = static_cast<int16_t>(set_suffix(file, file_length, suffix, suffix_length, true));
}

// Same work as SET_SUFFIX through the same set_suffix; the two differ in the last argument alone.
void SET_SUFFIX1(char *file, const char *suffix, int16_t *flag, int file_length, int suffix_length)
{
    *flag = static_cast<int16_t>(set_suffix(file, file_length, suffix, suffix_length, false));
}

void LOCAL_FILE_NAME(const char *path, char *name, int path_length, int name_length)
{
    // START is an offset into PATH, so the rest is path_length - start characters long, any
    // trailing blanks included.
    int start = local_name_start(path, path_length);
    assign_text(name, name_length, path + start, path_length - start);
}

}  // extern "C"
