// What a program compiled against include/brox/graphics.h sees of the
// records and numbers there (public_records.cpp includes only that header),
// for the comparison with the library's own.
#pragma once

#include <cstddef>
#include <vector>

struct public_number {
    const char *name;  // a field ("GRAPHICS_CONTROL_BLOCK.hdc": its offset), a size or a constant
    size_t value;
};

std::vector<public_number> graphics_header_numbers();
