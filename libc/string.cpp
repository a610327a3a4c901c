// String and memory routines on 8-bit characters.
#include "libc.h"
#include "../runtime/runtime.h"

namespace {

inline unsigned char byte_at(const void *p, size_t i) { return static_cast<const unsigned char *>(p)[i]; }

inline int sign_of(int difference) { return (difference > 0) - (difference < 0); }

}  // namespace

extern "C" {

void *memcpy(void *destination, const void *source, size_t count)
{
    auto *d = static_cast<unsigned char *>(destination);
    auto *s = static_cast<const unsigned char *>(source);
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    return destination;
}

// Overlap-safe: copies backwards when the destination lies above the source.
void bcopy(const void *source, void *destination, size_t count)
{
    auto *d = static_cast<unsigned char *>(destination);
    auto *s = static_cast<const unsigned char *>(source);
    if (d <= s || d >= s + count) {
        asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    } else {
        d += count - 1;
        s += count - 1;
        asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    }
}

void *memmove(void *destination, const void *source, size_t count)
{
    bcopy(source, destination, count);
    return destination;
}

void *memset(void *destination, int value, size_t count)
{
    auto *d = static_cast<unsigned char *>(destination);
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return destination;
}

// The difference of the first two bytes that differ.
int memcmp(const void *a, const void *b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (byte_at(a, i) != byte_at(b, i))
            return byte_at(a, i) - byte_at(b, i);
    return 0;
}

size_t strlen(const char *text)
{
    const char *end = text;
    while (*end)
        ++end;
    return static_cast<size_t>(end - text);
}

char *strcpy(char *destination, const char *source)
{
    char *d = destination;
    while ((*d++ = *source++) != 0) {
    }
    return destination;
}

// Pads with NUL bytes up to count.
char *strncpy(char *destination, const char *source, size_t count)
{
    size_t i = 0;
    for (; i < count && source[i]; ++i)
        destination[i] = source[i];
    for (; i < count; ++i)
        destination[i] = 0;
    return destination;
}

char *strcat(char *destination, const char *source)
{
    strcpy(destination + strlen(destination), source);
    return destination;
}

int strcmp(const char *a, const char *b)
{
    size_t i = 0;
    while (a[i] && a[i] == b[i])
        ++i;
    return sign_of(byte_at(a, i) - byte_at(b, i));
}

int strncmp(const char *a, const char *b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return sign_of(byte_at(a, i) - byte_at(b, i));
        if (!a[i])
            break;
    }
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
    do {
        if (*text == c)
            found = text;
    } while (*text++);
    return const_cast<char *>(found);
}

char *strdup(const char *text)
{
    size_t size = strlen(text) + 1;
    auto *copy = static_cast<char *>(malloc(size));
    return copy ? static_cast<char *>(memcpy(copy, text, size)) : nullptr;
}

char *strlwr(char *text)
{
    for (char *p = text; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    return text;
}

}
