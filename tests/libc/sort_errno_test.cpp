// qsort and bsearch, errno texts, div and ldiv, abs.
#include "brox_test.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks library functions, reached by name through brox::call and brox::exported, against results
// obtained another way: std::sort for qsort, arithmetic on the key for bsearch, FormatMessageA for
// system error texts. The names carry no signature, so argument types must be spelled to match the
// C functions, hence the casts to void pointers. In record the tag is derived from the key, so an
// element torn apart while sorting is noticed.
struct record {
    int key;
    int tag;
    char pad[4];
};

int compare_ints(const void *a, const void *b)
{
    int x = *static_cast<const int *>(a), y = *static_cast<const int *>(b);
    // Gives -1, 0 or 1. Subtracting would overflow for values far apart, such as INT32_MIN and 1.
    return (x > y) - (x < y);
}

int compare_records(const void *a, const void *b)
{
    return compare_ints(&static_cast<const record *>(a)->key, &static_cast<const record *>(b)->key);
}

// The generator is seeded with the count, so the same kind and count give the same values on every
// call; the Qsort test depends on this. Random values lie in 0 to 49, so large inputs hold many
// duplicates.
std::vector<int> input_of(const std::string &kind, int count)
{
    std::vector<int> values(static_cast<size_t>(count));
    std::mt19937 random(static_cast<unsigned>(count));
    for (int i = 0; i < count; ++i)
        values[i] = kind == "sorted" ? i : kind == "reverse" ? count - i : kind == "equal" ? 5 : int(random() % 50);
    return values;
}

TEST(Qsort, SortsEveryKindOfInputOnBothBranches)
{
    // For count 0 the vector's data pointer may be null, so qsort must leave it alone.
    for (int count : {0, 1, 2, 6, 7, 8, 1000})
        for (const char *kind : {"sorted", "reverse", "random", "equal"}) {
            std::vector<int> values = input_of(kind, count), expected = values;
            std::sort(expected.begin(), expected.end());
            brox::call<void>("qsort", static_cast<void *>(values.data()), values.size(), sizeof(int), compare_ints);
            EXPECT_EQ(values, expected) << kind << " " << count;

            // Wider elements move whole: each key keeps its tag.
            std::vector<record> records(values.size());
            // The same ints that values held before sorting, so expected serves for the records
            // too.
            std::vector<int> keys = input_of(kind, count);
            for (size_t i = 0; i < records.size(); ++i)
                records[i] = {keys[i], keys[i] * 3 + 1, {'p', 'a', 'd', 0}};
            brox::call<void>("qsort", static_cast<void *>(records.data()), records.size(), sizeof(record),
                             compare_records);
            for (size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(records[i].key, expected[i]);
                // A record with key 5 must still carry tag 16. Only keys are compared, so records
                // with equal keys may end up in any order.
                EXPECT_EQ(records[i].tag, records[i].key * 3 + 1);
                EXPECT_STREQ(records[i].pad, "pad");
            }
        }
}

TEST(Bsearch, FindsPresentKeysOnly)
{
    std::vector<int> values;
    for (int i = 0; i < 101; ++i)
        values.push_back(i * 2);
    // The table holds 0, 2, up to 200. The keys cover both sides of it and each odd gap; key 6
    // must be found at index 3, and as the values are distinct only one address is right.
    for (int key = -1; key <= 202; ++key) {
        auto found = brox::call<int *>("bsearch", static_cast<const void *>(&key),
                                       static_cast<const void *>(values.data()), values.size(), sizeof(int),
                                       compare_ints);
        if (key >= 0 && key % 2 == 0 && key <= 200)
            EXPECT_EQ(found, &values[key / 2]) << key;
        else
            EXPECT_EQ(found, nullptr) << key;
    }
    int key = 3;
    EXPECT_EQ(brox::call<int *>("bsearch", static_cast<const void *>(&key), static_cast<const void *>(values.data()),
                                0u, sizeof(int), compare_ints),
              nullptr);
}

TEST(Errno, LibraryCodesAndTheirTexts)
{
    const char *texts[] = {"No error.",           "Range error.",          "Domain error.",
                           "Bad access mode.",    "Invalid path name.",    "File name too long.",
                           "Input / output error.", "Invalid mode.",       "Invalid signal number"};
    // The position in texts is the code's distance below -1000: -1003 takes texts[3]. -1009 is the
    // first code past the table.
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(brox::call<char *>("strerror", -1000 - i), texts[i]);
    EXPECT_STREQ(brox::call<char *>("strerror", -1009), "unknown ANSI error");
    EXPECT_STREQ(brox::call<char *>("strerror", -5), "unknown ANSI error");
}

TEST(Errno, WindowsCodesTakeTheSystemsTextInOneBuffer)
{
    char system_text[256];
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 2, 0x400, system_text,
                   sizeof system_text, nullptr);
    // The text must be compared before the next strerror call, which overwrites it: both calls
    // return the same buffer.
    char *first = brox::call<char *>("strerror", 2);
    EXPECT_STREQ(first, system_text);
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5, 0x400, system_text,
                   sizeof system_text, nullptr);
    char *second = brox::call<char *>("strerror", 5);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, system_text);
    EXPECT_EQ(brox::call<char *>("nt_error_message", 5), second);
    EXPECT_STREQ(brox::call<char *>("nt_error_message", 0x7FFFFFF0), "Unknown error");
}

TEST(Errno, CellAndAccessorsAgree)
{
    int *cell = brox::call<int *>("__errno_address");
    // Tested in both directions: the setter's value is seen through the pointer, and a write
    // through the pointer is seen by the getter.
    brox::call<void>("set_errno", -1002);
    EXPECT_EQ(*cell, -1002);
    *cell = 17;
    EXPECT_EQ(brox::call<int>("get_errno"), 17);
}

// Returned by value from the library, so the order and size of the two members must match its own
// result type.
struct quotient {
    int quot;
    int rem;
};

TEST(Division, TruncatesAndReportsAZeroDivisor)
{
    auto div = brox::exported<quotient (*)(int, int)>("div");
    // Two int members fit ldiv's result only where long is as wide as int, as on Windows.
    auto ldiv = brox::exported<quotient (*)(long, long)>("ldiv");
    // Division cuts toward zero: -3 * -2 + 1 is 7. Rounding down would give -4 and -1 instead.
    quotient q = div(7, -2);
    EXPECT_EQ(q.quot, -3);
    EXPECT_EQ(q.rem, 1);
    q = ldiv(-7, 2);
    EXPECT_EQ(q.quot, -3);
    EXPECT_EQ(q.rem, -1);
    brox::call<void>("set_errno", 0);
    q = div(5, 0);
    EXPECT_EQ(q.quot, 2147483647);
    EXPECT_EQ(q.rem, 0);
    EXPECT_EQ(brox::call<int>("get_errno"), -1001);
    // Cleared again, because the -1001 left by div would let the ldiv check pass even if ldiv set
    // nothing.
    brox::call<void>("set_errno", 0);
    q = ldiv(-5, 0);
    // The sign of the dividend plays no part: -5 also gives the largest int.
    EXPECT_EQ(q.quot, 2147483647);
    EXPECT_EQ(brox::call<int>("get_errno"), -1001);
    EXPECT_EQ(brox::call<int>("abs", -5), 5);
    // INT32_MIN has no positive counterpart in 32 bits, so it comes back unchanged.
    EXPECT_EQ(brox::call<int>("abs", INT32_MIN), INT32_MIN);
    EXPECT_EQ(brox::call<long>("labs", -9L), 9L);
}

}  // namespace
