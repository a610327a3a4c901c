// Digits of an unsigned integer in any base from 2 to 36, shared by the
// integer-to-text routines and the printf engine.
#pragma once

#include <cstdint>

namespace digit_text {

inline constexpr char kUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr char kLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// "00" to "99", for two decimal digits at a time.
inline constexpr char kDecimalPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Room for the longest text: 64 binary digits.
constexpr int kMaxDigits = 64;

// Writes the digits of value backwards, ending just before `end`; returns
// the first digit. Bases 2, 8 and 16 take shifts; values that fit 32 bits
// take 32-bit division only.
inline char *write_backwards(uint64_t value, unsigned base, const char *alphabet, char *end)
{
    char *p = end;
    if (base == 16 || base == 8 || base == 2) {
        const unsigned bits = base == 16 ? 4 : base == 8 ? 3 : 1;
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
        while (small >= 100) {   // two digits a division
            const uint32_t pair = small % 100;
            small /= 100;
            p -= 2;
            p[0] = kDecimalPairs[2 * pair];
            p[1] = kDecimalPairs[2 * pair + 1];
        }
        if (small >= 10) {
            p -= 2;
            p[0] = kDecimalPairs[2 * small];
            p[1] = kDecimalPairs[2 * small + 1];
        } else {
            *--p = static_cast<char>('0' + small);
        }
    } else {
        do {
            *--p = alphabet[small % base];
            small /= base;
        } while (small);
    }
    return p;
}

}  // namespace digit_text
