// Text to double against glibc's strtod, bit for bit and end for end, on
// random decimal texts and on the hard ones: long mantissas at, just above
// and just below the halfway point between two doubles. Where glibc's result
// overflows, or falls below the smallest normal double, the library answers
// overflow or underflow with the sign alone and the end at the start.
#include "conversion_support.h"
#include "libc/conversion/conversion.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace conversion_test;
using conversion::double_reading;

// A digit other than 0 in the mantissa of the number that ends at `end`.
bool has_nonzero_digit(const char *text, const char *end)
{
    for (const char *p = text; p < end && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '1' && *p <= '9')
            return true;
    return false;
}

// The reading glibc's strtod implies.
double_reading expected_reading(const char *text)
{
    char *end = nullptr;
    double value = std::strtod(text, &end);
    uint64_t sign = bits_of(value) & (1ull << 63);
    switch (std::fpclassify(value)) {
    case FP_INFINITE: return {double_reading::overflow, sign, text};
    case FP_SUBNORMAL: return {double_reading::underflow, sign, text};
    case FP_ZERO:
        if (has_nonzero_digit(text, end))
            return {double_reading::underflow, sign, text};
        break;
    default: break;
    }
    return {double_reading::value, bits_of(value), end};
}

// One text read by both; false (and a failure) when the readings differ.
bool reads_alike(const std::string &text)
{
    double_reading want = expected_reading(text.c_str());
    double_reading got = conversion::read_double(text.c_str());
    bool same = got.outcome == want.outcome && got.bits == want.bits && got.end - text.c_str() == want.end - text.c_str();
    if (!same)
        ADD_FAILURE() << "[" << (text.size() > 200 ? text.substr(0, 200) + "..." : text) << "]: outcome "
                      << got.outcome << " bits " << std::hex << got.bits << " end " << std::dec
                      << got.end - text.c_str() << "; expected outcome " << want.outcome << " bits " << std::hex
                      << want.bits << " end " << std::dec << want.end - text.c_str();
    return same;
}

std::string printed(const char *format, int precision, double x)
{
    char text[512];
    std::snprintf(text, sizeof text, format, precision, x);
    return text;
}

// A decimal text of random shape: digits, a point somewhere, an exponent,
// leading zeros, white space and a sign before, something after.
std::string random_text(host::random_source &random)
{
    std::string text;
    static const char *const spaces[] = {"", " ", "\t", "\n ", "\v\f\r "};
    text += spaces[random.below(5)];
    if (random.chance(40))
        text += random.chance(50) ? '-' : '+';
    int leading_zeros = random.chance(20) ? static_cast<int>(random.below(30)) : 0;
    text.append(static_cast<size_t>(leading_zeros), '0');
    int digits = 1 + static_cast<int>(random.below(random.chance(10) ? 900 : 25));
    int point = random.chance(70) ? static_cast<int>(random.below(static_cast<uint32_t>(digits) + 1)) : -1;
    for (int i = 0; i < digits; ++i) {
        if (i == point)
            text += '.';
        text += static_cast<char>('0' + random.below(10));
    }
    if (point == digits)
        text += '.';
    if (random.chance(60)) {
        text += random.chance(50) ? 'e' : 'E';
        if (random.chance(60))
            text += random.chance(50) ? '-' : '+';
        text += std::to_string(random.below(random.chance(5) ? 100000 : 400));
    }
    // (An exponent letter without digits is taken by the library: not compared.)
    static const char *const tails[] = {"", "", "x", " 12", ".5", ","};
    text += tails[random.below(6)];
    return text;
}

TEST(ReadDouble, RandomTextsAgainstStrtod)
{
    host::random_source random(314159);
    int failures = 0;
    for (int i = 0; i < 30000 && failures < 20; ++i)
        failures += !reads_alike(random_text(random));
}

TEST(ReadDouble, PrintedDoublesAgainstStrtod)
{
    host::random_source random(27182818);
    int failures = 0;
    for (int i = 0; i < 8000 && failures < 20; ++i) {
        uint64_t field = random.below(2048);
        double x = double_of((random.next() & 0x800FFFFFFFFFFFFFull) | field << 52);
        if (!std::isfinite(x))
            continue;
        failures += !reads_alike(printed("%.*e", static_cast<int>(random.below(20)), x));
        failures += !reads_alike(printed("%.*g", 17, x));
        if (std::fabs(x) < 1e30 && std::fabs(x) > 1e-30)
            failures += !reads_alike(printed("%.*f", static_cast<int>(random.below(40)), x));
    }
}

// The exact midpoint of two neighbouring doubles (a long double holds it),
// and texts just beside it.
TEST(ReadDouble, HalfwayPointsAgainstStrtod)
{
    host::random_source random(1618033);
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 20; ++i) {
        uint64_t field = 1 + random.below(2045);
        if (random.chance(10))
            field = random.chance(50) ? 1 : 2045;   // the edges of the normal range
        double low = double_of((random.next() & 0x000FFFFFFFFFFFFFull) | field << 52);
        double high = std::nextafter(low, INFINITY);
        long double middle = (static_cast<long double>(low) + high) / 2;
        exact_decimal e = exact(middle);
        std::string digits = e.digits;
        std::string exponent = "e" + std::to_string(e.exponent - 1);
        std::string at = digits.substr(0, 1) + "." + digits.substr(1);
        failures += !reads_alike(at + exponent);
        failures += !reads_alike(at + "000000000000000000000000001" + exponent);   // just above
        // Just below: the last digit one less, followed by nines.
        std::string below = at;
        for (size_t k = below.size(); k-- > 0;) {
            if (below[k] == '.')
                continue;
            if (below[k] != '0') {
                --below[k];
                break;
            }
            below[k] = '9';
        }
        failures += !reads_alike(below + "9999999999999999" + exponent);
    }
}

TEST(ReadDouble, EdgesAgainstStrtod)
{
    const char *const texts[] = {
        "0", "-0", "0.0e0", "0e-400", "0e99999999999", "00000.000000",
        "1", "+1", "-1", " \t\n1.5", "1.7976931348623157e308", "1.7976931348623158e308",
        "1.7976931348623159e308", "1.8e308", "-2e308", "1e309", "1e99999999999999",
        "2.2250738585072014e-308", "2.2250738585072011e-308", "2.2250738585072012e-308",
        "2.225073858507201136057409796709131975934819546351645648e-308", "4.9e-324", "1e-400",
        "-1e-99999999999", "9007199254740993", "9007199254740993.0000000000000000000001",
        "9007199254740995", "0.1", "0.30000000000000004", "123456789012345678901234567890",
        "1e23", "8.98846567431158e307", "5e-324", "1.00000000000000011102230246251565404236316680908203125",
        "1.00000000000000011102230246251565404236316680908203124",
        "1.00000000000000011102230246251565404236316680908203126",
    };
    for (const char *text : texts)
        reads_alike(text);
}

}  // namespace
