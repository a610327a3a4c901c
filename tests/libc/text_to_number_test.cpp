// Text to numbers and collation, through the exported routines.
#include "brox_test.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Calls the exported conversion routines by name and checks the value, the errno cell and how far
// the end pointer moved. The integer tests share one helper that clears errno, converts and packs
// the three results, while the strtod test does the same steps inside its loop. In the tables a
// range error shows in all three at once: a substitute value, -1001, and an end back at the start
// of the text. The errno cell keeps its value between calls, so it must be cleared before a
// conversion whose errno is checked.
int &errno_cell() { return *brox::call<int *>("__errno_address"); }

template <typename R>
struct conversion {
    R value;
    int errno_value;
    long consumed;  // characters up to *end
};

// The end pointer starts at address 1, so a routine that never stores it yields an absurd consumed
// count rather than a believable 0. The count runs from the start of the text and so includes
// leading blanks and the sign.
template <typename R>
conversion<R> integer(const char *name, const char *text, int base)
{
    errno_cell() = 0;
    char *end = reinterpret_cast<char *>(1);
    R value = brox::call<R>(name, text, &end, base);
    return {value, errno_cell(), end - text};
}

struct integer_case {
    const char *text;
    int base;
    uint64_t value;
    int errno_value;
    long consumed;
};

// Base 0 follows the prefix: "017" is octal, 1 * 8 + 7 = 15. A minus sign wraps modulo 2^32
// without an error, so "-1" gives 0xFFFFFFFF, while a base of 1 or 37 is reported like an
// overflow. "0x" without digits consumes nothing, not even its zero.
TEST(TextToInteger, Strtoul)
{
    const integer_case cases[] = {
        {"  0x1F", 0, 31, 0, 6},         {"  0x1F", 16, 31, 0, 6},         {"017", 0, 15, 0, 3},
        {"z", 36, 35, 0, 1},             {"12abc", 10, 12, 0, 2},          {"4294967295", 10, 0xFFFFFFFF, 0, 10},
        {"4294967296", 10, 0xFFFFFFFF, -1001, 0},                          {"-1", 10, 0xFFFFFFFF, 0, 2},
        {"5", 1, 0xFFFFFFFF, -1001, 0},  {"5", 37, 0xFFFFFFFF, -1001, 0}, {"abc", 0, 0, 0, 0},
        {"+7", 10, 7, 0, 2},             {"0x", 16, 0, 0, 0},              {"777", 8, 511, 0, 3},
        {"8", 8, 0, 0, 0},               {"\t\n 10", 2, 2, 0, 5},
    };
    for (const auto &c : cases) {
        auto r = integer<unsigned long>("strtoul", c.text, c.base);
        EXPECT_EQ(r.value, c.value) << c.text << " base " << c.base;
        EXPECT_EQ(r.errno_value, c.errno_value) << c.text;
        EXPECT_EQ(r.consumed, c.consumed) << c.text;
    }
}

// A plus after the minus is accepted, so "-+5" is -5 with three characters taken, but a second
// minus ends in the negative range error whatever the digits are.
TEST(TextToInteger, Strtol)
{
    const struct {
        const char *text;
        int32_t value;
        int errno_value;
        long consumed;
    } cases[] = {
        {"2147483647", 0x7FFFFFFF, 0, 10},
        {"2147483648", 0x7FFFFFFF, -1001, 0},
        {"-2147483648", INT32_MIN, 0, 11},  // the most negative value is no range error
        {"-2147483649", INT32_MIN, -1001, 0},
        {"--2147483648", INT32_MIN, -1001, 0},
        {"-+5", -5, 0, 3},
        {"--5", INT32_MIN, -1001, 0},
        {"  -12x", -12, 0, 5},
        {"x", 0, 0, 0},
    };
    for (const auto &c : cases) {
        auto r = integer<long>("strtol", c.text, 10);
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_EQ(r.errno_value, c.errno_value) << c.text;
        EXPECT_EQ(r.consumed, c.consumed) << c.text;
    }
}

TEST(TextToInteger, SixtyFourBitForms)
{
    auto r = integer<int64_t>("strtol64", "-9223372036854775807", 10);
    EXPECT_EQ(r.value, -9223372036854775807ll);
    EXPECT_EQ(r.errno_value, 0);
    // The limit comes from numeric_limits because 9223372036854775808 does not fit a long long, so
    // its negative cannot be written as a plain literal.
    r = integer<int64_t>("strtol64", "-9223372036854775808", 10);
    EXPECT_EQ(r.value, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(r.errno_value, 0);
    r = integer<int64_t>("strtol64", "9223372036854775808", 10);
    EXPECT_EQ(r.value, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(r.errno_value, -1001);
    auto u = integer<uint64_t>("strtoul64", "18446744073709551615", 10);
    EXPECT_EQ(u.value, ~0ull);
    EXPECT_EQ(u.errno_value, 0);
    EXPECT_EQ(u.consumed, 20);
    u = integer<uint64_t>("strtoul64", "18446744073709551616", 10);
    EXPECT_EQ(u.value, ~0ull);
    EXPECT_EQ(u.errno_value, -1001);
    u = integer<uint64_t>("strtoul64", "0xFFFFFFFFFFFFFFFF", 0);
    EXPECT_EQ(u.value, ~0ull);
}

struct strtod_case {
    const char *text;
    double value;
    int errno_value;
    long consumed;
};

TEST(TextToDouble, Strtod)
{
    const strtod_case cases[] = {
        {"1.5e3", 1500.0, 0, 5},
        {".5", 0.5, 0, 2},
        {"-0", -0.0, 0, 2},
        {"1e", 1.0, 0, 2},        // an "e" without digits is taken
        {"1e+", 1.0, 0, 3},
        {"5.", 5.0, 0, 2},
        {".", 0.0, 0, 1},         // so is a point without digits
        {"abc", 0.0, 0, 0},
        {"+", 0.0, 0, 0},
        {"  -2.5xyz", -2.5, 0, 6},
        {"1.7e308", 1.7e308, 0, 7},
        {"1.7976931348623157e308", 1.7976931348623157e308, 0, 22},
        {"2e308", 1e308, -1001, 0},
        {"-1e400", -1e308, -1001, 0},
        {"1e-400", 0.0, -1001, 0},
        {"-1e-320", -0.0, -1001, 0},  // below the smallest normal double
        {"3e-308", 3e-308, 0, 6},
        {"2.2250738585072014e-308", 2.2250738585072014e-308, 0, 23},
        {"0e-400", 0.0, 0, 6},    // zero is never out of range
        {"0.1", 0.1, 0, 3},
        {"9007199254740993", 9007199254740992.0, 0, 16},  // a tie: to even
        {"9007199254740995", 9007199254740996.0, 0, 16},
        {"123456789012345678901234567890", 1.2345678901234568e29, 0, 30},
        {"1E2", 100.0, 0, 3},
        {"0000000000000000000000001.25", 1.25, 0, 28},
    };
    for (const auto &c : cases) {
        errno_cell() = 0;
        char *end = nullptr;
        double value;
        {
            // The inner block ends the guard right after the conversion, before the checks and
            // their message formatting run.
            brox::fpu_guard guard;
            value = brox::exported<double (*)(const char *, char **)>("strtod")(c.text, &end);
        }
        // Bytes are compared because == takes -0.0 and 0.0 as equal, and "-0" and "-1e-320" must
        // keep their sign.
        EXPECT_EQ(std::memcmp(&value, &c.value, 8), 0) << c.text << " gave " << value;
        EXPECT_EQ(errno_cell(), c.errno_value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
}

TEST(TextToNumber, ShorthandsAndCollation)
{
    EXPECT_EQ(brox::call<int>("atoi", " 42xyz"), 42);
    EXPECT_EQ(brox::call<long>("atol", "-17"), -17);
    EXPECT_EQ(brox::call<double>("atof", "2.5"), 2.5);

    EXPECT_EQ(brox::call<int>("strcoll", "abc", "abd"), -1);
    EXPECT_EQ(brox::call<int>("strcoll", "abc", "abc"), 0);
    // As a signed char 0xE9 would be -23 and sort before "z" (122); as an unsigned value it is 233
    // and sorts after it.
    EXPECT_EQ(brox::call<int>("strcoll", "\xe9", "z"), 1);  // bytes compare as unsigned values
    char to[8] = "xxxxxxx";
    // With room for 3 the routine returns 3, not the full length 5, and writes no terminator: the
    // fourth byte is still the "x" put there before.
    EXPECT_EQ(brox::call<size_t>("strxfrm", to, "hello", size_t{3}), 3u);
    EXPECT_EQ(std::string(to, 4), "helx");
    // Here the text fits, so a terminator must follow "hi"; without it the "l" left by the
    // previous call would show.
    EXPECT_EQ(brox::call<size_t>("strxfrm", to, "hi", size_t{5}), 2u);
    EXPECT_STREQ(to, "hi");
}

}  // namespace
