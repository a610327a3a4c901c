// PCX pictures read into packed DIBs and written from them (pcx_codec.h).
#include "pcx_codec.h"

namespace pcx {

// Bit 0 of the index is red, bit 1 green and bit 2 blue, each worth 170; bit 3 adds 85 to all
// three. Entry 9 (bits 3 and 0) is thus 255, 85, 85.
const uint8_t kFixedTable[16][3] = {
    {0, 0, 0},     {170, 0, 0},    {0, 170, 0},    {170, 170, 0},  {0, 0, 170},    {170, 0, 170},
    {0, 170, 170}, {170, 170, 170}, {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
    {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
};

namespace {

// Built from single bytes, so the file's low-byte-first order holds on any machine and at any
// alignment.
uint16_t get16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void put16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t *p, uint32_t v)
{
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

constexpr uint32_t kInfoHeader = 40;
constexpr size_t kHeaderPalette = 16;

struct kind_row {
    int planes, bits;
    kind picture;
    uint32_t dib_bits, colours;
};
// Planes and bits together select at most one row. A new row also needs its case in line_sink::put
// and, if it has colours, in write_table.
constexpr kind_row kKinds[] = {
    {1, 1, kMono, 1, 2},           {4, 1, kSixteenPlanes, 4, 16}, {1, 8, kIndexed, 8, 256},
    {1, 4, kSixteenPacked, 4, 16}, {3, 8, kTrueColour, 24, 0},
};

uint32_t dib_row_bytes(uint32_t width, uint32_t bits)
{
    // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, 4 words, 16
    // bytes.
    return static_cast<uint32_t>((static_cast<uint64_t>(width) * bits + 31) / 32 * 4);
}

// Decoded bytes in picture order (plane lines one after the other, lines
// from the top) stored into the DIB's rows as the kind wants them.
class line_sink {
public:
    // Keeps a reference to the layout, which must therefore outlive the sink. The pixels must be
    // zero-filled, since put ORs bits into them and skips what is zero.
    line_sink(const layout &p, uint8_t *pixels) : p_(p), pixels_(pixels) { start_row(); }

    // Takes the next decoded byte. Bytes beyond the picture's width are dropped but still counted
    // in column_, so that padding at the end of a plane line does not shift what follows.
    void put(uint8_t b)
    {
        switch (p_.picture) {
        case kTrueColour:
            if (column_ < static_cast<uint32_t>(p_.width))
                row_[column_ * 3 + (2 - plane_)] = b;  // red, green, blue planes to blue, green, red
            break;
        case kSixteenPlanes:
            // Each plane adds one bit to the 4-bit pixels, the even pixel in the high half of the
            // byte. Byte 0x40 in plane 2 at column 0 is pixel 1, so it ORs 4 into the low half of
            // row_[0].
            for (uint32_t i = 0; i < 8 && b; ++i) {
                const uint32_t x = column_ * 8 + i;
                if (x >= static_cast<uint32_t>(p_.width))
                    break;
                if (b & (0x80u >> i))
                    row_[x / 2] |= static_cast<uint8_t>((1u << plane_) << (x & 1 ? 0 : 4));
            }
            break;
        // Here the file packs pixels just as the DIB does, so bytes are copied. The test is needed
        // because bytes_per_line may exceed the DIB's row.
        default:
            if (column_ < p_.dib_row)
                row_[column_] = b;
            break;
        }
        if (++column_ == p_.bytes_per_line) {
            column_ = 0;
            if (++plane_ == p_.planes) {
                plane_ = 0;
                ++line_;
                // After the last line there is no further row: start_row would point before the
                // pixels.
                if (line_ < p_.height)
                    start_row();
            }
        }
    }

private:
    void start_row() { row_ = pixels_ + static_cast<size_t>(p_.height - 1 - line_) * p_.dib_row; }

    const layout &p_;
    uint8_t *pixels_;
    uint8_t *row_ = nullptr;
    uint32_t column_ = 0;
    int plane_ = 0;
    int32_t line_ = 0;
};

void put_entry(uint8_t *table, uint32_t i, uint8_t red, uint8_t green, uint8_t blue)
{
    table[i * 4] = blue;
    table[i * 4 + 1] = green;
    table[i * 4 + 2] = red;
    table[i * 4 + 3] = 0;
}

// Fills the DIB's colour table, stored as blue, green, red, 0. Only the 16-colour kinds look at
// the version; a two-colour picture takes its entries from the header in each case.
void write_table(const uint8_t *data, size_t size, const layout &p, uint8_t *table)
{
    switch (p.picture) {
    case kMono:
        for (uint32_t i = 0; i < 2; ++i)
            put_entry(table, i, data[16 + i * 3], data[17 + i * 3], data[18 + i * 3]);
        break;
    case kSixteenPlanes:
    case kSixteenPacked:
        for (uint32_t i = 0; i < 16; ++i)
            if (p.version == 3)
                put_entry(table, i, kFixedTable[i][0], kFixedTable[i][1], kFixedTable[i][2]);
            else
                put_entry(table, i, data[16 + i * 3], data[17 + i * 3], data[18 + i * 3]);
        break;
    case kIndexed:
        // Without the marked palette at the end the table stays black.
        if (size >= kEndPalette + 1 && data[size - kEndPalette] == 12) {
            // The marker sits 769 bytes before the end, so the 768 bytes after it reach exactly to
            // the last byte of the data.
            const uint8_t *q = data + size - kEndPalette + 1;
            for (uint32_t i = 0; i < 256; ++i)
                put_entry(table, i, q[i * 3], q[i * 3 + 1], q[i * 3 + 2]);
        }
        break;
    case kTrueColour:
        break;
    }
}

}  // namespace

int read_header(const uint8_t *data, size_t size, layout *out)
{
    if (!data || size < kHeaderSize)
        return kTooShort;
    layout p{};
    p.version = data[1];
    p.bits = data[3];
    p.planes = data[65];
    if (p.bits != 1 && p.bits != 2 && p.bits != 4 && p.bits != 8)
        return kUnsupported;
    const kind_row *k = nullptr;
    for (const kind_row &row : kKinds)
        if (row.planes == p.planes && row.bits == p.bits)
            k = &row;
    if (!k)
        return kUnsupported;
    // The limits are inclusive: 0 to 639 is a width of 640, and the largest possible side is
    // 65536.
    const uint16_t x_min = get16(data + 4), y_min = get16(data + 6), x_max = get16(data + 8), y_max = get16(data + 10);
    if (x_max < x_min || y_max < y_min)
        return kUnsupported;
    p.picture = k->picture;
    p.width = x_max - x_min + 1;
    p.height = y_max - y_min + 1;
    p.bytes_per_line = get16(data + 66);
    // A plane line must hold every pixel, rounded up to a byte: 10 pixels of 1 bit need 2 bytes.
    if (p.bytes_per_line < (static_cast<uint32_t>(p.width) * static_cast<uint32_t>(p.bits) + 7) / 8)
        return kUnsupported;
    p.dib_bits = k->dib_bits;
    p.colour_count = k->colours;
    p.dib_row = dib_row_bytes(static_cast<uint32_t>(p.width), p.dib_bits);
    // Kept in 64 bits, as 65536 x 65536 pixels pass 32 bits even at one byte each.
    p.dib_size = kInfoHeader + p.colour_count * 4ull + static_cast<uint64_t>(p.dib_row) * static_cast<uint64_t>(p.height);
    *out = p;
    return kOk;
}

int decode(const uint8_t *data, size_t size, const layout &p, uint8_t *dib)
{
    const uint64_t total = static_cast<uint64_t>(p.bytes_per_line) * static_cast<uint64_t>(p.planes) *
                           static_cast<uint64_t>(p.height);
    // A byte pair gives at most 63 bytes: data that cannot hold the picture are refused at once.
    if (size < kHeaderSize || total > (static_cast<uint64_t>(size) - kHeaderSize) * 32)
        return kTooShort;
    // Only the nonzero header fields are written; the rest rely on the zero-filled block. The
    // positive height marks the rows as bottom-up, matching start_row.
    put32(dib, kInfoHeader);
    put32(dib + 4, static_cast<uint32_t>(p.width));
    put32(dib + 8, static_cast<uint32_t>(p.height));
    put16(dib + 12, 1);
    put16(dib + 14, p.dib_bits);
    write_table(data, size, p, dib + kInfoHeader);
    line_sink sink(p, dib + kInfoHeader + p.colour_count * 4);
    uint64_t made = 0;
    size_t at = kHeaderSize;
    while (made < total) {
        if (at >= size)
            return kTooShort;
        uint8_t c = data[at++];
        uint32_t count = 1;
        // Bytes from 0xC0 up are a count in the low six bits, followed by the value. A count of 0
        // stores nothing but still uses two bytes of data, so the loop ends.
        if (c >= 0xC0) {
            if (at >= size)
                return kTooShort;
            count = c & 0x3F;
            c = data[at++];
            // A run may pass the picture's end; cutting it here keeps the sink from receiving
            // bytes after its last line.
            if (count > total - made)
                count = static_cast<uint32_t>(total - made);
        }
        for (uint32_t i = 0; i < count; ++i)
            sink.put(c);
        made += count;
    }
    return kOk;
}

namespace {

struct plan {
    kind picture;
    int planes, bits;
    uint32_t bytes_per_line;
};

bool plan_of(const source &s, plan *out)
{
    // 65536 is allowed because the header stores the last coordinate, 65535.
    if (s.width < 1 || s.height < 1 || s.width > 65536 || s.height > 65536)
        return false;
    const uint32_t w = static_cast<uint32_t>(s.width);
    // Bytes for one bit per pixel, rounded up to an even number: 17 pixels take 3 bytes, made 4.
    const uint32_t packed = ((w + 7) / 8 + 1) & ~1u;
    switch (s.bits) {
    case 1:
        *out = {kMono, 1, 1, packed};
        return true;
    case 4:
        *out = {kSixteenPlanes, 4, 1, packed};
        return true;
    case 8:
        *out = {kIndexed, 1, 8, (w + 1) & ~1u};
        // The header has 16 bits for this field. With the even rounding, 65534 is the widest
        // picture accepted here.
        return out->bytes_per_line <= 0xFFFF;
    case 24:
        *out = {kTrueColour, 3, 8, w};
        return w <= 0xFFFF;
    default:
        return false;
    }
}

void header_entries(const source &s, uint32_t count, uint8_t *out)
{
    // A shorter source table leaves the remaining entries untouched, so callers clear the room
    // first.
    for (uint32_t i = 0; i < count && i < s.colour_count; ++i) {
        const uint8_t *e = s.table + i * 4;  // blue, green, red
        out[i * 3] = e[2];
        out[i * 3 + 1] = e[1];
        out[i * 3 + 2] = e[0];
    }
}

}  // namespace

uint64_t line_room(const source &s)
{
    plan p;
    if (!plan_of(s, &p))
        return 0;
    // For 24 bits, encode needs an extra row of red-green-blue triples behind the plane lines.
    return static_cast<uint64_t>(p.bytes_per_line) * p.planes + (p.picture == kTrueColour ? 3ull * s.width : 0);
}

uint64_t encoded_limit(const source &s)
{
    plan p;
    if (!plan_of(s, &p))
        return 0;
    // The worst case is two bytes out for each byte in, as with lone values from 0xC0 up. The end
    // palette is counted for every kind, written or not.
    return kHeaderSize + 2ull * p.bytes_per_line * p.planes * static_cast<uint64_t>(s.height) + kEndPalette;
}

size_t encode_line(const uint8_t *line, size_t length, uint8_t *out)
{
    size_t n = 0;
    for (size_t i = 0; i < length;) {
        const uint8_t v = line[i];
        size_t run = 1;
        while (i + run < length && run < 63 && line[i + run] == v)
            ++run;
        // A lone byte from 0xC0 up would read back as a count, so it is written as a run of 1:
        // 0xC1 becomes 0xC1 0xC1. Seventy bytes of 5 become 0xFF 5 and 0xC7 5.
        if (run == 1 && v < 0xC0) {
            out[n++] = v;
        } else {
            out[n++] = static_cast<uint8_t>(0xC0 | run);
            out[n++] = v;
        }
        i += run;
    }
    return n;
}

// Writes the header, then each scan line from the top through `line` into encode_line, then the
// palette of 8-bit pictures. It returns 0 with nothing written when plan_of refuses the picture.
size_t encode(const source &s, uint8_t *line, uint8_t *out)
{
    plan p;
    if (!plan_of(s, &p))
        return 0;
    for (size_t i = 0; i < kHeaderSize; ++i)
        out[i] = 0;
    out[0] = 10;
    // Any version but 3 makes write_table use the header's 16 colours instead of the fixed table.
    out[1] = 5;
    out[2] = 1;
    out[3] = static_cast<uint8_t>(p.bits);
    // The minimum coordinates stay 0 from the clearing above, so the maxima are the size less 1.
    put16(out + 8, static_cast<uint32_t>(s.width - 1));
    put16(out + 10, static_cast<uint32_t>(s.height - 1));
    put16(out + 12, static_cast<uint32_t>(s.width));
    put16(out + 14, static_cast<uint32_t>(s.height));
    if (p.picture == kMono)
        header_entries(s, 2, out + 16);
    else if (p.picture == kSixteenPlanes)
        header_entries(s, kHeaderPalette, out + 16);
    out[65] = static_cast<uint8_t>(p.planes);
    put16(out + 66, p.bytes_per_line);
    put16(out + 68, 1);
    size_t n = kHeaderSize;
    const uint32_t bpl = p.bytes_per_line;
    const size_t length = static_cast<size_t>(bpl) * p.planes;
    const uint32_t w = static_cast<uint32_t>(s.width);
    for (int32_t r = 0; r < s.height; ++r) {
        const uint8_t *row = s.rows + static_cast<size_t>(s.top_down ? r : s.height - 1 - r) * s.row_bytes;
        // Cleared for each line: the planes are built by ORing bits, and padding must not carry
        // over from the line before.
        for (size_t i = 0; i < length; ++i)
            line[i] = 0;
        switch (p.picture) {
        case kMono:
        case kIndexed:
            for (size_t i = 0; i < bpl && i < s.row_bytes; ++i)
                line[i] = row[i];
            break;
        case kSixteenPlanes:
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t pixel = x & 1 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
                for (uint32_t k = 0; k < 4; ++k)
                    if (pixel & (1u << k))
                        line[k * bpl + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
            }
            break;
        case kTrueColour: {
            // The triples lie just behind the three plane lines in the same buffer and are then
            // split into them.
            uint8_t *rgb = line + length;
            if (s.rgb_row) {
                s.rgb_row(s.context, r, rgb);
            } else {
                for (uint32_t x = 0; x < w; ++x) {
                    rgb[x * 3] = row[x * 3 + 2];
                    rgb[x * 3 + 1] = row[x * 3 + 1];
                    rgb[x * 3 + 2] = row[x * 3];
                }
            }
            for (uint32_t x = 0; x < w; ++x) {
                line[x] = rgb[x * 3];
                line[bpl + x] = rgb[x * 3 + 1];
                line[2 * bpl + x] = rgb[x * 3 + 2];
            }
            break;
        }
        // plan_of never yields this kind; 4-bit sources are written as planes.
        case kSixteenPacked:
            break;
        }
        // All planes of a line are encoded as one stretch, so a run may cross from one plane into
        // the next, but never from one scan line into another.
        n += encode_line(line, length, out + n);
    }
    if (p.picture == kIndexed) {
        out[n++] = 12;
        // Cleared first because the source may have fewer than 256 colours, while the reader looks
        // for the marker exactly 769 bytes before the end.
        for (size_t i = 0; i < 768; ++i)
            out[n + i] = 0;
        header_entries(s, 256, out + n);
        n += 768;
    }
    return n;
}

}  // namespace pcx
