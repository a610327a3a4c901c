// Integer and floating values to text, through the exported routines.
#include "brox_test.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Converts integers and floating values to text through the library's exports and compares the
// strings, from whole formatted numbers down to raw digit cells. The integer routines are told
// apart by letter case, by the treatment of negative values and by what an unusable base does. The
// floating tests go through two families, whose rules for rounding, stripping zeros and choosing a
// form differ, and then test the digit generator by itself. Buffers are often filled with a marker
// first, to show where a routine stops writing. Tests with floating arguments hold an fpu_guard
// throughout.
int errno_value() { return *brox::call<int *>("__errno_address"); }
void clear_errno() { *brox::call<int *>("__errno_address") = 0; }

TEST(IntegerToText, Bases)
{
    // The longest text is the smallest 64-bit integer in base 2: a minus, 64 digits and the
    // terminator, 66 bytes.
    char out[80];
    auto utoa = brox::exported<char *(*)(unsigned, char *, int)>("utoa");
    // For utoa, bases 0 and 40 lie outside the usable range and fall back to decimal, with no
    // failure reported. Digits above 9 are capitals.
    const struct {
        unsigned value;
        int base;
        const char *expected;
    } utoa_cases[] = {{255, 16, "FF"}, {0, 16, "0"}, {255, 0, "255"}, {255, 40, "255"}, {35, 36, "Z"},
                      {5, 2, "101"}, {4294967295u, 10, "4294967295"}};
    for (const auto &c : utoa_cases) {
        EXPECT_EQ(utoa(c.value, out, c.base), out);
        EXPECT_STREQ(out, c.expected) << c.value << " base " << c.base;
    }

    auto itoa = brox::exported<char *(*)(int, char *, int)>("itoa");
    EXPECT_STREQ(itoa(-255, out, 16), "-255");  // negative values are decimal in every base
    EXPECT_STREQ(itoa(-2147483647 - 1, out, 10), "-2147483648");
    EXPECT_STREQ(itoa(255, out, 16), "FF");
    clear_errno();
    // A known text in the buffer shows that a refused base writes nothing. Base 1 makes itoa
    // return null and set the range error, where utoa fell back to decimal.
    std::strcpy(out, "untouched");
    EXPECT_EQ(itoa(5, out, 1), nullptr);
    EXPECT_EQ(errno_value(), -1001);
    EXPECT_STREQ(out, "untouched");

    // Here the digits are lower case, and a negative value is signed in base 10 only. In base 16
    // its 32-bit pattern is printed: -255 is 2^32 - 255, or ffffff01.
    auto itoam = brox::exported<char *(*)(int, char *, unsigned)>("itoam");
    EXPECT_STREQ(itoam(-255, out, 16), "ffffff01");
    EXPECT_STREQ(itoam(-255, out, 10), "-255");
    EXPECT_STREQ(itoam(3054, out, 16), "bee");
    auto ltoam = brox::exported<char *(*)(long, char *, unsigned)>("ltoam");
    EXPECT_STREQ(ltoam(-1, out, 8), "37777777777");
    auto btoa = brox::exported<void (*)(unsigned long, char *, unsigned, int)>("btoa");
    // The last argument asks for a minus sign and the negated value: 2^32 - 12345 = 4294954951.
    btoa(12345, out, 10, 0);
    EXPECT_STREQ(out, "12345");
    btoa(12345, out, 10, 1);  // the two's-complement magnitude after the minus
    EXPECT_STREQ(out, "-4294954951");

    auto i64toa = brox::exported<char *(*)(int64_t, char *, int)>("i64toa");
    auto u64toa = brox::exported<char *(*)(uint64_t, char *, int)>("u64toa");
    // The magnitude of this value, 2^63, does not fit int64_t, so the conversion has to work on an
    // unsigned value.
    EXPECT_EQ(std::string(i64toa(std::numeric_limits<int64_t>::min(), out, 2)), "-1" + std::string(63, '0'));
    EXPECT_STREQ(u64toa(~0ull, out, 16), "FFFFFFFFFFFFFFFF");
    EXPECT_STREQ(i64toa(0, out, 10), "0");
    // Unlike itoa, this routine keeps the requested base for negative values.
    EXPECT_STREQ(i64toa(-1234567890123ll, out, 36), "-FR5HUGNF");
    EXPECT_STREQ(u64toa(18446744073709551615ull, out, 10), "18446744073709551615");
}

using ecvt_function = void (*)(long double, char *, int, int, int);
using fcvt_function = void (*)(long double, char *, int, int, int, int);
using gcvt_function = void (*)(long double, char *, int, int, int);
using kecvt_function = void (*)(long double, char *, int, int, int, int);
using kfcvt_function = void (*)(long double, char *, int, int, int, int, int);
using kgcvt_function = void (*)(long double, char *, int, int, int, int, int);

TEST(FloatingToText, PrintfConversions)
{
    char out[128];
    brox::fpu_guard guard;
    auto ecvt = brox::exported<ecvt_function>("__ecvt");
    auto fcvt = brox::exported<fcvt_function>("__fcvt");
    auto gcvt = brox::exported<gcvt_function>("__gcvt");
    // Digits count places after the point in all three forms, 'g' included, so 100.0 with 6 gives
    // 100.000000. Halves go away from zero (-2.5 gives -3), and negative zero has no sign. The
    // 0.005 without L is a double, slightly above the decimal value, so it rounds up to 0.01. For
    // 'g', 0.0001 is still fixed while 0.00001 takes an exponent.
    const struct {
        char which;
        long double x;
        int digits, alt;
        const char *expected;
    } cases[] = {
        {'e', 0.0L, 0, 0, "0e+00"},        {'e', 0.0L, 0, 1, "0.e+00"},          {'e', 12345.0L, 2, 0, "1.23e+04"},
        {'e', 1e-10L, 1, 0, "1.0e-10"},    {'e', -0.0L, 2, 0, "0.00e+00"},       {'e', 1e308L, 2, 0, "1.00e+308"},
        {'e', 1e-4931L, 0, 0, "1e-4931"},  {'f', 0.05L, 3, 0, "0.050"},          {'f', 0.7L, 0, 0, "1"},
        {'f', 9.96L, 1, 0, "10.0"},        {'f', -2.5L, 0, 0, "-3"},             {'f', -0.0L, 2, 0, "0.00"},
        {'f', 0.004L, 2, 0, "0.00"},       {'f', 0.005, 2, 0, "0.01"},          {'f', 0.0004L, 0, 1, "0."},
        {'f', 123.456L, 1, 0, "123.5"},    {'g', 100.0L, 6, 0, "100.000000"},    {'g', 0.00001L, 6, 0, "1.000000e-05"},
        {'g', 1234567.0L, 6, 0, "1.234567e+06"}, {'g', 0.0L, 2, 0, "0.00"},     {'g', 0.0001L, 6, 0, "0.000100"},
    };
    for (const auto &c : cases) {
        if (c.which == 'e')
            ecvt(c.x, out, c.digits, c.alt, 0);
        else if (c.which == 'f')
            fcvt(c.x, out, c.digits, c.alt, 0, 0);
        else
            gcvt(c.x, out, c.digits, 0, 0);
        EXPECT_STREQ(out, c.expected) << c.which << " " << static_cast<double>(c.x) << " " << c.digits;
    }
    // The last argument selects the capital E.
    ecvt(12345.0L, out, 2, 0, 1);
    EXPECT_STREQ(out, "1.23E+04");
}

TEST(FloatingToText, StreamClassConversions)
{
    char out[128];
    brox::fpu_guard guard;
    auto kecvt = brox::exported<kecvt_function>("__kecvt");
    auto kfcvt = brox::exported<kfcvt_function>("__kfcvt");
    auto kgcvt = brox::exported<kgcvt_function>("__kgcvt");

    // The last argument strips trailing zeros, and the point goes too when nothing follows it. The
    // one before it selects the capital E.
    kecvt(1e5L, out, 6, 0, 0, 1);
    EXPECT_STREQ(out, "1e+05");
    kecvt(1.25e5L, out, 6, 0, 1, 1);
    EXPECT_STREQ(out, "1.25E+05");
    kecvt(0.0L, out, 3, 0, 0, 1);  // zero keeps its digits whatever strip says
    EXPECT_STREQ(out, "0.000e+00");

    // With no places wanted, values below 1 do not follow __fcvt: 0.7 gives 0 here and 1 there,
    // yet 0.9999996 still gives 1. Stripping stops at the point, so 10.0 stays 10. Zero is
    // stripped as well, unlike in the exponent form above.
    const struct {
        long double x;
        int ndec, strip;
        const char *expected;
    } fixed[] = {{0.7L, 0, 0, "0"},   {0.9999996L, 0, 0, "1"}, {1.5L, 3, 1, "1.5"},
                 {2.0L, 3, 1, "2"},   {0.0L, 3, 1, "0"},       {0.0L, 3, 0, "0.000"},
                 {10.0L, 2, 1, "10"}, {0.25L, 1, 0, "0.3"}};
    for (const auto &c : fixed) {
        kfcvt(c.x, out, c.ndec, 0, 0, 0, c.strip);
        EXPECT_STREQ(out, c.expected) << static_cast<double>(c.x) << " " << c.ndec;
    }

    // The form chosen: symmetric limits against the fixed lower limit of 4.
    const struct {
        long double x;
        int symmetric;
        const char *plain, *stripped;
    } general[] = {
        {2.5e-7L, 1, "2.500000e-07", "2.5e-07"}, {2.5e-6, 1, "0.000003", "0.000003"},
        {2.5e6L, 1, "2500000.000000", "2500000"}, {2.5e7L, 1, "2.500000e+07", "2.5e+07"},
        {2.5e-5L, 0, "2.500000e-05", "2.5e-05"},  {2.5e-4L, 0, "0.000250", "0.00025"},
    };
    for (const auto &c : general) {
        // Both calls use the same value and limits and differ only in the sixth argument, which
        // strips zeros, so stripping is seen not to affect the choice of form.
        kgcvt(c.x, out, 6, 0, 0, 0, c.symmetric);
        EXPECT_STREQ(out, c.plain) << static_cast<double>(c.x);
        kgcvt(c.x, out, 6, 0, 0, 1, c.symmetric);
        EXPECT_STREQ(out, c.stripped) << static_cast<double>(c.x);
    }
}

TEST(FloatingToText, ValidityTests)
{
    brox::fpu_guard guard;
    auto invalid_double = brox::exported<int (*)(double)>("invalid_double");
    auto invalid_float = brox::exported<int (*)(float)>("invalid_float");
    auto invalid_long_double = brox::exported<int (*)(long double)>("invalid_long_double");
    EXPECT_EQ(invalid_double(-0.0), 0);
    EXPECT_EQ(invalid_double(1.0), 0);
    // Denormals count as invalid along with infinity and NaN, while zero of either sign is valid.
    // The result is only promised to be nonzero, hence the EXPECT_NE.
    EXPECT_NE(invalid_double(std::numeric_limits<double>::denorm_min()), 0);
    EXPECT_NE(invalid_double(std::numeric_limits<double>::infinity()), 0);
    EXPECT_NE(invalid_double(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(invalid_float(-0.0f), 0);
    EXPECT_NE(invalid_float(std::numeric_limits<float>::denorm_min()), 0);
    EXPECT_NE(invalid_float(std::numeric_limits<float>::infinity()), 0);

    // Builds an 80-bit value from raw bits: the mantissa with its explicit integer bit in the low
    // 8 bytes, then sign and exponent in the next 2. This is the way to encodings that no
    // arithmetic produces, such as a nonzero exponent with an empty mantissa.
    auto extended = [](uint64_t mantissa, uint16_t exponent) {
        long double x = 0;
        std::memcpy(&x, &mantissa, 8);
        std::memcpy(reinterpret_cast<char *>(&x) + 8, &exponent, 2);
        return x;
    };
    EXPECT_EQ(invalid_long_double(extended(0, 0x8000)), 0);           // minus zero
    EXPECT_EQ(invalid_long_double(extended(1ull << 63, 0x3FFF)), 0);  // 1.0
    EXPECT_NE(invalid_long_double(extended(0, 1)), 0);                // exponent 1, mantissa 0
    EXPECT_NE(invalid_long_double(extended(1, 0)), 0);                // denormal
    EXPECT_NE(invalid_long_double(extended(1ull << 63, 0x7FFF)), 0);  // infinity
}

TEST(DecimalConversion, DigitCellsExponentAndSign)
{
    brox::fpu_guard guard;
    auto cvt = brox::exported<void (*)(long double, short *, short *, short *, int)>("__cvt");
    // Each cell is a short holding one character and there is no terminator, so the caller must
    // say how many to read.
    auto text = [](const short *cells, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>(cells[i]);
        return s;
    };
    short digits[6000], exponent = 0, sign = 0;
    // A positive count means significant digits, and a negative one means places after the point.
    // The exponent tells how many digits stand before the point: "314" with 1 is 3.14.
    cvt(3.14159L, digits, &exponent, &sign, 3);
    EXPECT_EQ(text(digits, 3), "314");
    EXPECT_EQ(exponent, 1);
    EXPECT_EQ(sign, 1);
    cvt(-12.345L, digits, &exponent, &sign, -2);  // two digits after the point
    EXPECT_EQ(text(digits, 4), "1235");
    EXPECT_EQ(exponent, 2);
    EXPECT_EQ(sign, -1);
    cvt(9.96L, digits, &exponent, &sign, -1);  // the carry adds a digit
    EXPECT_EQ(text(digits, 3), "100");
    EXPECT_EQ(exponent, 2);
    // Zero has exponent 0, and the sign of negative zero is reported as positive.
    cvt(-0.0L, digits, &exponent, &sign, 4);
    EXPECT_EQ(text(digits, 4), "0000");
    EXPECT_EQ(exponent, 0);
    EXPECT_EQ(sign, 1);

    // Digits come in pairs: an odd count fills one more cell.
    for (short &d : digits)
        d = 'x';
    // Three digits are rounded up to two pairs, so four cells are written and the fifth keeps its
    // marker. A caller's array needs room for that extra cell.
    cvt(0.5L, digits, &exponent, &sign, 3);
    EXPECT_EQ(text(digits, 5), "5000x");
    // No more than 5000 digits; past the twentieth they are zeros.
    for (short &d : digits)
        d = 'x';
    // The request for 6000 is cut to 5000: cell 4999 is the last one written. The twentieth digit
    // is 4 because the long double nearest to 1/3 lies a little above it.
    cvt(1.0L / 3.0L, digits, &exponent, &sign, 6000);
    EXPECT_EQ(text(digits, 21), "333333333333333333340");
    EXPECT_EQ(digits[4999], '0');
    EXPECT_EQ(digits[5000], 'x');

    // The two export names must lead to the same entry point.
    EXPECT_EQ(GetProcAddress(brox::library(), "CVDL#"),
              GetProcAddress(brox::library(), "IO_convert_long_double_to_ascii"));
}

}  // namespace
