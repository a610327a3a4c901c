// The tests of the character-class table that the conversions make. A
// character is looked up by its byte value; the end of input (-1) reads as
// the byte 0xFF, which belongs to none of these classes.
#pragma once

#include "libc.h"

namespace character_classes {

constexpr uint16_t kSpace = 0x0002, kDigit = 0x0020, kHexDigit = 0x0040, kAlpha = 0x0100;

inline uint16_t of(int c) { return ctype_table.entries[c & 0xFF]; }
inline bool is_space(int c) { return (of(c) & kSpace) != 0; }
inline bool is_digit(int c) { return (of(c) & kDigit) != 0; }
inline bool is_hex_digit(int c) { return (of(c) & kHexDigit) != 0; }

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
