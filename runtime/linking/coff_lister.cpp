// The block of symbol names of an import library (a COFF archive) or of the
// exported names of a DLL, for the suite's tools: the files are read with
// the Windows file calls; coff_names.cpp finds the block in them.
#include "coff_names.h"

#include <windows.h>

namespace {

using namespace coff_names;

// Exactly `count` bytes at `offset` of an open file.
bool read_at(HFILE handle, uint32_t offset, void *into, uint32_t count)
{
    if (_llseek(handle, static_cast<LONG>(offset), 0) != static_cast<LONG>(offset))
        return false;
    return _lread(handle, into, count) == count;
}

bool read_open_file(const void *file, uint32_t offset, void *into, uint32_t count)
{
    return read_at(static_cast<HFILE>(reinterpret_cast<intptr_t>(file)), offset, into, count);
}

uint32_t size_of(HFILE handle) { return GetFileSize(reinterpret_cast<HANDLE>(static_cast<intptr_t>(handle)), nullptr); }

file_bytes bytes_of(HFILE handle)
{
    return {reinterpret_cast<const void *>(static_cast<intptr_t>(handle)), size_of(handle), read_open_file};
}

// A file opened by name with the Windows file calls.
class file {
public:
    explicit file(const char *name) : handle_(_lopen(name, OF_READ)) {}
    ~file()
    {
        if (ok())
            _lclose(handle_);
    }
    bool ok() const { return handle_ != HFILE_ERROR; }
    file_bytes bytes() const { return bytes_of(handle_); }

private:
    HFILE handle_;
};

}  // namespace

extern "C" {

// The bytes of the block at `offset` before its first import-thunk name.
int find_sizeof_fortran_symbols(int descriptor, uint32_t offset, uint32_t length)
{
    return bytes_before_thunks(bytes_of(static_cast<HFILE>(descriptor)), offset, length);
}

int __findDllSymbols(int descriptor, Importsyminfo *info, int flags)
{
    return find_dll_names(bytes_of(static_cast<HFILE>(descriptor)), info, flags);
}

int __findImportSymbols(const char *name, char *buffer, int size, int kind, int flags, Importsyminfo *info)
{
    info->kind = 0;
    info->offset = 0;
    info->size = 0;
    info->flags &= static_cast<uint8_t>(~(kSortedTable | kCutAtThunks));
    file f(name);
    if (!f.ok())
        return cannot_open;
    file_bytes bytes = f.bytes();
    int result = find_name_block(bytes, kind, flags, info);
    if (result == done && buffer && size) {
        if (static_cast<uint32_t>(size) < info->size)
            return buffer_too_small;
        if (info->size && !bytes.read(info->offset, buffer, info->size))
            return damaged;
    }
    return result;
}

int __findsizeofImportSymbols(const char *name, int kind, Importsyminfo *info, int flags)
{
    return __findImportSymbols(name, nullptr, 0, kind, flags, info);
}

int __copyImportSymbols(const char *name, char *buffer, int size, int kind, int flags, const Importsyminfo *info,
                        int *length)
{
    *length = 0;
    if (!buffer || static_cast<uint32_t>(size) < info->size)
        return no_room;
    file f(name);
    if (!f.ok())
        return cannot_open;
    if (kind != 1 && kind != 2)
        return buffer_too_small;
    if (info->size && !f.bytes().read(info->offset, buffer, info->size))
        return damaged;
    if ((flags & kCutRequested) && !(info->flags & kCutAtThunks))
        *length = static_cast<int>(find_last_fortran_symbol(buffer, static_cast<int>(info->size)) - buffer + 1);
    else
        *length = static_cast<int>(info->size);
    return done;
}

}  // extern "C"
