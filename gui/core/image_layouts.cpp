// Where the parts of cursor, bitmap and icon images lie; the snapshot's
// headers. Every range is checked in 64-bit arithmetic against the size.
#include "image_layouts.h"

#include <cstring>

namespace image_layouts {

namespace {

// Takes the bytes one at a time, low byte first, so a field may lie at an odd address.
uint32_t u16(const uint8_t *p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t u32(const uint8_t *p)
{
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more shifted by 24 would run into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
int32_t s32(const uint8_t *p) { return static_cast<int32_t>(u32(p)); }

void put16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t *p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// The length is compared with what remains after offset, so offset + length is never formed and
// cannot wrap. With size 100, offset 60 and length 50, 50 exceeds the remaining 40 and the answer
// is false.
bool within(uint64_t offset, uint64_t length, size_t size) { return offset <= size && length <= size - offset; }

bool usual_bit_count(uint32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

uint64_t padded_row(uint64_t pixels, uint64_t bits, uint64_t unit_bytes)
{
    const uint64_t unit = unit_bytes * 8;
    // Rounds the row's bits up to whole units: 48 pixels of 1 bit take (48 + 31) / 32 = 2 units, 8
    // bytes, when padded to 4 bytes, and 3 units, 6 bytes, when padded to 2.
    return (pixels * bits + unit - 1) / unit * unit_bytes;
}

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr uint32_t kCoreHeader = 12, kInfoHeader = 40, kLargestHeader = 124;
constexpr uint32_t kLargestSide = 1u << 16;

}  // namespace

bool read_cursor(const uint8_t *image, size_t size, cursor_layout &layout)
{
    // The bit count lies 14 bytes into the information header, which follows 6 bytes of file
    // header and one 16-byte directory entry.
    constexpr size_t kBitCountAt = 6 + 16 + 14;
    if (!image || !within(0, kCursorMasksOffset + 2 * kCursorMaskBytes, size))
        return false;
    if (u32(image) != 0x00020000 || image[6] != kCursorSide || image[7] != kCursorSide || u16(image + kBitCountAt) != 1)
        return false;
    layout.hot_x = static_cast<int>(u16(image + 10));
    layout.hot_y = static_cast<int>(u16(image + 12));
    layout.xor_offset = kCursorMasksOffset;
    layout.and_offset = kCursorMasksOffset + kCursorMaskBytes;
    return true;
}

bitmap_verdict read_bitmap(const uint8_t *image, size_t size, bitmap_layout &layout)
{
    if (!image || size < 2 || image[0] != 'B' || image[1] != 'M')
        return bitmap_verdict::not_a_bitmap;
    if (!within(0, kBitmapInfoOffset + 4, size))
        return bitmap_verdict::bad_header;
    const uint8_t *info = image + kBitmapInfoOffset;
    const uint32_t header = u32(info);
    if (header != kCoreHeader && (header < kInfoHeader || header > kLargestHeader))
        return bitmap_verdict::bad_header;
    if (!within(kBitmapInfoOffset, header, size))
        return bitmap_verdict::bad_header;
    uint64_t width, height, planes, bits, compression = kRgb, colours, entry_bytes = 4, masks = 0, image_size = 0;
    if (header == kCoreHeader) {
        width = u16(info + 4);
        height = u16(info + 6);
        planes = u16(info + 8);
        bits = u16(info + 10);
        entry_bytes = 3;
        // A core header has no count of colours used, so the table is full: 8 bits give 256
        // entries of 3 bytes.
        colours = bits <= 8 ? 1u << bits : 0;
    } else {
        const int32_t w = s32(info + 4), h = s32(info + 8);
        // A negative height marks rows stored top down and is accepted; only its magnitude goes
        // into the size.
        if (w <= 0 || h == 0 || h < -static_cast<int32_t>(kLargestSide) || h > static_cast<int32_t>(kLargestSide))
            return bitmap_verdict::bad_header;
        width = static_cast<uint64_t>(w);
        height = static_cast<uint64_t>(h < 0 ? -static_cast<int64_t>(h) : h);
        planes = u16(info + 12);
        bits = u16(info + 14);
        compression = u32(info + 16);
        image_size = u32(info + 20);
        const uint32_t used = u32(info + 32);
        // A count of 0 stands for a full table, and one above what the depth can index is refused:
        // 20 colours at 4 bits fail against 16.
        if (bits <= 8 && used > (1u << (bits & 15)))
            return bitmap_verdict::bad_header;
        colours = bits <= 8 ? (used ? used : 1u << (bits & 15)) : used;
        // With the 40-byte header the three 4-byte masks follow it and push the colour table on;
        // longer headers are taken to hold them.
        if (compression == kBitFields && header == kInfoHeader)
            masks = 12;
    }
    if (width == 0 || width > kLargestSide || height == 0 || height > kLargestSide || planes != 1 ||
        !usual_bit_count(static_cast<uint32_t>(bits)))
        return bitmap_verdict::bad_header;
    const bool rle = compression == kRle8 || compression == kRle4;
    if (!(compression == kRgb || (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4) ||
          (compression == kBitFields && (bits == 16 || bits == 32))))
        return bitmap_verdict::bad_header;
    if (colours > 256)
        return bitmap_verdict::bad_header;
    const uint64_t info_bytes = header + masks + colours * entry_bytes;
    const uint64_t bits_offset = u32(image + 10);
    // With a 40-byte header, 8 bits and a full table, the information ends at 14 + 40 + 256 * 4 =
    // 1078, so the pixels may start there or later, not inside the table.
    if (!within(kBitmapInfoOffset, info_bytes, size) || bits_offset < kBitmapInfoOffset + info_bytes)
        return bitmap_verdict::bad_header;
    // Compressed rows have no length that follows from the dimensions, so the header's image size
    // is used, and a 0 there is refused.
    const uint64_t pixel_bytes = rle ? image_size : padded_row(width, bits, 4) * height;
    if (pixel_bytes == 0 || !within(bits_offset, pixel_bytes, size))
        return bitmap_verdict::bad_header;
    layout.info_offset = kBitmapInfoOffset;
    layout.bits_offset = static_cast<size_t>(bits_offset);
    return bitmap_verdict::usable;
}

bool read_icon(const uint8_t *image, size_t size, icon_layout &layout)
{
    if (!image || !within(0, 22, size))
        return false;
    const uint64_t side = image[6] ? image[6] : 256;
    const uint64_t offset = u32(image + 18);
    // Covers the fields read below; a longer header is covered later, since the XOR rows checked
    // there begin after it.
    if (!within(offset, kInfoHeader, size))
        return false;
    const uint8_t *info = image + offset;
    const uint64_t header = u32(info);
    const uint32_t bits = u16(info + 14);
    if (header < kInfoHeader || header > kLargestHeader || !usual_bit_count(bits))
        return false;
    const uint32_t used = u32(info + 32);
    if (bits <= 8 && used > (1u << bits))
        return false;
    const uint64_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    // Side 32 at 4 bits, offset 22, a 40-byte header and a full table: the XOR rows start at 22 +
    // 40 + 16 * 4 = 126, their 32 rows of 16 bytes put the AND mask at 638, and its 32 rows of 4
    // bytes end at 766.
    const uint64_t xor_offset = offset + header + colours * 4;
    const uint64_t xor_row = padded_row(side, bits, 4), and_row = padded_row(side, 1, 4);
    const uint64_t and_offset = xor_offset + xor_row * side;
    if (!within(xor_offset, xor_row * side, size) || !within(and_offset, and_row * side, size))
        return false;
    layout.side = static_cast<int>(side);
    layout.bit_count = static_cast<int>(bits);
    layout.xor_offset = static_cast<size_t>(xor_offset);
    layout.xor_row_bytes = static_cast<size_t>(xor_row);
    layout.and_offset = static_cast<size_t>(and_offset);
    layout.and_row_bytes = static_cast<size_t>(and_row);
    layout.xor_work_row_bytes = static_cast<size_t>(padded_row(side, bits, 2));
    layout.and_work_row_bytes = static_cast<size_t>(padded_row(side, 1, 2));
    return true;
}

void flip_rows(const uint8_t *source, size_t source_stride, uint8_t *target, size_t target_stride, size_t count,
               int rows)
{
    for (int row = 0; row < rows; ++row) {
        uint8_t *to = target + static_cast<size_t>(row) * target_stride;
        std::memcpy(to, source + static_cast<size_t>(rows - 1 - row) * source_stride, count);
        // Here target_stride must not be below count: the difference is unsigned and would wrap to
        // a huge length.
        std::memset(to + count, 0, target_stride - count);
    }
}

bool snapshot_sizes(int width, int height, snapshot_layout &layout)
{
    constexpr uint64_t kLargestFile = 0x7FFFFFFF;
    if (width < 1 || height < 1)
        return false;
    // A width of 5 needs 15 bytes and gets 16. Even the largest int width and height keep the
    // product below within 64 bits, so the size test sees the true value.
    const uint64_t row = (3 * static_cast<uint64_t>(width) + 3) / 4 * 4;
    const uint64_t image = row * static_cast<uint64_t>(height);
    if (image > kLargestFile - kSnapshotHeaderBytes)
        return false;
    layout.row_bytes = static_cast<size_t>(row);
    layout.image_bytes = static_cast<size_t>(image);
    layout.file_bytes = static_cast<size_t>(image + kSnapshotHeaderBytes);
    return true;
}

void snapshot_header(const snapshot_layout &layout, int width, int height, uint8_t header[kSnapshotHeaderBytes])
{
    constexpr uint32_t kPixelsPerMetre = 2000;
    // Fields not set below stay 0, which in this header means no compression and no colour table.
    // The layout must come from snapshot_sizes for the same width and height.
    std::memset(header, 0, kSnapshotHeaderBytes);
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, static_cast<uint32_t>(layout.file_bytes));
    put32(header + 10, kSnapshotHeaderBytes);
    put32(header + 14, kInfoHeader);
    put32(header + 18, static_cast<uint32_t>(width));
    put32(header + 22, static_cast<uint32_t>(height));
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, static_cast<uint32_t>(layout.image_bytes));
    put32(header + 38, kPixelsPerMetre);
    put32(header + 42, kPixelsPerMetre);
}

}  // namespace image_layouts
