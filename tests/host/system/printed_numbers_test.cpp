// The texts of the number output routines, natively: integers and hex
// against glibc's printf, PRINT_R8#'s form by its cases and read back by
// strtod.
#include "system/utility/printed_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Compares number texts with an independent source: the C library for integers and hex, literal
// strings for chosen reals, and strtod for random ones. The routines return a length, and the
// helpers build their strings from it, so no terminator is expected. In real() a byte counted but
// not written would show as '#'.
std::string decimal(int32_t value)
{
    char text[kPrintedNumberCapacity];
    return std::string(text, decimal_text(value, text));
}

std::string real(double value)
{
    char text[kPrintedNumberCapacity + 1];
    memset(text, '#', sizeof text);
    int n = real_text(value, text);
    EXPECT_LE(n, kPrintedNumberCapacity);
    return std::string(text, n);
}

TEST(PrintedNumbers, DecimalAndHexAsPrintfWritesThem)
{
    std::mt19937 random(7);
    const int32_t edges[] = {0, 1, -1, 9, 10, -10, 99, 100, 2147483647, -2147483647 - 1};
    for (int i = 0; i < 20000; ++i) {
        // The random shift spreads the values over all lengths; plain 32-bit draws would mostly
        // have nine or ten digits.
        int32_t v = i < 10 ? edges[i] : static_cast<int32_t>(random() >> (random() % 32));
        // Odd rounds negate, in unsigned arithmetic because -2147483648 has no positive
        // counterpart; it stays as it is.
        if (i % 2)
            v = static_cast<int32_t>(0u - static_cast<uint32_t>(v));
        char expected[32];
        snprintf(expected, sizeof expected, "%d", v);
        ASSERT_EQ(decimal(v), expected);
        for (int digits : {2, 4, 8}) {
            // Eight digits get their own mask, since a shift by 32 is undefined. hex_text()
            // receives the whole value and must drop the upper digits itself: -1 in two digits is
            // FF.
            uint32_t bits = static_cast<uint32_t>(v) & (digits == 8 ? ~0u : (1u << (4 * digits)) - 1);
            char text[kPrintedNumberCapacity];
            snprintf(expected, sizeof expected, "%0*X", digits, bits);
            ASSERT_EQ(std::string(text, hex_text(static_cast<uint32_t>(v), digits, text)), expected);
        }
    }
}

TEST(PrintedNumbers, BytesUpAndDown)
{
    const unsigned char bytes[] = {0x02, 0x01, 0x00, 0xFF, 0xa5};
    // Two digits and a blank for each byte, the last included.
    char text[3 * sizeof bytes];
    EXPECT_EQ(std::string(text, bytes_text(bytes, 4, false, text)), "02 01 00 FF ");
    EXPECT_EQ(std::string(text, bytes_text(bytes, 4, true, text)), "FF 00 01 02 ");
    EXPECT_EQ(std::string(text, bytes_text(bytes, 5, true, text)), "A5 FF 00 01 02 ");
    EXPECT_EQ(bytes_text(bytes, 0, false, text), 0);
    EXPECT_EQ(bytes_text(bytes, -4, true, text), 0);
}

TEST(PrintedNumbers, RealFormCases)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity keeps its sign, zero and NaN do not. The last digits of the largest value come from
    // the routine's scaling; exact rounding would end in 571, not 616.
    struct {
        double value;
        const char *text;
    } cases[] = {
        {1.0, "1.00000000000000000E+0 "},
        {-2.5, "-2.50000000000000000E+0 "},
        {0.25, "2.50000000000000000E-1 "},
        {1024.0, "1.02400000000000000E+3 "},
        {0.0, "0 "},
        {-0.0, "0 "},
        {1e17, "1.00000000000000000E+17 "},
        {static_cast<double>(0.1f), "1.00000001490116128E-1 "},
        {inf, "Infinity "},
        {-inf, "-Infinity "},
        {std::nan(""), "NaN "},
        {-std::nan(""), "NaN "},
        {std::numeric_limits<double>::max(), "1.79769313486231616E+308 "},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841246656E-324 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(real(c.value), c.text) << c.value;
}

// The mantissa and exponent read back give the value to within the
// scaling's rounding; the point follows one digit, the exponent has no
// leading zeros.
TEST(PrintedNumbers, RealFormReadsBackClose)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = random();
        double v;
        memcpy(&v, &bits, sizeof v);
        // Zero is written without point or exponent, so the form tested below does not apply to
        // it.
        if (!std::isfinite(v) || v == 0)
            continue;
        std::string text = real(v);
        ASSERT_EQ(text.back(), ' ');
        size_t point = text.find('.');
        ASSERT_EQ(point, v < 0 ? 2u : 1u) << text;
        size_t e = text.find('E');
        ASSERT_EQ(e, point + 18) << text;
        ASSERT_TRUE(text[e + 1] == '+' || text[e + 1] == '-') << text;
        // A zero may begin the exponent only when it is the whole of it, as in E+0.
        ASSERT_TRUE(text[e + 2] != '0' || text[e + 3] == ' ') << text;
        double back = strtod(text.c_str(), nullptr);
        // A ratio, since the values span some 600 powers of ten and no fixed distance would suit
        // them.
        ASSERT_NEAR(back / v, 1.0, 1e-13) << text << " for " << v;
    }
}

}  // namespace
