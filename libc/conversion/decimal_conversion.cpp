// Decimal digits of binary floating values, exact: every digit delivered is
// the digit of the value's exact decimal expansion, rounded at the last digit
// asked for with halves away from zero. Twenty digits are exact; digits past
// the twentieth are '0', as they are past the precision of the extended format.
//
// The value is first scaled by a 128-bit power of ten; when that leaves the
// twenty digits (or the rounding) in doubt, big-integer arithmetic settles them.
#include "decimal_conversion.h"
#include "big_unsigned.h"
#include "powers_of_ten.h"

namespace decimal_conversion {

namespace {

// Sized for the extremes of the extended format: 2^16384 and 2^-16445 scaled
// to twenty digits need numbers of about 11,700 bits.
using big = big_unsigned<384>;
using whole_part = big_unsigned<4>;

constexpr int kMaxDelivered = 5000;

// The decimal exponent estimated from the binary one: E or E - 1.
int estimated_exponent(const binary_value &value)
{
    int bits = 64 - __builtin_clzll(value.mantissa) + value.exponent;
    // floor((bits - 1) log10 2) + 1, log10 2 as a 32-bit binary fraction
    return static_cast<int>((static_cast<int64_t>(bits - 1) * 1292913986) >> 32) + 1;
}

// ---- Twenty digits by the table --------------------------------------------

// 96 bits, least significant limb first.
struct u96 {
    uint32_t w[3];
    bool operator==(const u96 &o) const { return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2]; }
    bool below(const u96 &o) const
    {
        for (int i = 2; i >= 0; --i)
            if (w[i] != o.w[i])
                return w[i] < o.w[i];
        return false;
    }
    uint32_t divide(uint32_t divisor)
    {
        uint32_t remainder = 0;
        for (int i = 2; i >= 0; --i)
            w[i] = whole_part::divide_step(remainder, w[i], divisor);
        return remainder;
    }
};

constexpr u96 kTenTo19 = {{0x89E80000u, 0x8AC72304u, 0}};
constexpr u96 kTenTo20 = {{0x63100000u, 0x6BC75E2Du, 5}};
constexpr u96 kTenTo21 = {{0xDEA00000u, 0x35C9ADC5u, 0x36}};

// floor(p / 2^shift), for shifts that leave at most 96 bits.
u96 shifted(const scaled_product &p, int shift) { return {{p.bits_at(shift), p.bits_at(shift + 32), p.bits_at(shift + 64)}}; }

// What the table tells of the rest after twenty digits.
struct rest_bounds {
    int half;            // 1 at least a half, 0 less, -1 not known
    int dropped_digit;   // the 21st digit when the scaling gave 21, else -1
    uint32_t fraction;   // else the top 32 bits of the rest's upper bound
};

// value x 10^(20 - E) lies in [low, low + m) x 2^-shift (exactly low when
// the power is exact). When both ends agree from bit shift - 32 up, the
// floor is the twenty digits and the bits below tell of the rest.
bool scale_quickly(const binary_value &value, int &exponent, u96 &whole, rest_bounds &rest)
{
    int estimate = estimated_exponent(value);
    for (int attempt = 0; attempt < 2; ++attempt, --estimate) {
        const power_of_ten *power = power_of_ten_for(20 - estimate);
        if (!power)
            return false;
        int shift = -(value.exponent + power->binary_exponent);
        if (shift < 97 || shift > 191)
            return false;
        scaled_product low(value.mantissa, *power);
        if (!power->exact && low.addition_reaches(value.mantissa - 1, shift - 32))
            return false;
        u96 w = shifted(low, shift);
        if (w.below(kTenTo19))
            continue;
        if (!w.below(kTenTo21))
            return false;
        if (!w.below(kTenTo20)) {
            exponent = estimate + 1;
            rest.dropped_digit = static_cast<int>(w.divide(10));
            rest.half = rest.dropped_digit >= 5;
        } else {
            exponent = estimate;
            rest.half = low.bit(shift - 1);
            rest.dropped_digit = -1;
            rest.fraction = low.bits_at(shift - 32);
        }
        whole = w;
        return true;
    }
    return false;
}

// ---- Twenty digits by big integers ---------------------------------------------

// value x 10^(20 - E) as whole + remainder / denominator, with E exact.
struct twenty_digits {
    int exponent;
    whole_part whole;
    big remainder;
    big denominator;
};

void scale(const binary_value &value, int k, twenty_digits &s)
{
    big &numerator = s.remainder;
    numerator.assign(value.mantissa);
    s.denominator.assign(1);
    if (k >= 0) {
        // m 2^e 10^k = m 5^k 2^(e+k)
        numerator.multiply_by_power_of_5(k);
        int shift = value.exponent + k;
        if (shift >= 0) {
            numerator.shift_left(shift);
            s.whole.assign(numerator);
            numerator.assign(0);
        } else {
            s.denominator.shift_left(-shift);
            s.whole.assign(0);
            for (int j = 0; j < 4; ++j)
                s.whole.set_limb(j, numerator.bits_at(-shift + 32 * j));
            s.whole.trim();
            numerator.keep_low_bits(-shift);
        }
    } else {
        // m 2^e / 10^q = m 2^(e-q) / 5^q
        int q = -k, shift = value.exponent - q;
        s.denominator.multiply_by_power_of_5(q);
        if (shift >= 0)
            numerator.shift_left(shift);
        else
            s.denominator.shift_left(-shift);
        numerator.divide(s.denominator, s.whole);
    }
}

// Moves the scaled value one decimal place at a time to the exact exponent.
void scale_exactly(const binary_value &value, twenty_digits &s)
{
    int estimate = estimated_exponent(value);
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

// ---- Digits ----------------------------------------------------------------------

// Nine digits of a value below 10^9, ending just before `end`, two at a time.
void write_nine_digits(uint32_t value, char *end)
{
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (int i = 0; i < 4; ++i, value /= 100) {
        const char *pair = kPairs + 2 * (value % 100);
        *--end = pair[1];
        *--end = pair[0];
    }
    *--end = static_cast<char>('0' + value);
}

void write_digits(u96 whole, char *digit)
{
    uint32_t low = whole.divide(1000000000u);
    uint32_t middle = whole.divide(1000000000u);
    uint32_t high = whole.w[0];
    write_nine_digits(low, digit + 20);
    write_nine_digits(middle, digit + 11);
    digit[1] = static_cast<char>('0' + high % 10);
    digit[0] = static_cast<char>('0' + high / 10);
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

int clamp(int64_t n) { return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n); }

// Whether the table's bounds rule out a carry from rounding at the
// (20 + extra)-th digit: the rest is then below 1 - 0.5 x 10^-extra.
bool no_carry_from_beyond(const rest_bounds &rest, int64_t extra)
{
    if (rest.dropped_digit >= 0)
        return rest.dropped_digit < 9;
    uint64_t scale = 1;
    for (int64_t j = 0; j < extra && j < 10; ++j)
        scale *= 10;
    // rest < (fraction + 1) / 2^32 <= 1 - 2^31 / (2^32 scale)
    uint64_t limit = (1ull << 32) - ((1ull << 31) + scale - 1) / scale;
    return static_cast<uint64_t>(rest.fraction) + 1 <= limit;
}

}  // namespace

binary_value from_extended(const void *ten_bytes)
{
    extended_fields x = fields_of_extended(ten_bytes);
    int field = x.sign_and_exponent & 0x7FFF;
    return {(x.sign_and_exponent & 0x8000) != 0, x.mantissa, (field ? field : 1) - 16383 - 63};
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

decimal_expansion::decimal_expansion(const binary_value &value)
    : value_(value), exponent_(0), half_(-1), dropped_digit_(-1), fraction_(~0u)
{
    if (value.is_zero()) {
        for (char &d : digit_)
            d = '0';
        return;
    }
    u96 whole;
    rest_bounds rest{-1, -1, ~0u};
    if (scale_quickly(value, exponent_, whole, rest)) {
        half_ = rest.half;
        dropped_digit_ = rest.dropped_digit;
        fraction_ = rest.fraction;
    } else {
        twenty_digits s;
        scale_exactly(value, s);
        exponent_ = s.exponent;
        for (int j = 0; j < 3; ++j)
            whole.w[j] = s.whole.limb(j);
        half_ = at_least_half(s);
    }
    write_digits(whole, digit_);
}

decimal_digits decimal_expansion::round(int request) const
{
    const int64_t n = request > 0 ? request : -static_cast<int64_t>(request) + exponent_;
    return rounded(n, request <= 0, request < 0 ? -static_cast<int64_t>(request) : request);
}

decimal_digits decimal_expansion::round_to_place(int64_t places) const
{
    return rounded(places + exponent_, true, places > 0 ? places : 0);
}

// Rounded at the n-th digit; a fixed count of places after the point gains
// a digit when the rounding carries. Zero gives zero_count zeros.
decimal_digits decimal_expansion::rounded(int64_t n, bool fixed, int64_t zero_count) const
{
    decimal_digits result;
    result.sign = value_.negative && !value_.is_zero() ? -1 : 1;
    result.exponent = exponent_;
    for (int i = 0; i < kExactDigits; ++i)
        result.digit[i] = digit_[i];
    if (value_.is_zero()) {
        result.count = clamp(zero_count);
        return result;
    }

    if (n < 0) {
        result.count = 0;  // below half a unit of the last place asked for
        return result;
    }
    if (n == 0) {
        result.count = 0;
        if (digit_[0] >= '5') {  // rounds up to one unit of that place
            result.count = 1;
            result.digit[0] = '1';
            ++result.exponent;
        }
        return result;
    }

    bool up;
    if (n < kExactDigits) {
        up = digit_[n] >= '5';
    } else if (n == kExactDigits && half_ >= 0) {
        up = half_ != 0;
    } else if (n > kExactDigits && no_carry_from_beyond({half_, dropped_digit_, fraction_}, n - kExactDigits)) {
        up = false;
    } else {
        twenty_digits s;
        scale_exactly(value_, s);
        up = n == kExactDigits ? at_least_half(s) : carries_from_beyond(s, n - kExactDigits);
    }

    int kept = n < kExactDigits ? static_cast<int>(n) : kExactDigits;
    if (up && increment(result.digit, kept)) {
        result.digit[0] = '1';
        ++result.exponent;
        if (fixed)
            ++n;
    }
    for (int i = kept; i < kExactDigits; ++i)
        result.digit[i] = '0';
    result.count = clamp(n);
    return result;
}

decimal_digits convert(const binary_value &value, int request) { return decimal_expansion(value).round(request); }

int decimal_exponent(const binary_value &value) { return decimal_expansion(value).exponent(); }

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
