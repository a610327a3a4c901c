// The decimal digits under every real output of the library, against glibc:
// glibc prints a value's exact expansion, and the library's digits must be
// that expansion rounded at the last digit asked for with halves away from
// zero, digits past the twentieth reading '0'.
#include "conversion_support.h"
#include "libc/conversion/decimal_conversion.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

using namespace conversion_test;
using decimal_conversion::decimal_digits;

struct expected_digits {
    int sign;
    int exponent;
    int count;
    std::string digits;   // the first digits, as at() gives them
};

constexpr int kCompared = 45;   // digits compared, past the exact ones too

// The library's rule applied to the exact expansion (see decimal_conversion.h).
expected_digits rounded(const exact_decimal &e, int request)
{
    expected_digits r{e.negative && e.digits != "0" ? -1 : 1, e.exponent, 0, {}};
    if (e.digits == "0") {
        r.sign = 1;
        r.count = request < 0 ? -request : request;
        r.digits.assign(static_cast<size_t>(std::min(r.count, kCompared)), '0');
        return r;
    }
    int64_t n = request > 0 ? request : -static_cast<int64_t>(request) + e.exponent;
    if (n < 0)
        return r;
    if (n == 0) {   // half a unit of the place asked for or more: one unit of it
        if (digit_at(e, 0) >= '5') {
            r.count = 1;
            r.digits = "1";
            ++r.exponent;
        }
        return r;
    }
    std::string kept;
    for (int64_t i = 0; i < n; ++i)
        kept += digit_at(e, i);
    if (digit_at(e, n) >= '5') {
        int64_t i = n - 1;
        for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i)
            kept[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++kept[static_cast<size_t>(i)];
        } else {   // carried out of the first digit
            ++r.exponent;
            if (request <= 0)
                ++n;
            kept = "1" + std::string(static_cast<size_t>(n - 1), '0');
        }
    }
    r.count = static_cast<int>(n);
    for (size_t i = 0; i < kept.size() && i < static_cast<size_t>(kCompared); ++i)
        r.digits += i < static_cast<size_t>(decimal_conversion::kExactDigits) ? kept[i] : '0';
    return r;
}

std::string delivered(const decimal_digits &d)
{
    std::string text;
    for (int i = 0; i < d.count && i < kCompared; ++i)
        text += d.at(i);
    return text;
}

// One conversion beside its expectation; false (and a failure) when they differ.
bool agrees(const decimal_conversion::binary_value &value, long double x, int request, const char *what)
{
    expected_digits want = rounded(exact(x), request);
    decimal_digits got = decimal_conversion::convert(value, request);
    bool same = got.sign == want.sign && got.exponent == want.exponent && got.count == want.count &&
                delivered(got) == want.digits;
    if (!same) {
        char text[64];
        std::snprintf(text, sizeof text, "%.25Lg", x);
        ADD_FAILURE() << what << " " << text << " request " << request << ": sign " << got.sign << " exponent "
                      << got.exponent << " count " << got.count << " digits " << delivered(got) << "; expected sign "
                      << want.sign << " exponent " << want.exponent << " count " << want.count << " digits "
                      << want.digits;
    }
    return same;
}

// Requests of both kinds: significant digits and places after the point,
// the twentieth digit and its neighbours always among them.
std::vector<int> requests(host::random_source &random)
{
    std::vector<int> r = {1, 19, 20, 21, 0, -1};
    r.push_back(static_cast<int>(random.below(30)) + 1);
    r.push_back(-static_cast<int>(random.below(40)));
    return r;
}

double random_double(host::random_source &random)
{
    switch (random.below(6)) {
    case 0: return double_of(random.next() & 0x800FFFFFFFFFFFFFull);                     // subnormal
    case 1: return std::ldexp(static_cast<double>(random.below(1 << 20)), -static_cast<int>(random.below(40)));
    case 2: return std::nextafter(std::pow(10.0, static_cast<int>(random.below(600)) - 300),
                                  random.chance(50) ? 0.0 : INFINITY);   // beside a power of ten
    case 3: return static_cast<double>(random.next() >> random.below(64));                 // integers
    default: {
        uint64_t field = 1 + random.below(2046);
        return double_of((random.next() & 0x800FFFFFFFFFFFFFull) | field << 52);
    }
    }
}

TEST(DecimalDigits, DoublesAgainstGlibc)
{
    host::random_source random(20240611);
    int failures = 0;
    for (int i = 0; i < 4000 && failures < 20; ++i) {
        double x = random_double(random);
        auto value = decimal_conversion::from_double_bits(bits_of(x));
        for (int request : requests(random))
            failures += !agrees(value, x, request, "double");
    }
}

TEST(DecimalDigits, ExtendedAgainstGlibc)
{
    host::random_source random(19930207);
    int failures = 0;
    for (int i = 0; i < 1500 && failures < 20; ++i) {
        uint64_t mantissa = random.next();
        // Mostly moderate exponents; the whole range, denormals among them, a tenth of the time.
        uint16_t field = random.chance(10) ? static_cast<uint16_t>(random.below(0x7FFF))
                                           : static_cast<uint16_t>(16383 - 1200 + random.below(2400));
        if (field == 0)
            mantissa >>= 1 + random.below(63);   // a denormal: no integer bit
        else
            mantissa |= 1ull << 63;
        uint16_t sign = random.chance(50) ? 0x8000 : 0;
        long double x = long_double_of(mantissa, static_cast<uint16_t>(sign | field));
        extended_bytes bytes = extended_of(x);
        auto value = decimal_conversion::from_extended(bytes.bytes);
        for (int request : requests(random))
            failures += !agrees(value, x, request, "extended");
    }
}

TEST(DecimalDigits, HardCases)
{
    struct hard_case {
        long double value;
        int request;
    };
    const hard_case cases[] = {
        {0.5L, 0},          // half a unit of the place asked for: one digit
        {0.49L, 0},         // below it: none
        {0.004L, 0},        // the place lies above the value: none
        {0.05L, -1},
        {2.5L, 1},          // an exact half: away from zero
        {-2.5L, 1},
        {0.125L, 2},
        {9.5L, 1},          // a carry into a new digit
        {9.96L, -1},        // ... with places after the point: one digit more
        {999999.5L, 6},
        {0.0L, 5},
        {-0.0L, -3},        // minus zero: sign +1
        {1e20L, 20},
        {99999999999999999999.0L, 20},
        {0.1L, 25},         // past the exact digits
        {0.1L, 40},
        {LDBL_MAX, 21},
        {LDBL_MIN, 21},
        {LDBL_TRUE_MIN, 3},
        {DBL_TRUE_MIN, 21},
        {1.0L / 3, 20},
        {2.0L / 3, 20},
        {123456789012345678901234567890.0L, -5},
        {1e-4000L, -4005},
    };
    for (const hard_case &c : cases) {
        extended_bytes bytes = extended_of(c.value);
        agrees(decimal_conversion::from_extended(bytes.bytes), c.value, c.request, "hard case");
    }
}

TEST(DecimalDigits, DeliveredInPairsOfCells)
{
    struct cell_case {
        long double value;
        int16_t request;
        int16_t sign, exponent;
        const char *digits;   // the cells written, then 'x' for those left alone
    };
    const cell_case cases[] = {
        {3.14159L, 3, 1, 1, "3140x"},     // an odd count fills the following cell too
        {3.14159L, 4, 1, 1, "3142x"},
        {-0.125L, 2, -1, 0, "13x"},       // an exact half: away from zero
        {0.0L, 1, 1, 0, "00x"},
        {0.004L, 0, 1, -2, "x"},          // rounds to nothing
        {25.0L, -1, 1, 2, "2500x"},       // places after the point
    };
    for (const cell_case &c : cases) {
        extended_bytes bytes = extended_of(c.value);
        int16_t cells[16];
        for (int16_t &cell : cells)
            cell = 'x';
        int16_t sign = 0, exponent = 0;
        IO_convert_long_double_to_ascii(bytes.bytes, &sign, cells, &exponent, &c.request);
        std::string text;
        for (int i = 0; i < 16 && (text.empty() || text.back() != 'x'); ++i)
            text += static_cast<char>(cells[i]);
        EXPECT_EQ(sign, c.sign) << c.digits;
        EXPECT_EQ(exponent, c.exponent) << c.digits;
        EXPECT_EQ(text, c.digits);
    }
}

}  // namespace
