// CHARACTER assignment and concatenation as compiled code calls them (cdecl,
// arguments on the stack), with and without the undefined-character check,
// and the bit rotation ISHFTC.
#include "runtime/core/runtime.h"
#include "include/string.h"

#include <cstdarg>
#include <cstdint>

namespace {

constexpr unsigned char kUndefinedCharacter = 0x80;
constexpr int32_t kUndefinedCharacterError = 405;

int clamp(int length) { return length < 0 ? 0 : length; }

// Copies n bytes, checking each before it is written when `checked`; an
// undefined byte ends the program with the bytes before it copied. A
// source that overlaps the destination is read as it was before the copy.
void copy_bytes(char *d, const char *s, int n, bool checked)
{
    if (n <= 0)
        return;
    if (!checked) {
        memmove(d, s, static_cast<size_t>(n));
        return;
    }
    const char *from = s;
    if (d > s && d < s + n) {
        char *saved = static_cast<char *>(__builtin_alloca(static_cast<size_t>(n)));
        memcpy(saved, s, static_cast<size_t>(n));
        from = saved;
    }
    for (int i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(from[i]) == kUndefinedCharacter) {
            static constexpr int32_t number = kUndefinedCharacterError;
            fortran_fail(&number);
        }
        d[i] = from[i];
    }
}

void assign(const char *s, char *d, int n, int m, bool checked)
{
    n = clamp(n);
    m = clamp(m);
    copy_bytes(d, s, n < m ? n : m, checked);
    if (m > n)
        memset(d + n, ' ', static_cast<size_t>(m - n));
}

void concatenate(int count, char *d, int m, va_list pieces, bool checked)
{
    if (m <= 0)
        return;
    char *at = d;
    int room = m;
    for (int i = 0; i < count && room > 0; ++i) {
        const char *piece = va_arg(pieces, const char *);
        int length = clamp(va_arg(pieces, int));
        if (length > room)
            length = room;
        copy_bytes(at, piece, length, checked);
        at += length;
        room -= length;
    }
    if (room > 0)
        memset(at, ' ', static_cast<size_t>(room));
}

}  // namespace

extern "C" {

void __CCOPY(const char *s, char *d, int n, int m) { assign(s, d, n, m, false); }
void __CCOPY_U(const char *s, char *d, int n, int m) { assign(s, d, n, m, true); }

void __CONCAT(int count, char *d, int m, ...)
{
    va_list pieces;
    va_start(pieces, m);
    concatenate(count, d, m, pieces, false);
    va_end(pieces);
}

void __CONCAT_U(int count, char *d, int m, ...)
{
    va_list pieces;
    va_start(pieces, m);
    concatenate(count, d, m, pieces, true);
    va_end(pieces);
}

// The rightmost `size` bits of i rotated by `shift` (left when positive).
int32_t __ISHFTC(int32_t i, int32_t shift, int32_t size)
{
    if (size <= 0 || shift == 0)
        return i;
    if (size > 32)
        size = 32;
    const uint32_t value = static_cast<uint32_t>(i);
    const uint32_t mask = size == 32 ? ~0u : (1u << size) - 1;
    const uint32_t low = value & mask;
    // Shifts by the full width (or past it, for a shift larger than the size)
    // contribute nothing.
    auto left = [](uint32_t v, int by) { return by < 0 || by >= 32 ? 0u : v << by; };
    auto right = [](uint32_t v, int by) { return by < 0 || by >= 32 ? 0u : v >> by; };
    uint32_t r;
    if (shift > 0)
        r = left(low, shift) | right(low, size - shift);
    else
        r = right(low, -shift) | left(low, size + shift);
    return static_cast<int32_t>((r & mask) | (value & ~mask));
}

}  // extern "C"
