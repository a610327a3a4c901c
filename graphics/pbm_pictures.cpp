// The .PBM pictures of %fi as pure logic (pbm_pictures.h).
#include "pbm_pictures.h"

#include <cstring>

namespace pbm {

namespace {

bool is_space(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

uint8_t lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

// A decimal number as %d reads one (blanks before it, a sign); false unless
// it lies in 1-65535.
bool read_size(const uint8_t *data, size_t size, size_t *at, int32_t *value)
{
    // The caller's position moves only on success; a refused number leaves *at and *value as they
    // were.
    size_t i = *at;
    while (i < size && is_space(data[i]))
        ++i;
    bool negative = false;
    if (i < size && (data[i] == '+' || data[i] == '-'))
        negative = data[i++] == '-';
    const size_t first = i;
    uint32_t v = 0;
    // Testing after each digit keeps v far from overflow: it was at most 65535 before, so it
    // reaches at most 655359 here.
    while (i < size && data[i] >= '0' && data[i] <= '9') {
        v = v * 10 + (data[i++] - '0');
        if (v > 65535)
            return false;
    }
    if (i == first || negative || v == 0)
        return false;
    *at = i;
    *value = static_cast<int32_t>(v);
    return true;
}

// Past the next line feed (the data's end when there is none).
size_t past_line(const uint8_t *data, size_t size, size_t at)
{
    const void *nl = at < size ? memchr(data + at, '\n', size - at) : nullptr;
    return nl ? static_cast<size_t>(static_cast<const uint8_t *>(nl) - data) + 1 : size;
}

}  // namespace

bool read_header(const uint8_t *data, size_t size, header *out)
{
    if (!data || size < 3)
        return false;
    // The three signature bytes are skipped without being compared.
    size_t at = 3;
    header h{};
    if (!read_size(data, size, &at, &h.width) || !read_size(data, size, &at, &h.height))
        return false;
    // The first call ends the height's line, the second the maximum value's. For "P6\n2 1\n255\n"
    // the height ends at offset 6, the calls give 7 and then 11, and 11 is the first pixel.
    h.pixels = past_line(data, size, past_line(data, size, at));
    *out = h;
    return true;
}

uint64_t picture_size(const header &h)
{
    // Widened before multiplying, since 65535 x 65535 x 3 does not fit in 32 bits.
    return 4 + static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height) * 3;
}

void fill_picture(const uint8_t *data, size_t size, const header &h, uint8_t *out)
{
    const size_t total = static_cast<size_t>(picture_size(h));
    memset(out, 0, total);
    const uint16_t w = static_cast<uint16_t>(h.width), hh = static_cast<uint16_t>(h.height);
    memcpy(out, &w, 2);
    memcpy(out + 2, &hh, 2);
    // Short data leave the zeros of the memset in place; surplus bytes after the picture are
    // ignored.
    const size_t held = h.pixels < size ? size - h.pixels : 0;
    memcpy(out + 4, data + h.pixels, held < total - 4 ? held : total - 4);
}

bool suffix_is(const char *name, const char *suffix)
{
    // A null name counts as one without a dot, so it matches only an empty suffix.
    const char *dot = name ? strrchr(name, '.') : nullptr;
    const char *text = dot ? dot + 1 : "";
    for (; *text && *suffix; ++text, ++suffix)
        if (lower(static_cast<uint8_t>(*text)) != lower(static_cast<uint8_t>(*suffix)))
            return false;
    // Both texts must end together, so neither "pb" nor "pbmx" matches "pbm".
    return *text == 0 && *suffix == 0;
}

}  // namespace pbm
