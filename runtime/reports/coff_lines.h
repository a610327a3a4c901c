// Source file and line of a code address, from the COFF symbols and line
// numbers of an executable's file. Pure logic: the file comes as its bytes
// (source_lines.cpp maps the executable's file, the host tests use fixtures).
#pragma once

#include <cstddef>
#include <cstdint>

namespace coff_lines {

// The executable's preferred load address: COFF values are relative to it.
constexpr uint32_t kLoadAddress = 0x400000;

// What a file allows: lookups, or what it lacks (no further lookup is tried).
enum state : int32_t { usable = 0, open_failed = 1, not_pe = 2, no_text_section = 3, no_line_numbers = 4 };

// Where the file's "PE\0\0" signature lies, or -1 when the file is not a PE
// image with a full optional header.
int32_t pe_signature(const unsigned char *file, uint32_t size);

struct lookup {
    int answer;     // -1 found, 1 the file has line numbers but none here, 0 no lookup possible
    int32_t state;  // usable, or what the file lacks
};

// The source file (into file_name, which holds kNameCapacity characters; a
// longer name is cut) and line of `address` in the PE file whose signature
// is at `signature`.
constexpr unsigned kNameCapacity = 256;
lookup find_line(const unsigned char *file, uint32_t size, int32_t signature, uint32_t address, char *file_name,
                 int *line);

}  // namespace coff_lines
