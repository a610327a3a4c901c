/* <string.h>: NULL, size_t and the twenty-two functions. */
#include <string.h>

#ifndef NULL
#error "NULL"
#endif

static void *(*const copies[])(void *, const void *, size_t) = {memcpy, memmove};

#include "c89_check.h"

int main(void)
{
    /* strtok writes terminators into the string it splits, so tokens is an array and not a pointer
       to a literal. */
    char text[32], tokens[] = "a,b;;c", *token;
    size_t length;
    memset(text, 'x', sizeof text);
    /* A length of 0 finds nothing, even though the first byte matches. */
    CHECK(memchr(text, 'x', 0) == NULL && memchr(text, 'x', 1) == text);
    copies[0](text, "abcdef", 7);
    CHECK(memcmp(text, "abcdef", 7) == 0 && memcmp("a", "c", 1) < 0);
    /* Source and destination overlap by five bytes, which memmove allows and memcpy does not.
       "abcdef" moved up by two leaves "ab" in front of it. */
    copies[1](text + 2, text, 7);
    CHECK(strcmp(text, "ababcdef") == 0);
    CHECK(strcpy(text, "head") == text && strcat(text, "-tail") == text && strcmp(text, "head-tail") == 0);
    /* At most two characters are appended, and then a terminator. */
    CHECK(strncat(text, "12345", 2) == text && strcmp(text, "head-tail12") == 0);
    /* The source is shorter than 5, so the remaining three bytes are filled with zeros. */
    CHECK(strncpy(text, "ab", 5) == text && text[1] == 'b' && text[2] == 0 && text[4] == 0);
    CHECK(strncmp("abcx", "abcy", 3) == 0 && strncmp("abcx", "abcy", 4) < 0 && strcmp("b", "a") > 0);
    CHECK(strcoll("abc", "abd") < 0);
    /* In the "C" locale the transformed string equals the original, and the length leaves out the
       terminator. */
    length = strxfrm(text, "order", sizeof text);
    CHECK(length == 5 && strcmp(text, "order") == 0);
    strcpy(text, "hello");
    /* The terminator counts as part of the string for strchr, so searching for 0 gives the end. */
    CHECK(strchr(text, 'l') == text + 2 && strrchr(text, 'l') == text + 3 && strchr(text, 0) == text + 5);
    CHECK(strstr(text, "llo") == text + 2 && strstr(text, "") == text && strstr(text, "xyz") == NULL);
    /* strpbrk stops at the first character from the set, here the 'l' at 2. strspn counts the
       leading "he", and strcspn the four characters before 'o'. */
    CHECK(strpbrk(text, "ol") == text + 2 && strspn(text, "eh") == 2 && strcspn(text, "o") == 4);
    CHECK(strlen(text) == 5 && strlen("") == 0);
    token = strtok(tokens, ",;");
    CHECK(token && strcmp(token, "a") == 0);
    token = strtok(NULL, ",;");
    CHECK(token && strcmp(token, "b") == 0);
    /* The two semicolons in a row count as one separator, so no empty token comes between "b" and
       "c". */
    token = strtok(NULL, ",;");
    CHECK(token && strcmp(token, "c") == 0 && strtok(NULL, ",;") == NULL);
    CHECK(strcmp(strerror(-1003), "Bad access mode.") == 0);
    return report("string.h");
}
