// The edit boxes' number readings and text repairs, natively: what a %rd or
// %rf box's text gives within its limits, the cut after a second point and
// the shift of a full fixed-point field.
#include "gui/dialog/edit_check_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct integer_case {
    const char *text;
    double lower, upper;
    int32_t old;
    bool bad;
    int32_t value;
};

TEST(EditCheckRules, IntegerBoxReadings)
{
    const integer_case cases[] = {
        {"7", 1, 10, 3, false, 7},
        {"15", 1, 10, 3, true, 10},        // above: the upper limit
        {"abc", 1, 10, 3, true, 1},        // reads as 0, below: the lower limit
        {"", 1, 10, 3, false, 1},          // blank: 0 raised to the lower limit
        {"   ", 1, 10, 3, false, 1},
        {"", -10, -2, 3, false, -2},       // blank: 0 lowered to the upper limit
        {"", -5, 5, 3, false, 0},
        {"abc", -5, 5, 3, true, 3},        // within the limits: the old value
        {"-", -5, 5, 3, false, 0},         // a minus sign typed first
        {"-4", -5, 5, 3, false, -4},
        {"-9", -5, 5, 3, true, -5},
        {"4x", -5, 5, 3, true, 3},         // characters left after the number
        {"4 ", -5, 5, 3, true, 3},
        {" 4", -5, 5, 3, false, 4},        // leading blanks are strtol's
        {"+4", -5, 5, 3, false, 4},
        {"99999999999999999999", -5, 5, 3, true, 5},    // out of range: errno, and above
        {"-99999999999999999999", -5, 5, 3, true, -5},
        {"7", 1.9, 10.9, 3, false, 7},
        {"0", 1.9, 10.9, 3, true, 1},      // the limit cut to an int
        {"11", 1.9, 10.9, 3, true, 10},
        {"", 1.9, 10.9, 3, true, 1},       // the default cut first, then found below the limit
        {"5", -2147483648.0, 2147483647.0, 3, false, 5},
    };
    for (const integer_case &c : cases) {
        const integer_reading r = read_integer_text(c.text, c.lower, c.upper, c.old);
        EXPECT_EQ(r.bad, c.bad) << '"' << c.text << "\" in " << c.lower << ".." << c.upper;
        EXPECT_EQ(r.value, c.value) << '"' << c.text << "\" in " << c.lower << ".." << c.upper;
        EXPECT_EQ(r.not_blank, std::string(c.text).find_first_not_of(' ') != std::string::npos) << c.text;
    }
}

TEST(EditCheckRules, IntegerBoxLeavesNoErrorBehind)
{
    EXPECT_TRUE(read_integer_text("99999999999999999999", 0, 10, 0).bad);
    EXPECT_FALSE(read_integer_text("5", 0, 10, 0).bad);
}

struct float_case {
    const char *text;
    double lower, upper, old;
    bool bad;
    double value;
};

TEST(EditCheckRules, FloatBoxReadings)
{
    const float_case cases[] = {
        {"3.25", -1e308, 1e308, 1.5, false, 3.25},
        {"3.", -1e308, 1e308, 1.5, false, 3.0},
        {"-", -1e308, 1e308, 1.5, false, 0.0},
        {"", 0.5, 2.5, 1.5, false, 0.5},         // blank: 0.0 raised to the lower limit, not cut
        {"", -2.5, -0.5, 1.5, false, -0.5},
        {"1x", -1e308, 1e308, 1.5, true, 1.5},   // characters left over
        {".", -1e308, 1e308, 1.5, true, 1.5},
        {"7.5", 0.5, 2.5, 1.5, true, 2.5},
        {"0.1", 0.5, 2.5, 1.5, true, 0.5},
        {"1e999", -1e308, 1e308, 1.5, true, 1e308},  // out of range: errno, and above
        {"1.25e2", 0, 1000, 1.5, false, 125.0},
    };
    for (const float_case &c : cases) {
        const float_reading r = read_float_text(c.text, c.lower, c.upper, c.old);
        EXPECT_EQ(r.bad, c.bad) << '"' << c.text << '"';
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    }
}

// A value that is not a number never reaches the variable.
TEST(EditCheckRules, FloatBoxRefusesWhatIsNotANumber)
{
    for (const char *text : {"nan", "NAN", "-nan"}) {
        const float_reading r = read_float_text(text, -1e308, 1e308, 4.5);
        EXPECT_TRUE(r.bad) << text;
        EXPECT_EQ(r.value, 4.5) << text;
    }
    const float_reading infinite = read_float_text("inf", -1e308, 1e308, 4.5);
    EXPECT_TRUE(infinite.bad);
    EXPECT_EQ(infinite.value, 1e308);
}

TEST(EditCheckRules, SecondPointCutsAfterTheFirst)
{
    const struct {
        const char *text, *after;
        bool cut;
    } cases[] = {
        {"3.14.", "3.", true},
        {"1.2.3.4", "1.", true},
        {"..", ".", true},
        {"3.14", "3.14", false},
        {"314", "314", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        char text[32];
        strcpy(text, c.text);
        EXPECT_EQ(cut_after_first_point(text), c.cut) << c.text;
        EXPECT_STREQ(text, c.after);
    }
}

TEST(EditCheckRules, FullFixedPointFieldShifts)
{
    const struct {
        const char *text;
        int32_t caret;
        bool shifts;
    } cases[] = {
        {"12.345", 1, true},
        {"12.345", 0, true},
        {"12.345", 5, true},
        {"12.345", 6, false},    // the caret at the end: the key is refused
        {"123456", 1, false},    // no point
        {"1.2E+5", 1, false},    // an exponent form
        {"1.2e+5", 1, false},
        {"", 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(full_field_shifts(c.text, c.caret), c.shifts) << c.text << " at " << c.caret;
}

}  // namespace
