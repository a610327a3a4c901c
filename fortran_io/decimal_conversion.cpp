// Decimal digits of binary floating values, exact: the value is scaled by a
// power of ten in big-integer arithmetic, so every digit delivered is the
// digit of the value's exact decimal expansion, rounded at the last digit
// asked for with halves away from zero. Twenty digits are exact; digits past
// the twentieth are '0', as they are past the precision of the extended format.
#include "fortran_io.h"

#include "../libc/big_unsigned.h"

namespace decimal_conversion {

namespace {

// Sized for the extremes of the extended format: 2^16384 and 2^-16445 scaled
// to twenty digits need numbers of about 11,700 bits.
using big = big_unsigned<384>;
using whole_part = big_unsigned<4>;

constexpr int kMaxDelivered = 5000;

// value x 10^(20 - E) as whole + remainder / denominator, with E exact:
// 10^19 <= whole < 10^20.
struct twenty_digits {
    int exponent;
    whole_part whole;
    big remainder;
    big denominator;
};

void scale(const binary_value &value, int k, twenty_digits &s)
{
    if (k >= 0) {
        // m 2^e 10^k = m 5^k 2^(e+k)
        big &a = s.remainder;
        a.assign(value.mantissa);
        a.multiply_by_power_of_5(k);
        int shift = value.exponent + k;
        s.denominator.assign(1);
        if (shift >= 0) {
            a.shift_left(shift);
            s.whole.assign(a);
            a.assign(0);
        } else {
            s.denominator.shift_left(-shift);
            big whole = a;
            whole.shift_right(-shift);
            s.whole.assign(whole);
            a.keep_low_bits(-shift);
        }
    } else {
        // m 2^e / 10^q = m 2^(e-q) / 5^q
        int q = -k, shift = value.exponent - q;
        big &numerator = s.remainder;
        numerator.assign(value.mantissa);
        s.denominator.assign(1);
        s.denominator.multiply_by_power_of_5(q);
        if (shift >= 0)
            numerator.shift_left(shift);
        else
            s.denominator.shift_left(-shift);
        numerator.divide(s.denominator, s.whole);
    }
}

// Finds the exact exponent: starts from the estimate given by the binary
// exponent and moves the scaled value one decimal place at a time.
void scale_to_twenty_digits(const binary_value &value, twenty_digits &s)
{
    int bits = 64 - __builtin_clzll(value.mantissa) + value.exponent;
    // floor((bits - 1) log10 2) + 1, log10 2 as a 32-bit binary fraction
    int estimate = static_cast<int>((static_cast<int64_t>(bits - 1) * 1292913986) >> 32) + 1;
    s.exponent = estimate;
    scale(value, 20 - estimate, s);

    const whole_part ten_to_19(10000000000000000000ull);
    whole_part ten_to_20 = ten_to_19;
    ten_to_20.multiply_small(10);
    while (compare(s.whole, ten_to_20) >= 0) {
        uint32_t last = s.whole.divide_small(10);
        big part = s.denominator;
        part.multiply_small(last);
        s.remainder.add(part);
        s.denominator.multiply_small(10);
        ++s.exponent;
    }
    while (compare(s.whole, ten_to_19) < 0) {
        s.remainder.multiply_small(10);
        uint32_t digit = 0;
        while (compare(s.remainder, s.denominator) >= 0) {
            s.remainder.subtract(s.denominator);
            ++digit;
        }
        s.whole.multiply_small(10);
        s.whole.add_small(digit);
        --s.exponent;
    }
}

void write_digits(whole_part whole, char *digit)
{
    uint32_t low = whole.divide_small(1000000000u);
    uint32_t middle = whole.divide_small(1000000000u);
    uint32_t high = static_cast<uint32_t>(whole.low64());
    for (int i = 19; i >= 11; --i, low /= 10)
        digit[i] = static_cast<char>('0' + low % 10);
    for (int i = 10; i >= 2; --i, middle /= 10)
        digit[i] = static_cast<char>('0' + middle % 10);
    digit[1] = static_cast<char>('0' + high % 10);
    digit[0] = static_cast<char>('0' + high / 10);
}

// Whether the fraction left after the twentieth digit, remainder /
// denominator, is at least 1 - 0.5 x 10^-(extra): the rounding at the
// (20 + extra)-th digit then carries into the twentieth.
bool carries_from_beyond(const twenty_digits &s, int64_t extra)
{
    if (s.remainder.is_zero())
        return false;
    big gap = s.denominator;
    gap.subtract(s.remainder);
    // 2 x 10^extra x gap <= denominator needs 10^extra below 2^(bits of
    // denominator - bits of gap); 10^j >= 2^(3.321 j).
    if (gap.bit_length() + extra * 3321 / 1000 >= s.denominator.bit_length())
        return false;
    gap.multiply_by_power_of_10(static_cast<int>(extra));
    gap.shift_left(1);
    return compare(gap, s.denominator) <= 0;
}

bool at_least_half(const twenty_digits &s)
{
    big twice = s.remainder;
    twice.shift_left(1);
    return compare(twice, s.denominator) >= 0;
}

// Adds one unit in the last of `count` digits; true when it carried out of the first.
bool increment(char *digit, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        if (digit[i] != '9') {
            ++digit[i];
            return false;
        }
        digit[i] = '0';
    }
    return true;
}

}  // namespace

binary_value from_extended(const void *ten_bytes)
{
    auto *bytes = static_cast<const unsigned char *>(ten_bytes);
    uint64_t mantissa;
    uint16_t sign_and_exponent;
    __builtin_memcpy(&mantissa, bytes, 8);
    __builtin_memcpy(&sign_and_exponent, bytes + 8, 2);
    int field = sign_and_exponent & 0x7FFF;
    return {(sign_and_exponent & 0x8000) != 0, mantissa, (field ? field : 1) - 16383 - 63};
}

binary_value from_double_bits(uint64_t bits)
{
    int field = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((1ull << 52) - 1);
    bool negative = (bits >> 63) != 0;
    if (field == 0)
        return {negative, fraction, -1074};
    return {negative, fraction | (1ull << 52), field - 1075};
}

int decimal_exponent(const binary_value &value)
{
    twenty_digits s;
    scale_to_twenty_digits(value, s);
    return s.exponent;
}

decimal_digits convert(const binary_value &value, int request)
{
    decimal_digits result;
    result.sign = value.negative && !value.is_zero() ? -1 : 1;
    if (value.is_zero()) {
        result.exponent = 0;
        int64_t n = request < 0 ? -static_cast<int64_t>(request) : request;
        result.count = n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
        for (char &d : result.digit)
            d = '0';
        return result;
    }

    twenty_digits s;
    scale_to_twenty_digits(value, s);
    write_digits(s.whole, result.digit);
    result.exponent = s.exponent;

    int64_t n = request > 0 ? request : -static_cast<int64_t>(request) + s.exponent;
    if (n < 0) {
        result.count = 0;  // below half a unit of the last place asked for
        return result;
    }
    if (n == 0) {
        result.count = 0;
        if (result.digit[0] >= '5') {  // rounds up to one unit of that place
            result.count = 1;
            result.digit[0] = '1';
            ++result.exponent;
        }
        return result;
    }

    bool up;
    if (n < kExactDigits)
        up = result.digit[n] >= '5';
    else if (n == kExactDigits)
        up = at_least_half(s);
    else
        up = carries_from_beyond(s, n - kExactDigits);

    int kept = n < kExactDigits ? static_cast<int>(n) : kExactDigits;
    if (up && increment(result.digit, kept)) {
        result.digit[0] = '1';
        ++result.exponent;
        if (request <= 0)
            ++n;
    }
    for (int i = kept; i < kExactDigits; ++i)
        result.digit[i] = '0';
    result.count = n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
    return result;
}

}  // namespace decimal_conversion

extern "C" {

void IO_convert_long_double_to_ascii(const void *x, int16_t *sign, int16_t *digits, int16_t *exponent,
                                     const int16_t *request)
{
    using namespace decimal_conversion;
    decimal_digits d = convert(from_extended(x), *request);
    *sign = static_cast<int16_t>(d.sign);
    *exponent = static_cast<int16_t>(d.exponent);
    // Delivered in pairs: an odd count fills the following cell too.
    int cells = d.count < kMaxDelivered ? d.count : kMaxDelivered;
    cells += cells & 1;
    for (int i = 0; i < cells; ++i)
        digits[i] = d.at(i);
}

}
