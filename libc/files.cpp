// File names, file status, directories and drives, file searches and file
// positions, over the Windows file system calls.
#include "libc/descriptors/descriptors.h"
#include "libc/descriptors/failure_policy.h"
#include "libc.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"

#include "include/dir.h"
#include "include/stdio.h"
#include "include/sys/stat.h"

#include <windows.h>

namespace {

// Puts C library file functions over Windows calls, with failure mostly shown as -1 or NULL and a
// code in errno. File searches share one static record: findfirst fills it, next_entry steps it,
// and fill_find_record turns the Windows entry into the caller's record. dirent is built on that
// pair, stat on dirent, and fstat, exists and searchpath on stat. A call to one of these therefore
// replaces a search that a caller is still walking with findnext. tmpnam and searchpath can return
// static buffers, whose text lasts until a later call writes them again.
constexpr size_t kPatternCapacity = 131;
constexpr size_t kSearchPathCapacity = 136;

// The search of findfirst and findnext: one open search handle, its pattern and mask.
// No search is open while the handle is null (at load: a constant, so the
// record needs no constructor) or INVALID_HANDLE_VALUE.
struct find_search {
    HANDLE handle;
    // Holds 131 characters and a NUL; lstrcpynA cuts a longer pattern. It is kept after the search
    // starts because fill_find_record takes the directory from it.
    char pattern[kPatternCapacity + 1];
    int mask;
};
constinit find_search search = {};

char tmpnam_buffer[40];

// The names tmpnam handed out lately: no file has them yet while their
// callers have not made one, and a name of the same millisecond would
// otherwise come again.
constexpr int kNamesRemembered = 64;
// A ring of names, each up to 11 characters and a NUL; the 65th name overwrites the first.
char names_given[kNamesRemembered][12];
int next_name_given;

bool given_lately(const char *name)
{
    for (const auto &given : names_given)
        if (strcmp(given, name) == 0)
            return true;
    return false;
}
char searchpath_buffer[kSearchPathCapacity];

// -1 with errno set to the last Windows error.
int windows_failure()
{
    // Must run straight after the failing call, since another Windows call could replace the last
    // error. A search that runs out leaves ERROR_NO_MORE_FILES, so errno becomes 18.
    set_errno(static_cast<int>(GetLastError()));
    return -1;
}

int result_of(BOOL ok) { return ok ? 0 : windows_failure(); }

void upper_case(char *text)
{
    // Without the unsigned cast, a byte above 127 could be a negative index.
    for (; *text; ++text)
        *text = static_cast<char>(upper_case_table.bytes[static_cast<unsigned char>(*text)]);
}

bool search_open() { return search.handle && search.handle != INVALID_HANDLE_VALUE; }

// The next entry of the open search (starting it when none is open) that the mask lets through.
bool next_entry(WIN32_FIND_DATAA &entry)
{
    for (;;) {
        if (search_open()) {
            if (!FindNextFileA(search.handle, &entry))
                return false;
        } else {
            // Opening the search already yields its first entry, so FindNextFileA is used from the
            // second on. If the mask rejects this one, the loop goes round with the handle now
            // open.
            search.handle = FindFirstFileA(search.pattern, &entry);
            if (search.handle == INVALID_HANDLE_VALUE)
                return false;
        }
        // Keeps the hidden, system, volume label and directory bits. Read-only and archive are
        // left out, so a file with just those gives 0 and passes. With mask 0x10, a hidden file
        // (0x02) is skipped, but a hidden directory (0x12) passes because one shared bit is
        // enough.
        DWORD kinds = entry.dwFileAttributes & 0x1E;
        if (search.mask == 0 || kinds == 0 || (kinds & static_cast<DWORD>(search.mask)))
            return true;
    }
}

int fill_find_record(const WIN32_FIND_DATAA &entry, find_record *record)
{
    record->attribute = static_cast<unsigned char>(entry.dwFileAttributes);
    WORD date = 0, time = 0;
    FileTimeToDosDateTime(&entry.ftLastWriteTime, &date, &time);
    record->time = time;
    record->date = date;
    record->size = static_cast<long>(entry.nFileSizeLow);
    // Twelve bytes hold an 8.3 name; a longer one is cut here, while full_path is filled from the
    // uncut name. A shorter name brings its own NUL along.
    memcpy(record->name, entry.cFileName, 12);
    record->name[12] = 0;
    // Windows returns the bare name, so the directory comes from the pattern. For C:\TMP\*.C the
    // last backslash is at index 6, so 7 characters are copied and the name follows. With no
    // backslash the name is resolved against the current directory.
    if (const char *backslash = strrchr(search.pattern, '\\')) {
        size_t directory = static_cast<size_t>(backslash - search.pattern) + 1;
        memcpy(record->full_path, search.pattern, directory);
        lstrcpynA(record->full_path + directory, entry.cFileName, static_cast<int>(sizeof record->full_path - directory));
    } else if (!GetFullPathNameA(entry.cFileName, sizeof record->full_path, record->full_path, nullptr)) {
        record->full_path[0] = 0;
    }
    upper_case(record->full_path);
    return 0;
}

// The text of a Fortran name array element as a C string: a NUL after the
// given length, and white space before it turned into NULs from the end.
void _string(char *text, int length)
{
    // Writes one byte past the given length, so the text needs length + 1 bytes. Blanks inside the
    // name stay, because the loop stops at the first other character from the end.
    text[length] = 0;
    for (int i = length - 1; i >= 0 && (ctype_table.entries[static_cast<unsigned char>(text[i])] & 0x0002); --i)
        text[i] = 0;
}

// While this is null, getch reads through get_key.
int (*console_key_reader)(int wait);

}  // namespace

void register_console_key_reader(int (*reader)(int wait)) { console_key_reader = reader; }

extern "C" {

void list_file_result_buffers(object_lister add)
{
    add(tmpnam_buffer, sizeof tmpnam_buffer, 1);
    add(searchpath_buffer, sizeof searchpath_buffer, 0);
}

// MoveFileA refuses a new name that already exists, so an existing file is not replaced.
int rename(const char *old_name, const char *new_name) { return result_of(MoveFileA(old_name, new_name)); }
int remove(const char *name) { return result_of(DeleteFileA(name)); }
int chdir(const char *name) { return result_of(SetCurrentDirectoryA(name)); }

int mkdir(const char *name)
{
    if (!CreateDirectoryA(name, nullptr))
        return windows_failure();
    // Success clears errno here, which rename, remove and chdir do not do.
    set_errno(0);
    return 0;
}

int _chdrive(int drive)
{
    if (drive < 1 || drive > 26)
        return -1;
    // Drive 1 is a: and 3 is c:. A path without a backslash selects the drive's own current
    // directory, not its root.
    char path[3] = {static_cast<char>('a' + drive - 1), ':', 0};
    return chdir(path);
}

char *getcwd(char *buffer, int size)
{
    if (!buffer || size == 0)
        return nullptr;
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(size), buffer);
    // On success the length excludes the NUL; when the buffer is too small it is the size needed,
    // NUL included. With size 10, a path of 9 characters passes, while one of 10 gives 11 and
    // fails.
    if (length == 0 || length > static_cast<DWORD>(size - 1)) {
        set_errno(-1001);
        return nullptr;
    }
    return buffer;
}

// The number of the highest drive present, 0 for A.
int getdrive()
{
    DWORD drives = GetLogicalDrives();
    int highest = 0;
    for (int i = 0; i < 26; ++i)
        if (drives & (1u << i))
            highest = i;
    return highest;
}

int access(const char *name, int mode)
{
    DWORD attributes = GetFileAttributesA(name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return -1;
    // A directory is granted whatever the mode, even one the switch would reject.
    if (mode == 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    DWORD refused;
    switch (mode) {
    case 2: refused = 0x01 | 0x04; break;
    case 4: refused = 0x04 | 0x200; break;
    case 6: refused = 0x01 | 0x04 | 0x200; break;
    default: return -1;
    }
    return attributes & refused ? -1 : 0;
}

char *get_path(int descriptor, char *buffer)
{
    // Descriptors 0 to 2 and console aliases skip the range check. The buffer's size is unknown
    // here, so the caller must make room for the stored name.
    if (descriptor > 2 && !descriptors::is_console_alias(descriptor) && descriptor >= descriptors::next_number)
        runtime_error<344>();
    const char *name = descriptors::table[descriptor].name;
    strcpy(buffer, name ? name : "");
    return buffer;
}

int findfirst(const char *pattern, find_record *record, int mask)
{
    if (pattern) {
        // Checked before the record is touched, so a bad mask leaves the current search usable.
        if (mask < 0 || mask > 64) {
            set_errno(3);
            return -1;
        }
        lstrcpynA(search.pattern, pattern, sizeof search.pattern);
        search.mask = mask;
        if (search_open())
            FindClose(search.handle);
        // Marks the search as not open, so that next_entry starts the new pattern instead of using
        // the closed handle.
        search.handle = INVALID_HANDLE_VALUE;
    }
    WIN32_FIND_DATAA entry;
    if (!next_entry(entry))
        return windows_failure();
    return fill_find_record(entry, record);
}

int findnext(find_record *record) { return findfirst(nullptr, record, search.mask); }

int dirent(const char *pattern, int mask, dir_entry *record)
{
    find_record found;
    // A mask whose low 16 bits are all ones continues the search. Otherwise a new one starts with
    // mask 0, and the caller's mask is tested below, on this one entry.
    int status = static_cast<uint16_t>(mask) == 0xFFFF ? findnext(&found) : findfirst(pattern, &found, 0);
    if (status != 0) {
        set_errno(-1006);
        return -1;
    }
    strcpy(record->name, found.full_path);
    record->attribute = found.attribute;
    record->date = static_cast<unsigned short>(found.date);
    record->time = static_cast<unsigned short>(found.time);
    record->size = found.size;
    // The record is already filled when this test fails: mask 0x10 and a file with attribute 0x20
    // give -1. An entry with attribute 0 passes, and so does a continuing call, whose mask is -1
    // as 16 bits.
    if (static_cast<int16_t>(mask) <= 0 || found.attribute == 0 || (found.attribute & mask))
        return 0;
    set_errno(-1006);
    return -1;
}

int stat(const char *name, struct stat *record)
{
    if (strlen(name) >= 513) {
        set_errno(-1005);
        return -1;
    }
    // The lookup is a search, so a wildcard would describe the first match instead of a file of
    // that name.
    if (strchr(name, '?') || strchr(name, '*')) {
        set_errno(3);
        return -1;
    }
    dir_entry entry;
    if (dirent(name, 0, &entry) != 0) {
        set_errno(-1006);
        return -1;
    }
    double modified = time_of_dos_date_time(entry.date, entry.time);
    if (modified < 0.0) {
        set_errno(-1006);
        return -1;
    }
    // Comes after the checks, so a failed call leaves the caller's record unchanged.
    memset(record, 0, sizeof *record);
    record->st_size = entry.size;
    record->st_atime = record->st_mtime = record->st_ctime = modified;
    // Read permission is always given, and write permission is dropped for a read-only entry. An
    // ordinary writable file gets 0x8000 | 0666, a read-only directory 0x4000 | 0444.
    record->st_mode = static_cast<unsigned short>(0444 | (entry.attribute & 0x01 ? 0 : 0222) |
                                                  (entry.attribute & 0x10 ? 0x4000 : 0x8000));
    return 0;
}

int fstat(int descriptor, struct stat *record)
{
    char name[512];
    get_path(descriptor, name);
    return stat(name, record);
}

int exists(const char *name)
{
    struct stat record;
    return stat(name, &record) == 0 ? 1 : 0;
}

// A different name at each call; NULL when no name is free.
char *tmpnam(char *buffer)
{
    char *name = buffer ? buffer : tmpnam_buffer;
    char found[sizeof names_given[0]];
    int16_t status;
    temp_file_at(found, &status, given_lately);
    if (status != 0)
        return nullptr;
    // Remembered before it is returned, so the next call gets a different name even if no file has
    // been made.
    strcpy(names_given[next_name_given], found);
    next_name_given = (next_name_given + 1) % kNamesRemembered;
    strcpy(name, found);
    return name;
}

// The name is taken by creating the file (CREATE_NEW), so two programs in
// one directory cannot share a temporary file: a name another made between
// the search and the creation is passed over for the next.
FILE *tmpfile()
{
    char name[40];
    FILE *stream = nullptr;
    for (int attempt = 0; attempt < kNamesRemembered && !stream && tmpnam(name); ++attempt) {
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            // Only a name that already exists is worth another try; other creation errors end the
            // loop.
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            break;
        }
        CloseHandle(file);
        stream = fopen(name, "wb+");
        if (!stream)
            DeleteFileA(name);
    }
    if (!stream)
        runtime_error<343>();
    stream->flags |= 0x400;
    return stream;
}

char *searchpath(const char *name)
{
    const char *path = getenv("PATH");
    if (!path || !*path)
        return nullptr;
    if (exists(name)) {
        lstrcpynA(searchpath_buffer, name, sizeof searchpath_buffer);
        return searchpath_buffer;
    }
    for (const char *element = path; *element;) {
        const char *end = strchr(element, ';');
        size_t length = end ? static_cast<size_t>(end - element) : strlen(element);
        char candidate[MAX_PATH * 2];
        // The 2 covers the added backslash and the NUL. Empty or oversized PATH elements are
        // passed over.
        if (length > 0 && length + strlen(name) + 2 < sizeof candidate) {
            memcpy(candidate, element, length);
            candidate[length] = 0;
            if (candidate[length - 1] != '\\')
                strcat(candidate, "\\");
            strcat(candidate, name);
            if (exists(candidate)) {
                lstrcpynA(searchpath_buffer, candidate, sizeof searchpath_buffer);
                return searchpath_buffer;
            }
        }
        if (!end)
            break;
        element = end + 1;
    }
    return nullptr;
}

void files(const char *pattern, int16_t *count, const int16_t *maximum, char *names, int16_t *attributes,
           int16_t *dates, int16_t *times, int32_t *sizes, int name_length)
{
    FILES(pattern, count, maximum, names, attributes, dates, times, sizes, static_cast<int>(strlen(pattern)),
          name_length);
    // Elements lie name_length bytes apart. Passing one less puts the NUL in the element's last
    // byte, not in the next name.
    for (int i = 0; i < *count; ++i)
        _string(names + static_cast<ptrdiff_t>(i) * name_length, name_length - 1);
}

// The position 0x7FFFFFFF means the end of the file.
long fpos(void *handle, long position)
{
    LONG result = position == 0x7FFFFFFF ? _llseek(static_cast<HFILE>(reinterpret_cast<intptr_t>(handle)), 0, 2)
                                          : _llseek(static_cast<HFILE>(reinterpret_cast<intptr_t>(handle)), position, 0);
    if (result == HFILE_ERROR) {
        set_errno(31);
        return -1;
    }
    return result;
}

long rfpos(void *handle) { return fpos(handle, 0); }

int _fpos(int *, int *, int *, int *) { return 0; }
void _rfpos(int *, int *, int *) {}

int _chsize(int descriptor, long size)
{
    long end = lseek(descriptor, 0, 2);
    if (end == -1)
        return -1;
    // Growth appends zero bytes from the old end: from 10 to 13 takes three writes. The position
    // is then at the new end.
    for (static const char zero = 0; end < size; ++end) {
        if (__write(descriptor, &zero, 1) != 1) {
            set_errno(5);
            return -1;
        }
    }
    if (end == size)
        return 0;
    // SetEndOfFile cuts at the current file position, so the seek must come first.
    lseek(descriptor, size, 0);
    return result_of(SetEndOfFile(__get_Systemfilehandle(descriptors::resolve(descriptor))));
}

int chsize(int descriptor, long size)
{
    FILE *stream = _get_file_structure(descriptor);
    if (!stream) {
        c_library_failure<343, failure_mask::kOpenCloseSeekFlush>();
        return 6;
    }
    fseek(stream, 0, SEEK_END);
    for (long end = ftell(stream); end < size; ++end) {
        if (fputc(0, stream) == EOF) {
            set_errno(5);
            return -1;
        }
    }
    fseek(stream, size, SEEK_SET);
    // Buffered bytes must reach the file before its end is set through the handle beneath the
    // stream.
    fflush(stream);
    return result_of(SetEndOfFile(__get_Systemfilehandle(descriptors::resolve(stream->descriptor))));
}

int getch() { return (console_key_reader ? console_key_reader(1) : get_key(1)) & 0xFF; }

int getche()
{
    int key = getch();
    putchar(key);
    return key;
}

}  // extern "C"
