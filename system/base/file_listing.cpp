// Directory listings of the utility library: the C-callable search routines
// and FILES#.
#include "base.h"

#include <windows.h>

namespace {

// Lists directories through the Windows file search, one entry at a time or, with FILES, into
// whole arrays. __get_first_filename opens the search and stores the pattern's directory, which
// __get_next_filename puts before each later name. That prefix is shared by all searches, so one
// listing should end before another directory's begins. A search that was opened is ended with
// __close_get_next.
constexpr size_t kDirectoryCapacity = 1000;
constexpr size_t kFullNameCapacity = 1000;

// The directory of the pattern last given to __get_first_filename, with a
// final backslash; every full name is this prefix and the entry's name.
char file_search_directory[kDirectoryCapacity + 2];

void set_search_directory(const char *pattern)
{
    char directory[MAX_PATH + 2];
    lstrcpynA(directory, pattern, MAX_PATH);
    char *cut = strrchr(directory, '\\');
    // A pattern such as "C:*.txt" has no backslash, so the drive and its colon are kept.
    if (!cut)
        cut = strrchr(directory, ':');
    if (cut)
        cut[1] = 0;
    else
        directory[0] = 0;
    // The dot lets an empty directory resolve to the current one; "C:\data\" becomes "C:\data\."
    // and resolves to "C:\data".
    lstrcatA(directory, ".");
    DWORD length = GetFullPathNameA(directory, kDirectoryCapacity, file_search_directory, nullptr);
    if (length == 0 || length >= kDirectoryCapacity)
        file_search_directory[0] = 0;
    size_t n = strlen(file_search_directory);
    if (n == 0 || file_search_directory[n - 1] != '\\')
        lstrcatA(file_search_directory, "\\");
}

void fill_entry(const WIN32_FIND_DATAA &entry, char *full_name, int16_t *attributes, int16_t *date, int16_t *time,
                int32_t *size)
{
    lstrcpynA(full_name, file_search_directory, kFullNameCapacity);
    size_t n = strlen(full_name);
    // The limit counts the NUL, so prefix and name together are cut to 999 characters; full_name
    // needs room for 1000 bytes.
    lstrcpynA(full_name + n, entry.cFileName, static_cast<int>(kFullNameCapacity - n));
    *attributes = static_cast<int16_t>(entry.dwFileAttributes & 0xFFFF);
    WORD dos_date, dos_time;
    // The conversion fails for years that the DOS format cannot hold, those before 1980 among
    // them; date and time are then both 0.
    if (FileTimeToDosDateTime(&entry.ftLastWriteTime, &dos_date, &dos_time)) {
        *date = static_cast<int16_t>(dos_date);
        *time = static_cast<int16_t>(dos_time);
    } else {
        *date = *time = 0;
    }
    *size = static_cast<int32_t>(entry.nFileSizeLow);
}

// A Fortran CHARACTER value without its trailing blanks, as a C text.
void c_text(const char *value, int length, char *text, size_t capacity)
{
    while (length > 0 && value[length - 1] == ' ')
        --length;
    size_t n = static_cast<size_t>(length) < capacity - 1 ? static_cast<size_t>(length) : capacity - 1;
    memcpy(text, value, n);
    text[n] = 0;
}

// A C text into a Fortran CHARACTER element, blank-filled or cut.
void assign(char *element, int length, const char *text)
{
    int i = 0;
    for (; i < length && text[i]; ++i)
        element[i] = text[i];
    for (; i < length; ++i)
        element[i] = ' ';
}

}  // namespace

extern "C" {

int __get_first_filename(const char *pattern, char *full_name, int16_t *attributes, int16_t *date, int16_t *time,
                         int32_t *size)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    // Done only after the search has opened, so a pattern that finds nothing leaves the earlier
    // prefix in place.
    set_search_directory(pattern);
    fill_entry(entry, full_name, attributes, date, time, size);
    return static_cast<int>(reinterpret_cast<intptr_t>(search));
}

int __get_next_filename(char *full_name, int handle, int16_t *attributes, int16_t *date, int16_t *time,
                        int32_t *size)
{
    WIN32_FIND_DATAA entry;
    if (!FindNextFileA(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)), &entry))
        return -1;
    fill_entry(entry, full_name, attributes, date, time, size);
    return handle;
}

int __close_get_next(int handle) { return FindClose(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle))) ? 0 : 1; }

void FILES(const char *pattern, int16_t *count, const int16_t *maximum, char *names, int16_t *attributes,
           int16_t *dates, int16_t *times, int32_t *sizes, int pattern_length, int name_length)
{
    *count = 0;
    // The first search writes straight into element 0 of the arrays, so a maximum below 1 must
    // return before it.
    if (*maximum < 1)
        return;
    char text[MAX_PATH + 1], full_name[kFullNameCapacity + 1];
    c_text(pattern, pattern_length, text, sizeof text);
    // n is the 1-based element being filled, so n - 1 entries are complete at the end; when
    // nothing matches, the loop is skipped and the count is 0.
    int n = 1;
    int first = __get_first_filename(text, full_name, &attributes[0], &dates[0], &times[0], &sizes[0]);
    for (int handle = first; handle != -1;) {
        if (n > *maximum)
            break;
        assign(names + static_cast<ptrdiff_t>(n - 1) * name_length, name_length, full_name);
        // Tested before the next search call, which writes into the arrays itself: with a maximum
        // of 2, n becomes 3 after the second name and no third element is touched.
        if (++n > *maximum)
            break;
        handle = __get_next_filename(full_name, first, &attributes[n - 1], &dates[n - 1], &times[n - 1], &sizes[n - 1]);
    }
    *count = static_cast<int16_t>(n - 1);
    if (first != -1)
        __close_get_next(first);
}

}
