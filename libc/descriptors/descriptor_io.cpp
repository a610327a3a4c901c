// open, close, read, write and lseek on library descriptors: one OS call per
// transfer, the flag byte deciding what the library lets through.
#include "descriptors.h"
#include "failure_policy.h"
#include "runtime/core/runtime.h"
#include "system/base/base.h"
#include "include/io.h"

#include <windows.h>

using namespace descriptors;

namespace {

// Open flags.
constexpr int kReadOnly = 1, kWriteOnly = 2, kReadWrite = 4, kAppendFlag = 8, kCreate = 16, kTruncate = 32,
              kExclusive = 64, kBinaryFlag = 128;
constexpr int kCreateReadWrite = 0x34;

constexpr DWORD kFileExists = 80;            // ERROR_FILE_EXISTS
constexpr DWORD kInvalidParameter = 87;      // ERROR_INVALID_PARAMETER
constexpr DWORD kFileNotFound = 2;           // ERROR_FILE_NOT_FOUND
constexpr DWORD kInvalidHandle = 6;          // ERROR_INVALID_HANDLE

// OS open styles.
constexpr int kStyleRead = 0x0000, kStyleReadWrite = 0x0002, kStyleCreate = 0x1000;

constexpr int kJoinedPathSize = 200;

HANDLE handle_of(int number) { return static_cast<HANDLE>(table[number].handle); }
HFILE hfile_of(int number) { return static_cast<HFILE>(reinterpret_cast<intptr_t>(table[number].handle)); }
void *as_handle(HFILE file) { return reinterpret_cast<void *>(static_cast<intptr_t>(file)); }

int fail_with(DWORD code)
{
    set_errno(static_cast<int>(code));
    return -1;
}

DWORD last_open_error()
{
    DWORD code = GetLastError();
    if (win9x_cell && code == kInvalidParameter)
        code = kFileNotFound;
    return code;
}

// Registers an OS handle; a full table closes it again.
int register_handle(HFILE file, const char *name)
{
    int number = __get_brennoxfilehandle(as_handle(file), name);
    if (number < 0)
        _lclose(file);
    return number;
}

uint8_t access_bits(int open_flags)
{
    uint8_t bits = 0;
    if (open_flags & kWriteOnly)
        bits |= kWrite;
    if (open_flags & kReadWrite)
        bits |= kRead | kWrite;
    if (open_flags & kAppendFlag)
        bits |= kAppend | kSeekEndPending;
    return bits;
}

// How a descriptor open reaches the OS once the read probe has answered.
struct opener {
    virtual int create_missing(const char *name) = 0;            // flag 16, no file yet
    virtual int reopen_existing(const char *name, bool truncate) = 0;
};

// The probe (a read-only open) decides between using it, creating the file
// and reopening it read-write.
int open_with(const char *name, int open_flags, opener &os)
{
    uint8_t bits = (open_flags & kBinaryFlag) ? kBinary : 0;
    HFILE probe = _lopen(name, kStyleRead);
    DWORD probe_error = probe == HFILE_ERROR ? last_open_error() : 0;
    int number;
    if (open_flags & kReadOnly) {
        if (probe_error)
            return fail_with(probe_error);
        number = register_handle(probe, name);
        if (number < 0)
            return -1;
        flags[number] = bits | kRead;
        return number;
    }
    if (probe_error) {
        if (!(open_flags & kCreate))
            return fail_with(probe_error);
        number = os.create_missing(name);
    } else {
        _lclose(probe);
        if (open_flags & kExclusive)
            return fail_with(kFileExists);
        number = os.reopen_existing(name, open_flags & kTruncate);
    }
    if (number < 0)
        return -1;
    flags[number] = bits | access_bits(open_flags);
    return number;
}

struct plain_opener final : opener {
    int create_missing(const char *name) override { return finish(_lcreat(name, 0), name); }
    int reopen_existing(const char *name, bool truncate) override
    {
        return finish(truncate ? _lcreat(name, 0) : _lopen(name, kStyleReadWrite), name);
    }
    static int finish(HFILE file, const char *name)
    {
        if (file == HFILE_ERROR)
            return fail_with(last_open_error());
        return register_handle(file, name);
    }
};

struct sharing_opener final : opener {
    int sharing;
    explicit sharing_opener(int s) : sharing(s) {}
    int create_missing(const char *name) override { return finish(name, kStyleCreate | kStyleReadWrite); }
    int reopen_existing(const char *name, bool truncate) override
    {
        return finish(name, kStyleReadWrite | (truncate ? kStyleCreate : 0));
    }
    int finish(const char *name, int style)
    {
        int error = 0;
        int number = __wopensh(name, style, sharing, &error);
        return number < 0 ? fail_with(static_cast<DWORD>(error)) : number;
    }
};

}  // namespace

namespace descriptors {

int read_os_handle(void *handle, void *buffer, int count)
{
    HFILE file = static_cast<HFILE>(reinterpret_cast<intptr_t>(handle));
    UINT got = _lread(file, buffer, static_cast<UINT>(count));
    if (got != static_cast<UINT>(HFILE_ERROR))
        return static_cast<int>(got);
    DWORD code = GetLastError();
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
        return 0;
    return fail_with(code);
}

bool remove_file(const char *name) { return DeleteFileA(name) != 0; }

}  // namespace descriptors

extern "C" {

// A permission argument after the flags is ignored.
int open(const char *name, int open_flags, ...)
{
    plain_opener os;
    return open_with(name, open_flags, os);
}

int creat(const char *name, int open_flags) { return open(name, open_flags | kCreateReadWrite); }

int _sopen(const char *name, int open_flags, int sharing)
{
    sharing_opener os(sharing);
    return open_with(name, open_flags, os);
}

int _screat(const char *name, int open_flags, int sharing) { return _sopen(name, open_flags | kCreateReadWrite, sharing); }

// A name without a backslash is tried in the current directory first, so
// that OpenFile does not go searching elsewhere for it.
int __wopensh(const char *name, int style, int sharing, int *error)
{
    *error = 0;
    char joined[kJoinedPathSize];
    const char *used = name;
    if (!strchr(name, '\\')) {
        DWORD length = GetCurrentDirectoryA(sizeof joined, joined);
        if (length > 0 && length < sizeof joined) {
            char last = joined[length - 1];
            if (last != '\\' && last != ':')
                joined[length++] = '\\';
            size_t name_length = strlen(name);
            if (length + name_length < sizeof joined) {
                memcpy(joined + length, name, name_length + 1);
                if (GetFileAttributesA(joined) != INVALID_FILE_ATTRIBUTES)
                    used = joined;
            }
        }
    }
    OFSTRUCT record{};
    HFILE file = OpenFile(used, &record, static_cast<UINT>(style | sharing));
    if (file == HFILE_ERROR) {
        *error = static_cast<int>(GetLastError());
        return -1;
    }
    int number = register_handle(file, used);
    if (number < 0)
        *error = get_errno();
    return number;
}

int close(int number)
{
    if (number < 0 || number >= kCount)
        return fail_with(kInvalidHandle);
    if (!(number > 2 && is_console_alias(number)) && number >= next_number)
        runtime_error<344>();
    if (_lclose(hfile_of(number)) == HFILE_ERROR)
        return fail_with(GetLastError());
    __delete_brennoxfilehandle(number);
    flags[number] = 0;
    return 0;
}

int __write(int number, const void *buffer, unsigned count)
{
    // Text the line writers hold goes before any other byte.
    flush_held_output();
    int length = static_cast<int>(count);
    probe_buffer(buffer, length);
    int n = resolve(number);
    if (n < 0)
        return -1;
    check_not_stream_owned(n);
    if (!(flags[n] & (kWrite | kAppend)))
        return -1;
    if ((flags[n] & (kAppend | kSeekEndPending)) == (kAppend | kSeekEndPending)) {
        flags[n] &= ~kSeekEndPending;
        lseek(n, 0, 2);
    }
    if (length <= 0)
        return 0;
    if (gui_mode_cell != 0 && n <= 2) {
        c_coua_at(static_cast<const char *>(buffer), length);
        return length;
    }
    // The descriptor may be the console: its cursor moves.
    note_console_activity();
    UINT written = _lwrite(hfile_of(n), static_cast<LPCCH>(buffer), static_cast<UINT>(length));
    if (written != static_cast<UINT>(length))
        return fail_with(GetLastError());
    return length;
}

// Pays the zero bytes a seek past the OS position still owes, then writes.
int write(int number, const void *buffer, unsigned count)
{
    int n = number < 0 ? -1 : resolve(number);
    if (n < 0)
        return -1;
    if (gap[n] > 0) {
        static const char zeros[100] = {};
        while (gap[n] > 100) {
            __write(number, zeros, 100);
            gap[n] -= 100;
        }
        __write(number, zeros, static_cast<unsigned>(gap[n]));
        gap[n] = 0;
    }
    return __write(number, buffer, count);
}

// A refused OS seek gives -1 with errno; it never counts as a gap.
long lseek(int number, long offset, int whence)
{
    int n = resolve(number);
    if (n < 0)
        return -1;
    check_not_stream_owned(n);
    if (n <= 2) {
        c_library_failure<305, failure_mask::kOpenCloseSeekFlush>();
        return -1;
    }
    HFILE file = hfile_of(n);
    long target;
    switch (whence) {
    case 0:
        target = offset;
        break;
    case 1:
    case 2: {
        LONG base = _llseek(file, 0, whence);
        if (base == HFILE_ERROR)
            return fail_with(GetLastError());
        target = base + offset;
        break;
    }
    default:
        return -1;
    }
    SetLastError(0);
    LONG position = _llseek(file, target, 0);
    if (position == HFILE_ERROR)
        return fail_with(GetLastError() ? GetLastError() : kInvalidParameter);
    if (position < target) {
        gap[n] = target - position;
        return target;
    }
    gap[n] = 0;
    return position;
}

// Descriptor 0 reads through the console line reader; every other one with
// one OS read. An OS failure gives -1 with errno; end of input gives 0.
int __read(int number, void *buffer, unsigned count)
{
    // A prompt shows before the program waits.
    flush_held_output();
    int n = resolve(number);
    if (n < 0)
        return -1;
    if (!(flags[n] & kRead) || gap[n] != 0)
        return -1;
    int length = static_cast<int>(count);
    if (length <= 0)
        return 0;
    // Line input from the console echoes what is typed.
    note_console_activity();
    if (n == 0)
        return read_console_line_reader(static_cast<char *>(buffer), length);
    check_not_stream_owned(n);
    probe_buffer(buffer, length);
    return read_os_handle(handle_of(n), buffer, length);
}


}
