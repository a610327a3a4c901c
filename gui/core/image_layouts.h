// Where the parts of cursor, bitmap and icon file images held in memory lie,
// and the layout of a 24-bit BMP snapshot. Pure: every offset and length is
// checked against the size of the image given (the exported entry points
// pass the rest of the address space, since their images carry no size).
#pragma once

#include <cstddef>
#include <cstdint>

namespace image_layouts {

// A cursor file of one 32 x 32 image of one bit per pixel: its masks lie
// bottom row first from byte 70, the XOR mask before the AND mask.
constexpr int kCursorSide = 32;
constexpr size_t kCursorRowBytes = 4;
constexpr size_t kCursorMaskBytes = kCursorRowBytes * kCursorSide;
constexpr size_t kCursorMasksOffset = 70;
struct cursor_layout {
    int hot_x, hot_y;
    size_t xor_offset, and_offset;
};
// False unless the image begins with reserved 0 and type 2, and its first
// image is 32 by 32 pixels of one bit per pixel, all within size.
bool read_cursor(const uint8_t *image, size_t size, cursor_layout &layout);

// A BMP file: "BM", the offset of the pixels at 10, the bitmap information
// (a core or an information header and its colour table or masks) at 14.
constexpr size_t kBitmapInfoOffset = 14;
enum class bitmap_verdict { usable, not_a_bitmap, bad_header };
struct bitmap_layout {
    size_t info_offset, bits_offset;
};
// not_a_bitmap: the image does not begin with "BM"; bad_header: the header
// does not describe pixels that lie within size.
bitmap_verdict read_bitmap(const uint8_t *image, size_t size, bitmap_layout &layout);

// An icon file's first image: square, its side the width byte (0 for 256);
// the XOR rows (padded to 4 bytes in the file) after the header and a
// colour table (only at 8 bits or fewer), the AND mask after them.
struct icon_layout {
    int side;
    int bit_count;
    size_t xor_offset, xor_row_bytes;
    size_t and_offset, and_row_bytes;
    // CreateIcon takes rows padded to 2 bytes.
    size_t xor_work_row_bytes, and_work_row_bytes;
};
bool read_icon(const uint8_t *image, size_t size, icon_layout &layout);

// rows rows of count bytes, from bottom-up rows source_stride apart into
// top-down rows target_stride apart (target_stride >= count; the rest of
// each target row is zeroed).
void flip_rows(const uint8_t *source, size_t source_stride, uint8_t *target, size_t target_stride, size_t count,
               int rows);

// A snapshot: 54 bytes of headers, then rows of 3 * width bytes padded to a
// multiple of 4, bottom row first.
constexpr size_t kSnapshotHeaderBytes = 54;
struct snapshot_layout {
    size_t row_bytes, image_bytes, file_bytes;
};
// False for a width or height below 1 or a file too large to describe.
bool snapshot_sizes(int width, int height, snapshot_layout &layout);
void snapshot_header(const snapshot_layout &layout, int width, int height, uint8_t header[kSnapshotHeaderBytes]);

}  // namespace image_layouts
