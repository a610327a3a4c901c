// Memory routines. Large copies and fills move 32-bit words with rep movsd /
// rep stosd after aligning the destination (memory.S); shorter ones move
// words in a loop (rep has a start-up cost), the shortest bytes.
#include "libc.h"

extern "C" {
// The long forms (memory.S): bytes to a word boundary of the destination,
// words, the last bytes; memory_copy_down from the ends, downward.
void memory_copy_up(unsigned char *destination, const unsigned char *source, size_t count);
void memory_copy_down(unsigned char *destination_end, const unsigned char *source_end, size_t count);
void memory_fill(unsigned char *destination, uint32_t word, size_t count);
}

namespace {

constexpr size_t kShort = 16;
constexpr size_t kMedium = 1024;

using word_alias = uint32_t __attribute__((may_alias, aligned(1)));

inline unsigned char byte_at(const void *p, size_t i) { return static_cast<const unsigned char *>(p)[i]; }

inline uint32_t load_word(const unsigned char *p) { return *reinterpret_cast<const word_alias *>(p); }
inline void store_word(unsigned char *p, uint32_t w) { *reinterpret_cast<word_alias *>(p) = w; }

inline void copy_forward(unsigned char *d, const unsigned char *s, size_t count)
{
    if (count < kShort) {
        // 4 to 15 bytes: words from both ends, overlapping in the middle,
        // all loaded before any is stored (so a move down stays right).
        if (count >= 8) {
            const uint32_t a = load_word(s), b = load_word(s + 4);
            const uint32_t y = load_word(s + count - 8), z = load_word(s + count - 4);
            store_word(d, a);
            store_word(d + 4, b);
            store_word(d + count - 8, y);
            store_word(d + count - 4, z);
        } else if (count >= 4) {
            const uint32_t a = load_word(s), z = load_word(s + count - 4);
            store_word(d, a);
            store_word(d + count - 4, z);
        } else {
            while (count--)
                *d++ = *s++;
        }
        return;
    }
    if (count < kMedium) {
        auto *dw = reinterpret_cast<word_alias *>(d);
        auto *sw = reinterpret_cast<const word_alias *>(s);
        for (; count >= 16; count -= 16, dw += 4, sw += 4) {
            uint32_t a = sw[0], b = sw[1], c = sw[2], e = sw[3];
            dw[0] = a;
            dw[1] = b;
            dw[2] = c;
            dw[3] = e;
        }
        d = reinterpret_cast<unsigned char *>(dw);
        s = reinterpret_cast<const unsigned char *>(sw);
        for (; count >= 4; count -= 4, d += 4, s += 4)
            *reinterpret_cast<word_alias *>(d) = *reinterpret_cast<const word_alias *>(s);
        while (count--)
            *d++ = *s++;
        return;
    }
    memory_copy_up(d, s, count);
}

// Word-at-a-time test for a zero byte.
inline bool has_zero_byte(uint32_t word) { return ((word - 0x01010101u) & ~word & 0x80808080u) != 0; }

}  // namespace

extern "C" {

void *memcpy(void *destination, const void *source, size_t count)
{
    copy_forward(static_cast<unsigned char *>(destination), static_cast<const unsigned char *>(source), count);
    return destination;
}

// Source first. Copies backwards when the destination lies above the source
// inside it, so overlapping moves keep what the source held.
void bcopy(const void *source, void *destination, size_t count)
{
    auto *d = static_cast<unsigned char *>(destination);
    auto *s = static_cast<const unsigned char *>(source);
    if (d <= s || d >= s + count) {
        copy_forward(d, s, count);
        return;
    }
    d += count;
    s += count;
    if (count < kShort) {
        while (count--)
            *--d = *--s;
        return;
    }
    memory_copy_down(d, s, count);
}

void *memmove(void *destination, const void *source, size_t count)
{
    bcopy(source, destination, count);
    return destination;
}

void *memset(void *destination, int value, size_t count)
{
    auto *d = static_cast<unsigned char *>(destination);
    unsigned char byte = static_cast<unsigned char>(value);
    uint32_t word = byte * 0x01010101u;
    if (count < kShort) {
        // 4 to 15 bytes: words from both ends, overlapping in the middle.
        if (count >= 8) {
            store_word(d, word);
            store_word(d + 4, word);
            store_word(d + count - 8, word);
            store_word(d + count - 4, word);
        } else if (count >= 4) {
            store_word(d, word);
            store_word(d + count - 4, word);
        } else {
            while (count--)
                *d++ = byte;
        }
        return destination;
    }
    if (count < kMedium) {
        auto *dw = reinterpret_cast<word_alias *>(d);
        for (; count >= 16; count -= 16, dw += 4) {
            dw[0] = word;
            dw[1] = word;
            dw[2] = word;
            dw[3] = word;
        }
        d = reinterpret_cast<unsigned char *>(dw);
        for (; count >= 4; count -= 4, d += 4)
            *reinterpret_cast<word_alias *>(d) = word;
        while (count--)
            *d++ = byte;
        return destination;
    }
    memory_fill(d, word, count);
    return destination;
}

// The difference of the first two bytes that differ.
int memcmp(const void *a, const void *b, size_t count)
{
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t x, y;
        __builtin_memcpy(&x, static_cast<const char *>(a) + i, 4);
        __builtin_memcpy(&y, static_cast<const char *>(b) + i, 4);
        if (x != y)
            break;
    }
    for (; i < count; ++i)
        if (byte_at(a, i) != byte_at(b, i))
            return byte_at(a, i) - byte_at(b, i);
    return 0;
}

void *memchr(const void *block, int character, size_t count)
{
    auto *p = static_cast<const unsigned char *>(block);
    unsigned char c = static_cast<unsigned char>(character);
    while (count && (reinterpret_cast<uintptr_t>(p) & 3)) {
        if (*p == c)
            return const_cast<unsigned char *>(p);
        ++p;
        --count;
    }
    uint32_t pattern = c * 0x01010101u;
    while (count >= 4) {
        uint32_t word = *reinterpret_cast<const word_alias *>(p) ^ pattern;
        if (has_zero_byte(word))
            break;
        p += 4;
        count -= 4;
    }
    for (; count; ++p, --count)
        if (*p == c)
            return const_cast<unsigned char *>(p);
    return nullptr;
}

}
