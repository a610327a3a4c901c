// Decimal significands into the single, double and extended formats against
// glibc's strtof, strtod and strtold, bit for bit: random digits over each
// format's whole range (subnormals and overflow included), long digit
// strings, and the texts at, just above and just below the halfway point
// between two neighbouring numbers of each format.
#include "conversion_support.h"
#include "libc/conversion/conversion.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace conversion_test;
using conversion::binary_format;
using conversion::binary_number;

enum class kind { single, dual, extended };

struct format_case {
    kind k;
    const binary_format &format;
    int lowest_point, highest_point;   // the decimal exponents worth reading
};
const format_case kFormats[] = {
    {kind::single, conversion::kBinary32, -48, 41},
    {kind::dual, conversion::kBinary64, -326, 311},
    {kind::extended, conversion::kExtended, -4954, 4935},
};

// What glibc reads from 0.<digits> x 10^point: its magnitude as mantissa
// x 2^exponent (the library's form), or overflow.
struct reading {
    bool overflow;
    uint64_t mantissa;
    int exponent;
};

reading glibc_reading(kind k, const std::string &digits, int64_t point)
{
    const std::string text = "0." + digits + "e" + std::to_string(point);
    long double x;
    int precision;
    switch (k) {
    case kind::single: x = std::strtof(text.c_str(), nullptr); precision = 24; break;
    case kind::dual: x = std::strtod(text.c_str(), nullptr); precision = 53; break;
    default: x = std::strtold(text.c_str(), nullptr); precision = 64; break;
    }
    if (std::isinf(x))
        return {true, 0, 0};
    if (x == 0)
        return {false, 0, 0};
    // Every number of the three formats is exact as a long double.
    const int lowest = k == kind::single ? -149 : k == kind::dual ? -1074 : -16445;
    int exponent = std::ilogbl(x) - (precision - 1);
    if (exponent < lowest)
        exponent = lowest;
    const long double m = std::scalbnl(x, -exponent);
    return {false, static_cast<uint64_t>(m), exponent};
}

// The digits the library weighs exactly; past them only "more" counts, so a
// longer text (a halfway point of the extended format's far ranges has up
// to 11,500 digits) may read one unit off.
constexpr size_t kExactDigits = 800;

long double magnitude(uint64_t mantissa, int exponent) { return std::scalbnl(static_cast<long double>(mantissa), exponent); }

// One significand read by both; false (and a failure) when they differ (by
// more than a unit with `one_unit`).
bool reads_alike(const format_case &f, const std::string &digits, int64_t point, bool more = false,
                 bool one_unit = false)
{
    // The library takes the digits from the first non-zero one on.
    size_t first = digits.find_first_not_of('0');
    std::string significant = first == std::string::npos ? "" : digits.substr(first);
    const int64_t shifted = point - static_cast<int64_t>(first == std::string::npos ? 0 : first);
    conversion::decimal_significand n{significant.c_str(), static_cast<int>(significant.size()), more, shifted};
    binary_number got;
    const bool in_range = conversion::read_significand(n, f.format, got);
    reading want = glibc_reading(f.k, more ? digits + std::string(40, '0') + "1" : digits, point);
    bool same = in_range ? !want.overflow && got.mantissa == want.mantissa && (got.mantissa == 0 || got.exponent == want.exponent)
                         : want.overflow;
    if (!same && one_unit && in_range && !want.overflow) {
        const long double a = magnitude(got.mantissa, got.exponent), b = magnitude(want.mantissa, want.exponent);
        same = std::nextafterl(a, INFINITY) == b || std::nextafterl(a, 0) == b;
    }
    if (!same)
        ADD_FAILURE() << "format " << f.format.precision << ": 0." << (digits.size() > 120 ? digits.substr(0, 120) + "..." : digits)
                      << (more ? "(more)" : "") << "e" << point << ": got " << (in_range ? "" : "overflow ") << std::hex
                      << got.mantissa << std::dec << " x 2^" << got.exponent << "; glibc "
                      << (want.overflow ? "overflow " : "") << std::hex << want.mantissa << std::dec << " x 2^" << want.exponent;
    return same;
}

std::string random_digits(host::random_source &random, int count)
{
    std::string digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + random.below(10));
    if (digits[0] == '0')
        digits[0] = static_cast<char>('1' + random.below(9));
    return digits;
}

TEST(ReadSignificand, RandomDigitsAgainstGlibc)
{
    host::random_source random(55555);
    for (const format_case &f : kFormats) {
        int failures = 0;
        const uint32_t span = static_cast<uint32_t>(f.highest_point - f.lowest_point + 1);
        for (int i = 0; i < 20000 && failures < 20; ++i) {
            const int count = 1 + static_cast<int>(random.below(random.chance(5) ? 900 : 30));
            const int64_t point = f.lowest_point + static_cast<int64_t>(random.below(span));
            failures += !reads_alike(f, random_digits(random, count), point);
        }
    }
}

// Digits past those given: "more" counts as a non-zero digit after them.
TEST(ReadSignificand, DroppedDigitsCount)
{
    host::random_source random(777);
    for (const format_case &f : kFormats) {
        int failures = 0;
        const uint32_t span = static_cast<uint32_t>(f.highest_point - f.lowest_point + 1);
        for (int i = 0; i < 2000 && failures < 20; ++i) {
            std::string digits = random_digits(random, 1 + static_cast<int>(random.below(40)));
            failures += !reads_alike(f, digits, f.lowest_point + static_cast<int64_t>(random.below(span)), true);
        }
    }
}

// The exact decimal digits of (a + b) / 2 from those of a and b.
exact_decimal midpoint(const exact_decimal &a, const exact_decimal &b)
{
    // Align both to the larger exponent, as digit strings of one length.
    const int exponent = a.exponent > b.exponent ? a.exponent : b.exponent;
    std::string x = std::string(static_cast<size_t>(exponent - a.exponent), '0') + a.digits;
    std::string y = std::string(static_cast<size_t>(exponent - b.exponent), '0') + b.digits;
    const size_t n = x.size() > y.size() ? x.size() : y.size();
    x.resize(n, '0');
    y.resize(n, '0');
    std::string sum(n + 1, '0');
    int carry = 0;
    for (size_t i = n; i-- > 0;) {
        const int d = (x[i] - '0') + (y[i] - '0') + carry;
        sum[i + 1] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    sum[0] = static_cast<char>('0' + carry);
    // Halved, digit by digit; an odd last digit leaves a 5 after it.
    std::string half;
    int rest = 0;
    for (char c : sum) {
        const int d = rest * 10 + (c - '0');
        half += static_cast<char>('0' + d / 2);
        rest = d % 2;
    }
    if (rest)
        half += '5';
    exact_decimal m{half, exponent + 1, false};
    const size_t first = m.digits.find_first_not_of('0');
    m.digits.erase(0, first);
    m.exponent -= static_cast<int>(first);
    while (m.digits.size() > 1 && m.digits.back() == '0')
        m.digits.pop_back();
    return m;
}

// A random finite number of the format and the one above it.
void neighbours(kind k, host::random_source &random, long double &low, long double &high)
{
    switch (k) {
    case kind::single: {
        uint32_t bits = static_cast<uint32_t>(random.next()) & 0x7FFFFFFFu;
        if ((bits >> 23) == 0xFF)
            bits &= 0x7F7FFFFFu;
        float a;
        std::memcpy(&a, &bits, 4);
        low = a;
        high = std::nextafterf(a, INFINITY);
        return;
    }
    case kind::dual: {
        const double a = double_of(random.next() & 0x7FEFFFFFFFFFFFFFull);
        low = a;
        high = std::nextafter(a, INFINITY);
        return;
    }
    default: {
        uint16_t field = static_cast<uint16_t>(random.below(0x7FFF));
        uint64_t mantissa = random.next();
        if (field)
            mantissa |= 1ull << 63;
        else
            mantissa &= ~(1ull << 63);
        low = long_double_of(mantissa, field);
        high = std::nextafterl(low, INFINITY);
        return;
    }
    }
}

TEST(ReadSignificand, HalfwayPointsAgainstGlibc)
{
    host::random_source random(8675309);
    for (const format_case &f : kFormats) {
        int failures = 0;
        for (int i = 0; i < 1500 && failures < 20; ++i) {
            long double low, high;
            neighbours(f.k, random, low, high);
            if (std::isinf(high))
                continue;
            const exact_decimal m = midpoint(exact(low), exact(high));
            const bool long_text = m.digits.size() > kExactDigits;
            failures += !reads_alike(f, m.digits, m.exponent, false, long_text);
            failures += !reads_alike(f, m.digits, m.exponent, true, long_text);   // just above
            // Just below: the last digit one less, followed by nines.
            std::string below = m.digits;
            for (size_t k = below.size(); k-- > 0;) {
                if (below[k] != '0') {
                    --below[k];
                    break;
                }
                below[k] = '9';
            }
            failures += !reads_alike(f, below + "99999999999999999999999", m.exponent, false, long_text);
        }
    }
}

TEST(ReadSignificand, Edges)
{
    struct edge {
        kind k;
        const char *digits;
        int64_t point;
    };
    const edge edges[] = {
        {kind::single, "34028234663852886", 39},    // the largest single
        {kind::single, "340282356779733661637539395458142568448", 39},   // its rounding threshold
        {kind::single, "340282356779733661637539395458142568447", 39},
        {kind::single, "35", 39},
        {kind::single, "1401298464324817", -44},    // the smallest subnormal
        {kind::single, "7006492321624085", -45},    // half of it
        {kind::single, "7006492321624086", -45},
        {kind::single, "11754942", -37},
        {kind::dual, "17976931348623157", 309},
        {kind::dual, "17976931348623158", 309},
        {kind::dual, "49406564584124654", -323},
        {kind::dual, "24703282292062328", -323},
        {kind::dual, "22250738585072011", -307},
        {kind::extended, "118973149535723176502", 4933},   // the largest extended
        {kind::extended, "118973149535723176508", 4933},
        {kind::extended, "118973149535723176509", 4933},
        {kind::extended, "36451995318824746025", -4950},   // the smallest subnormal
        {kind::extended, "18225997659412373012", -4950},
        {kind::extended, "18225997659412373013", -4950},
        {kind::extended, "33621031431120935063", -4931},   // the smallest normal
        {kind::extended, "1", 3001},
        {kind::extended, "1", -2999},
        {kind::extended, "15", 0},
    };
    for (const edge &e : edges)
        for (const format_case &f : kFormats)
            if (f.k == e.k)
                reads_alike(f, e.digits, e.point);
}

}  // namespace
