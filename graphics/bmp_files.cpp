// BMP files and packed DIBs as pure logic (bmp_files.h).
#include "bmp_files.h"

#include <cstring>

namespace bmp {

namespace {

// Copies the bytes because fields in a packed DIB need not be aligned for their type. The caller
// must have checked that they lie inside the block.
template <typename T>
T field(const uint8_t *p, size_t offset)
{
    T v;
    memcpy(&v, p + offset, sizeof v);
    return v;
}

template <typename T>
void put(uint8_t *p, size_t offset, T v)
{
    memcpy(p + offset, &v, sizeof v);
}

// The header lengths accepted besides the core header, which read_dib tests for first because its
// fields are laid out differently.
bool known_info_header(uint32_t size)
{
    return size == kInfoHeader || size == 52 || size == 56 || size == 108 || size == 124;
}

// A channel from its mask; false when the mask reaches past the pixel.
bool channel_of(uint32_t mask, int bits, channel *c)
{
    // The shift is made only below 32 bits, as shifting a 32-bit value by 32 is undefined. At 16
    // bits a mask of 0x1F800 leaves 1 and is refused.
    if (bits < 32 && (mask >> bits) != 0)
        return false;
    c->mask = mask;
    c->shift = 0;
    c->width = 0;
    // An absent channel keeps width 0 and reads as 0. Without this return the loop below would
    // never find a set bit.
    if (mask == 0)
        return true;
    // Mask 0x03E0 gives shift 5 and width 5. The width runs from the lowest set bit to the
    // highest, so gaps in a mask count too.
    while (!(mask & 1u)) {
        mask >>= 1;
        ++c->shift;
    }
    while (mask) {
        mask >>= 1;
        ++c->width;
    }
    return true;
}

// A channel's value taken to 8 bits: the top 8 of a wider one, a narrower
// one's bits repeated (5 bits abcde: abcdeabc).
inline uint8_t channel_value(const channel &c, uint32_t pixel)
{
    const uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.width >= 8)
        return static_cast<uint8_t>(v >> (c.width - 8));
    if (c.width == 0)
        return 0;
    // Each pass doubles the number of filled bits. The 5-bit value 10110 becomes 10110000, then
    // 10110101, so 22 gives 181; a 1-bit 1 grows through 192 and 240 to 255. Full intensity thus
    // reaches 255 at any width.
    uint32_t r = v << (8 - c.width);
    for (int s = c.width; s < 8; s *= 2)
        r |= r >> s;
    return static_cast<uint8_t>(r);
}

// Row r counts from the top of the picture. In a bottom-up DIB of height 10, row 0 is the tenth
// row stored.
const uint8_t *row_start(const layout &p, int32_t r)
{
    const size_t file_row = static_cast<size_t>(p.top_down ? r : p.height - 1 - r);
    return p.pixels + file_row * p.row_bytes;
}

// One pixel as blue, green, red, written in the output's order.
struct bgrx_out {
    static constexpr int kStep = 4;
    static void put(uint8_t *o, uint8_t b, uint8_t g, uint8_t r)
    {
        o[0] = b;
        o[1] = g;
        o[2] = r;
        o[3] = 0;
    }
};
struct rgb_out {
    static constexpr int kStep = 3;
    static void put(uint8_t *o, uint8_t b, uint8_t g, uint8_t r)
    {
        o[0] = r;
        o[1] = g;
        o[2] = b;
    }
};

template <typename Out>
void put_index(const layout &p, uint32_t index, uint8_t *o)
{
    // The table may hold fewer colours than the pixel depth can name; an index past its end
    // becomes black instead of reading beyond it. Entries of 3 and 4 bytes both start with blue,
    // green and red.
    if (index < p.colour_count) {
        const uint8_t *e = p.table + static_cast<size_t>(index) * p.entry_size;
        Out::put(o, e[0], e[1], e[2]);
    } else {
        Out::put(o, 0, 0, 0);
    }
}

// Converts count pixels from column x of row r. Nothing is checked here: the row and columns must
// lie inside the picture, and o needs count times Out::kStep bytes.
template <typename Out>
void convert_row(const layout &p, int32_t r, int32_t x, int32_t count, uint8_t *o)
{
    const uint8_t *row = row_start(p, r);
    const size_t first = static_cast<size_t>(x);
    const size_t n = static_cast<size_t>(count);
    switch (p.bits) {
    case 24: {
        const uint8_t *s = row + first * 3;
        for (size_t i = 0; i < n; ++i, s += 3, o += Out::kStep)
            Out::put(o, s[0], s[1], s[2]);
        break;
    }
    case 32:
        // Without masks the bytes already stand as blue, green, red and an unused one, so they are
        // copied directly; with masks each pixel is taken apart by channel.
        if (p.compression == 0) {
            const uint8_t *s = row + first * 4;
            for (size_t i = 0; i < n; ++i, s += 4, o += Out::kStep)
                Out::put(o, s[0], s[1], s[2]);
        } else {
            for (size_t i = 0; i < n; ++i, o += Out::kStep) {
                const uint32_t v = field<uint32_t>(row, (first + i) * 4);
                Out::put(o, channel_value(p.blue, v), channel_value(p.green, v), channel_value(p.red, v));
            }
        }
        break;
    case 16:
        for (size_t i = 0; i < n; ++i, o += Out::kStep) {
            const uint32_t v = field<uint16_t>(row, (first + i) * 2);
            Out::put(o, channel_value(p.blue, v), channel_value(p.green, v), channel_value(p.red, v));
        }
        break;
    case 8:
        for (size_t i = 0; i < n; ++i, o += Out::kStep)
            put_index<Out>(p, row[first + i], o);
        break;
    case 4:
        for (size_t i = 0; i < n; ++i, o += Out::kStep) {
            const size_t at = first + i;
            // Two pixels share a byte, the left one in the high half: pixel 5 is the low half of
            // byte 2.
            const uint8_t b = row[at / 2];
            put_index<Out>(p, at & 1 ? b & 0x0F : b >> 4, o);
        }
        break;
    case 1:
        for (size_t i = 0; i < n; ++i, o += Out::kStep) {
            const size_t at = first + i;
            // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
            put_index<Out>(p, (row[at / 8] >> (7 - at % 8)) & 1, o);
        }
        break;
    default:
        break;
    }
}

}  // namespace

// Tells a picture by its first bytes: 1 for JPEG, 2 for BMP, 3 for anything else, including null
// or too little data. The letters must be capitals here, while read_file accepts either case.
int image_kind(const void *data, size_t size)
{
    const uint8_t *d = static_cast<const uint8_t *>(data);
    if (!d)
        return 3;
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return 1;
    if (size >= 2 && d[0] == 'B' && d[1] == 'M')
        return 2;
    return 3;
}

// Checks the header, colour table and pixel rows against size before describing them in out, which
// is written only on success. The layout points into the DIB, so the block must stay in place
// while it is used.
int read_dib(const void *dib, size_t size, size_t bits_offset, layout *out)
{
    const uint8_t *d = static_cast<const uint8_t *>(dib);
    if (!d || size < kCoreHeader)
        return kUnreadable;
    layout p{};
    p.header = d;
    p.header_size = field<uint32_t>(d, 0);
    uint32_t used = 0;
    uint64_t table_start = p.header_size;
    if (p.header_size == kCoreHeader) {
        // The core header has unsigned 16-bit sizes, so such a picture is always bottom-up, and
        // its table entries have no fourth byte.
        p.width = field<uint16_t>(d, 4);
        const int32_t height = field<uint16_t>(d, 6);
        p.height = height;
        p.bits = field<uint16_t>(d, 10);
        if (p.bits != 1 && p.bits != 4 && p.bits != 8 && p.bits != 24)
            return kUnreadable;
        p.entry_size = 3;
    } else {
        if (!known_info_header(p.header_size) || size < p.header_size)
            return kUnreadable;
        p.width = field<int32_t>(d, 4);
        const int32_t height = field<int32_t>(d, 8);
        // This height has no positive counterpart in 32 bits, so negating it below would overflow.
        if (height == INT32_MIN)
            return kUnreadable;
        p.top_down = height < 0;
        p.height = height < 0 ? -height : height;
        p.bits = field<uint16_t>(d, 14);
        p.compression = field<uint32_t>(d, 16);
        used = field<uint32_t>(d, 32);
        p.entry_size = 4;
        const bool deep = p.bits == 16 || p.bits == 32;
        if (!deep && p.bits != 1 && p.bits != 4 && p.bits != 8 && p.bits != 24)
            return kUnreadable;
        if (p.compression == 3 && deep) {
            const uint8_t *masks = d + kInfoHeader;
            // After the plain info header the three masks are separate data and push the table 12
            // bytes on. Longer headers contain them at the same offset, so the table start stays
            // put.
            if (p.header_size == kInfoHeader) {
                table_start += 12;
                if (size < table_start)
                    return kUnreadable;
            }
            if (!channel_of(field<uint32_t>(masks, 0), p.bits, &p.red) ||
                !channel_of(field<uint32_t>(masks, 4), p.bits, &p.green) ||
                !channel_of(field<uint32_t>(masks, 8), p.bits, &p.blue))
                return kUnreadable;
        } else if (p.compression == 0) {
            // 16-bit pixels without masks hold 5 bits per channel, red highest; the top bit is
            // unused.
            if (p.bits == 16) {
                channel_of(0x7C00, 16, &p.red);
                channel_of(0x03E0, 16, &p.green);
                channel_of(0x001F, 16, &p.blue);
            } else if (p.bits == 32) {
                channel_of(0xFF0000, 32, &p.red);
                channel_of(0xFF00, 32, &p.green);
                channel_of(0xFF, 32, &p.blue);
            }
        } else {
            return kUnreadable;  // RLE, JPEG or PNG data, or bit fields of another depth
        }
    }
    if (p.width <= 0 || p.height <= 0)
        return kUnreadable;
    // Kept in 64 bits so a huge count in the header cannot wrap the table's end. Deeper pixels
    // need no table, but one the header declares still takes up room before them.
    uint64_t colours = used;
    if (p.bits <= 8 && (used == 0 || p.header_size == kCoreHeader))
        colours = 1u << p.bits;
    if (p.bits <= 8 && colours > (1u << p.bits))
        colours = 1u << p.bits;  // entries no pixel can name are not read
    uint64_t table_end = table_start + colours * p.entry_size;
    uint64_t offset = bits_offset;
    if (bits_offset == kAfterTable) {
        offset = table_end;
    } else {
        if (offset < table_start)
            return kUnreadable;
        // With a 40-byte header, 8-bit pixels and 256 colours, the table would end at 1064. Pixels
        // at 440 leave (440 - 40) / 4 = 100 entries, and put_index paints higher indices black.
        if (offset < table_end) {  // a short table the pixels' offset cuts
            colours = (offset - table_start) / p.entry_size;
            table_end = table_start + colours * p.entry_size;
        }
    }
    // An indexed picture needs at least one colour. Passing this test also keeps size - offset
    // below from wrapping.
    if (table_end > size || offset > size || (p.bits <= 8 && colours == 0))
        return kUnreadable;
    p.table = d + table_start;
    p.colour_count = static_cast<uint32_t>(colours);
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words
    // or 16 bytes.
    const uint64_t row = (static_cast<uint64_t>(p.bits) * static_cast<uint64_t>(p.width) + 31) / 32 * 4;
    // Dividing the space left by the row length avoids a product of row and height that could
    // overflow. The row is never 0 here because width and depth are positive.
    if (row > size - offset || (size - offset) / row < static_cast<uint64_t>(p.height))
        return kUnreadable;
    p.row_bytes = static_cast<size_t>(row);
    p.pixels = d + offset;
    *out = p;
    return kOk;
}

int read_file(const void *data, size_t size, layout *out)
{
    const uint8_t *d = static_cast<const uint8_t *>(data);
    if (!d || size < kFileHeader)
        return kUnreadable;
    // Clearing bit 0x20 turns small letters into capitals, so "bm" passes as well.
    if ((d[0] & 0xDF) != 'B' || (d[1] & 0xDF) != 'M')
        return kNoSignature;
    const uint32_t off_bits = field<uint32_t>(d, 10);
    if (off_bits < kFileHeader)
        return kUnreadable;
    // The offset in the file counts from the file's start, while read_dib counts from the DIB's,
    // hence the subtraction.
    return read_dib(d + kFileHeader, size - kFileHeader, off_bits - kFileHeader, out);
}

void row_to_bgrx(const layout &picture, int32_t r, int32_t x, int32_t count, uint8_t *out)
{
    convert_row<bgrx_out>(picture, r, x, count, out);
}

void row_to_rgb(const layout &picture, int32_t r, int32_t x, int32_t count, uint8_t *out)
{
    convert_row<rgb_out>(picture, r, x, count, out);
}

// Works out the file header's two sizes for a DIB whose pixels directly follow its table. On false
// neither output is changed.
bool file_header_of(const void *dib, size_t size, uint32_t *off_bits, uint32_t *file_size)
{
    const uint8_t *d = static_cast<const uint8_t *>(dib);
    uint64_t offset = 0, end = 0;
    layout p{};
    // read_dib refuses run-length data, so its extent is computed here from the header. Such rows
    // vary in length, and only the stored image size tells where they end.
    if (d && size >= kInfoHeader && known_info_header(field<uint32_t>(d, 0)) && size >= field<uint32_t>(d, 0) &&
        (field<uint32_t>(d, 16) == 1 || field<uint32_t>(d, 16) == 2)) {
        // RLE rows: biSizeImage bytes after the table
        const uint32_t used = field<uint32_t>(d, 32);
        const int bits = field<uint16_t>(d, 14);
        if (bits != 4 && bits != 8)
            return false;
        // A count of 0 or one above the depth's limit means a full table: 16 entries at 4 bits,
        // 256 at 8.
        const uint64_t colours = used == 0 || used > (1u << bits) ? 1u << bits : used;
        offset = field<uint32_t>(d, 0) + colours * 4;
        end = offset + field<uint32_t>(d, 20);
        if (end > size)
            return false;
    } else {
        if (read_dib(d, size, kAfterTable, &p) != kOk)
            return false;
        offset = static_cast<uint64_t>(p.pixels - d);
        end = offset + static_cast<uint64_t>(p.row_bytes) * static_cast<uint64_t>(p.height);
    }
    // Both results are 32-bit fields in the file, so a larger total is refused, not cut short.
    if (end + kFileHeader > UINT32_MAX)
        return false;
    *off_bits = static_cast<uint32_t>(offset + kFileHeader);
    *file_size = static_cast<uint32_t>(end + kFileHeader);
    return true;
}

void put_file_header(uint8_t *out, uint32_t file_size, uint32_t off_bits)
{
    out[0] = 'B';
    out[1] = 'M';
    put<uint32_t>(out, 2, file_size);
    put<uint32_t>(out, 6, 0);
    put<uint32_t>(out, 10, off_bits);
}

// Size of a 24-bit DIB with padded rows: 5 by 4 pixels take 4 rows of 16 bytes after the header.
// An empty picture is the header alone.
uint64_t rgb_dib_size(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return kInfoHeader;
    const uint64_t row = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    return kInfoHeader + row * static_cast<uint64_t>(height);
}

// Takes rgb with its top row first and stride bytes from row to row; out must have room for
// rgb_dib_size bytes. An empty picture gets only a header.
void write_rgb_dib(uint8_t *out, const uint8_t *rgb, size_t stride, int32_t width, int32_t height)
{
    const size_t image = static_cast<size_t>(rgb_dib_size(width, height) - kInfoHeader);
    // The fields not set below stay 0, which stands for uncompressed pixels and no colour table.
    memset(out, 0, kInfoHeader);
    put<uint32_t>(out, 0, kInfoHeader);
    put<int32_t>(out, 4, width);
    put<int32_t>(out, 8, height);
    put<uint16_t>(out, 12, 1);
    put<uint16_t>(out, 14, 24);
    put<uint32_t>(out, 20, static_cast<uint32_t>(image));
    if (width <= 0 || height <= 0)
        return;
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    uint8_t *o = out + kInfoHeader;
    for (int32_t k = 0; k < height; ++k, o += row) {
        // The positive height in the header means bottom-up, so the last source row is written
        // first.
        const uint8_t *s = rgb + static_cast<size_t>(height - 1 - k) * stride;
        uint8_t *t = o;
        for (int32_t x = 0; x < width; ++x, s += 3, t += 3) {
            t[0] = s[2];
            t[1] = s[1];
            t[2] = s[0];
        }
        // Padding is cleared so that no stale memory ends up in the output: 1 byte for width 5,
        // none for width 4.
        memset(t, 0, row - static_cast<size_t>(width) * 3);
    }
}

void write_rgb_file(uint8_t *out, const uint8_t *rgb, size_t stride, int32_t width, int32_t height)
{
    const uint64_t dib = rgb_dib_size(width, height);
    // There is no colour table, so the pixels begin right after the two headers.
    put_file_header(out, static_cast<uint32_t>(dib + kFileHeader), kFileHeader + kInfoHeader);
    write_rgb_dib(out + kFileHeader, rgb, stride, width, height);
}

}  // namespace bmp

// Passes a length of 3, so data must be null or have at least 3 readable bytes.
extern "C" int image_type(const void *data) { return bmp::image_kind(data, 3); }
