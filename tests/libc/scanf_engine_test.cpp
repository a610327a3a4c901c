// The scanf engine through sscanf.
#include "brox_test.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using sscanf_function = int (*)(const char *, const char *, ...);

template <typename... Args>
int scan(const char *input, const char *format, Args... args)
{
    brox::fpu_guard guard;
    return brox::exported<sscanf_function>("sscanf")(input, format, args...);
}

TEST(ScanfEngine, EndOfInputAndMatchingFailures)
{
    int a = -7, b = -7;
    EXPECT_EQ(scan("   ", "%d", &a), -1);  // nothing but blanks
    EXPECT_EQ(scan("", "%d", &a), -1);
    EXPECT_EQ(scan("abc", "%d", &a), 0);    // error 373 is soft while the exception mode is clear
    EXPECT_EQ(a, -7);
    EXPECT_EQ(scan("12", "%d %d", &a, &b), 1);  // the string's end is a matching failure
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -7);
    EXPECT_EQ(scan("1;2", "%d,%d", &a, &b), 1);  // a literal that does not match
}

TEST(ScanfEngine, Integers)
{
    int a = 0, b = 0, n = 0;
    EXPECT_EQ(scan("12 34", "%d%d", &a, &b), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
    EXPECT_EQ(scan("1 , 2", "%d,%d", &a, &b), 2);  // white space before a literal is skipped
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(scan("0x1A", "%i", &a), 1);
    EXPECT_EQ(a, 26);
    EXPECT_EQ(scan("12ab", "%i%n", &a, &n), 1);  // every character from '0' up is taken
    EXPECT_EQ(a, 12);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(scan("017", "%i", &a), 1);
    EXPECT_EQ(a, 15);
    EXPECT_EQ(scan("0x1f", "%x", &a), 1);
    EXPECT_EQ(a, 31);
    EXPECT_EQ(scan("129", "%o%d", &a, &b), 2);  // %o stops at the 9
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(scan("12345", "%2d%d", &a, &b), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 345);
    EXPECT_EQ(scan("-42", "%u", &a), 1);
    EXPECT_EQ(a, -42);
    EXPECT_EQ(scan("42 ", "%d%n", &a, &n), 1);  // %n is no assignment
    EXPECT_EQ(a, 42);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(scan("1 2", "%*d%d", &a), 1);
    EXPECT_EQ(a, 2);

    short s = 0;
    int64_t big = 0;
    EXPECT_EQ(scan("70000 -9000000000", "%hd%Ld", &s, &big), 2);
    EXPECT_EQ(s, static_cast<short>(70000));
    EXPECT_EQ(big, -9000000000ll);
    uint64_t ubig = 0;
    EXPECT_EQ(scan("ffffffffffffffff", "%Lx", &ubig), 1);
    EXPECT_EQ(ubig, ~0ull);
}

TEST(ScanfEngine, Reals)
{
    float f = 0;
    double d = 0;
    long double x = 0;
    char rest[8] = "";
    EXPECT_EQ(scan("1.5f,", "%f%s", &f, rest), 2);  // the f suffix is part of the field
    EXPECT_EQ(f, 1.5f);
    EXPECT_STREQ(rest, ",");
    EXPECT_EQ(scan("-2.25e2", "%lf", &d), 1);
    EXPECT_EQ(d, -225.0);
    EXPECT_EQ(scan("0.1", "%Lf", &x), 1);
    EXPECT_EQ(x, static_cast<long double>(0.1));
    EXPECT_EQ(scan("1e300", "%f", &f), 1);  // out of float range: an infinity, no trap
    EXPECT_TRUE(__builtin_isinf(f));
    EXPECT_EQ(scan("x", "%f", &f), 0);
}

TEST(ScanfEngine, Strings)
{
    char a[128] = "", b[128] = "";
    EXPECT_EQ(scan("abcdef", "%3s%s", a, b), 2);
    EXPECT_STREQ(a, "abc");
    EXPECT_STREQ(b, "def");

    std::string word(100, 'w');
    word.replace(80, 20, std::string(20, 'v'));
    EXPECT_EQ(scan(word.c_str(), "%s%s", a, b), 2);  // 80 characters at most without a width
    EXPECT_EQ(std::string(a), std::string(80, 'w'));
    EXPECT_EQ(std::string(b), std::string(20, 'v'));

    EXPECT_EQ(scan("  abx", "%[abc]", a), 1);
    EXPECT_STREQ(a, "ab");
    EXPECT_EQ(scan("a b,c", "%[^,]", a), 1);
    EXPECT_STREQ(a, "a b");
    EXPECT_EQ(scan("xyz", "%[abc]", a), 1);  // empty, and counted
    EXPECT_STREQ(a, "");
    EXPECT_EQ(scan("]]a]b", "%[]a]", a), 1);  // a "]" first is a member
    EXPECT_STREQ(a, "]]a]");
    EXPECT_EQ(scan("abc", "%[abc", a), 0);  // no closing bracket

    char c[4] = "---";
    EXPECT_EQ(scan(" x", "%c", c), 1);  // no white space skipped
    EXPECT_EQ(c[0], ' ');
    std::strcpy(c, "---");
    EXPECT_EQ(scan("ab", "%3c", c), 1);  // the string ends after two
    EXPECT_STREQ(c, "ab-");
}

TEST(ScanfEngine, Literals)
{
    int a = 0;
    EXPECT_EQ(scan("50% 7", "50%% %d", &a), 1);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(scan("x=5", "x=%d", &a), 1);
    EXPECT_EQ(a, 5);
}

// The engine's helpers work on the input that the last call set up: an
// sscanf with an empty format leaves its string as the source, unread.
TEST(ScanfEngine, Helpers)
{
    char out[128];
    auto getn = brox::exported<int (*)(char *, int, int, int)>("_getn");
    auto next = brox::exported<int (*)()>("_next");
    auto peek = brox::exported<int (*)()>("_peek_next");
    auto skip = brox::exported<int (*)()>("_skipwhite");
    auto getstr = brox::exported<int (*)(int, char *, char *, int, int)>("_getstr");

    EXPECT_EQ(scan("-42x 0x1Fg", ""), 0);
    EXPECT_EQ(getn(out, 10, 0, 80), 'x');  // the character that ended the field goes back
    EXPECT_STREQ(out, "-42");
    EXPECT_EQ(next(), 'x');
    EXPECT_EQ(skip(), '0');
    EXPECT_EQ(scan("0x1Fg", ""), 0);
    EXPECT_EQ(getn(out, 16, 0, 80), 'g');  // "0x" is dropped
    EXPECT_STREQ(out, "1F");
    EXPECT_EQ(scan("12345", ""), 0);
    EXPECT_EQ(getn(out, 10, 0, 3), 0);  // ended by the width
    EXPECT_STREQ(out, "123");
    EXPECT_EQ(peek(), '4');
    EXPECT_EQ(peek(), '4');  // it stays pending
    EXPECT_EQ(next(), '4');

    char blanks[] = " \t";
    EXPECT_EQ(scan("  word next", ""), 0);
    EXPECT_EQ(getstr(0, out, blanks, 1, 80), 0);
    EXPECT_STREQ(out, "word");
    char letters[] = "abc";
    EXPECT_EQ(scan("xyz", ""), 0);
    EXPECT_EQ(getstr(0, out, letters, 0, 80), -1);  // nothing stored

    auto getdels = brox::exported<char *(*)(char *, char *)>("_getdels");
    char set1[] = "abc]rest", set2[] = "]ab]", set3[] = "abc";
    EXPECT_STREQ(getdels(out, set1), "rest");
    EXPECT_STREQ(out, "abc");
    EXPECT_STREQ(getdels(out, set2), "");
    EXPECT_STREQ(out, "]ab");
    EXPECT_EQ(getdels(out, set3), nullptr);

    auto set = brox::exported<void (*)(char *, int, int, void *, int, int, int)>("_set");
    short small = 0;
    int whole = 0;
    char text1[] = "70000", text2[] = "-5";
    set(text1, 1, 0, &small, 10, 0, 0);
    EXPECT_EQ(small, static_cast<short>(70000));
    set(text2, 0, 0, &whole, 10, 1, 0);
    EXPECT_EQ(whole, -5);
    set(text2, 0, 1, &whole, 10, 0, 0);  // suppressed: nothing stored
    EXPECT_EQ(whole, -5);
}

}  // namespace
