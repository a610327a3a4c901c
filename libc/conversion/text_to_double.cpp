// Decimal text to binary floating values, correctly rounded (to nearest, ties
// to even): doubles for strtod, and any of the binary formats (single,
// double, extended) for the readers above. The first 19 significant digits
// are scaled by a 128-bit power of ten; that settles the rounding unless the
// true value may lie on the other side of a halfway point, which a comparison
// of big integers then decides exactly. Where the table of powers does not
// reach (the extended format's far ranges), big integers do all of it.
#include "conversion.h"
#include "big_unsigned.h"
#include "character_classes.h"
#include "powers_of_ten.h"

namespace {

constexpr int kFastDigits = 19;
// Every halfway point between two doubles has at most 768 significant
// digits, so the digits past these only count as "something more".
constexpr int kExactDigits = 800;
constexpr int64_t kExponentLimit = 999999999;

using exact_number = big_unsigned<128>;  // up to 4096 bits

using character_classes::is_digit;
using conversion::binary_format;
using conversion::binary_number;
using conversion::kBinary64;

// The decimal number as read: 0.d1d2d3... x 10^(point + exponent).
struct decimal_number {
    const char *mantissa;  // its first character
    const char *end;       // after the last character taken
    const char *mantissa_end;
    uint64_t leading;      // the first (up to 19) significant digits
    int leading_count;
    bool truncated;        // a non-zero digit follows them
    int64_t point;         // significant digits before the point (negative: zeros after it)
    int64_t exponent;
    bool beyond;           // non-zero digits follow the mantissa text (given as digits alone)
};

// Reads digits, point and exponent part; the caller has seen a digit or a point.
decimal_number read_number(const char *p)
{
    decimal_number n{};
    n.mantissa = p;
    bool started = false, in_fraction = false;
    for (;; ++p) {
        char c = *p;
        if (c == '.' && !in_fraction) {
            in_fraction = true;
            continue;
        }
        if (!is_digit(c))
            break;
        if (!started && c == '0') {
            if (in_fraction)
                --n.point;
            continue;
        }
        started = true;
        if (!in_fraction)
            ++n.point;
        if (n.leading_count < kFastDigits) {
            n.leading = n.leading * 10 + static_cast<uint64_t>(c - '0');
            ++n.leading_count;
        } else if (c != '0') {
            n.truncated = true;
        }
    }
    n.mantissa_end = p;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        int64_t value = 0;
        for (; is_digit(*p); ++p)
            if (value < kExponentLimit)
                value = value * 10 + (*p - '0');
        n.exponent = negative ? -value : value;
    }
    n.end = p;
    return n;
}

// The significant digits of the mantissa text, up to kExactDigits of them,
// as an integer (nine at a time); `more` when a digit other than 0 follows
// them. Returns how many were taken.
template <class Number>
int significant_digits(const decimal_number &n, Number &digits, bool &more)
{
    digits.assign(0);
    int count = 0;
    uint32_t chunk = 0;
    int in_chunk = 0;
    for (const char *p = n.mantissa; p < n.mantissa_end; ++p) {
        if (*p == '.' || (count == 0 && *p == '0'))
            continue;
        if (count == kExactDigits) {
            more = more || *p != '0';
            continue;
        }
        chunk = chunk * 10 + static_cast<uint32_t>(*p - '0');
        ++count;
        if (++in_chunk == 9) {
            digits.multiply_small(1000000000u);
            digits.add_small(chunk);
            chunk = 0;
            in_chunk = 0;
        }
    }
    if (in_chunk) {
        uint32_t scale = 1;
        for (int i = 0; i < in_chunk; ++i)
            scale *= 10;
        digits.multiply_small(scale);
        digits.add_small(chunk);
    }
    return count;
}

// The exact comparison of the decimal value with the halfway point
// (2 d0 + 1) x 2^two_exponent: -1, 0 or 1.
int compare_with_halfway(const decimal_number &n, uint64_t d0, int two_exponent)
{
    exact_number digits;
    bool more = n.beyond;
    const int count = significant_digits(n, digits, more);
    // digits x 10^ten_exponent against halfway x 2^two_exponent
    int64_t ten_exponent = n.point + n.exponent - count;
    exact_number halfway(d0);
    halfway.shift_left(1);
    halfway.add_small(1);
    if (ten_exponent >= 0)
        digits.multiply_by_power_of_5(static_cast<int>(ten_exponent));
    else
        halfway.multiply_by_power_of_5(static_cast<int>(-ten_exponent));
    int64_t common = ten_exponent < two_exponent ? ten_exponent : two_exponent;
    digits.shift_left(static_cast<int>(ten_exponent - common));
    halfway.shift_left(static_cast<int>(two_exponent - common));
    int order = compare(digits, halfway);
    return order == 0 && more ? 1 : order;
}

// floor(e log10 2), log10 2 as a 32-bit binary fraction.
int64_t decimal_digits_of_power_of_two(int64_t e) { return (e * 1292913986) >> 32; }

// The bits of `p` at and above `position` are zero.
bool zero_from(const scaled_product &p, int position)
{
    for (int i = 5; i >= 0 && 32 * i + 31 >= position; --i) {
        const uint32_t bits = position <= 32 * i ? p.limb[i] : p.limb[i] >> (position - 32 * i);
        if (bits)
            return false;
    }
    return true;
}

// p against the halfway point (2 d0 + 1) x 2^(shift - 1): -1 below it, 0
// on it, 1 above.
int against_halfway(const scaled_product &p, int shift, uint64_t d0)
{
    if (shift - 1 >= 192)
        return d0 == 0 && !zero_from(p, shift - 1) ? 1 : -1;
    const uint64_t at = p.bits64_at(shift);
    if (!zero_from(p, shift + 64) || at > d0)
        return 1;
    if (at < d0)
        return -1;
    if (!p.bit(shift - 1))
        return -1;
    return p.zero_below(shift - 1) ? 0 : 1;
}

// Rounds `whole` x 2^exponent, with what lies below (`half`: the bit below
// the last kept one, `sticky`: anything under it) to nearest, ties to even,
// into `format`; false on overflow.
bool round_into(uint64_t whole, int exponent, bool half, bool sticky, const binary_format &format, binary_number &r)
{
    if (half && (sticky || (whole & 1))) {
        ++whole;
        const int precision = format.precision;
        if (whole == 0 || (precision < 64 && whole >> precision)) {   // carried into the next power of two
            whole = 1ull << (precision - 1);
            ++exponent;
        }
    }
    r.mantissa = whole;
    r.exponent = exponent;
    if (whole == 0)
        return true;
    return exponent + (63 - __builtin_clzll(whole)) <= format.max_exponent;
}

// The lowest exponent of the unit in the last place: the subnormals'.
int lowest_unit(const binary_format &format) { return format.min_exponent - (format.precision - 1); }

// Beyond the table (the extended format's far ranges): the digits as a big
// integer D, the value D x 10^t (a little more when digits were dropped),
// rounded exactly.
using wide_number = big_unsigned<512>;   // 16384 bits: 800 digits x 10^4933, or 5^5800 below them

bool nearest_by_big_integers(const decimal_number &n, const binary_format &format, binary_number &r)
{
    wide_number digits;
    bool more = n.beyond;
    const int count = significant_digits(n, digits, more);
    const int64_t t = n.point + n.exponent - count;
    const int precision = format.precision;
    wide_number whole;
    int64_t two_exponent;   // value = (whole + rest) x 2^two_exponent
    bool rest = more;
    if (t >= 0) {
        whole = digits;
        whole.multiply_by_power_of_5(static_cast<int>(t));
        two_exponent = t;
    } else {
        wide_number denominator(1);
        denominator.multiply_by_power_of_5(static_cast<int>(-t));
        int64_t s = precision + 2 + denominator.bit_length() - digits.bit_length();
        if (s < 0)
            s = 0;
        digits.shift_left(static_cast<int>(s));
        digits.divide(denominator, whole);   // digits keeps the remainder
        rest = rest || !digits.is_zero();
        two_exponent = t - s;
    }
    const int64_t top = whole.bit_length() - 1 + two_exponent;   // the leading bit's exponent
    int64_t unit = top >= format.min_exponent ? top - (precision - 1) : lowest_unit(format);
    const int64_t drop = unit - two_exponent;   // bits of `whole` below the unit
    if (drop <= 0)   // every bit kept: few digits, nothing dropped
        return round_into(whole.low64() << -drop, static_cast<int>(unit), false, false, format, r);
    const bool half = whole.bit(static_cast<int>(drop - 1));
    bool sticky = rest;
    for (int i = 0; !sticky && i < drop - 1; i += 32) {
        const uint32_t bits = whole.bits_at(i);
        const int n_bits = drop - 1 - i < 32 ? static_cast<int>(drop - 1 - i) : 32;
        sticky = (n_bits == 32 ? bits : bits & ((1u << n_bits) - 1)) != 0;
    }
    whole.shift_right(static_cast<int>(drop));
    return round_into(whole.low64(), static_cast<int>(unit), half, sticky, format, r);
}

// The number of `format` nearest the decimal number; false on overflow.
bool nearest_binary(const decimal_number &n, const binary_format &format, binary_number &r)
{
    r = {0, 0};
    const int64_t decimal_exponent = n.point + n.exponent;  // 10^(e-1) <= value < 10^e
    // 10^(e-1) at the largest power of two past the format's numbers, or
    // 10^e below half the smallest subnormal.
    if (decimal_exponent - 1 > decimal_digits_of_power_of_two(format.max_exponent + 1))
        return false;
    if (decimal_exponent < decimal_digits_of_power_of_two(lowest_unit(format) - 1))
        return true;
    const power_of_ten *table_power = power_of_ten_for(static_cast<int>(decimal_exponent - n.leading_count));
    if (!table_power)
        return nearest_by_big_integers(n, format, r);
    const power_of_ten &power = *table_power;
    int lz = __builtin_clzll(n.leading);
    uint64_t w = n.leading << lz;
    // value x 2^(lz - b) lies in [low, last]: the table's T may fall short
    // of 10^q by less than 1, and dropped digits may add up to one unit of w.
    const bool truncated = n.truncated || n.beyond;
    scaled_product low(w, power), last = low;
    if (!power.exact || truncated)
        last.add(w - 1);
    if (truncated) {
        scaled_product t(1ull << lz, power);
        for (int i = 0; i < 6; ++i)
            last.add(t.limb[i], i);
        last.add(1ull << lz);
    }
    const int precision = format.precision;
    int hb = low.bit_length() - 1;
    int scale = power.binary_exponent - lz;
    // The format's unit in the product.
    int shift = hb + scale >= format.min_exponent ? hb - (precision - 1) : lowest_unit(format) - scale;

    uint64_t d0 = low.bits64_at(shift);
    // The bounds more than a unit apart (a 64-bit significand and digits
    // dropped after the 19th): the nearest may lie past d0 + 1.
    if (d0 + 1 == 0 || against_halfway(last, shift, d0 + 1) >= 0)
        return nearest_by_big_integers(n, format, r);
    bool up;
    const int from_low = against_halfway(low, shift, d0);
    if (power.exact && !truncated) {
        up = from_low > 0 || (from_low == 0 && (d0 & 1));
    } else if (from_low >= 0) {
        up = true;
    } else if (against_halfway(last, shift, d0) < 0) {
        up = false;
    } else {
        int order = compare_with_halfway(n, d0, shift - 1 + scale);
        up = order > 0 || (order == 0 && (d0 & 1));
    }
    // Rounding up is the halfway bit with a sticky rest.
    return round_into(d0, shift + scale, up, true, format, r);
}

}  // namespace

namespace conversion {

double_reading read_double(const char *text)
{
    double_reading reading{double_reading::value, 0, text};
    bool negative;
    const char *p = character_classes::skip_space_and_sign(text, negative);
    if (!is_digit(*p) && *p != '.')
        return reading;
    decimal_number n = read_number(p);
    uint64_t sign = negative ? 1ull << 63 : 0;
    uint64_t bits = 0;
    if (n.leading_count != 0) {
        binary_number r;
        if (!nearest_binary(n, kBinary64, r))
            reading.outcome = double_reading::overflow;
        else if (r.mantissa < (1ull << 52))
            reading.outcome = double_reading::underflow;   // below the smallest normal double
        else
            bits = (static_cast<uint64_t>(r.exponent + 52 + 1023) << 52) | (r.mantissa & ((1ull << 52) - 1));
    }
    if (reading.outcome != double_reading::value) {
        reading.bits = sign;  // the end stays at the start
        return reading;
    }
    reading.bits = sign | bits;
    reading.end = n.end;
    return reading;
}

bool read_significand(const decimal_significand &number, const binary_format &format, binary_number &result)
{
    result = {0, 0};
    if (number.count <= 0 || number.digits[0] == '0')
        return true;
    decimal_number n{};
    n.mantissa = number.digits;
    n.mantissa_end = number.digits + number.count;
    n.end = n.mantissa_end;
    n.point = number.point;
    n.beyond = number.more;
    for (int i = 0; i < number.count; ++i) {
        const char c = number.digits[i];
        if (n.leading_count < kFastDigits) {
            n.leading = n.leading * 10 + static_cast<uint64_t>(c - '0');
            ++n.leading_count;
        } else if (c != '0') {
            n.truncated = true;
        }
    }
    return nearest_binary(n, format, result);
}

}  // namespace conversion
