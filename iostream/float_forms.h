// Conversions between float, double and the 80-bit long double, done on
// the bits: the library runs with x87 exceptions unmasked, so loading a
// subnormal operand or storing a value out of a float's range would trap.
// Pure logic: no Windows header, no library state.
#pragma once

#include <cstdint>
#include <cstring>

namespace float_forms {

// The 80-bit form as it lies in memory: 64-bit mantissa with its explicit
// integer bit, then sign and 15-bit exponent.
struct extended {
    unsigned char bytes[12];
};

inline extended make_extended(bool negative, uint32_t exponent, uint64_t mantissa)
{
    extended x{};
    memcpy(x.bytes, &mantissa, 8);
    uint16_t top = static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent & 0x7FFF));
    memcpy(x.bytes + 8, &top, 2);
    return x;
}

// Exact: every float and double, subnormal ones included, is a normal
// long double.
inline extended extended_from(bool negative, int exponent_field, uint64_t fraction, int fraction_bits, int bias,
                              int all_ones)
{
    if (exponent_field == all_ones) {
        uint64_t payload = fraction << (63 - fraction_bits);
        return make_extended(negative, 0x7FFF, (1ull << 63) | payload);
    }
    if (exponent_field == 0 && fraction == 0)
        return make_extended(negative, 0, 0);
    int exponent = exponent_field - bias;
    uint64_t mantissa = fraction << (63 - fraction_bits);
    if (exponent_field == 0) {
        exponent = 1 - bias;
        while (!(mantissa & (1ull << 63))) {
            mantissa <<= 1;
            --exponent;
        }
    } else {
        mantissa |= 1ull << 63;
    }
    return make_extended(negative, static_cast<uint32_t>(exponent + 16383), mantissa);
}

inline extended extended_from_double_bits(uint64_t bits)
{
    return extended_from(bits >> 63, static_cast<int>(bits >> 52 & 0x7FF), bits & ((1ull << 52) - 1), 52, 1023,
                         0x7FF);
}

inline extended extended_from_float_bits(uint32_t bits)
{
    return extended_from(bits >> 31, static_cast<int>(bits >> 23 & 0xFF), bits & ((1u << 23) - 1), 23, 127, 0xFF);
}

inline extended extended_from_double(double d)
{
    uint64_t bits;
    memcpy(&bits, &d, 8);
    return extended_from_double_bits(bits);
}

// The float nearest a double (ties to even). A value whose float would be
// infinite, or would lie below the smallest normal float, is out of range:
// it gives the largest float or zero, with its sign, and sets out_of_range
// (a float that close to zero would trap where a program loads it).
inline float float_from_double(double d, bool &out_of_range)
{
    out_of_range = false;
    uint64_t bits;
    memcpy(&bits, &d, 8);
    uint32_t sign = static_cast<uint32_t>(bits >> 63) << 31;
    int exponent_field = static_cast<int>(bits >> 52 & 0x7FF);
    uint64_t fraction = bits & ((1ull << 52) - 1);
    uint32_t result;
    if (exponent_field == 0x7FF) {
        result = sign | 0x7F800000u | static_cast<uint32_t>(fraction >> 29) | (fraction ? 0x400000u : 0);
    } else if (exponent_field == 0 && fraction == 0) {
        result = sign;
    } else {
        int exponent = exponent_field - 1023;  // subnormal doubles are far below any float
        uint64_t mantissa = (exponent_field ? 1ull << 52 : 0) | fraction;
        uint64_t kept = mantissa >> 29;
        uint64_t rest = mantissa & ((1ull << 29) - 1);
        if (rest > (1ull << 28) || (rest == (1ull << 28) && (kept & 1)))
            ++kept;
        if (kept == 1ull << 24) {
            kept >>= 1;
            ++exponent;
        }
        if (exponent < -126) {
            out_of_range = true;
            result = sign;
        } else if (exponent > 127) {
            out_of_range = true;
            result = sign | 0x7F7FFFFFu;
        } else {
            result = sign | static_cast<uint32_t>(exponent + 127) << 23 | (static_cast<uint32_t>(kept) & 0x7FFFFF);
        }
    }
    float f;
    memcpy(&f, &result, 4);
    return f;
}

}  // namespace float_forms
