// The system file handles under the file layer.
#include "io_platform.h"
#include "system/base/base.h"
#include "runtime/core/runtime.h"

#include <windows.h>

namespace {

// Thin wrappers over Win32 file calls: most return 0 for success or the system's error code, and
// leave their result in an out parameter. No state is kept between calls, and handles travel as
// void pointers. The error code is fetched straight after the call that failed, since another
// system call in between could replace the thread's value.
int last_code() { return static_cast<int>(GetLastError()); }

}  // namespace

// `handle` is written only on success, so a failed open leaves the caller's value as it was.
int os_file_open(const char *name, uint32_t access, uint32_t share, int creation, void **handle)
{
    HANDLE h = CreateFileA(name, access, share, nullptr, static_cast<DWORD>(creation), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return last_code();
    *handle = h;
    return 0;
}

int os_file_close(void *handle) { return CloseHandle(handle) ? 0 : last_code(); }

// Success with `got` at 0 tells the caller that the data has ended.
int os_file_read(void *handle, void *dest, int n, int *got)
{
    DWORD count = 0;
    flush_held_output();       // a prompt shows before the program waits
    note_console_activity();   // the console's line input echoes
    BOOL ok = ReadFile(handle, dest, static_cast<DWORD>(n), &count, nullptr);
    *got = static_cast<int>(count);
    // A pipe whose writer has gone is the end of its data.
    if (!ok && GetLastError() == ERROR_BROKEN_PIPE)
        return 0;
    return ok ? 0 : last_code();
}

int os_file_write(void *handle, const void *data, int n, int *written)
{
    DWORD count = 0;
    flush_held_output();       // the handle may be a standard one
    note_console_activity();   // the handle may be the console's
    BOOL ok = WriteFile(handle, data, static_cast<DWORD>(n), &count, nullptr);
    *written = static_cast<int>(count);
    // Fewer bytes than asked is not a failure at this level; the caller compares `written` with
    // `n`.
    return ok ? 0 : last_code();
}

int os_file_seek(void *handle, int64_t distance, int origin, int64_t *reached)
{
    LARGE_INTEGER move, to;
    move.QuadPart = distance;
    if (!SetFilePointerEx(handle, move, &to, static_cast<DWORD>(origin)))
        return last_code();
    *reached = to.QuadPart;
    return 0;
}

int os_file_set_end(void *handle) { return SetEndOfFile(handle) ? 0 : last_code(); }

bool os_file_is_disk(void *handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

int os_file_flush(void *handle) { return FlushFileBuffers(handle) ? 0 : last_code(); }

// When the buffer is too small the call still returns 0, and `length` is the size needed with the
// NUL: a 10-character path in a 10-byte buffer gives 11. The caller must therefore test `length`
// against `size`.
int os_full_path_name(const char *name, char *full, int size, int *length)
{
    DWORD n = GetFullPathNameA(name, static_cast<DWORD>(size), full, nullptr);
    *length = static_cast<int>(n);
    return n == 0 ? last_code() : 0;
}

int os_delete_file(const char *name) { return DeleteFileA(name) ? 0 : last_code(); }

int os_move_file(const char *from, const char *to) { return MoveFileA(from, to) ? 0 : last_code(); }

uint32_t os_file_attributes(const char *name) { return GetFileAttributesA(name); }

void os_temp_path(char *name, int16_t *status, int length) { TEMP_PATH(name, status, length); }
