// String, memory and character routines against glibc's results, and the
// memory moves at every size and alignment.
#include "brox_test.h"
#include "string_cases.h"

#include <cstdint>
#include <vector>

namespace {

// Entry i belongs to string_cases[i]; the two lists are joined by position alone.
const char *const glibc_results[] = {
#include "string_cases_glibc.inc"
};

// One expected row per character value: its class bits and both case conversions. A negative c is
// allowed and gets separate treatment in the test.
struct class_row {
    int c;
    unsigned bits;
    int upper;
    int lower;
};
const class_row glibc_classes[] = {
#include "ctype_glibc.inc"
};

// The lookup goes by name, which carries no signature, so the caller must give the exact function
// pointer type.
template <typename T>
T fn(const char *name)
{
    return brox::exported<T>(name);
}

TEST(Strings, MatchGlibcCaseByCase)
{
    // Catches a case added without its result at compile time, but not two entries in the wrong
    // order.
    static_assert(sizeof glibc_results / sizeof glibc_results[0] == STRING_CASE_COUNT);
    // The entries must follow the member order of string_ops.
    const string_ops ours = {
        fn<size_t (*)(const char *)>("strlen"),
        fn<int (*)(const char *, const char *)>("strcmp"),
        fn<int (*)(const char *, const char *, size_t)>("strncmp"),
        fn<int (*)(const char *, const char *)>("stricmp"),
        fn<int (*)(const char *, const char *, size_t)>("strnicmp"),
        fn<int (*)(const void *, const void *, size_t)>("memcmp"),
        fn<char *(*)(const char *, int)>("strchr"),
        fn<char *(*)(const char *, int)>("strrchr"),
        fn<void *(*)(const void *, int, size_t)>("memchr"),
        fn<char *(*)(const char *, const char *)>("strstr"),
        fn<char *(*)(const char *, const char *)>("strpbrk"),
        fn<size_t (*)(const char *, const char *)>("strspn"),
        fn<size_t (*)(const char *, const char *)>("strcspn"),
        fn<char *(*)(char *, const char *, size_t)>("strncpy"),
        fn<char *(*)(char *, const char *)>("strcat"),
        fn<char *(*)(char *, const char *, size_t)>("strncat"),
        fn<char *(*)(char *, const char *)>("strtok"),
    };
    for (size_t i = 0; i < STRING_CASE_COUNT; ++i) {
        char result[512];
        run_string_case(&ours, &string_cases[i], result);
        // A string with an embedded zero is cut there in the message, though the case itself uses
        // all its bytes.
        EXPECT_STREQ(result, glibc_results[i]) << "case " << i << ": op " << string_cases[i].op << " a \""
                                               << string_cases[i].a << "\" b \"" << string_cases[i].b << "\"";
    }
}

TEST(Strings, ComparisonsGiveSignsAndMemcmpTheDifference)
{
    // The table compares signs only; these lines fix the exact values. Differing strings give -1
    // or 1, while memcmp gives the byte difference: 'a' minus 'c' is -2.
    EXPECT_EQ(brox::call<int>("strcmp", "abc", "abd"), -1);
    EXPECT_EQ(brox::call<int>("strcmp", "b", "a"), 1);
    EXPECT_EQ(brox::call<int>("memcmp", "abc", "abd", 3u), -1);
    EXPECT_EQ(brox::call<int>("memcmp", "a", "c", 1u), -2);
    EXPECT_EQ(brox::call<int>("strcmpi", "ABC", "abd"), -1);
    EXPECT_EQ(brox::call<int>("strcmpl", "abc", "ABC"), 0);
    EXPECT_EQ(brox::call<int>("memicmp", "AbC", "aBd", 3u), -1);
    EXPECT_EQ(brox::call<int>("memicmp", "AbC", "aBd", 2u), 0);
    EXPECT_EQ(brox::call<int>("strnicmp", "a", "b", 0u), 0);
}

TEST(Strings, LibraryExtensions)
{
    char text[16] = "Hello, World";
    // The three calls change the same array in turn, so each expected text depends on the call
    // before it.
    EXPECT_STREQ(brox::call<char *>("strupr", text), "HELLO, WORLD");
    EXPECT_STREQ(brox::call<char *>("strlwr", text), "hello, world");
    EXPECT_STREQ(brox::call<char *>("strrev", text), "dlrow ,olleh");
    char even[] = "abcd", empty[] = "";
    EXPECT_STREQ(brox::call<char *>("strrev", even), "dcba");
    EXPECT_STREQ(brox::call<char *>("strrev", empty), "");
    char copy[16];
    // The result is the address of the copied terminator, three past the start for "abc", and
    // strend finds the same place.
    EXPECT_EQ(brox::call<char *>("stpcpy", copy, "abc"), copy + 3);
    EXPECT_STREQ(copy, "abc");
    EXPECT_EQ(brox::call<char *>("strend", copy), copy + 3);
    char *dup = brox::call<char *>("strdup", "dup me");
    EXPECT_STREQ(dup, "dup me");
    // The copy was allocated by the library, so it is released through the library's own free.
    brox::call<void>("free", dup);
    // Equal addresses show that each pair is one function under two names, so the cases run for
    // strchr and strrchr cover index and rindex too.
    EXPECT_EQ(GetProcAddress(brox::library(), "index"), GetProcAddress(brox::library(), "strchr"));
    EXPECT_EQ(GetProcAddress(brox::library(), "rindex"), GetProcAddress(brox::library(), "strrchr"));
}

// memcpy, memmove, bcopy and memset at every size to 300 and alignment to 7,
// overlapping both ways, against a plain byte loop.
TEST(Memory, MovesAndFillsAtEverySizeAndAlignment)
{
    auto memcpy_ = fn<void *(*)(void *, const void *, size_t)>("memcpy");
    auto memmove_ = fn<void *(*)(void *, const void *, size_t)>("memmove");
    auto bcopy_ = fn<void (*)(const void *, void *, size_t)>("bcopy");
    auto memset_ = fn<void *(*)(void *, int, size_t)>("memset");
    // Comparing the whole 800-byte buffer, not just the moved range, also catches writes before or
    // after it.
    std::vector<unsigned char> source(400), buffer(800), expected(800);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i * 7 + 1);
    // Every size up to 40 is tried, then steps of 13, which land exactly on 300.
    for (size_t size = 0; size <= 300; size = size < 40 ? size + 1 : size + 13)
        for (size_t from = 0; from < 8; ++from)
            for (size_t to = 0; to < 8; ++to) {
                std::fill(buffer.begin(), buffer.end(), 0xAA);
                expected = buffer;
                for (size_t i = 0; i < size; ++i)
                    expected[to + i] = source[from + i];
                ASSERT_EQ(memcpy_(&buffer[to], &source[from], size), &buffer[to]);
                ASSERT_EQ(buffer, expected) << "memcpy size " << size << " from " << from << " to " << to;

                std::fill(buffer.begin(), buffer.end(), 0xAA);
                expected = buffer;
                for (size_t i = 0; i < size; ++i)
                    expected[to + i] = 0x5C;
                // Only the low byte of the fill value counts: 0x15C must store 0x5C.
                ASSERT_EQ(memset_(&buffer[to], 0x15C, size), &buffer[to]);
                ASSERT_EQ(buffer, expected) << "memset size " << size << " at " << to;

                // Overlapping, the destination above and below the source.
                for (int direction : {1, -1}) {
                    // Neighbouring bytes differ, so a move that is off by one place changes the
                    // result.
                    for (size_t i = 0; i < buffer.size(); ++i)
                        buffer[i] = static_cast<unsigned char>(i);
                    // Starting near 300 leaves room on both sides: the destination begins no lower
                    // than 293 and the move ends by 614. When to is 0, source and destination
                    // coincide.
                    size_t s = 300 + from, d = direction > 0 ? s + to : s - to;
                    expected = buffer;
                    // The source is saved first, so the expected result does not depend on how an
                    // overlapping copy behaves.
                    std::vector<unsigned char> held(buffer.begin() + s, buffer.begin() + s + size);
                    std::copy(held.begin(), held.end(), expected.begin() + d);
                    // bcopy takes the source first and returns nothing, so only memmove has a
                    // returned address to check.
                    if (direction > 0)
                        bcopy_(&buffer[s], &buffer[d], size);
                    else
                        ASSERT_EQ(memmove_(&buffer[d], &buffer[s], size), &buffer[d]);
                    ASSERT_EQ(buffer, expected) << "overlap size " << size << " shift " << direction * int(to);
                }
            }
}

TEST(Memory, BcopyKeepsWhatTheSourceHeld)
{
    char bytes[16] = "0123456789abc";
    // The destination starts inside the source. A plain forward byte copy would reread its own
    // output and give "0120120120".
    brox::call<void>("bcopy", static_cast<const void *>(bytes), static_cast<void *>(bytes + 3), 10u);
    EXPECT_EQ(std::string(bytes + 3, 10), "0123456789");
}

TEST(Characters, AsciiClassesMatchGlibcAndHighBytesArePrintable)
{
    // The order is the bit order of the class masks: isprint is bit 0, isdigit bit 5 and isgraph
    // bit 11. Moving a name would break the comparison with the table.
    const char *names[12] = {"isprint", "isspace", "isupper", "islower", "iscntrl", "isdigit",
                             "isxdigit", "isextended", "isalpha", "ispunct", "isalnum", "isgraph"};
    auto table = *brox::call<const unsigned short **>("__ctype_ptr_address");
    for (const class_row &row : glibc_classes) {
        // Gathers the answers of the twelve functions into one mask. For 'A', the bits for
        // isprint, isupper, isxdigit, isalpha, isalnum and isgraph make 0xD45.
        unsigned ours = 0;
        for (int bit = 0; bit < 12; ++bit)
            if (fn<int (*)(int)>(names[bit])(row.c))
                ours |= 1u << bit;
        // Documented difference: a value outside 0-255 is looked up as 0 (a control).
        EXPECT_EQ(ours, row.c < 0 ? 0x0010u : row.bits) << "character " << row.c;
        EXPECT_EQ(fn<int (*)(int)>("toupper")(row.c), row.upper) << row.c;
        EXPECT_EQ(fn<int (*)(int)>("tolower")(row.c), row.lower) << row.c;
        // The table is indexed directly, so a negative value would read before its start.
        if (row.c >= 0)
            EXPECT_EQ(table[row.c], row.bits) << row.c;
    }
    // Bytes 128-255: printable, graphic and extended, nothing else.
    for (int c = 128; c < 256; ++c) {
        // The three bits make 0x881, which are isprint, isextended and isgraph in the order of
        // names.
        EXPECT_EQ(table[c], 0x0001 | 0x0800 | 0x0080) << c;
        EXPECT_EQ(fn<int (*)(int)>("isalpha")(c), 0);
        EXPECT_EQ(fn<int (*)(int)>("toupper")(c), c);
    }
    // Values outside the byte range must not be cut to their low byte: 0x130 would then look like
    // '0' and count as a digit, and 0x161 would look like 'a' and come back as 'A'.
    EXPECT_EQ(fn<int (*)(int)>("isdigit")(-1), 0);
    EXPECT_EQ(fn<int (*)(int)>("isdigit")(0x130), 0);
    EXPECT_EQ(fn<int (*)(int)>("toupper")(0x161), 0x161);
}

TEST(Multibyte, OneByteIsOneCharacter)
{
    char byte = 0;
    EXPECT_EQ(brox::call<int>("wctomb", &byte, static_cast<wchar_t>('A')), 1);
    EXPECT_EQ(byte, 'A');
    // A known value is stored first, to show that the failing conversion of 0x141, which does not
    // fit one byte, writes nothing.
    byte = 'x';
    EXPECT_EQ(brox::call<int>("wctomb", &byte, static_cast<wchar_t>(0x141)), -1);
    EXPECT_EQ(byte, 'x');
    EXPECT_EQ(brox::call<int>("wctomb", &byte, static_cast<wchar_t>(0)), 0);
    wchar_t wide = 0;
    EXPECT_EQ(brox::call<int>("mbtowc", &wide, "\xe9", 1u), 1);
    // The byte must widen without its sign: 0xE9, not 0xFFE9.
    EXPECT_EQ(wide, 0xE9);
    EXPECT_EQ(brox::call<int>("mbtowc", &wide, "", 1u), 0);
    EXPECT_EQ(brox::call<int>("mblen", "ab", 2u), 1);
    EXPECT_EQ(brox::call<int>("mblen", "", 1u), 0);
    // A null string asks whether the encoding has shift states; 0 means it has none.
    EXPECT_EQ(brox::call<int>("mblen", static_cast<const char *>(nullptr), 1u), 0);

    wchar_t widened[8];
    // The nonzero filling makes the zero at widened[3] proof that the terminator was stored. The
    // returned 3 does not count it.
    std::fill(widened, widened + 8, 0x7777);
    EXPECT_EQ(brox::call<size_t>("mbstowcs", widened, "ab\xff", 8u), 3u);
    EXPECT_EQ(widened[2], 0xFF);
    EXPECT_EQ(widened[3], 0);
    // With a limit of 2 the conversion stops after two characters, before it reaches the
    // terminator.
    EXPECT_EQ(brox::call<size_t>("mbstowcs", widened, "abcdef", 2u), 2u);
    EXPECT_EQ(brox::call<size_t>("mbstowcs", widened, "abc", 0u), 0u);
    char narrowed[8] = "#######";
    const wchar_t text[] = {'h', 'i', 0};
    EXPECT_EQ(brox::call<size_t>("wcstombs", narrowed, text, 8u), 2u);
    EXPECT_STREQ(narrowed, "hi");
    // 0x263A does not fit one byte, so the whole call reports failure even though 'h' before it
    // could be converted.
    const wchar_t wide_text[] = {'h', 0x263A, 0};
    EXPECT_EQ(brox::call<size_t>("wcstombs", narrowed, wide_text, 8u), static_cast<size_t>(-1));
    // A null destination gives 0, not the length that the text would need.
    EXPECT_EQ(brox::call<size_t>("wcstombs", static_cast<char *>(nullptr), text, 8u), 0u);
}

}  // namespace
