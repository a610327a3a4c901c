// SAYINT# and WILDCHECK# through the Fortran calling convention.
#include "fortran_calls.h"

#include <cstdint>
#include <string>

using brox::character;
using brox::fortran;
using brox::fortran_character_function;

namespace {

// `length` is the size of the Fortran result. The texts for 2147483647 and -1777777777 fit their
// 115 and 131 characters exactly, while one character less for the former, 114, must give
// asterisks.
TEST(NumberWordsExport, WordsBlankFilledOrAsterisks)
{
    struct {
        int32_t value;
        int length;
        std::string words;
    } cases[] = {
        {0, 132, "ZERO"},
        {-7, 132, "MINUS SEVEN"},
        {101, 132, "ONE HUNDRED AND ONE"},
        {1005, 132, "ONE THOUSAND AND FIVE"},
        {12005, 132, "TWELVE THOUSAND AND FIVE"},
        {100010, 132, "ONE HUNDRED THOUSAND AND TEN"},
        {1000050, 132, "ONE MILLION AND FIFTY"},
        {1000100, 132, "ONE MILLION ONE HUNDRED"},
        {1000000005, 132, "ONE THOUSAND MILLION AND FIVE"},
        {2147483647, 115,
         "TWO THOUSAND ONE HUNDRED AND FORTY SEVEN MILLION FOUR HUNDRED AND EIGHTY THREE THOUSAND SIX "
         "HUNDRED AND FORTY SEVEN"},
        {INT32_MIN, 132,
         "MINUS TWO THOUSAND ONE HUNDRED AND FORTY SEVEN MILLION FOUR HUNDRED AND EIGHTY THREE THOUSAND "
         "SIX HUNDRED AND FORTY EIGHT"},
        {-1777777777, 131,
         "MINUS ONE THOUSAND SEVEN HUNDRED AND SEVENTY SEVEN MILLION SEVEN HUNDRED AND SEVENTY SEVEN "
         "THOUSAND SEVEN HUNDRED AND SEVENTY SEVEN"},
        {1005, 21, "ONE THOUSAND AND FIVE"},
        {1005, 10, std::string(10, '*')},
        {2147483647, 114, std::string(52, '*')},
        {7, 4, "****"},
    };
    // The three spellings must all reach a routine with the same results.
    for (const char *name : {"SAYINT#", "SAYINT", "SAYINT_"})
        for (const auto &c : cases) {
            // Starting from other text shows up bytes that the routine fails to overwrite.
            character result(c.length, "leftover");
            int32_t value = c.value;
            fortran_character_function(name, result, value);
            std::string expected = c.words;
            // Blanks fill the rest of the result. The overflow rows show that asterisks stop at
            // 52: a length of 4 expects 4 of them, 114 expects 52 and then 62 blanks.
            expected.resize(c.length, ' ');
            EXPECT_EQ(result.bytes, expected) << name << " of " << c.value << " into " << c.length;
        }
}

TEST(WildcheckExport, PatternTableWithALogicalTwoResult)
{
    // The rows fix these rules: trailing blanks count in neither pattern nor text, case matters,
    // "*" also matches nothing, "?" needs a character, and an unclosed "[" does not match. The row
    // of 200 letters would take very long in a matcher that retries every split for each star.
    struct {
        std::string pattern, text;
        bool match;
    } cases[] = {
        {"*.FOR", "A.FOR", true}, {"*.FOR", ".FOR", true},  {"*.FOR", "A.F", false},
        {"?B", "AB", true},       {"?B", "B", false},       {"[A-C]X", "BX", true},
        {"[A-C]X", "DX", false},  {"[!A-C]X", "DX", true},  {"[!A-C]X", "AX", false},
        {"*A*", "BAB", true},     {"[AB", "A", false},      {"[AB", "B    ", false},
        {"*", "", true},          {"*  ", "    ", true},    {"ABC", "ABC    ", true},
        {"ABC   ", "ABC", true},  {"ABC", "ABD", false},    {"abc", "ABC", false},
        {"*a*a*a*a*a*a*b", std::string(200, 'a'), false},
        {std::string(60, '*') + "Z", "XYZ", true},
    };
    for (const auto &c : cases) {
        character pattern(c.pattern), text(c.text);
        // The result is read as 16 bits, and a match must be exactly 1, not just nonzero.
        int16_t result = fortran<int16_t>("WILDCHECK#", pattern, text);
        EXPECT_EQ(result, c.match ? 1 : 0) << "\"" << c.pattern << "\" \"" << c.text << "\"";
    }
}

}  // namespace
