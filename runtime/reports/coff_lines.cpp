// The COFF symbol table and .text line numbers of a PE file: the routine
// that covers an address, its source file, the line record before it.
#include "coff_lines.h"

namespace coff_lines {

namespace {

// Finds the source file and line of a code address in two scans over a PE file's bytes.
// pe_signature must accept the file first, because find_line reads the headers behind the
// signature without checking them again. find_line walks the symbol table, keeping the latest
// source file and routine until an .ef record closes a routine that covers the address. It then
// searches the .text line records for the nearest one below the address. The section, symbol and
// line tables are each checked against the file size before they are read.
constexpr unsigned kRecordNameCapacity = 512;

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

// Copies the bytes, because a field in the file need not be aligned for T.
template <typename T>
T read(const void *p)
{
    T value;
    __builtin_memcpy(&value, p, sizeof value);
    return value;
}

bool is_function(uint16_t type) { return (type & 0x30) == 0x20; }

// A table of `count` records of `size` bytes at `offset` lies inside the file.
bool inside_file(uint32_t file_size, uint32_t offset, uint32_t count, uint32_t size)
{
    // Dividing the remaining bytes avoids the overflow that count * size could give: in a
    // 1000-byte file, 18-byte records at offset 900 may number at most 100 / 18 = 5.
    return offset <= file_size && count <= (file_size - offset) / size;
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
        // Surplus characters are dropped, and one place stays free for the ending zero.
        for (size_t k = 0; k < n && length < kRecordNameCapacity - 1; ++k)
            name[length++] = aux[k];
        name[length] = 0;
        if (!continues)
            break;
    }
}

}  // namespace

int32_t pe_signature(const unsigned char *file, uint32_t size)
{
    if (size < 0x40)
        return -1;
    int32_t offset = read<int16_t>(file + 0x3C);
    // The signature, the 20-byte file header and a 224-byte optional header must all fit;
    // find_line relies on this.
    if (offset < 0 || static_cast<uint32_t>(offset) + 4 + 20 + 224 > size ||
        __builtin_memcmp(file + offset, "PE\0\0", 4) != 0)
        return -1;
    return offset;
}

lookup find_line(const unsigned char *view, uint32_t size, int32_t signature, uint32_t address, char *file_name,
                 int *line)
{
    const unsigned char *file_header = view + signature + 4;
    uint16_t section_count = read<uint16_t>(file_header + 2);
    uint32_t symbol_table = read<uint32_t>(file_header + 8);
    uint32_t symbol_count = read<uint32_t>(file_header + 12);
    const unsigned char *sections = file_header + 20 + 224;
    if (!inside_file(size, static_cast<uint32_t>(sections - view), section_count, 40) ||
        !inside_file(size, symbol_table, symbol_count, sizeof(coff_symbol)))
        return {0, not_pe};

    const unsigned char *text = nullptr;
    for (uint16_t i = 0; i < section_count && !text; ++i) {
        const unsigned char *s = sections + 40 * i;
        if (__builtin_memcmp(s, ".text\0\0\0", 8) == 0 || __builtin_memcmp(s, ".wtext\0\0", 8) == 0)
            text = s;
    }
    if (!text)
        return {0, no_text_section};
    uint32_t lines_offset = read<uint32_t>(text + 28);
    if (lines_offset == 0)
        return {1, no_line_numbers};

    // The routine that covers the address, with its source file.
    char name[kRecordNameCapacity] = "";
    // An empty range, so that no address matches before the first routine is met.
    int32_t routine_first = 0, routine_last = -1;
    int ef_line = -1;
    bool found = false;
    auto *symbols = reinterpret_cast<const coff_symbol *>(view + symbol_table);
    // Auxiliary records fill slots of the same table: a symbol with two of them advances i by 3.
    for (uint32_t i = 0; i < symbol_count; i += 1 + symbols[i].aux_count) {
        const coff_symbol &s = symbols[i];
        if (i + s.aux_count >= symbol_count)
            break;
        if (s.storage_class == kBlock) {
            if (s.aux_count && read<uint32_t>(s.name) != 0 && __builtin_memcmp(s.name, ".ef\0", 4) == 0)
                ef_line = read<uint16_t>(reinterpret_cast<const unsigned char *>(&s + 1) + 4);
        } else if ((s.storage_class == kStatic && is_function(s.type) && s.section > 0 && s.section != 4 &&
                    !(s.section == 1 && total_size(s) == 0)) ||
                   (s.storage_class == kExternal && is_function(s.type) && (s.section > 0 || s.section == -64) &&
                    !(s.section == 1 && total_size(s) == 0 && s.aux_count == 0))) {
            uint32_t routine_size = total_size(s);
            // The range is inclusive: value 0x1000 and size 0x20 give 0x401000 to 0x40101F, and
            // size 0 gives an empty range.
            routine_first = static_cast<int32_t>(kLoadAddress + s.value);
            routine_last = static_cast<int32_t>(kLoadAddress + s.value + routine_size - 1);
            // Forgets the previous routine's end, so that this range counts only once a later .ef
            // record is read.
            ef_line = -1;
        } else if (s.storage_class == kFile) {
            read_file_name(&s, name);
        }
        auto signed_address = static_cast<int32_t>(address);
        if (signed_address >= routine_first && signed_address <= routine_last && ef_line != -1) {
            found = true;
            break;
        }
    }
    if (!found)
        return {1, usable};

    // The line record with the greatest address strictly below the address.
    uint32_t count = read<uint16_t>(text + 34);
    // A 12-byte header that starts with "LINE" right before the records holds a 32-bit count,
    // which replaces the section header's 16-bit one.
    if (lines_offset >= 12 && lines_offset <= size && __builtin_memcmp(view + lines_offset - 12, "LINE", 4) == 0)
        count = read<uint32_t>(view + lines_offset - 8);
    if (!inside_file(size, lines_offset, count, sizeof(coff_line)))
        return {1, no_line_numbers};
    const coff_line *best = nullptr;
    auto *records = reinterpret_cast<const coff_line *>(view + lines_offset);
    uint32_t relative = address - kLoadAddress;
    for (uint32_t i = 0; i < count; ++i) {
        const coff_line &r = records[i];
        if (r.line != 0 && r.address < relative && (!best || r.address >= best->address))
            best = &r;
    }
    if (!best)
        return {1, usable};
    *line = best->line;
    __builtin_strncpy(file_name, name, kNameCapacity - 1);
    file_name[kNameCapacity - 1] = 0;
    // file_name and line are written on this path alone.
    return {-1, usable};
}

}  // namespace coff_lines
