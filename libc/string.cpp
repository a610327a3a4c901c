// String routines on 8-bit characters. Comparisons give -1, 0 or 1; the
// case-insensitive ones fold through the lower-case table.
#include "libc.h"

namespace {

// Where char is signed, 0x80 and above would be negative: table lookups would land before the
// table, and comparisons would sort those characters below the plain ones.
inline unsigned char u(char c) { return static_cast<unsigned char>(c); }

// Reduces a difference to -1, 0 or 1: for 'a' - 'c', which is -2, it gives 0 - 1 = -1.
inline int sign_of(int difference) { return (difference > 0) - (difference < 0); }

inline unsigned char folded(char c) { return lower_case_table.bytes[u(c)]; }

using word_alias = uint32_t __attribute__((may_alias));

// Taking 1 from each byte sets the top bit of a zero byte, and ~word discards bytes whose top bit
// was set already. For 0x61006261 the difference is 0x5FFF6160 and the result 0x00800000, so the
// word holds a zero.
inline bool has_zero_byte(uint32_t word) { return ((word - 0x01010101u) & ~word & 0x80808080u) != 0; }

// Marks the bytes of `set` in a 256-bit map; the NUL is always a member.
struct byte_set {
    // The 1 in the first word is the bit for NUL, which strcspn relies on to stop at the end of
    // the text.
    uint32_t bits[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    explicit byte_set(const char *set)
    {
        // The upper three bits of the character choose the word, the lower five the bit: ',' is
        // 44, so it sets bit 12 of word 1.
        for (; *set; ++set)
            bits[u(*set) >> 5] |= 1u << (u(*set) & 31);
    }
    bool has(char c) const { return bits[u(c) >> 5] & (1u << (u(c) & 31)); }
};

// Where strtok goes on when called with a null text; null once the string is used up.
char *token_position;

}  // namespace

extern "C" {

// Aligned words never cross a page, so reading past the NUL inside one is safe.
size_t strlen(const char *text)
{
    const char *p = text;
    // Single bytes until p is a multiple of 4, since the word loop must read aligned words only.
    while (reinterpret_cast<uintptr_t>(p) & 3) {
        if (!*p)
            return static_cast<size_t>(p - text);
        ++p;
    }
    while (!has_zero_byte(*reinterpret_cast<const word_alias *>(p)))
        p += 4;
    // The word at p holds the NUL, so this takes at most three steps.
    while (*p)
        ++p;
    return static_cast<size_t>(p - text);
}

char *strend(const char *text) { return const_cast<char *>(text) + strlen(text); }

char *stpcpy(char *destination, const char *source)
{
    size_t length = strlen(source);
    // The extra byte carries the NUL. As with any memcpy, the two ranges must not overlap.
    memcpy(destination, source, length + 1);
    return destination + length;
}

char *strcpy(char *destination, const char *source)
{
    stpcpy(destination, source);
    return destination;
}

// Pads with NUL bytes up to count.
char *strncpy(char *destination, const char *source, size_t count)
{
    // When source has count or more characters, no NUL is written: copying "abcdef" with count 3
    // leaves just "abc", unterminated.
    size_t i = 0;
    for (; i < count && source[i]; ++i)
        destination[i] = source[i];
    for (; i < count; ++i)
        destination[i] = 0;
    return destination;
}

char *strcat(char *destination, const char *source)
{
    stpcpy(destination + strlen(destination), source);
    return destination;
}

char *strncat(char *destination, const char *source, size_t count)
{
    char *d = destination + strlen(destination);
    // count limits the characters taken, not the size of destination, which needs room for its old
    // text, up to count more and the NUL.
    while (count-- && *source)
        *d++ = *source++;
    *d = 0;
    return destination;
}

char *strdup(const char *text)
{
    size_t size = strlen(text) + 1;
    auto *copy = static_cast<char *>(malloc(size));
    // The copy comes from malloc and belongs to the caller; null means the allocation failed.
    return copy ? static_cast<char *>(memcpy(copy, text, size)) : nullptr;
}

int strcmp(const char *a, const char *b)
{
    size_t i = 0;
    // Testing only a for the end is enough: if b ends first, its NUL differs from a[i] and stops
    // the loop.
    while (a[i] && a[i] == b[i])
        ++i;
    return sign_of(u(a[i]) - u(b[i]));
}

int strncmp(const char *a, const char *b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return sign_of(u(a[i]) - u(b[i]));
        // The bytes are equal here, so a NUL means both strings have ended and nothing beyond may
        // be read.
        if (!a[i])
            break;
    }
    return 0;
}

int strcmpl(const char *a, const char *b)
{
    size_t i = 0;
    while (a[i] && folded(a[i]) == folded(b[i]))
        ++i;
    return sign_of(folded(a[i]) - folded(b[i]));
}

int stricmp(const char *a, const char *b) { return strcmpl(a, b); }
int strcmpi(const char *a, const char *b) { return strcmpl(a, b); }

int strnicmp(const char *a, const char *b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (folded(a[i]) != folded(b[i]))
            return sign_of(folded(a[i]) - folded(b[i]));
        if (!a[i])
            break;
    }
    return 0;
}

// Unlike strnicmp it does not stop at a NUL, so both blocks must hold count bytes, unless a
// difference comes earlier.
int memicmp(const void *a, const void *b, size_t count)
{
    auto *x = static_cast<const char *>(a), *y = static_cast<const char *>(b);
    for (size_t i = 0; i < count; ++i)
        if (folded(x[i]) != folded(y[i]))
            return sign_of(folded(x[i]) - folded(y[i]));
    return 0;
}

// The terminating NUL itself can be found.
char *strchr(const char *text, int character)
{
    const char c = static_cast<char>(character);
    for (;; ++text) {
        if (*text == c)
            return const_cast<char *>(text);
        if (!*text)
            return nullptr;
    }
}

char *strrchr(const char *text, int character)
{
    const char c = static_cast<char>(character);
    const char *found = nullptr;
    // The body runs for the NUL too before the loop ends, so a search for character 0 gives the
    // end of the text.
    do {
        if (*text == c)
            found = text;
    } while (*text++);
    return const_cast<char *>(found);
}

char *strstr(const char *haystack, const char *needle)
{
    // An empty needle matches at the start; without this test the search below would look for a
    // NUL and return the end.
    if (!*needle)
        return const_cast<char *>(haystack);
    size_t length = strlen(needle);
    // Jumps between places where the first character fits, moving on by one after a mismatch so
    // that overlapping starts are tried: "aab" is found at index 1 of "aaab".
    for (; (haystack = strchr(haystack, *needle)) != nullptr; ++haystack)
        if (strncmp(haystack, needle, length) == 0)
            return const_cast<char *>(haystack);
    return nullptr;
}

size_t strspn(const char *text, const char *set)
{
    byte_set members(set);
    size_t i = 0;
    // NUL is a member of the map, so the end of the text needs its own test here.
    while (text[i] && members.has(text[i]))
        ++i;
    return i;
}

size_t strcspn(const char *text, const char *set)
{
    byte_set stops(set);
    size_t i = 0;
    // No separate test for the end is needed, as NUL is in stops.
    while (!stops.has(text[i]))
        ++i;
    return i;
}

char *strpbrk(const char *text, const char *set)
{
    text += strcspn(text, set);
    return *text ? const_cast<char *>(text) : nullptr;
}

// One position shared by every caller; a token ends where a NUL is written
// over the delimiter found.
char *strtok(char *text, const char *delimiters)
{
    char *p = text ? text : token_position;
    if (!p)
        return nullptr;
    // Skipping leading delimiters means no empty tokens. With "," the text ",a,,b" gives "a",
    // leaving the position at index 3, then "b", then null.
    p += strspn(p, delimiters);
    if (!*p) {
        token_position = nullptr;
        return nullptr;
    }
    char *end = p + strcspn(p, delimiters);
    if (*end) {
        *end = 0;
        token_position = end + 1;
    } else {
        token_position = nullptr;
    }
    return p;
}

char *strlwr(char *text)
{
    for (char *p = text; *p; ++p)
        *p = static_cast<char>(lower_case_table.bytes[u(*p)]);
    return text;
}

char *strupr(char *text)
{
    for (char *p = text; *p; ++p)
        *p = static_cast<char>(upper_case_table.bytes[u(*p)]);
    return text;
}

char *strrev(char *text)
{
    char *a = text, *b = text + strlen(text);
    // Each round swaps the outer pair and closes in from both sides. For "abc" one swap leaves a
    // distance of 1, the middle character, which stays; an empty text is not touched.
    while (b - a > 1) {
        char c = *a;
        *a++ = *--b;
        *b = c;
    }
    return text;
}

}
