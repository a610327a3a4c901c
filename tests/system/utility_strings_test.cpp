// The string routines of the utility library, called as compiled Fortran
// code calls them (tests/support/fortran_calls.h).
#include "fortran_calls.h"

#include <cstdint>
#include <cstring>
#include <string>

using brox::character;
using brox::fortran;
using brox::fortran_character_function;

namespace {

// Before and after have equal length in each row: a Fortran character argument keeps its declared
// length, so an edit can only move, change or blank bytes inside it.
struct edit_case {
    const char *routine;
    std::string before;
    std::string after;
};

// Each plain name and its "_" twin do what the "#" routine does.
TEST(UtilityStrings, InPlaceEditsAndTheirPlainNames)
{
    // The trims shift text to one end and move the blanks to the other. Only blanks count: in "
    // \tX" the tab stays in front of the X. The case rows include the neighbours of the letter
    // ranges, { and ` for a to z, @ and [ for A to Z, and two bytes above 127, which must stay
    // unchanged.
    const edit_case cases[] = {
        {"TRIM#", "   AB  ", "AB     "},
        {"TRIM#", "AB C", "AB C"},
        {"TRIM#", "    ", "    "},
        {"TRIM#", " \tX", "\tX "},
        {"TRIM", " A", "A "},
        {"TRIM_", "  A", "A  "},
        {"TRIMR#", "AB   ", "   AB"},
        {"TRIMR#", " A B ", "  A B"},
        {"TRIMR#", "   ", "   "},
        {"TRIMR#", "XY", "XY"},
        {"UPCASE#", "az{`AZ09", "AZ{`AZ09"},
        {"UPCASE", "mixed Case", "MIXED CASE"},
        {"UPCASE_", "q", "Q"},
        {"LCASE#", "AZ[@az09", "az[@az09"},
        {"LCASE", "Mixed CASE", "mixed case"},
        {"LCASE_", "Q", "q"},
        {"UPCASE#", "\xe4\xc4", "\xe4\xc4"},
    };
    for (const auto &c : cases) {
        character text(c.before);
        fortran(c.routine, text);
        EXPECT_EQ(text.bytes, c.after) << c.routine << " of \"" << c.before << "\"";
    }
}

TEST(UtilityStrings, CnumDigitsAsterisksAndTheLowestValue)
{
    // The number stands at the left with blanks after it, and a field too short for it becomes
    // asterisks. The sign takes a position, so -12 does not fit in 2. INT32_MIN is the exception:
    // in 5 positions it is cut to "-2147" instead of starred.
    struct {
        int32_t value;
        int length;
        std::string expected;
    } cases[] = {
        {0, 5, "0    "},
        {-7, 5, "-7   "},
        {123456, 5, "*****"},
        {123456, 20, "123456              "},
        {INT32_MIN, 5, "-2147"},
        {INT32_MIN, 12, "-2147483648 "},
        {INT32_MAX, 10, "2147483647"},
        {INT32_MAX, 9, "*********"},
        {-1000000000, 11, "-1000000000"},
        {-12, 2, "**"},
        {10, 2, "10"},
        {5, 1, "5"},
        {1, 20, "1" + std::string(19, ' ')},
        {123, 25, "123" + std::string(22, ' ')},
        {1234, 20, "1234" + std::string(16, ' ')},
    };
    for (const char *name : {"CNUM#", "CNUM", "CNUM_"})
        for (const auto &c : cases) {
            // The result starts out nonblank, so the blanks expected after the digits must come
            // from the routine.
            character result(c.length, "garbage garbage garbage");
            // The call gets a copy, which keeps the table unchanged for the next name whatever the
            // routine does to its argument.
            int32_t value = c.value;
            fortran_character_function(name, result, value);
            EXPECT_EQ(result.bytes, c.expected) << name << " of " << c.value << " into " << c.length;
        }
    // More than the 17 asterisks: the rest is blank.
    character wide(20, "x");
    int32_t big = 123456;
    fortran_character_function("CNUM#", wide, big);
    EXPECT_EQ(wide.bytes, "123456" + std::string(14, ' '));
}

TEST(UtilityStrings, CompressTabsForStopsEveryEightColumns)
{
    // A run of blanks that reaches a stop becomes one tab, even a single blank in column 8. With
    // "a" and 16 blanks, columns 2 to 8 and 9 to 16 give two tabs, and the blank in column 17
    // stays before the b. Trailing blanks are dropped, so a blank text keeps 0 characters.
    struct {
        std::string before;
        std::string kept;  // the first N characters afterwards
    } cases[] = {
        {"ab      c", "ab\tc"},
        {"        ", ""},
        {"a       b", "a\tb"},
        {"abcdefg b", "abcdefg\tb"},
        {"a" + std::string(15, ' ') + "b", "a\t\tb"},
        {"a" + std::string(16, ' ') + "b", "a\t\t b"},
        {"ab   ", "ab"},
        {"a  b", "a  b"},
        {"        x", "\tx"},
        {"abcdefgh x", "abcdefgh x"},
        {"", ""},
    };
    for (const auto &c : cases) {
        character text(c.before);
        // -1 can't be a valid count, so a routine that never sets N fails even where 0 is
        // expected.
        int16_t n = -1;
        fortran("COMPRESS#", text, n);
        // This must stop the test on a mismatch, because n is the substring length below and a
        // negative value would turn into a huge unsigned one.
        ASSERT_EQ(n, static_cast<int16_t>(c.kept.size())) << "\"" << c.before << "\"";
        EXPECT_EQ(text.bytes.substr(0, n), c.kept) << "\"" << c.before << "\"";
        EXPECT_EQ(text.length(), static_cast<int>(c.before.size()));
    }
}

TEST(UtilityStrings, InquiriesNonblankLengthAndColour)
{
    for (const char *name : {"NONBLK", "NONBLK_", "NONBLK#"}) {
        // Each text has at most one nonblank character. The expected result is its position
        // counted from 1, or 0 when there is none.
        character blanks("    "), third("  X "), first("X");
        EXPECT_EQ(fortran<int32_t>(name, blanks), 0) << name;
        EXPECT_EQ(fortran<int32_t>(name, third), 3) << name;
        EXPECT_EQ(fortran<int32_t>(name, first), 1) << name;
    }
    character seven("AB     ");
    // Unlike NONBLK, trailing blanks count here: the result is the declared length.
    EXPECT_EQ(fortran<int32_t>("JLEN#", seven), 7);

    // Red is the lowest byte, then green, then blue, and only the low 8 bits of each count. So 257
    // gives 1, and three times -1 gives 0xFFFFFF.
    struct {
        int32_t red, green, blue, value;
    } colours[] = {
        {255, 0, 0, 255},
        {0, 0, 255, 16711680},
        {257, 0, 0, 1},
        {0, 255, 0, 65280},
        {-1, -1, -1, 0xFFFFFF},
        {0x12, 0x34, 0x56, 0x563412},
    };
    for (auto c : colours)
        EXPECT_EQ(fortran<int32_t>("RGB#", c.red, c.green, c.blue), c.value)
            << c.red << "," << c.green << "," << c.blue;
}

TEST(UtilityStrings, FillAndAppend)
{
    // Only the first character of the fill text is used; the Y must not appear.
    character text("abcd"), fill("XY");
    fortran("CHAR_FILL#", text, fill);
    EXPECT_EQ(text.bytes, "XXXX");
    character empty("");
    fortran("CHAR_FILL#", empty, fill);
    EXPECT_EQ(empty.bytes, "");

    // The second text goes directly after the last nonblank of the first, and whatever exceeds the
    // first one's length is lost: "AB  " with "CDE" drops the E. Blanks inside the first text
    // stay.
    struct {
        std::string s1, s2, expected;
    } cases[] = {
        {"AB  ", "CDE", "ABCD"},
        {"AB    ", "C ", "ABC   "},
        {"    ", "XY", "XY  "},
        {"ABCD", "E", "ABCD"},
        {"A B   ", "C", "A BC  "},
    };
    for (const auto &c : cases) {
        character s1(c.s1), s2(c.s2);
        fortran("APPEND_STRING#", s1, s2);
        EXPECT_EQ(s1.bytes, c.expected) << "\"" << c.s1 << "\" + \"" << c.s2 << "\"";
    }
}

TEST(UtilityStrings, CentrePlacesTheTextAndNeverWritesOutsideTheResult)
{
    // K is the start position counted from 1: half of the width minus the text length without
    // trailing blanks. "AB  " in width 10 gives (10 - 2) / 2 = 4, hence three blanks in front. A K
    // below 1 starts at position 1.
    struct {
        std::string text;
        int16_t width;
        int length;
        std::string expected;
    } cases[] = {
        {"ABCDEFGHIJ", 20, 20, "    ABCDEFGHIJ      "},
        {"AB  ", 10, 10, "   AB     "},
        {"ABCDEFGHIJ", 13, 12, "ABCDEFGHIJ  "},    // K = 1
        {"ABCDEFGHIJ", 11, 8, "ABCDEFGH"},        // K = 0: from position 1, cut
        {"ABCDEFGHIJ", -30, 8, "ABCDEFGH"},       // K below 0
        {"ABC", 40, 10, "          "},            // K beyond the result
        {"ABC", 21, 12, "        ABC "},          // K = 9: cut at the end
    };
    for (const auto &c : cases) {
        // Guard bytes on both sides of the result area.
        std::string area = "####" + std::string(c.length, '?') + "####";
        character text(c.text);
        int16_t width = c.width;
        // The raw call lets the result lie inside the guarded area. The result's address and
        // length come first, and the length of the text argument comes last, after the ordinary
        // arguments.
        brox::call<void>("CENTRE#", area.data() + 4, c.length, text.address(), &width, text.length());
        EXPECT_EQ(area, "####" + c.expected + "####") << "\"" << c.text << "\" N = " << c.width;
    }
}

TEST(UtilityStrings, CStringBridgeBothWays)
{
    // Trailing blanks are removed, but an all-blank text keeps one blank, while a text of length
    // zero gives an empty C string.
    struct {
        std::string text;
        std::string c_form;
    } to_c[] = {{"ABC  ", "ABC"}, {"   ", " "}, {"A B", "A B"}, {"", ""}, {" X ", " X"}};
    for (const auto &c : to_c) {
        // Four extra bytes leave room for the zero byte even when nothing is trimmed, and the
        // remaining # marks show that nothing is written after it.
        std::string area(c.text.size() + 4, '#');
        int32_t length = static_cast<int32_t>(c.text.size());
        brox::call<void>("MAKE_CSTRING#", c.text.data(), area.data(), &length);
        EXPECT_EQ(area, c.c_form + '\0' + std::string(area.size() - c.c_form.size() - 1, '#')) << c.text;
    }

    // Copying ends at the zero byte or at the given length, whichever comes first, and blanks fill
    // the rest.
    struct {
        const char *c_text;
        int length;
        std::string expected;
    } from_c[] = {{"abcde", 3, "abc"}, {"abcde", 8, "abcde   "}, {"", 2, "  "}, {"ab", 2, "ab"}};
    for (const auto &c : from_c) {
        character text(c.length, "zzzzzzzzzz");
        int32_t length = c.length;
        brox::call<void>("GET_CSTRING#", text.address(), c.c_text, &length);
        EXPECT_EQ(text.bytes, c.expected) << c.c_text;
    }
    // Not read past LEN: a text without its zero byte inside the length.
    char unterminated[3] = {'x', 'y', 'z'};
    character two(2, "");
    int32_t length = 2;
    brox::call<void>("GET_CSTRING#", two.address(), unterminated, &length);
    EXPECT_EQ(two.bytes, "xy");
}

TEST(UtilityStrings, ReturnedCstringTakesTheTextAddressInEax)
{
    // Only the address is fetched, since an ordinary C++ call could not put an argument in EAX.
    auto routine = brox::exported<void *>("RETURNED_CSTRING#");
    ASSERT_NE(routine, nullptr);
    const char *c_text = "hello";
    char text[8];
    // The length passed is 7 of the 8 bytes, so the last z must survive.
    std::memset(text, 'z', sizeof text);
    int32_t length = 7;
    {
        brox::fpu_guard guard;
        // Arguments are pushed last to first and the caller removes their 8 bytes. The operands
        // are held in registers because the pushes move ESP, which would shift stack-relative
        // ones. EAX is marked as read and written since the routine may change it, and "memory"
        // makes the compiler reload text afterwards.
        asm volatile("pushl %[length]\n\t"
                     "pushl %[text]\n\t"
                     "call *%[routine]\n\t"
                     "addl $8, %%esp"
                     : "+a"(c_text)
                     : [length] "r"(&length), [text] "r"(text), [routine] "r"(routine)
                     : "ecx", "edx", "memory", "cc");
    }
    EXPECT_EQ(std::string(text, 8), "hello  z");
}

TEST(UtilityStrings, FstrcpyIsCCallableWithValues)
{
    // The text without trailing blanks is followed by a zero byte only if there is room, then by
    // blanks up to size: "ABCD  " into 4 bytes gets no zero byte. A negative length counts as
    // empty, and size 0 writes nothing. Expected values with a zero byte need an explicit count,
    // or the string would end there.
    struct {
        std::string text;
        int length;
        int size;
        std::string expected;
    } cases[] = {
        {"AB  ", 4, 5, std::string("AB\0  ", 5)},
        {"ABCDE", 5, 5, "ABCDE"},
        {"ABCDEFG", 7, 4, "ABCD"},
        {"ABCD  ", 6, 4, "ABCD"},
        {"ABC", 3, 4, std::string("ABC\0", 4)},
        {"XYZ", -2, 3, std::string("\0  ", 3)},
        {"   ", 3, 2, std::string("\0 ", 2)},
        {"AB", 2, 0, ""},
    };
    for (const auto &c : cases) {
        // The two marks directly after size bytes reveal a write beyond the destination, also for
        // size 0.
        std::string area = std::string(c.size, '?') + "##";
        brox::call<void>("FSTRCPY", area.data(), c.size, c.text.data(), c.length);
        EXPECT_EQ(area, c.expected + "##") << "\"" << c.text << "\" size " << c.size;
    }
}

}  // namespace
