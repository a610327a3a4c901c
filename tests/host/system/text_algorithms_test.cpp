// SAYINT#'s words and WILDCHECK#'s matcher, natively; the matcher against
// glibc's fnmatch where the two agree on the meaning of a pattern.
#include "system/utility/text_algorithms.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

namespace {

// Checks number_words and wildcard_match against tables of expected answers, then feeds them
// random input from fixed seeds so that a failure repeats. words_of gives number_words an area
// with four "#" guards behind it, so each call through it also tests for a write past the end.
// matches passes whole strings as pointer and length. The last two tests bound the matcher's
// running time and its reads of the text, calling wildcard_match directly where the buffer size
// matters.
std::string words_of(int32_t value)
{
    char area[kNumberWordsCapacity + 4];
    memset(area + kNumberWordsCapacity, '#', 4);
    int length = number_words(value, area);
    EXPECT_EQ(std::string(area + kNumberWordsCapacity, 4), "####") << value;
    EXPECT_LE(length, kNumberWordsCapacity);
    return std::string(area, length);
}

TEST(NumberWords, BritishAndAfterHundredsAndThousands)
{
    // AND joins a rest below one hundred: 1005 gets it, 1100 does not. Millions are counted in
    // thousands, so 1000000005 is ONE THOUSAND MILLION AND FIVE. INT32_MIN has no positive int32_t
    // counterpart, so its magnitude cannot come from a plain negation.
    struct {
        int32_t value;
        const char *words;
    } cases[] = {
        {0, "ZERO"},
        {-7, "MINUS SEVEN"},
        {21, "TWENTY ONE"},
        {19, "NINETEEN"},
        {20, "TWENTY"},
        {90, "NINETY"},
        {101, "ONE HUNDRED AND ONE"},
        {110, "ONE HUNDRED AND TEN"},
        {999, "NINE HUNDRED AND NINETY NINE"},
        {1005, "ONE THOUSAND AND FIVE"},
        {1100, "ONE THOUSAND ONE HUNDRED"},
        {12005, "TWELVE THOUSAND AND FIVE"},
        {100010, "ONE HUNDRED THOUSAND AND TEN"},
        {1000000, "ONE MILLION"},
        {1000050, "ONE MILLION AND FIFTY"},
        {1000100, "ONE MILLION ONE HUNDRED"},
        {2100000, "TWO MILLION ONE HUNDRED THOUSAND"},
        {5012000, "FIVE MILLION TWELVE THOUSAND"},
        {1001001, "ONE MILLION ONE THOUSAND AND ONE"},
        {1000000005, "ONE THOUSAND MILLION AND FIVE"},
        {2147483647,
         "TWO THOUSAND ONE HUNDRED AND FORTY SEVEN MILLION FOUR HUNDRED AND EIGHTY THREE THOUSAND SIX "
         "HUNDRED AND FORTY SEVEN"},
        {INT32_MIN,
         "MINUS TWO THOUSAND ONE HUNDRED AND FORTY SEVEN MILLION FOUR HUNDRED AND EIGHTY THREE THOUSAND "
         "SIX HUNDRED AND FORTY EIGHT"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(words_of(c.value), c.words) << c.value;
    EXPECT_EQ(words_of(2147483647).size(), 115u);
}

// The longest words (131 characters with MINUS) stay inside the area.
TEST(NumberWords, LongestValuesFitTheArea)
{
    int32_t longest = -1777777777;
    std::string words = words_of(longest);
    EXPECT_EQ(words,
              "MINUS ONE THOUSAND SEVEN HUNDRED AND SEVENTY SEVEN MILLION SEVEN HUNDRED AND SEVENTY SEVEN "
              "THOUSAND SEVEN HUNDRED AND SEVENTY SEVEN");
    EXPECT_EQ(words.size(), 131u);
    std::mt19937 random(7);
    // The words themselves are not compared here; the checks inside words_of on the guards and the
    // length do the work. The cast spreads the values over both signs.
    for (int k = 0; k < 20000; ++k)
        words_of(static_cast<int32_t>(random()));
}

bool matches(const std::string &pattern, const std::string &text)
{
    return wildcard_match(pattern.data(), static_cast<int>(pattern.size()), text.data(),
                          static_cast<int>(text.size()));
}

TEST(Wildcards, PatternTable)
{
    // A class that is not closed, as in "[AB", matches nothing, and neither do "[A-]" against "A"
    // or the empty "[]". Letter case counts: "*a" does not match "A". "*" may take no characters,
    // but "?" needs one, so "*?*" fails on an empty text.
    struct {
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        {"*.FOR", "A.FOR", true},    {"*.FOR", ".FOR", true},      {"*.FOR", "A.F", false},
        {"?B", "AB", true},          {"?B", "B", false},           {"[A-C]X", "BX", true},
        {"[A-C]X", "DX", false},     {"[!A-C]X", "DX", true},      {"[!A-C]X", "AX", false},
        {"*A*", "BAB", true},        {"[AB", "A", false},          {"[AB", "", false},
        {"*", "", true},             {"*", "ANYTHING", true},      {"a*b", "ab", true},
        {"a*b", "axxb", true},       {"a*b", "axxc", false},       {"*a", "A", false},
        {"[A-]", "A", false},        {"[abc]", "b", true},         {"[]", "x", false},
        {"?", "", false},            {"**", "", true},             {"*?*", "x", true},
        {"*?*", "", false},          {"a*", "a  ", true},          {"A B*", "A B", true},
        {"[a-c][!x]?", "bya", true}, {"[a-c][!x]?", "bxa", false}, {"a[\x80-\xff]", "a\xe4", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(matches(c.pattern, c.text), c.match) << "\"" << c.pattern << "\" \"" << c.text << "\"";
}

// Patterns of "*", "?", letters and plain classes mean the same as fnmatch's
// (no escapes); texts without blanks.
TEST(Wildcards, AgreesWithFnmatchOnRandomPatterns)
{
    std::mt19937 random(12345);
    // Each class is closed and non-empty, so joining pieces cannot form the broken brackets of the
    // table above, where fnmatch may differ.
    const char *pieces[] = {"*", "?", "a", "b", "[ab]", "[!a]", "[a-b]", "c"};
    for (int k = 0; k < 50000; ++k) {
        std::string pattern, text;
        // One to seven pieces and zero to seven letters, so the empty text is covered too.
        int np = random() % 7 + 1, nt = random() % 8;
        for (int i = 0; i < np; ++i)
            pattern += pieces[random() % 8];
        for (int i = 0; i < nt; ++i)
            text += "abc"[random() % 3];
        bool expected = fnmatch(pattern.c_str(), text.c_str(), FNM_NOESCAPE) == 0;
        ASSERT_EQ(matches(pattern, text), expected) << "\"" << pattern << "\" \"" << text << "\"";
    }
}

// More than 50 "*", and back-tracking that would take exponential time.
TEST(Wildcards, ManyStarsAndHardBacktracking)
{
    std::string stars(120, '*');
    EXPECT_TRUE(matches(stars, "abc"));
    EXPECT_TRUE(matches(stars + "c", "abc"));
    EXPECT_FALSE(matches(stars + "d", "abc"));

    auto start = std::chrono::steady_clock::now();
    // Six "a" among 200 can be chosen in about 8 * 10^10 ways, and a matcher that retried them all
    // before missing the "b" would not finish in time.
    EXPECT_FALSE(matches("*a*a*a*a*a*a*b", std::string(200, 'a')));
    EXPECT_TRUE(matches("*a*a*a*a*a*a*b", std::string(200, 'a') + "b"));
    std::string hard;
    for (int k = 0; k < 30; ++k)
        hard += "*a";
    EXPECT_FALSE(matches(hard + "*b", std::string(3000, 'a')));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Past its trimmed length TEXT counts as blanks and is never read (ASan
// watches the exact-size buffers).
TEST(Wildcards, TextReadOnlyUpToItsTrimmedLength)
{
    for (int length = 0; length <= 4; ++length) {
        char *text = new char[length];
        memset(text, ' ', length);
        if (length > 0)
            text[0] = 'A';
        // The trimmed text is "A" for lengths 1 to 4, and the "*" then takes nothing. At length 0
        // there is no "A" to match.
        EXPECT_EQ(wildcard_match("A*", 2, text, length), length >= 1) << length;
        EXPECT_FALSE(wildcard_match("A *", 3, text, length)) << length;  // the "*" starts past the text
        EXPECT_FALSE(wildcard_match("*A  x", 5, text, length)) << length;
        // "?" does not take a blank past the trimmed length, whether that blank is stored (length
        // 2) or lies beyond the buffer (length 1).
        EXPECT_FALSE(wildcard_match("A?", 2, text, length)) << length;
        delete[] text;
    }
}

}  // namespace
