// Text to integer: strtoul and strtol, their 64-bit forms, atoi and atol.
// Range errors and invalid bases set errno -1001; nothing is fatal.
#include "libc.h"
#include "libc/conversion/character_classes.h"

namespace {

constexpr int kRangeError = -1001;
using character_classes::kAlpha;
using character_classes::kDigit;

// The digit value of c in base, or -1 when c is not a digit of that base:
// a letter or digit whose upper-case form is not beyond the base's largest
// digit character.
int digit_value(char c, int base)
{
    uint16_t k = character_classes::of(c);
    if (!(k & (kDigit | kAlpha)))
        return -1;
    char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    char largest = static_cast<char>(base <= 10 ? '0' + base - 1 : 'A' + base - 11);
    if (upper > largest)
        return -1;
    return (k & kDigit) ? upper - '0' : upper - 'A' + 10;
}

template <typename Unsigned>
struct unsigned_result {
    Unsigned value;
    const char *end;  // after the last digit; the start when nothing converted
    bool negated;     // a '-' was taken
    bool failed;      // range error or invalid base (errno set)
};

template <typename Unsigned>
unsigned_result<Unsigned> to_unsigned(const char *s, int base)
{
    constexpr Unsigned kLargest = ~static_cast<Unsigned>(0);
    if (base != 0 && (base < 2 || base > 36)) {
        set_errno(kRangeError);
        return {kLargest, s, false, true};
    }
    bool negative;
    const char *p = character_classes::skip_space_and_sign(s, negative);
    bool hex_prefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (base == 0)
        base = hex_prefix ? 16 : p[0] == '0' ? 8 : 10;
    if (base == 16 && hex_prefix)
        p += 2;
    if (digit_value(*p, base) < 0)
        return {0, s, negative, false};
    Unsigned value = 0;
    for (int digit; (digit = digit_value(*p, base)) >= 0; ++p) {
        if (value > (kLargest - static_cast<Unsigned>(digit)) / static_cast<Unsigned>(base)) {
            set_errno(kRangeError);
            return {kLargest, s, negative, true};
        }
        value = value * static_cast<Unsigned>(base) + static_cast<Unsigned>(digit);
    }
    return {negative ? static_cast<Unsigned>(0) - value : value, p, negative, false};
}

template <typename Unsigned>
Unsigned strtoul_of(const char *s, char **end, int base)
{
    unsigned_result<Unsigned> r = to_unsigned<Unsigned>(s, base);
    if (end)
        *end = const_cast<char *>(r.end);
    return r.value;
}

// One sign is taken here, the rest goes to the unsigned conversion. A result
// with the top bit set is out of range, except the magnitude 2^(bits-1)
// after a single '-', which is the most negative value.
template <typename Signed, typename Unsigned>
Signed strtol_of(const char *s, char **end, int base)
{
    constexpr Unsigned kTopBit = static_cast<Unsigned>(1) << (sizeof(Unsigned) * 8 - 1);
    if (end)
        *end = const_cast<char *>(s);
    bool negative;
    const char *p = character_classes::skip_space_and_sign(s, negative);
    unsigned_result<Unsigned> r = to_unsigned<Unsigned>(p, base);
    bool most_negative = negative && !r.negated && !r.failed && r.value == kTopBit;
    if ((r.value & kTopBit) && !most_negative) {
        set_errno(kRangeError);
        return static_cast<Signed>(negative ? kTopBit : kTopBit - 1);
    }
    if (end && r.end != p)
        *end = const_cast<char *>(r.end);
    return static_cast<Signed>(negative ? static_cast<Unsigned>(0) - r.value : r.value);
}

}  // namespace

extern "C" {

unsigned long strtoul(const char *s, char **end, int base) { return strtoul_of<uint32_t>(s, end, base); }
long strtol(const char *s, char **end, int base) { return strtol_of<int32_t, uint32_t>(s, end, base); }
unsigned long long strtoul64(const char *s, char **end, int base) { return strtoul_of<uint64_t>(s, end, base); }
long long strtol64(const char *s, char **end, int base) { return strtol_of<int64_t, uint64_t>(s, end, base); }

int atoi(const char *s) { return strtol(s, nullptr, 10); }
long atol(const char *s) { return strtol(s, nullptr, 10); }

}
