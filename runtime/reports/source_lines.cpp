// Source file and line of a code address, from the COFF symbols and line
// numbers of the executable's own file, which stays mapped between lookups.
#include "source_lines.h"
#include "libc/libc.h"

#include <windows.h>

namespace {

constexpr uint32_t kLoadAddress = 0x400000;
constexpr size_t kNameCapacity = 512;

enum state : int32_t { usable = 0, open_failed = 1, not_pe = 2, no_text_section = 3, no_line_numbers = 4 };

struct {
    HANDLE file;
    HANDLE mapping;
    const unsigned char *view;
    uint32_t size;
    int32_t pe_offset;
    int32_t state;
} module_file;

#pragma pack(push, 1)
struct coff_symbol {
    char name[8];
    uint32_t value;
    int16_t section;
    uint16_t type;
    uint8_t storage_class;
    uint8_t aux_count;
};
struct coff_line {
    uint32_t address;
    uint16_t line;
};
#pragma pack(pop)
static_assert(sizeof(coff_symbol) == 18 && sizeof(coff_line) == 6);

constexpr uint8_t kExternal = 2, kStatic = 3, kBlock = 101, kFile = 103;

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
    module_file.pe_offset = *reinterpret_cast<const int16_t *>(module_file.view + 0x3C);
    if (module_file.pe_offset < 0 || static_cast<uint32_t>(module_file.pe_offset) + 4 + 20 + 224 > module_file.size ||
        memcmp(module_file.view + module_file.pe_offset, "PE\0\0", 4) != 0)
        return fail(not_pe, 0);
    return true;
}

template <typename T>
T read(const unsigned char *p)
{
    T value;
    memcpy(&value, p, sizeof value);
    return value;
}

bool is_function(uint16_t type) { return (type & 0x30) == 0x20; }

// A table of `count` records of `size` bytes at `offset` lies inside the file.
bool inside_file(uint32_t offset, uint32_t count, uint32_t size)
{
    return offset <= module_file.size && count <= (module_file.size - offset) / size;
}

// A routine's size: the word at offset 4 of its first auxiliary record.
uint32_t total_size(const coff_symbol &s)
{
    return s.aux_count ? read<uint32_t>(reinterpret_cast<const unsigned char *>(&s + 1) + 4) : 0;
}

// A file name held in auxiliary records; a record ending in a backslash
// continues in the next one.
void read_file_name(const coff_symbol *symbol, char *name)
{
    size_t length = 0;
    name[0] = 0;
    auto *aux = reinterpret_cast<const char *>(symbol + 1);
    for (int i = 0; i < symbol->aux_count; ++i, aux += sizeof(coff_symbol)) {
        size_t n = 0;
        while (n < sizeof(coff_symbol) && aux[n])
            ++n;
        bool continues = n > 0 && aux[n - 1] == '\\';
        if (continues)
            --n;
        for (size_t k = 0; k < n && length < kNameCapacity - 1; ++k)
            name[length++] = aux[k];
        name[length] = 0;
        if (!continues)
            break;
    }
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
    constexpr size_t capacity = 256;
    if (module_file.state != usable)
        return 0;
    if (!open_module_file())
        return 0;
    const unsigned char *view = module_file.view;
    const unsigned char *file_header = view + module_file.pe_offset + 4;
    uint16_t section_count = read<uint16_t>(file_header + 2);
    uint32_t symbol_table = read<uint32_t>(file_header + 8);
    uint32_t symbol_count = read<uint32_t>(file_header + 12);
    const unsigned char *sections = file_header + 20 + 224;
    if (!inside_file(static_cast<uint32_t>(sections - view), section_count, 40) ||
        !inside_file(symbol_table, symbol_count, sizeof(coff_symbol)))
        return fail(not_pe, 0);

    const unsigned char *text = nullptr;
    for (uint16_t i = 0; i < section_count && !text; ++i) {
        const unsigned char *s = sections + 40 * i;
        if (memcmp(s, ".text\0\0\0", 8) == 0 || memcmp(s, ".wtext\0\0", 8) == 0)
            text = s;
    }
    if (!text)
        return fail(no_text_section, 0);
    uint32_t lines_offset = read<uint32_t>(text + 28);
    if (lines_offset == 0)
        return fail(no_line_numbers, 1);

    // The routine that covers the address, with its source file.
    char name[kNameCapacity] = "";
    int32_t routine_first = 0, routine_last = -1;
    int bf_line = -1, ef_line = -1;
    bool found = false;
    auto *symbols = reinterpret_cast<const coff_symbol *>(view + symbol_table);
    for (uint32_t i = 0; i < symbol_count; i += 1 + symbols[i].aux_count) {
        const coff_symbol &s = symbols[i];
        auto *aux = reinterpret_cast<const unsigned char *>(&s + 1);
        if (i + s.aux_count >= symbol_count)
            break;
        if (s.storage_class == kBlock) {
            if (s.aux_count && read<uint32_t>(reinterpret_cast<const unsigned char *>(s.name)) != 0) {
                if (memcmp(s.name, ".bf\0", 4) == 0)
                    bf_line = read<uint16_t>(aux + 4);
                else if (memcmp(s.name, ".ef\0", 4) == 0)
                    ef_line = read<uint16_t>(aux + 4);
            }
        } else if ((s.storage_class == kStatic && is_function(s.type) && s.section > 0 && s.section != 4 &&
                    !(s.section == 1 && total_size(s) == 0)) ||
                   (s.storage_class == kExternal && is_function(s.type) && (s.section > 0 || s.section == -64) &&
                    !(s.section == 1 && total_size(s) == 0 && s.aux_count == 0))) {
            uint32_t size = total_size(s);
            routine_first = static_cast<int32_t>(kLoadAddress + s.value);
            routine_last = static_cast<int32_t>(kLoadAddress + s.value + size - 1);
            bf_line = ef_line = -1;
        } else if (s.storage_class == kFile) {
            read_file_name(&s, name);
        }
        auto signed_address = static_cast<int32_t>(address);
        if (signed_address >= routine_first && signed_address <= routine_last && ef_line != -1) {
            found = true;
            break;
        }
    }
    (void)bf_line;
    if (!found)
        return 1;

    // The line record with the greatest address strictly below the address.
    uint32_t count = read<uint16_t>(text + 34);
    const unsigned char *lines = view + lines_offset;
    if (lines_offset >= 12 && memcmp(lines - 12, "LINE", 4) == 0)
        count = read<uint32_t>(lines - 8);
    if (!inside_file(lines_offset, count, sizeof(coff_line)))
        return fail(no_line_numbers, 1);
    const coff_line *best = nullptr;
    auto *records = reinterpret_cast<const coff_line *>(lines);
    uint32_t relative = static_cast<uint32_t>(address - kLoadAddress);
    for (uint32_t i = 0; i < count; ++i) {
        const coff_line &r = records[i];
        if (r.line != 0 && r.address < relative && (!best || r.address >= best->address))
            best = &r;
    }
    if (!best)
        return 1;
    *line = best->line;
    strncpy(file_name, name, capacity - 1);
    file_name[capacity - 1] = 0;
    return -1;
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
