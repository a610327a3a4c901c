// Locale-neutral collation: bytes compared as unsigned values.
#include "libc.h"

extern "C" {

int strcoll(const char *a, const char *b)
{
    int order = strcmp(a, b);
    return (order > 0) - (order < 0);
}

// Returns n when the text is longer than n, else its length.
size_t strxfrm(char *to, const char *from, size_t n)
{
    strncpy(to, from, n);
    size_t length = strlen(from);
    return length > n ? n : length;
}

}
