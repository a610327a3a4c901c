// Reading symbol maps: the section in the image's headers, the header words,
// the table search and the names.
#include "map_reading.h"

namespace map_reading {

namespace {

constexpr uint32_t kEntryBytes = 8;

}  // namespace

const unsigned char *image::at(uint32_t address, uint32_t length) const
{
    // The length is compared with what remains after the offset, since offset + length could wrap
    // past 32 bits and pass.
    uint32_t offset = address - base;
    if (address < base || offset > size || length > size - offset)
        return nullptr;
    // The sum is made on integers because process_memory has a null bytes pointer, and arithmetic
    // on a null pointer is undefined.
    return reinterpret_cast<const unsigned char *>(reinterpret_cast<uintptr_t>(bytes) + offset);
}

// A result of 0 may be a stored zero or an address outside the image; a caller that must tell them
// apart asks at() first. The copy allows unaligned addresses.
uint32_t image::word(uint32_t address) const
{
    uint32_t value = 0;
    if (const unsigned char *p = at(address, 4))
        __builtin_memcpy(&value, p, 4);
    return value;
}

// With base 0, an address is its own offset. The bounds test then says nothing about whether the
// memory is mapped, so addresses must come from a loaded module.
image process_memory() { return {nullptr, 0, 0xFFFFFFFFu}; }

uint32_t section_address(const image &memory, uint32_t module, const char *name)
{
    // Section names are padded with zeros to eight bytes and have no NUL when all eight are used,
    // hence the fixed-length comparison below.
    char wanted[8] = {};
    for (int i = 0; i < 8 && name[i]; ++i)
        wanted[i] = name[i];
    uint32_t headers = module + memory.word(module + 0x3C);
    // The four signature bytes and the 20-byte file header; the section table starts after the
    // optional header, whose size varies.
    const unsigned char *file_header = memory.at(headers, 24);
    if (!file_header || __builtin_memcmp(file_header, "PE\0\0", 4) != 0)
        return 0;
    uint16_t sections, optional_size;
    __builtin_memcpy(&sections, file_header + 6, 2);
    __builtin_memcpy(&optional_size, file_header + 20, 2);
    uint32_t table = headers + 24 + optional_size;
    for (uint32_t i = 0; i < sections; ++i) {
        const unsigned char *section = memory.at(table + 40 * i, 40);
        if (!section)
            return 0;
        if (__builtin_memcmp(section, wanted, 8) == 0)
            return module + memory.word(table + 40 * i + 12);
    }
    return 0;
}

bool read_header(const image &memory, uint32_t header, map_header *words)
{
    if (!memory.at(header, 5 * 4))
        return false;
    *words = {memory.word(header), memory.word(header + 4), memory.word(header + 8), memory.word(header + 12),
              memory.word(header + 16)};
    return true;
}

int32_t routine_entry(const image &memory, const map_header &map, uint32_t address)
{
    if (address < map.image_base || address >= map.image_end)
        return -1;
    uint32_t n = map.code_count;
    // The count is limited by division first, so that n * kEntryBytes cannot wrap before at()
    // checks it.
    if (n == 0 || n > memory.size / kEntryBytes || !memory.at(map.code_table, n * kEntryBytes))
        return -1;
    // Starting at 1 gives entry 0 to an address below the second start. With starts 0x1000,
    // 0x1040, 0x1040, 0x1080, address 0x1050 stops at k = 3 and yields entry 2.
    uint32_t k = 1;
    while (k < n && memory.word(map.code_table + k * kEntryBytes) <= address)
        ++k;
    return static_cast<int32_t>(k - 1);
}

bool read_entry(const image &memory, const map_header &map, uint32_t index, entry *found)
{
    if (index >= map.code_count || !memory.at(map.code_table + index * kEntryBytes, kEntryBytes))
        return false;
    found->address = memory.word(map.code_table + index * kEntryBytes);
    uint32_t name = memory.word(map.code_table + index * kEntryBytes + 4);
    found->name = nullptr;
    // The name is walked byte by byte to its NUL. If it runs out of the image the name stays null,
    // yet the entry still counts as read, so callers must test the name.
    for (uint32_t at = name;; ++at) {
        const unsigned char *c = memory.at(at, 1);
        if (!c)
            break;
        if (*c == 0) {
            found->name = reinterpret_cast<const char *>(memory.at(name, 1));
            break;
        }
    }
    return true;
}

// The text buffer needs kRoutineNameLength + 1 bytes, because strncpy leaves a name of 80 or more
// characters without a NUL.
void routine_name(const char *name, char *text)
{
    if (__builtin_strcmp(name, "___lumipane") == 0)
        name = "_MAIN";
    __builtin_strncpy(text, name, kRoutineNameLength);
    text[kRoutineNameLength] = 0;
}

size_t record_name_length(const char *name)
{
    size_t length = __builtin_strlen(name);
    return length > 256 ? 255 : length;
}

}  // namespace map_reading
