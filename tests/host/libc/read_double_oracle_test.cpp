// The judge of the read_double fuzz target (tests/fuzz/read_double_oracle.h):
// the library's own readings pass it, and a reading that is wrong in its
// bits, its end or its outcome fails it; texts it does not judge pass.
#include "conversion_support.h"
#include "tests/fuzz/read_double_oracle.h"

#include <gtest/gtest.h>

namespace {

using conversion::double_reading;
using conversion_test::bits_of;

struct judged_case {
    const char *text;
    double_reading::kind outcome;
    uint64_t bits;
    long end;  // from the start of the text
    bool compared;
    bool agrees;
};

TEST(ReadDoubleOracle, JudgesReadings)
{
    const judged_case cases[] = {
        {"1.5", double_reading::value, bits_of(1.5), 3, true, true},
        {"1.5", double_reading::value, bits_of(1.5) ^ 1, 3, true, false},  // one unit off
        {"1.5", double_reading::value, bits_of(1.5), 2, true, false},      // ends early
        {"-2.5e3x", double_reading::value, bits_of(-2500.0), 6, true, true},
        {"-2.5e3x", double_reading::value, bits_of(2500.0), 6, true, false},  // the sign lost
        {"1e308", double_reading::overflow, 0, 0, true, false},
        {"2.2250738585072014e-308", double_reading::underflow, 0, 0, true, false},
        {"1e", double_reading::value, bits_of(1.0), 2, true, true},   // the "e" is taken by design
        {"1e+", double_reading::value, bits_of(1.0), 3, true, true},
        {"1e+", double_reading::value, bits_of(1.0), 1, true, false},
        {"1e5e-3", double_reading::value, bits_of(1e5), 3, true, true},   // after an exponent part, not
        {"1e5e-3", double_reading::value, bits_of(1e5), 5, true, false},
        {"0x10", double_reading::value, 0, 1, false, true},            // hexadecimal: not judged
        {"1e-400", double_reading::underflow, 0, 0, false, true},      // glibc gives zero
        {"4e-320", double_reading::value, 12345, 6, false, true},      // glibc gives a subnormal
        {"abc", double_reading::value, 0, 0, false, true},
    };
    for (const judged_case &c : cases) {
        double_reading reading{c.outcome, c.bits, c.text + c.end};
        read_double_oracle::judgement j = read_double_oracle::judge(c.text, reading);
        EXPECT_EQ(j.compared, c.compared) << c.text;
        EXPECT_EQ(j.agrees, c.agrees) << c.text << " bits " << std::hex << c.bits << " end " << std::dec << c.end;
    }
}

// Whatever the library reads, the judge accepts.
TEST(ReadDoubleOracle, AcceptsTheLibrarysReadings)
{
    const char *const texts[] = {"0.1", "  +7.25e-3", "123456789012345678901234567890", "9007199254740993",
                                 "2.2250738585072014e-308", "1.7976931348623157e308", "5e-324", "1e", ".5e+"};
    for (const char *text : texts) {
        read_double_oracle::judgement j = read_double_oracle::judge(text, conversion::read_double(text));
        EXPECT_TRUE(j.agrees) << text;
    }
}

}  // namespace
