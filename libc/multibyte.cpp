// Multibyte conversions of a single-byte code page: each byte is one
// character, and a wide character above 255 has no byte form.
#include "libc.h"

extern "C" {

int mblen(const char *text, size_t)
{
    return text && *text ? 1 : 0;
}

int mbtowc(wchar_t *wide, const char *text, size_t)
{
    if (!text)
        return 0;
    unsigned char byte = static_cast<unsigned char>(*text);
    if (wide)
        *wide = byte;
    return byte ? 1 : 0;
}

int wctomb(char *text, wchar_t wide)
{
    if (static_cast<unsigned>(wide) >= 256)
        return -1;
    if (text)
        *text = static_cast<char>(wide);
    return wide ? 1 : 0;
}

// Widens up to and including the NUL, or `count` characters.
size_t mbstowcs(wchar_t *wide, const char *text, size_t count)
{
    if (!wide || !text || static_cast<ptrdiff_t>(count) < 1)
        return 0;
    size_t i = 0;
    for (; i < count; ++i) {
        wide[i] = static_cast<unsigned char>(text[i]);
        if (!text[i])
            break;
    }
    return i;
}

// A character above 255 stops the conversion with -1.
size_t wcstombs(char *text, const wchar_t *wide, size_t count)
{
    if (!text || !wide || static_cast<ptrdiff_t>(count) < 1)
        return 0;
    size_t i = 0;
    for (; i < count; ++i) {
        if (static_cast<unsigned>(wide[i]) >= 256)
            return static_cast<size_t>(-1);
        text[i] = static_cast<char>(wide[i]);
        if (!wide[i])
            break;
    }
    return i;
}

}
