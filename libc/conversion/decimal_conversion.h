// Exact decimal digits of binary values: the conversion under every real
// output of the library (printf, the stream classes, Fortran editing).
#pragma once

#include <cstdint>

extern "C" {

// Decimal digits of an 80-bit value: sign (+1/-1), the digits '0'-'9' one per
// 16-bit cell, and the exponent E with |x| = 0.d1d2... x 10^E. A request n > 0
// asks for n significant digits, n <= 0 for -n digits after the point.
// Exported as "CVDL#" too.
void IO_convert_long_double_to_ascii(const void *x, int16_t *sign, int16_t *digits, int16_t *exponent,
                                     const int16_t *request);

}

namespace decimal_conversion {

// A finite binary value: mantissa x 2^exponent (mantissa 0 is zero).
struct binary_value {
    bool negative;
    uint64_t mantissa;
    int exponent;
    bool is_zero() const { return mantissa == 0; }
};

// The 10 bytes of an x87 extended number, read as bits (the floating-point
// unit is never touched, so no exception can arise).
struct extended_fields {
    uint64_t mantissa;
    uint16_t sign_and_exponent;
};
inline extended_fields fields_of_extended(const void *ten_bytes)
{
    extended_fields f;
    __builtin_memcpy(&f.mantissa, ten_bytes, 8);
    __builtin_memcpy(&f.sign_and_exponent, static_cast<const unsigned char *>(ten_bytes) + 8, 2);
    return f;
}

binary_value from_extended(const void *ten_bytes);
binary_value from_double_bits(uint64_t bits);

// The rounded digits of one conversion. Digits past the twentieth, and past
// those delivered, read as '0'.
constexpr int kExactDigits = 20;
struct decimal_digits {
    int sign;            // +1 or -1 (zero, also minus zero, gives +1)
    int exponent;        // E, after any carry of the rounding
    int count;           // digits delivered (0 when the value rounds to nothing)
    char digit[kExactDigits];
    char at(int i) const { return i >= 0 && i < count && i < kExactDigits ? digit[i] : '0'; }
};

// The exact leading digits of a value, found once and rounded as often as
// asked: at the last digit asked for, halves away from zero (see the comment
// of IO_convert_long_double_to_ascii for the request).
class decimal_expansion {
public:
    explicit decimal_expansion(const binary_value &value);
    bool is_zero() const { return value_.is_zero(); }
    // E such that 10^(E-1) <= |value| < 10^E (0 for zero).
    int exponent() const { return exponent_; }
    decimal_digits round(int request) const;
    // Rounded at the place 10^-places (places after the point; negative:
    // before it), which may leave no digit at all: count 0, or one digit 1
    // when the value rounds up to that place.
    decimal_digits round_to_place(int64_t places) const;

private:
    decimal_digits rounded(int64_t n, bool fixed, int64_t zero_count) const;
    binary_value value_;
    int exponent_;
    char digit_[kExactDigits];
    // What is known of the rest after twenty digits without big integers.
    int half_;           // 1 at least a half, 0 less, -1 not known
    int dropped_digit_;  // the 21st digit, when known exactly
    uint32_t fraction_;  // else the top bits of an upper bound of the rest
};

decimal_digits convert(const binary_value &value, int request);
int decimal_exponent(const binary_value &value);

}  // namespace decimal_conversion
