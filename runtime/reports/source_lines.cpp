// Source file and line of a code address, from the COFF symbols and line
// numbers of the executable's own file (coff_lines.cpp reads them), which
// stays mapped between lookups.
#include "source_lines.h"
#include "coff_lines.h"
#include "libc/libc.h"

#include <windows.h>

namespace {

using coff_lines::not_pe;
using coff_lines::open_failed;
using coff_lines::usable;

struct {
    HANDLE file;
    HANDLE mapping;
    const unsigned char *view;
    uint32_t size;
    int32_t pe_offset;
    int32_t state;
} module_file;

void release_module_file()
{
    if (module_file.view)
        UnmapViewOfFile(module_file.view);
    if (module_file.mapping)
        CloseHandle(module_file.mapping);
    if (module_file.file && module_file.file != INVALID_HANDLE_VALUE)
        CloseHandle(module_file.file);
    module_file.view = nullptr;
    module_file.mapping = nullptr;
    module_file.file = nullptr;
}

int fail(int32_t state, int answer)
{
    release_module_file();
    module_file.state = state;
    return answer;
}

// Maps the executable's file and checks its signature; false when no lookup is possible.
bool open_module_file()
{
    if (module_file.view)
        return true;
    char path[256];
    if (!GetModuleFileNameA(nullptr, path, sizeof path))
        return false;
    module_file.file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (module_file.file == INVALID_HANDLE_VALUE)
        return fail(open_failed, 0);
    module_file.mapping = CreateFileMappingA(module_file.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!module_file.mapping)
        return fail(open_failed, 0);
    module_file.view = static_cast<const unsigned char *>(MapViewOfFile(module_file.mapping, FILE_MAP_READ, 0, 0, 0));
    if (!module_file.view)
        return fail(open_failed, 0);
    module_file.size = GetFileSize(module_file.file, nullptr);
    module_file.pe_offset = coff_lines::pe_signature(module_file.view, module_file.size);
    if (module_file.pe_offset < 0)
        return fail(not_pe, 0);
    return true;
}

}  // namespace

extern "C" {

void close_module_file()
{
    release_module_file();
    module_file.state = usable;
}

// The name buffer holds 256 characters; a longer name is cut.
int where_is_location(uintptr_t address, char *file_name, int *line)
{
    if (module_file.state != usable)
        return 0;
    if (!open_module_file())
        return 0;
    coff_lines::lookup found = coff_lines::find_line(module_file.view, module_file.size, module_file.pe_offset,
                                                     static_cast<uint32_t>(address), file_name, line);
    if (found.state != usable)
        return fail(found.state, found.answer);
    return found.answer;
}

int get_lineno_from_address(uintptr_t address, char *text)
{
    char name[256];
    int line;
    if (where_is_location(address, name, &line) != -1)
        return 0;
    strlwr(name);
    format_bounded_args(text, 300, " in file %s at line %d", name, line);
    return 1;
}

}  // extern "C"
