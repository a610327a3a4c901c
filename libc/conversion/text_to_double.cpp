// Text to double, correctly rounded (to nearest, ties to even). The first 19
// significant digits are scaled by a 128-bit power of ten; that settles the
// rounding unless the true value may lie on the other side of a halfway
// point, which a comparison of big integers then decides exactly.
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


// The exact comparison of the decimal value with the halfway point
// (2 d0 + 1) x 2^two_exponent: -1, 0 or 1.
int compare_with_halfway(const decimal_number &n, uint64_t d0, int two_exponent)
{
    exact_number digits(0);
    int count = 0;
    bool more = false;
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
    // digits x 10^ten_exponent against halfway x 2^two_exponent
    int64_t ten_exponent = n.point + n.exponent - count;
    exact_number halfway(2 * d0 + 1);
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

enum class outcome { value, overflow, underflow };

// The double nearest the decimal number; its bits in `bits`.
outcome nearest_double(const decimal_number &n, uint64_t &bits)
{
    int64_t decimal_exponent = n.point + n.exponent;  // 10^(e-1) <= value < 10^e
    if (decimal_exponent > 309)
        return outcome::overflow;
    if (decimal_exponent < -307)
        return outcome::underflow;
    const power_of_ten &power = *power_of_ten_for(static_cast<int>(decimal_exponent - n.leading_count));
    int lz = __builtin_clzll(n.leading);
    uint64_t w = n.leading << lz;
    // value x 2^(lz - b) lies in [low, last]: the table's T may fall short
    // of 10^q by less than 1, and dropped digits may add up to one unit of w.
    scaled_product low(w, power), last = low;
    if (!power.exact || n.truncated)
        last.add(w - 1);
    if (n.truncated) {
        scaled_product t(1ull << lz, power);
        for (int i = 0; i < 6; ++i)
            last.add(t.limb[i], i);
        last.add(1ull << lz);
    }
    int hb = low.bit_length() - 1;
    int scale = power.binary_exponent - lz;
    int shift = hb + scale >= -1022 ? hb - 52 : -1074 - scale;  // the double's unit in the product

    uint64_t d0 = low.bits64_at(shift);
    uint64_t halfway = 2 * d0 + 1;  // in units of 2^(shift - 1)
    uint64_t low_halves = low.bits64_at(shift - 1), last_halves = last.bits64_at(shift - 1);
    bool up;
    if (power.exact && !n.truncated) {
        up = low_halves == halfway && (!low.zero_below(shift - 1) || (d0 & 1));
    } else if (halfway <= low_halves) {
        up = true;
    } else if (halfway > last_halves) {
        up = false;
    } else {
        int order = compare_with_halfway(n, d0, shift - 1 + scale);
        up = order > 0 || (order == 0 && (d0 & 1));
    }

    uint64_t mantissa = d0 + (up ? 1 : 0);
    int two_exponent = shift + scale;  // value = mantissa x 2^two_exponent
    if (mantissa == (1ull << 53)) {
        mantissa >>= 1;
        ++two_exponent;
    }
    if (mantissa < (1ull << 52))
        return outcome::underflow;  // below the smallest normal double
    int field = two_exponent + 52 + 1023;
    if (field >= 2047)
        return outcome::overflow;
    bits = (static_cast<uint64_t>(field) << 52) | (mantissa & ((1ull << 52) - 1));
    return outcome::value;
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
        switch (nearest_double(n, bits)) {
        case outcome::value: break;
        case outcome::overflow: reading.outcome = double_reading::overflow; break;
        case outcome::underflow: reading.outcome = double_reading::underflow; break;
        }
    }
    if (reading.outcome != double_reading::value) {
        reading.bits = sign;  // the end stays at the start
        return reading;
    }
    reading.bits = sign | bits;
    reading.end = n.end;
    return reading;
}

}  // namespace conversion
