// Digits of an unsigned integer in any base from 2 to 36, shared by the
// integer-to-text routines and the printf engine.
#pragma once

#include <cstdint>

namespace digit_text {

inline constexpr char kUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char kLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Room for the longest text: 64 binary digits.
constexpr int kMaxDigits = 64;

// Writes the digits of value backwards, ending just before `end`; returns
// the first digit. Bases 8 and 16 take shifts; values that fit 32 bits take
// 32-bit division only.
inline char *write_backwards(uint64_t value, unsigned base, const char *alphabet, char *end)
{
    char *p = end;
    if (base == 16 || base == 8) {
        unsigned bits = base == 16 ? 4 : 3;
        do {
            *--p = alphabet[value & (base - 1)];
            value >>= bits;
        } while (value);
        return p;
    }
    while (value > 0xFFFFFFFFu) {
        *--p = alphabet[value % base];
        value /= base;
    }
    auto small = static_cast<uint32_t>(value);
    if (base == 10) {
        do {
            *--p = static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small);
    } else {
        do {
            *--p = alphabet[small % base];
            small /= base;
        } while (small);
    }
    return p;
}

}  // namespace digit_text
