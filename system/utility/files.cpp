// File and directory operations on names: existence, status, attributes,
// erasing and renaming, directories and drives, full path names, and the
// link between a name and a handle of the handle-based file interface.
#include "utility.h"
#include "text_assignment.h"
#include "fortran_io/fortran_io.h"
#include "libc/descriptors/descriptors.h"
#include "include/dir.h"
#include "include/io.h"
#include "include/stdio.h"
#include "include/stdlib.h"
#include "include/string.h"
#include "include/time.h"

#include <windows.h>

namespace {

// The longest directory name that attach accepts, and also the size of its work area, so the
// length test there keeps the copy whole.
constexpr int kAttachLimit = 120;
constexpr int kCurdirArea = 260;
constexpr int kHandlePathArea = 1000;
constexpr int16_t kNameTooLong = 34;

// A CHARACTER name without its trailing blanks as a C text; empty when no
// storage is had.
class c_name {
public:
    // At most LIMIT characters are taken. The text lives as long as the object, so the object must
    // outlast the call that uses its text().
    c_name(const char *value, int length, int limit = 0x7FFFFFFF)
    {
        int n = trimmed_length(value, length);
        if (n > limit)
            n = limit;
        text_ = static_cast<char *>(malloc(static_cast<size_t>(n) + 1));
        if (text_) {
            memcpy(text_, value, static_cast<size_t>(n));
            text_[n] = 0;
        }
    }
    ~c_name() { free(text_); }
    // The destructor frees text_, so a copy would free the same storage twice.
    c_name(const c_name &) = delete;
    c_name &operator=(const c_name &) = delete;
    char *text() { return text_ ? text_ : empty_; }

private:
    char *text_;
    char empty_[1] = {0};
};

// Hooks set by register_fortran_ends. They are null until then, so each use tests them first.
void (*unix_error_routine)(const int16_t *code, const char *text, int length);
void (*exit_routine)(const int16_t *code);

// For C library calls that return 0 on success. It must run straight after the call, before
// anything else can change errno.
int16_t errno_or(int result) { return static_cast<int16_t>(result == 0 ? 0 : get_errno()); }

bool exists(const char *name, int32_t *error)
{
    *error = 0;
    if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES)
        return true;
    *error = static_cast<int32_t>(GetLastError());
    // A name with wildcards is refused as not found or, by the attribute
    // query, as an invalid name; it exists when exactly one entry matches.
    bool pattern = strpbrk(name, "*?") != nullptr;
    // On a pattern with a single match, the error from the attribute query is cleared again. With
    // no match or several, the name counts as missing and the Windows error stays in ERROR.
    if ((*error == ERROR_FILE_NOT_FOUND || (pattern && *error == ERROR_INVALID_NAME)) && __wildcard_exists(name) == 0) {
        *error = 0;
        return true;
    }
    return false;
}

void attach(const char *dir, int16_t *error, int length, bool upper)
{
    if (trimmed_length(dir, length) > kAttachLimit) {
        *error = kNameTooLong;
        return;
    }
    char area[kAttachLimit];
    assign_text(area, kAttachLimit, dir, length);
    // Upper case is applied to the copy, so the caller's DIR keeps its letters. The c_name below
    // then drops the blanks that pad the area.
    if (upper)
        upcase_text(area, kAttachLimit);
    c_name name(area, kAttachLimit);
    *error = errno_or(chdir(name.text()));
}

void change_drive(const char *drive, int16_t *error, int length)
{
    // Just the letter is accepted: "C" passes, while "C:" has two characters and gives 15, as does
    // a blank name.
    if (trimmed_length(drive, length) != 1) {
        *error = 15;
        return;
    }
    char letter = drive[0];
    // Drives are numbered from 1 for A, so "c" and "C" both give 3.
    int number = letter >= 'a' && letter <= 'z' ? letter - 'a' + 1 : letter - 'A' + 1;
    *error = errno_or(_chdrive(number));
}

}  // namespace

extern "C" {

void register_fortran_ends(void (*unix_error)(const int16_t *, const char *, int), void (*exit)(const int16_t *))
{
    unix_error_routine = unix_error;
    exit_routine = exit;
}

// The seconds are those of the file time in UTC, with the month moved to count from 0. A time that
// cannot be converted gives 0.
int32_t _filetimetosecs(const FILETIME *time)
{
    SYSTEMTIME t;
    if (!FileTimeToSystemTime(time, &t))
        return 0;
    return seconds_since_1970(t.wSecond, t.wMinute, t.wHour, t.wDay, t.wMonth - 1, t.wYear);
}

// Returns 0 or the Windows error code itself, without touching errno. On failure the outputs are
// left unset. MODE, DEV, RDEV and NLINK have no source here and are set to 0.
int _file_statusx(const char *name, int16_t *mode, int16_t *dev, int16_t *rdev, int16_t *nlink, int32_t *size,
                  int32_t *atime, int32_t *mtime, int32_t *ctime, uint32_t *attributes)
{
    WIN32_FIND_DATAA entry;
    // This call accepts wildcards, so a pattern reports the first entry that matches;
    // DIRECTORY_NAME rejects patterns beforehand for that reason.
    HANDLE search = FindFirstFileA(name, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return static_cast<int>(GetLastError());
    // ENTRY already holds everything used below, so the search can be closed at once.
    FindClose(search);
    *ctime = _filetimetosecs(&entry.ftCreationTime);
    *atime = _filetimetosecs(&entry.ftLastAccessTime);
    *mtime = _filetimetosecs(&entry.ftLastWriteTime);
    *mode = *dev = *rdev = *nlink = 0;
    *size = static_cast<int32_t>(entry.nFileSizeLow);
    if (attributes)
        *attributes = entry.dwFileAttributes;
    return 0;
}

int _file_status(const char *name, int16_t *mode, int16_t *dev, int16_t *rdev, int16_t *nlink, int32_t *size,
                 int32_t *atime, int32_t *mtime, int32_t *ctime)
{
    return _file_statusx(name, mode, dev, rdev, nlink, size, atime, mtime, ctime, nullptr);
}

// 0 when exactly one directory entry matches NAME, else 1.
int __wildcard_exists(const char *name)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(name, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 1;
    // A second match is what makes the name ambiguous. If A*.TXT finds A1.TXT and A2.TXT, this is
    // true and the result is 1, the same as for no match.
    bool second = FindNextFileA(search, &entry);
    FindClose(search);
    return second ? 1 : 0;
}

// Returns nonzero on success, unlike the routines here that give 0. The Windows error goes to
// errno, which is set to 0 on success, so MKDIR can read it there.
int create_directory(const char *name, SECURITY_ATTRIBUTES *security)
{
    SetLastError(0);
    BOOL done = CreateDirectoryA(name, security);
    set_errno(static_cast<int>(done ? 0 : GetLastError()));
    return done;
}

int32_t FEXISTS(const char *name, int32_t *error, int length)
{
    c_name text(name, length);
    return exists(text.text(), error) ? 1 : 0;
}

int32_t FILE_EXISTS(const char *name, int length)
{
    // FEXISTS needs a place for its error code; it is dropped here, so the caller cannot tell a
    // missing name from another failure.
    int32_t error;
    return FEXISTS(name, &error, length);
}

void FILEINFO(const char *name, int16_t *mode, int16_t *dev, int16_t *rdev, int16_t *nlink, int32_t *size,
              int32_t *atime, int32_t *mtime, int32_t *ctime, int16_t *error, int length)
{
    c_name text(name, length);
    *error = static_cast<int16_t>(_file_status(text.text(), mode, dev, rdev, nlink, size, atime, mtime, ctime));
}

void FILE_SIZE(const char *name, int32_t *size, int16_t *error, int length)
{
    // FILEINFO writes all its results by reference, so the unwanted ones need somewhere to go. On
    // an error SIZE keeps its old value.
    int16_t mode, dev, rdev, nlink;
    int32_t atime, mtime, ctime;
    FILEINFO(name, &mode, &dev, &rdev, &nlink, size, &atime, &mtime, &ctime, error, length);
}

void GET_FILE_ATTRIBUTE(const char *name, int16_t *attributes, int16_t *error, int length)
{
    c_name text(name, length);
    // On failure the value has all bits set, so ATTRIBUTES becomes -1; the caller must look at
    // ERROR first.
    DWORD value = GetFileAttributesA(text.text());
    *error = static_cast<int16_t>(value == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0);
    *attributes = static_cast<int16_t>(value & 0xFFFF);
}

void SET_FILE_ATTRIBUTE(const char *name, const int16_t *attributes, int16_t *error, int length)
{
    c_name text(name, length);
    DWORD value = static_cast<DWORD>(static_cast<int32_t>(*attributes));
    *error = static_cast<int16_t>(SetFileAttributesA(text.text(), value) ? 0 : GetLastError());
}

void ERASE(const char *name, int16_t *error, int length)
{
    c_name text(name, length);
    *error = errno_or(remove(text.text()));
}

void RENAME(const char *old_name, const char *new_name, int16_t *error, int old_length, int new_length)
{
    c_name from(old_name, old_length), to(new_name, new_length);
    *error = 0;
    // Both C texts stay alive until the end of the routine, so they are valid for the whole call.
    // ERROR stays 0 unless the call returns -1.
    if (rename(from.text(), to.text()) == -1)
        *error = static_cast<int16_t>(get_errno());
}

void MKDIR(const char *name, int16_t *error, int length)
{
    c_name text(name, length);
    *error = static_cast<int16_t>(create_directory(text.text(), nullptr) ? 0 : get_errno());
}

// A DIR longer than 120 characters gives 34 and changes nothing.
void ATTACH(const char *dir, int16_t *error, int length) { attach(dir, error, length, true); }
// Differs from ATTACH in passing DIR with its letters as given.
void ATTACH1(const char *dir, int16_t *error, int length) { attach(dir, error, length, false); }

void CHANGE_DRIVE(const char *drive, int16_t *error, int length) { change_drive(drive, error, length); }
void CHANGE_DRIVE1(const char *drive, int16_t *error, int length) { change_drive(drive, error, length); }

void CURRENT_DIR(char *dir, int16_t *error, int length)
{
    // A negative length counts as 0, and the extra byte keeps the request from being zero.
    char *area = static_cast<char *>(malloc(static_cast<size_t>(length > 0 ? length : 0) + 1));
    // No storage gives 12, a failed getcwd its errno. The limit passed is LENGTH with the closing
    // zero counted, so a path of up to length - 1 characters fits. On either error DIR is not
    // written.
    if (!area || !getcwd(area, length)) {
        *error = static_cast<int16_t>(area ? get_errno() : 12);
        free(area);
        return;
    }
    assign_text(dir, length, area, static_cast<int>(strlen(area)));
    free(area);
    *error = 0;
    int last = trimmed_length(dir, length);
    if (last >= 1 && dir[last - 1] == '\\' && !(last >= 2 && dir[last - 2] == ':'))
        dir[last - 1] = ' ';
}

void CURDIR(char *result, int length)
{
    char area[kCurdirArea];
    int16_t error;
    // AREA is written just on success, so ERROR must be tested before it is read; a failure gives
    // a blank result.
    CURRENT_DIR(area, &error, kCurdirArea);
    if (error != 0)
        assign_text(result, length, "", 0);
    else
        assign_text(result, length, area, kCurdirArea);
}

// The full path name of NAME and its trimmed length; a name that does not
// fit FULL_NAME gives 34 and a blank FULL_NAME.
void RESOLVE_PATH_NAME(const char *name, char *full_name, int16_t *full_length, int16_t *error, int name_length,
                       int length)
{
    *error = 0;
    *full_length = 0;
    c_name text(name, name_length);
    char *area = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
    if (!area) {
        *error = 12;
        return;
    }
    // The name need not exist; it is completed from the current directory. The result is the
    // length without the zero when it fits, else the size needed. Both cases are told apart by
    // comparing with LENGTH, so a FULL_NAME of 20 characters takes paths of up to 19.
    DWORD n = GetFullPathNameA(text.text(), static_cast<DWORD>(length), area, nullptr);
    if (n == 0) {
        *error = static_cast<int16_t>(GetLastError());
    } else if (n >= static_cast<DWORD>(length)) {
        *error = kNameTooLong;
        assign_text(full_name, length, "", 0);
    } else {
        assign_text(full_name, length, area, static_cast<int>(strlen(area)));
        *full_length = static_cast<int16_t>(trimmed_length(full_name, length));
    }
    free(area);
}

void DIRECTORY_NAME(const char *name, char *full, int16_t *error, int name_length, int full_length)
{
    int n = trimmed_length(name, name_length);
    // An empty name or a pattern gives 2 before any lookup.
    if (n == 0 || memchr(name, '*', static_cast<size_t>(n)) || memchr(name, '?', static_cast<size_t>(n))) {
        *error = 2;
        return;
    }
    c_name text(name, name_length);
    int16_t mode, dev, rdev, nlink;
    int32_t size, atime, mtime, ctime;
    uint32_t attributes = 0;
    int status = _file_statusx(text.text(), &mode, &dev, &rdev, &nlink, &size, &atime, &mtime, &ctime, &attributes);
    if (status != 0) {
        *error = static_cast<int16_t>(status);
        return;
    }
    // The name exists but is no directory; it gets the same code 2. FULL is untouched on each of
    // these early returns.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *error = 2;
        return;
    }
    int16_t used;
    // ERROR takes its final value from this call: 0, or the code for a path that could not be
    // formed or did not fit.
    RESOLVE_PATH_NAME(name, full, &used, error, name_length, full_length);
}

void FULL_PATH_NAME(const char *name, char *full, int name_length, int full_length)
{
    int16_t used, error;
    RESOLVE_PATH_NAME(name, full, &used, &error, name_length, full_length);
    // The routine has no error argument, so a failure goes to the registered routine with this
    // name, 15 characters long. With none registered, the caller gets no notice.
    if (error != 0 && unix_error_routine)
        unix_error_routine(&error, "full_path_name@", 15);
}

void DIRENT()
{
    static const char message[] = "In DIRENT@ - dummied out at present\n";
    // The size less one leaves out the closing zero of the message.
    __write(2, message, sizeof message - 1);
    const int16_t one = 1;
    // The registered routine has the first chance to end the program; exit(1) below covers the
    // case that there is none or that it returns.
    if (exit_routine)
        exit_routine(&one);
    exit(1);
}

void GET_HANDLE(const char *name, int16_t *handle, int length)
{
    c_name text(name, length);
    __find_handle_from_path(text.text(), handle);
    // The name is tried as given first. If that finds no handle, the full path name is tried, so a
    // relative name can match a file recorded under its full path.
    if (*handle != -1)
        return;
    char *full = static_cast<char *>(malloc(kHandlePathArea));
    // Without storage the second try is skipped and HANDLE stays -1.
    if (!full)
        return;
    int16_t used, error;
    RESOLVE_PATH_NAME(name, full, &used, &error, length, kHandlePathArea);
    if (error == 0) {
        // FULL comes back padded with blanks to the whole area; c_name trims it for the lookup.
        c_name path(full, kHandlePathArea);
        __find_handle_from_path(path.text(), handle);
    }
    free(full);
}

void GET_PATH(const int16_t *handle, char *path, int16_t *error, int length)
{
    // PATH is blanked first, so it is blank on both error returns, and the copy below needs no
    // padding of its own.
    assign_text(path, length, "", 0);
    const char *text = nullptr;
    // N starts at -1 so that a lookup that sets nothing reads as not found, which gives 9.
    int32_t n = -1;
    __find_path_from_handle(*handle, &text, &n);
    if (n == -1 || !text) {
        *error = 9;
        return;
    }
    if (n > length) {
        *error = kNameTooLong;
        return;
    }
    // Copies exactly N bytes without a closing zero; N has been tested against LENGTH, and the
    // blanks written at the start fill the rest.
    memcpy(path, text, static_cast<size_t>(n));
    *error = 0;
}

}  // extern "C"
