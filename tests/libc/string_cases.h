/* String and memory cases run twice: on the host against glibc (which
 * writes the expected results) and under Wine against broxlibc. One
 * function renders each result as text, so both sides read alike.
 * Documented differences: comparisons are compared by sign only. */
#ifndef STRING_CASES_H
#define STRING_CASES_H

#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* The test that fills this table does so by position. Several members share a type, as strcmp and
   stricmp do, so two swapped entries would still compile and run the wrong function. */
struct string_ops {
    size_t (*strlen)(const char *);
    int (*strcmp)(const char *, const char *);
    int (*strncmp)(const char *, const char *, size_t);
    int (*stricmp)(const char *, const char *);
    int (*strnicmp)(const char *, const char *, size_t);
    int (*memcmp)(const void *, const void *, size_t);
    char *(*strchr)(const char *, int);
    char *(*strrchr)(const char *, int);
    void *(*memchr)(const void *, int, size_t);
    char *(*strstr)(const char *, const char *);
    char *(*strpbrk)(const char *, const char *);
    size_t (*strspn)(const char *, const char *);
    size_t (*strcspn)(const char *, const char *);
    char *(*strncpy)(char *, const char *, size_t);
    char *(*strcat)(char *, const char *);
    char *(*strncat)(char *, const char *, size_t);
    char *(*strtok)(char *, const char *);
};

/* Chooses the branch in run_string_case. Failure messages print it as a plain number, counted from
   0 for op_strlen. */
enum string_op {
    op_strlen, op_strcmp, op_strncmp, op_stricmp, op_strnicmp, op_memcmp, op_strchr, op_strrchr, op_memchr,
    op_strstr, op_strpbrk, op_strspn, op_strcspn, op_strncpy, op_strcat, op_strncat, op_strtok
};

/* The meaning of a, b and n depends on op: the character searches use just b[0], strncpy copies
   from a into b, and n matters only to the operations that take a length, and to memcmp and memchr
   also for how much is copied. */
struct string_case {
    enum string_op op;
    const char *a;
    const char *b;
    size_t n;
    size_t offset; /* a and b are copied this many bytes into their buffers */
};

/* Kept as a separate literal so that a following letter is not read as part of the last hex
   escape: HIGH "a" is four characters, while "\xffa" would be one oversized escape. */
#define HIGH "\xe9\x80\xff"

/* Expected results are matched to these rows by index, so a row added, removed or moved needs the
   same change in the results. For memcmp and memchr, n must not exceed the length of the literal,
   since n + 1 bytes are read from it. */
static const struct string_case string_cases[] = {
    {op_strlen, "", "", 0, 0}, {op_strlen, "a", "", 0, 1}, {op_strlen, "abc", "", 0, 2},
    {op_strlen, "abcd", "", 0, 3}, {op_strlen, "abcdefg", "", 0, 1}, {op_strlen, "abcdefgh", "", 0, 0},
    {op_strlen, "0123456789012345678901234567890123456789", "", 0, 3}, {op_strlen, HIGH "x", "", 0, 1},
    {op_strcmp, "abc", "abd", 0, 0}, {op_strcmp, "abd", "abc", 0, 1}, {op_strcmp, "abc", "abc", 0, 0},
    {op_strcmp, "", "", 0, 0}, {op_strcmp, "", "a", 0, 0}, {op_strcmp, "ab", "abc", 0, 2},
    {op_strcmp, "\x7f", "\x80", 0, 0}, {op_strcmp, HIGH, "\xe9", 0, 0}, {op_strcmp, "Abc", "abc", 0, 0},
    {op_strncmp, "abcx", "abcy", 3, 0}, {op_strncmp, "abcx", "abcy", 4, 0}, {op_strncmp, "a", "b", 0, 0},
    {op_strncmp, "ab", "ab", 10, 1}, {op_strncmp, "ab", "abc", 10, 0}, {op_strncmp, "\x80", "\x01", 1, 0},
    {op_stricmp, "HELLO", "hello", 0, 0}, {op_stricmp, "abc", "ABD", 0, 0}, {op_stricmp, "b", "A", 0, 0},
    {op_stricmp, "a[", "A_", 0, 0}, {op_stricmp, "", "", 0, 0}, {op_stricmp, "ab", "AB\x01", 0, 0},
    {op_strnicmp, "HELLOx", "helloy", 5, 0}, {op_strnicmp, "HELLOx", "helloy", 6, 0},
    {op_strnicmp, "x", "y", 0, 0}, {op_strnicmp, "Zed", "zee", 2, 1},
    {op_memcmp, "abc", "abd", 3, 0}, {op_memcmp, "a", "c", 1, 0}, {op_memcmp, "abc", "abc", 3, 1},
    {op_memcmp, "x", "y", 0, 0}, {op_memcmp, "\x80", "\x01", 1, 0}, {op_memcmp, "abcdefghij", "abcdefghiJ", 10, 3},
    {op_memcmp, "abcdXfghij", "abcdefghij", 10, 1},
    {op_strchr, "hello", "l", 0, 0}, {op_strchr, "hello", "z", 0, 1}, {op_strchr, "hello", "", 0, 2},
    {op_strchr, "", "", 0, 0}, {op_strchr, "a" HIGH, "\xff", 0, 0},
    {op_strrchr, "hello", "l", 0, 0}, {op_strrchr, "hello", "z", 0, 0}, {op_strrchr, "hello", "", 0, 3},
    {op_strrchr, "abca", "a", 0, 1},
    {op_memchr, "abcdefghijklmnop", "k", 16, 0}, {op_memchr, "abcdefghijklmnop", "k", 10, 1},
    {op_memchr, "abc", "a", 0, 0}, {op_memchr, "abcdefgh" HIGH, "\x80", 11, 3}, {op_memchr, "ab\0cd", "c", 5, 2},
    {op_memchr, "0123456789abcdef0123456789abcdefX", "X", 33, 1},
    {op_strstr, "hello world", "world", 0, 0}, {op_strstr, "hello", "", 0, 0}, {op_strstr, "", "a", 0, 0},
    {op_strstr, "aaab", "aab", 0, 1}, {op_strstr, "abc", "abcd", 0, 0}, {op_strstr, "abcabc", "cab", 0, 2},
    {op_strpbrk, "hello", "ol", 0, 0}, {op_strpbrk, "hello", "xyz", 0, 0}, {op_strpbrk, "hello", "", 0, 0},
    {op_strspn, "aabbcd", "ab", 0, 0}, {op_strspn, "xyz", "ab", 0, 0}, {op_strspn, "abc", "", 0, 0},
    {op_strspn, HIGH "a", HIGH, 0, 1},
    {op_strcspn, "hello", "lo", 0, 0}, {op_strcspn, "hello", "", 0, 0}, {op_strcspn, "", "a", 0, 0},
    {op_strncpy, "abc", "", 6, 0}, {op_strncpy, "abcdef", "", 3, 1}, {op_strncpy, "abc", "", 0, 0},
    {op_strncpy, "", "", 4, 2},
    {op_strcat, "abc", "def", 0, 0}, {op_strcat, "", "x", 0, 1}, {op_strcat, "abc", "", 0, 0},
    {op_strncat, "ab", "cdef", 2, 0}, {op_strncat, "ab", "cd", 9, 3}, {op_strncat, "ab", "cd", 0, 0},
    {op_strtok, "  one two,,three ", " ,", 0, 0}, {op_strtok, ",,,", ",", 0, 0}, {op_strtok, "single", ",", 0, 1},
    {op_strtok, "", ",", 0, 0}, {op_strtok, "a,b", "", 0, 0},
};

#define STRING_CASE_COUNT (sizeof string_cases / sizeof string_cases[0])

/* Reduces a comparison to -1, 0 or 1, so that -2 and -1 render alike. */
static int sign_of(int value) { return (value > 0) - (value < 0); }

/* Writes two hex digits per byte with single spaces between, as in "61 62 00". The cast stops a
   high byte such as 0xe9 from being sign-extended and printed as ffffffe9. With a count of 0
   nothing is written, not even a terminator. */
static void render_bytes(char *out, const char *bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out += sprintf(out, "%s%02x", i ? " " : "", (unsigned char)bytes[i]);
}

/* Runs one case with ops and writes its result into out (at most 256 bytes). */
static void run_string_case(const struct string_ops *ops, const struct string_case *c, char *out)
{
    /* The '#' filling is nonzero, so a routine that runs past the terminator meets ordinary
       characters, and bytes that should stay untouched can be recognised. The longest case, 40
       characters at offset 3, needs 44 bytes. */
    char a_buffer[128], b_buffer[128];
    memset(a_buffer, '#', sizeof a_buffer);
    memset(b_buffer, '#', sizeof b_buffer);
    /* The memory operations may hold embedded zeros, so strlen cannot size them: "ab\0cd" with n 5
       must copy 6 bytes, where strlen would stop after "ab". */
    size_t a_length = c->op == op_memcmp || c->op == op_memchr ? c->n + 1 : strlen(c->a) + 1;
    size_t b_length = c->op == op_memcmp ? c->n + 1 : strlen(c->b) + 1;
    memcpy(a_buffer + c->offset, c->a, a_length);
    memcpy(b_buffer + c->offset, c->b, b_length);
    char *a = a_buffer + c->offset, *b = b_buffer + c->offset;
    const char *found = 0;
    int value = 0;
    switch (c->op) {
    case op_strlen: value = (int)ops->strlen(a); break;
    case op_strcmp: value = sign_of(ops->strcmp(a, b)); break;
    case op_strncmp: value = sign_of(ops->strncmp(a, b, c->n)); break;
    case op_stricmp: value = sign_of(ops->stricmp(a, b)); break;
    case op_strnicmp: value = sign_of(ops->strnicmp(a, b, c->n)); break;
    case op_memcmp: value = sign_of(ops->memcmp(a, b, c->n)); break;
    case op_strspn: value = (int)ops->strspn(a, b); break;
    case op_strcspn: value = (int)ops->strcspn(a, b); break;
    /* An empty b passes 0, which searches for the terminator: "hello" then gives 5. A high byte
       arrives as a negative int where char is signed, so the routine must reduce it to a byte
       itself. */
    case op_strchr: found = ops->strchr(a, b[0]); goto pointer;
    case op_strrchr: found = ops->strrchr(a, b[0]); goto pointer;
    case op_memchr: found = (const char *)ops->memchr(a, b[0], c->n); goto pointer;
    case op_strstr: found = ops->strstr(a, b); goto pointer;
    case op_strpbrk: found = ops->strpbrk(a, b); goto pointer;
    case op_strncpy:
        /* Here b is the destination, and the leading 1 says that it was returned. Two bytes beyond
           n are shown to reveal padding and overruns: "abc" with n 6 gives "1: 61 62 63 00 00 00
           23 23", while "abcdef" with n 3 gives "1: 61 62 63 23 23", without a terminator. */
        value = ops->strncpy(b, a, c->n) == b;
        render_bytes(out + sprintf(out, "%d: ", value), b, c->n + 2);
        return;
    case op_strcat:
        value = ops->strcat(a, b) == a;
        sprintf(out, "%d: %s", value, a);
        return;
    case op_strncat:
        /* The string print also checks that a terminator was added: "ab" and "cdef" with n 2 give
           "1: abcd". */
        value = ops->strncat(a, b, c->n) == a;
        sprintf(out, "%d: %s", value, a);
        return;
    case op_strtok:
        /* The first call passes the string and later ones null, to continue in it. Tokens point
           into a, so their offsets can be shown: the first case gives "[one@2][two@6][three@11]".
           Storing a zero after the loop makes the result an empty string when there are no tokens,
           as for ",,,". */
        for (char *token = ops->strtok(a, b); token; token = ops->strtok(0, b))
            out += sprintf(out, "[%s@%d]", token, (int)(token - a));
        *out = 0;
        return;
    }
    sprintf(out, "%d", value);
    return;
pointer:
    /* Addresses differ between runs, so a pointer is shown as its distance from a, or -1 for null.
       Finding the last "a" in "abca" gives 3. */
    sprintf(out, "%d", found ? (int)(found - a) : -1);
}

#endif
