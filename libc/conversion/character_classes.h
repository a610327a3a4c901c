// The character-class table of the C library (ctype.h and the conversions
// read it) and the tests the conversions make. A character is looked up by
// its byte value; the end of input (-1) reads as the byte 0xFF, which belongs
// to none of the classes the conversions test.
#pragma once

#include <cstdint>

struct character_class_table {
    uint16_t entries[256];
};
extern "C" const character_class_table ctype_table;

namespace character_classes {

constexpr uint16_t kPrint = 0x0001, kSpace = 0x0002, kUpper = 0x0004, kLower = 0x0008,
                   kCntrl = 0x0010, kDigit = 0x0020, kXdigit = 0x0040, kExtended = 0x0080,
                   kAlpha = 0x0100, kPunct = 0x0200, kAlnum = 0x0400, kGraph = 0x0800;

inline uint16_t of(int c) { return ctype_table.entries[c & 0xFF]; }
inline bool is_space(int c) { return (of(c) & kSpace) != 0; }
inline bool is_digit(int c) { return (of(c) & kDigit) != 0; }
inline bool is_hex_digit(int c) { return (of(c) & kXdigit) != 0; }

// Skips white space and takes one sign.
inline const char *skip_space_and_sign(const char *p, bool &negative)
{
    while (is_space(*p))
        ++p;
    negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    return p;
}

}  // namespace character_classes
