// The printf engine through sprintf and its helpers, as compiled code calls them.
#include "brox_test.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using sprintf_function = int (*)(char *, const char *, ...);

// Formats values through the exported sprintf and compares the text with tables of expected
// strings, then calls the helpers beneath it directly. A table row holds a format, a tagged
// argument and the expected text; format_one turns the tag back into a correctly typed variadic
// argument and also checks the returned count. Formats that take several arguments, or store
// through pointers, are called by hand in tests of their own. Each sprintf call is made while an
// fpu_guard is in scope.
sprintf_function library_sprintf() { return brox::exported<sprintf_function>("sprintf"); }

// One argument of a case, of the type its conversion takes.
struct argument {
    // Says which member holds the value: integer for i32, i64 and pointer, real for f64 and f80,
    // string for text. The other members are merely filled with zero or null.
    enum kind { none, i32, i64, f64, f80, text, pointer } kind;
    int64_t integer;
    long double real;
    const char *string;
};

argument none() { return {argument::none, 0, 0, nullptr}; }
argument i32(int32_t v) { return {argument::i32, v, 0, nullptr}; }
argument i64(int64_t v) { return {argument::i64, v, 0, nullptr}; }
// Widening to long double is exact, so casting back before the call gives the same double.
argument f64(double v) { return {argument::f64, 0, v, nullptr}; }
argument f80(long double v) { return {argument::f80, 0, v, nullptr}; }
argument text(const char *v) { return {argument::text, 0, 0, v}; }
argument pointer(uintptr_t v) { return {argument::pointer, static_cast<int64_t>(v), 0, nullptr}; }

std::string format_one(const char *format, const argument &a)
{
    char out[256];
    // Filling with a nonzero byte keeps a missing terminator from being hidden by zeros that
    // happen to be there.
    std::memset(out, 0x55, sizeof out);
    brox::fpu_guard guard;
    int n = 0;
    auto f = library_sprintf();
    // A variadic call passes whatever type the expression has, and the engine reads as many bytes
    // as the format says. Each case therefore restores the true type: a double and a long double
    // occupy different amounts of stack.
    switch (a.kind) {
    case argument::none: n = f(out, format); break;
    case argument::i32: n = f(out, format, static_cast<int32_t>(a.integer)); break;
    case argument::i64: n = f(out, format, a.integer); break;
    case argument::f64: n = f(out, format, static_cast<double>(a.real)); break;
    case argument::f80: n = f(out, format, a.real); break;
    case argument::text: n = f(out, format, a.string); break;
    case argument::pointer: n = f(out, format, reinterpret_cast<void *>(a.integer)); break;
    }
    // The count must equal the visible length, so "%c" with a zero character has to return 0.
    EXPECT_EQ(n, static_cast<int>(std::strlen(out))) << format;
    return out;
}

struct format_case {
    const char *format;
    argument value;
    const char *expected;
};

// The dialect's own cases.
const format_case kCases[] = {
    {"%5.0d", i32(0), "     "},
    {"%+.0d", i32(0), "+"},
    {"%-+4.0d", i32(0), "+   "},
    {"%+4.0d", i32(0), "   +"},
    {"% d", i32(0), "0"},
    {"% d", i32(5), " 5"},
    {"% 05d", i32(42), " 0042"},
    {"%05d", i32(-42), "-0042"},
    {"%.4d", i32(-42), "-0042"},
    {"%08.3d", i32(7), "     007"},
    {"%x", i32(255), "ff"},
    {"%X", i32(255), "FF"},
    {"%#x", i32(255), "0xff"},
    {"%#08x", i32(255), "0x0000ff"},
    {"%#8x", i32(255), "    0xff"},
    {"%-#8x", i32(255), "0xff    "},
    {"%#.4x", i32(255), "0xff"},
    {"%#.6x", i32(255), "0x00ff"},
    {"%#10.6x", i32(255), "    0x00ff"},
    {"%#x", i32(0), "0"},
    {"%p", pointer(0x1000), "1000"},
    {"%#p", pointer(0x1000), "0X1000"},
    {"%#o", i32(8), "010"},
    {"%ho", i32(-1), "177777"},
    {"%hx", i32(-1), "ffff"},
    {"%hd", i32(65535), "-1"},
    {"%hu", i32(-1), "65535"},
    {"%Ld", i64(-5), "-5"},
    {"%05Ld", i64(-5), "-0005"},
    {"%Lx", i64(1ll << 32), "100000000"},
    {"%c", i32(0), ""},
    {"[%3c]", i32(0), "[   ]"},
    {"%3c", i32('A'), "  A"},
    {"%05s", text("ab"), "000ab"},
    {"%.2s", text("abcdef"), "ab"},
    {"%f", f64(0.0), "0.000000"},
    {"%.0f", f64(0.0), "0"},
    {"%#.0f", f64(2.0), "2."},
    {"%+08.2f", f64(1.5), "+0001.50"},
    {"% 07.2f", f64(1.5), " 001.50"},
    {"%e", f64(0.0), "0.000000e+00"},
    {"%E", f64(12345.0), "1.234500E+04"},
    {"%g", f64(100.0), "100"},
    {"%g", f64(0.001), "0.001"},
    {"%g", f64(0.00001), "1e-05"},
    {"%#g", f64(100.0), "100.000000"},
    {"%G", f64(1e-10), "1E-10"},
    {"%g", f64(3.14159265), "3.141593"},
    {"%g", f64(1234567.0), "1.234567e+06"},
    {"%lld", i64(5), "d"},
    {"%y", none(), ""},
    {"100%%", none(), "100%"},
    {"%5%", none(), "%"},
};

// Several rows differ from standard C. The space flag adds nothing before 0, a precision with #
// counts the 0x prefix ("%#.4x" of 255 is 0xff, not 0x00ff), and "%05s" pads with zeros. "%lld"
// isn't taken as a 64-bit conversion and prints just the d, and an unknown conversion prints
// nothing.
TEST(PrintfEngine, TheDialectsOwnCases)
{
    for (const format_case &c : kCases)
        EXPECT_EQ(format_one(c.format, c.value), c.expected) << "format " << c.format;
}

// What the dialect leaves open or the library settles itself.
const format_case kSettled[] = {
    {"%s", text(nullptr), "(null)"},
    {"abc%-5", none(), "abc"},                  // the format ends inside a specification
    {"%.30f", f64(0.1), "0.100000000000000005550000000000"},  // digits past the twentieth are 0
    {"%.0f", f64(2.5), "3"},                     // halves away from zero
    {"%.0f", f64(-2.5), "-3"},
    {"%.1f", f64(0.25), "0.3"},
    {"%.2e", f64(1.125), "1.13e+00"},
    {"%f", f64(-0.0), "0.000000"},               // no sign for a negative zero
    {"%.2f", f64(-0.0001), "-0.00"},
    {"%e", f64(1e-300), "1.000000e-300"},
    {"%Le", f80(1e-4000L), "1.000000e-4000"},
    {"%Lf", f80(1.5L), "1.500000"},
    {"%.17g", f64(0.1), "0.10000000000000001"},
    {"%.16e", f64(2.2250738585072014e-308), "2.2250738585072014e-308"},  // the smallest normal double
    {"%.16e", f64(2.2250738585072019e-308), "2.2250738585072019e-308"},  // and the next one up
    {"%.17e", f64(2.2250738585072014e-308), "2.22507385850720138e-308"}, // its exact eighteenth digit
    {"%10.3e", f64(-1234.5), "-1.235e+03"},      // 1234.5 is exact: the half goes away from zero
    {"%010.2f", f64(-3.14159), "-000003.14"},
    {"%-10.2f|", f64(3.14159), "3.14      |"},
    {"%+.3g", f64(0.00001234), "+1.234e-05"},
    {"%+.3g", f64(0.0001234), "+0"},             // fixed form: three digits after the point
    {"%g", f64(0.0), "0"},
    {"%.3g", f64(99999.0), "1e+05"},
    {"%.6g", f64(99999.0), "99999"},             // six digits after the point, trailing zeros removed
};

TEST(PrintfEngine, SettledCases)
{
    // For g the precision counts places after the point in the fixed form too. So "%+.3g" of
    // 0.0001234 stays fixed, becomes 0.000 and loses its zeros, leaving +0. With 99999.0,
    // precision 3 selects the exponent form, where rounding carries to 1e+05, while precision 6
    // keeps it fixed.
    for (const format_case &c : kSettled)
        EXPECT_EQ(format_one(c.format, c.value), c.expected) << "format " << c.format;
}

TEST(PrintfEngine, StarWidthAndPrecision)
{
    char out[64];
    brox::fpu_guard guard;
    auto f = library_sprintf();
    f(out, "[%*d]", 5, 42);
    EXPECT_STREQ(out, "[   42]");
    f(out, "[%*d]", -5, 42);  // a negative width left-justifies
    EXPECT_STREQ(out, "[42   ]");
    f(out, "[%0*d]", -5, 42);  // and cancels the zero flag
    EXPECT_STREQ(out, "[42   ]");
    // Were the negative precision treated as absent, as in standard C, this would print 2.500000.
    f(out, "[%.*f]", -3, 2.5);  // a negative precision counts as 0
    EXPECT_STREQ(out, "[3]");
    // The width is taken from the arguments before the precision, and both before the string.
    f(out, "[%*.*s]", 6, 2, "abcdef");
    EXPECT_STREQ(out, "[    ab]");
}

TEST(PrintfEngine, CountsStoredByN)
{
    char out[32];
    // Starting at -1 shows that both counts are really stored. They are equal because %n itself
    // adds no output.
    int count = -1;
    short small = -1;
    brox::fpu_guard guard;
    library_sprintf()(out, "abc%n%hn|", &count, &small);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(small, 3);
    EXPECT_STREQ(out, "abc|");
}

TEST(PrintfEngine, PrecisionReadsNoFurtherThanItAllows)
{
    // The array has no terminator, so the engine must stop looking after three characters;
    // measuring the whole string first would read past its end.
    const char unterminated[3] = {'x', 'y', 'z'};
    char out[16];
    brox::fpu_guard guard;
    library_sprintf()(out, "[%.3s]", unterminated);
    EXPECT_STREQ(out, "[xyz]");
}

TEST(PrintfEngine, ZerosPastTheExactDigitsNeedNoBuffer)
{
    static char out[12000];
    brox::fpu_guard guard;
    int n = library_sprintf()(out, "%.5000f", 1.0 / 3.0);
    // The length is the leading 0, the point and 5000 places.
    ASSERT_EQ(n, 5002);
    // Twenty digits are kept and the rest is cut without rounding: the double nearest to 1/3
    // continues ...14829, yet the last digit here is 2. All later places must be zeros.
    EXPECT_EQ(std::string(out, 22), "0.33333333333333331482");
    EXPECT_EQ(std::string(out + 22).find_first_not_of('0'), std::string::npos);
    // 13300 * log10(2) is about 4003.7, hence 4004 integer digits, followed by the point and six
    // places.
    n = library_sprintf()(out, "%Lf", std::ldexp(1.0L, 13300));  // 4004 integer digits
    ASSERT_EQ(n, 4004 + 7);
    EXPECT_EQ(std::string(out, 20), "49996814085186931323");
    EXPECT_EQ(std::string(out + 20, 4004 - 20).find_first_not_of('0'), std::string::npos);
    EXPECT_STREQ(out + 4004, ".000000");
}

TEST(PrintfEngine, Helpers)
{
    char out[64];
    auto form = brox::exported<char *(*)(const char *, char *, int, int, int, int, int)>("_form");
    // A precision of -1 means none was given. The zeros go between the sign and the digits, and
    // the return value points at the terminator, ready for more text to be appended.
    char *end = form("-42", out, 6, 0, 1, 1, -1);
    EXPECT_STREQ(out, "-00042");
    EXPECT_EQ(end, out + 6);
    form("ab", out, 5, 1, 0, 0, -1);
    EXPECT_STREQ(out, "ab   ");
    // With no width, the precision alone supplies the leading zeros.
    form("7", out, 0, 0, 0, 0, 3);
    EXPECT_STREQ(out, "007");

    auto formfixl = brox::exported<char *(*)(const char *, char *, int, int, int, int)>("_formfixl");
    std::memset(out, 'Z', sizeof out);
    // The last argument limits how much of the source is copied: four characters, padded on the
    // left to a width of 6. Since no terminator is written, the caller has to use the returned
    // end.
    end = formfixl("abcdef", out, 6, 0, 0, 4);
    EXPECT_EQ(std::string(out, end), "  abcd");
    EXPECT_EQ(*end, 'Z');  // no terminator

    auto zero = brox::exported<char *(*)(char *, int, int, int)>("__form_zero_precandvalue");
    // Covers a zero value printed with precision 0, which has no digits: only the sign and the
    // padding remain, and with neither the result is an empty string.
    const struct {
        int width, left, sign;
        const char *expected;
    } zero_cases[] = {{0, 0, 0, ""}, {0, 0, 1, "+"}, {4, 1, 1, "+   "}, {4, 0, 1, "   +"}, {3, 1, 0, "   "}};
    for (const auto &c : zero_cases) {
        zero(out, c.width, c.left, c.sign);
        EXPECT_STREQ(out, c.expected) << c.width << " " << c.left << " " << c.sign;
    }

    auto getnum = brox::exported<int (*)(const char **)>("_getnum");
    const char *p = "1234x";
    // The pointer is passed by address and is left on the first character that is not a digit.
    EXPECT_EQ(getnum(&p), 1234);
    EXPECT_EQ(*p, 'x');
}

TEST(PrintfEngine, VsprintfAndTheEngineEntry)
{
    char out[64];
    auto engine = brox::exported<int (*)(char *, const char *, const char *)>("_sprintf");
    // The engine takes its arguments as one block of memory, laid out like the 32-bit stack slots
    // of a variadic call, so an array of two integers can stand in for them.
    const int32_t slots[] = {7, -8};
    EXPECT_EQ(engine(out, "%d,%d", reinterpret_cast<const char *>(slots)), 4);
    EXPECT_STREQ(out, "7,-8");
}

}  // namespace
