// Integer to text in any base from 2 to 36, 32-bit and 64-bit.
#include "libc.h"
#include "libc/conversion/digit_text.h"

namespace {

// Writes integers as digits into a caller's buffer, which must be large enough because no size is
// passed. One group goes through copy_digits; btoa, which itoam and ltoam use, builds its digits
// in place. A base outside 2 to 36 is taken as 10, except in itoa, which sets errno and returns
// NULL.
constexpr int kRangeError = -1001;

bool base_is_valid(long base) { return base >= 2 && base <= 36; }

char *copy_digits(uint64_t value, unsigned base, const char *alphabet, char *out)
{
    char digits[digit_text::kMaxDigits];
    char *end = digits + sizeof digits;
    // The digits end at the array's end, so copying starts at the first one produced last.
    for (char *p = digit_text::write_backwards(value, base, alphabet, end); p < end;)
        *out++ = *p++;
    *out = 0;
    return out;
}

}  // namespace

extern "C" {

char *utoa(unsigned value, char *buffer, int base)
{
    copy_digits(value, base_is_valid(base) ? base : 10, digit_text::kUpper, buffer);
    return buffer;
}

// Negative values are written in decimal whatever the base.
char *itoa(int value, char *buffer, int base)
{
    if (!base_is_valid(base)) {
        set_errno(kRangeError);
        return nullptr;
    }
    if (value < 0) {
        buffer[0] = '-';
        // Unsigned negation also handles -2147483648, giving 2147483648.
        copy_digits(0u - static_cast<unsigned>(value), 10, digit_text::kLower, buffer + 1);
        return buffer;
    }
    return utoa(static_cast<unsigned>(value), buffer, base);
}

// Remainders least significant first, then reversed in place. A base the
// routine cannot use is taken as 10.
void btoa(unsigned long value, char *buffer, unsigned base, int negative)
{
    if (!base_is_valid(base))
        base = 10;
    char *p = buffer;
    if (negative) {
        *p++ = '-';
        // The value arrives as a two's complement pattern: 0xFFFFFFFB becomes 5.
        value = 0ul - value;
    }
    char *first = p;
    do {
        *p++ = digit_text::kLower[value % base];
        value /= base;
    } while (value);
    *p = 0;
    for (char *last = p - 1; first < last; ++first, --last) {
        char c = *first;
        *first = *last;
        *last = c;
    }
}

char *itoam(int value, char *buffer, unsigned base)
{
    // Only base 10 shows a sign; -1 in base 16 gives ffffffff.
    if (base == 10 && value < 0)
        btoa(static_cast<unsigned long>(value), buffer, 10, 1);
    else
        btoa(static_cast<unsigned long>(value), buffer, base, 0);
    return buffer;
}

char *ltoam(long value, char *buffer, unsigned base) { return itoam(static_cast<int>(value), buffer, base); }

char *u64toa(uint64_t value, char *buffer, int base)
{
    copy_digits(value, base_is_valid(base) ? base : 10, digit_text::kUpper, buffer);
    return buffer;
}

char *i64toa(int64_t value, char *buffer, int base)
{
    if (value >= 0)
        return u64toa(static_cast<uint64_t>(value), buffer, base);
    buffer[0] = '-';
    // Unlike itoa, keeps the base for negatives: -255 in base 16 gives -FF.
    copy_digits(0ull - static_cast<uint64_t>(value), base_is_valid(base) ? base : 10, digit_text::kUpper, buffer + 1);
    return buffer;
}

}
