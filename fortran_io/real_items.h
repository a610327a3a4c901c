// REAL*4, REAL*8 and REAL*10 items as the real editors see them: a value
// read from the item's bits (the floating-point unit never loads it, so a
// subnormal, a NaN or an infinity raises nothing), and a binary number
// stored back as the item's bits.
#pragma once

#include "format_words.h"
#include "io_platform.h"
#include "libc/conversion/conversion.h"
#include "libc/conversion/decimal_conversion.h"

#include <cstdint>

namespace real_items {

using decimal_conversion::binary_value;

// The descriptors of a real item's own editing.
inline bool takes_real(int code)
{
    switch (code) {
    case format_code::D:
    case format_code::E:
    case format_code::F:
    case format_code::G:
    case format_code::EN:
    case format_code::ES:
        return true;
    default:
        return false;
    }
}

// The bits of the item's kind: significand (the leading bit of REAL*10
// explicit), exponent field.
struct real_kind {
    int size;
    conversion::binary_format format;
    int exponent_bits;
};
inline const real_kind &kind_of(int size)
{
    static const real_kind single{4, conversion::kBinary32, 8}, dual{8, conversion::kBinary64, 11},
        extended{10, conversion::kExtended, 15};
    return size == 4 ? single : size == 8 ? dual : extended;
}

struct real_value {
    binary_value value;
    bool invalid;   // NaN, infinity, an unnormal REAL*10, or undefined under checking mode
};

// Checking mode marks an undefined real with every byte 0x80.
inline bool undefined_pattern(const unsigned char *bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if (bytes[i] != 0x80)
            return false;
    return io_checking_on();
}

inline real_value load(const void *item, int size)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(item);
    real_value r{};
    if (size == 10) {
        const decimal_conversion::extended_fields f = decimal_conversion::fields_of_extended(item);
        const int field = f.sign_and_exponent & 0x7FFF;
        r.invalid = field == 0x7FFF || (field != 0 && !(f.mantissa >> 63));
        r.value = decimal_conversion::from_extended(item);
    } else if (size == 8) {
        uint64_t bits;
        memcpy(&bits, item, 8);
        r.invalid = ((bits >> 52) & 0x7FF) == 0x7FF;
        r.value = decimal_conversion::from_double_bits(bits);
    } else {
        uint32_t bits;
        memcpy(&bits, item, 4);
        const int field = static_cast<int>((bits >> 23) & 0xFF);
        r.invalid = field == 0xFF;
        const uint64_t fraction = bits & 0x7FFFFF;
        r.value = {(bits >> 31) != 0, field ? fraction | 1u << 23 : fraction, (field ? field : 1) - 150};
    }
    r.invalid = r.invalid || undefined_pattern(bytes, size);
    return r;
}

// The item's bits of `number` (conversion's form), with its sign.
inline void store(void *item, int size, const conversion::binary_number &number, bool negative)
{
    const real_kind &kind = kind_of(size);
    const int precision = kind.format.precision;
    const int bias = kind.format.max_exponent;
    const bool normal = number.mantissa >> (precision - 1) != 0;
    const uint64_t field = normal ? static_cast<uint64_t>(number.exponent + precision - 1 + bias) : 0;
    if (size == 10) {
        const uint16_t top = static_cast<uint16_t>(field | (negative ? 0x8000u : 0));
        memcpy(item, &number.mantissa, 8);
        memcpy(static_cast<char *>(item) + 8, &top, 2);
        return;
    }
    const int fraction_bits = precision - 1;
    const uint64_t bits = (negative ? uint64_t{1} << (fraction_bits + kind.exponent_bits) : 0) |
                          field << fraction_bits | (number.mantissa & ((uint64_t{1} << fraction_bits) - 1));
    if (size == 8) {
        memcpy(item, &bits, 8);
    } else {
        const uint32_t low = static_cast<uint32_t>(bits);
        memcpy(item, &low, 4);
    }
}

// `value` as a number of `format`, rounded to the nearest (ties to even),
// with gradual underflow; false when it rounds past the format's largest.
inline bool round_to(const binary_value &value, const conversion::binary_format &format,
                     conversion::binary_number &result)
{
    const int precision = format.precision;
    if (value.mantissa == 0) {
        result = {0, format.min_exponent - precision + 1};
        return true;
    }
    const int top = value.exponent + 63 - __builtin_clzll(value.mantissa);   // the leading bit's exponent
    if (top > format.max_exponent)
        return false;
    int low = (top < format.min_exponent ? format.min_exponent : top) - (precision - 1);   // the last place kept
    const int shift = low - value.exponent;
    uint64_t mantissa;
    bool carry = false;
    if (shift <= 0) {
        mantissa = value.mantissa << -shift;
    } else if (shift > 64) {
        mantissa = 0;
    } else {
        const uint64_t kept = shift == 64 ? 0 : value.mantissa >> shift;
        const uint64_t rest = shift == 64 ? value.mantissa : value.mantissa & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        mantissa = kept;
        if (rest > half || (rest == half && (kept & 1))) {
            mantissa = kept + 1;
            carry = mantissa == 0 || (precision < 64 && mantissa >> precision);
        }
    }
    if (carry) {   // rounded up to the next power of two
        mantissa = precision < 64 ? mantissa >> 1 : uint64_t{1} << 63;
        if (++low + precision - 1 > format.max_exponent)
            return false;
    }
    result = {mantissa, low};
    return true;
}

// A real item of `toSize` bytes holding `value`, rounded to its kind; false
// when the value lies past the kind's largest number.
inline bool store_value(void *item, int toSize, const binary_value &value)
{
    conversion::binary_number number;
    if (!round_to(value, kind_of(toSize).format, number))
        return false;
    store(item, toSize, number, value.negative);
    return true;
}

// The value of the real item `from` of `fromSize` bytes into the item `to`
// of `toSize`; false when it is no number or lies past the kind's largest.
inline bool convert(const void *from, int fromSize, void *to, int toSize)
{
    if (fromSize == toSize) {
        memmove(to, from, static_cast<size_t>(toSize));
        return true;
    }
    const real_value r = load(from, fromSize);
    return !r.invalid && store_value(to, toSize, r.value);
}

// An integer as a real item of `size` bytes, rounded to its kind.
inline void store_integer(void *item, int size, int64_t value)
{
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    store_value(item, size, {value < 0, magnitude, 0});   // every integer lies within every kind
}

}  // namespace real_items
