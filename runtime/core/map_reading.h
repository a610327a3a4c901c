// The symbol map section .diviror of a module, read from the module's image:
// the header, the code table in address order and its names. Pure logic: the
// image comes as its bytes and the address of its first byte (symbol_maps.cpp
// reads the loaded modules in place, the host tests images the cross build made).
#pragma once

#include <cstddef>
#include <cstdint>

namespace map_reading {

// An image as loaded: the byte at address a is bytes[a - base].
struct image {
    const unsigned char *bytes;
    uint32_t base;
    uint32_t size;

    // The `length` bytes at `address`, or null when they are not all in the image.
    const unsigned char *at(uint32_t address, uint32_t length) const;
    // A little-endian word, or 0 outside the image.
    uint32_t word(uint32_t address) const;
};

// This process's memory as one image, for the maps of its loaded modules.
image process_memory();

// The address of the section `name` (up to 8 characters) of the module
// whose headers begin at `module`, or 0 when it has none.
uint32_t section_address(const image &memory, uint32_t module, const char *name);

// The words of a map's header.
struct map_header {
    uint32_t version, image_base, image_end, code_count, code_table;
};
// False when the header does not lie in the image.
bool read_header(const image &memory, uint32_t header, map_header *words);

// The code table entry of the routine that holds `address`: the greatest
// start not above it, of equal starts the later entry, below the second
// entry the first. -1 when the map does not cover the address (outside
// [image_base, image_end), or no table in the image).
int32_t routine_entry(const image &memory, const map_header &map, uint32_t address);

struct entry {
    uint32_t address;
    const char *name;  // null when the name is not a NUL-ended text in the image
};
bool read_entry(const image &memory, const map_header &map, uint32_t index, entry *found);

// A traceback's routine name: the map's name, "_MAIN" for the program's
// main routine "___lumipane", cut to `kRoutineNameLength` characters.
constexpr size_t kRoutineNameLength = 80;
void routine_name(const char *name, char *text);

// The characters of a name that a function map record carries: up to 256
// whole, a longer name cut to 255.
size_t record_name_length(const char *name);

}  // namespace map_reading
