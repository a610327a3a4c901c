// Cursor, bitmap and icon images from outside: what a reader accepts lies
// within the image, and the rows it names can be turned over. The first
// byte picks the reader (its value modulo 4: cursor, bitmap, icon, snapshot
// sizes); the rest is the image, in a block of exactly its size.
#include "gui/core/image_layouts.h"
#include "fuzz_support.h"

#include <cstring>
#include <vector>

using namespace image_layouts;

namespace {

// Taking offset from size only after the first test keeps the arithmetic from wrapping: offset 10
// with the largest size_t as length would sum to 9 and seem to fit in 20 bytes.
bool inside(size_t offset, size_t length, size_t size) { return offset <= size && length <= size - offset; }

// Reads every byte of the range, so the sanitizer sees any that lies outside.
unsigned touch(const uint8_t *data, size_t length)
{
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += data[i];
    return sum;
}

void cursor(const uint8_t *image, size_t size)
{
    cursor_layout layout;
    if (!read_cursor(image, size, layout))
        return;
    fuzz::require(inside(layout.xor_offset, kCursorMaskBytes, size) && inside(layout.and_offset, kCursorMaskBytes, size),
                  "cursor masks within the image");
    // One buffer takes both masks in turn, the second flip overwriting the first, since the rows
    // turned over are not looked at.
    uint8_t rows[kCursorMaskBytes];
    flip_rows(image + layout.and_offset, kCursorRowBytes, rows, kCursorRowBytes, kCursorRowBytes, kCursorSide);
    flip_rows(image + layout.xor_offset, kCursorRowBytes, rows, kCursorRowBytes, kCursorRowBytes, kCursorSide);
}

void bitmap(const uint8_t *image, size_t size)
{
    bitmap_layout layout;
    bitmap_verdict verdict = read_bitmap(image, size, layout);
    // Tested before the verdict is acted on, so it binds refused images too. The size test comes
    // first because an empty image is a null pointer.
    fuzz::require((verdict == bitmap_verdict::not_a_bitmap) == (size < 2 || image[0] != 'B' || image[1] != 'M'),
                  "not_a_bitmap exactly when BM is missing");
    if (verdict != bitmap_verdict::usable)
        return;
    // The strict bound leaves at least one pixel byte, so the length given to touch neither wraps
    // nor is zero.
    fuzz::require(layout.bits_offset < size && layout.info_offset < layout.bits_offset, "pixels after the header");
    touch(image + layout.bits_offset, size - layout.bits_offset);
}

void icon(const uint8_t *image, size_t size)
{
    icon_layout layout;
    if (!read_icon(image, size, layout))
        return;
    const size_t side = static_cast<size_t>(layout.side);
    fuzz::require(layout.side >= 1 && layout.side <= 256, "side from the width byte");
    fuzz::require(inside(layout.xor_offset, layout.xor_row_bytes * side, size) &&
                      inside(layout.and_offset, layout.and_row_bytes * side, size),
                  "icon rows within the image");
    fuzz::require(layout.xor_work_row_bytes <= layout.xor_row_bytes && layout.and_work_row_bytes <= layout.and_row_bytes,
                  "work rows no longer than the file's");
    // Bytes of a row that hold pixels, rounded up but without padding: a side of 17 at 4 bits
    // gives (68 + 7) / 8 = 9, and its mask (17 + 7) / 8 = 3.
    const size_t xor_bytes = (side * static_cast<size_t>(layout.bit_count) + 7) / 8, and_bytes = (side + 7) / 8;
    // Exactly side work rows each, so a flip that runs past the last row leaves the block.
    std::vector<uint8_t> xor_rows(layout.xor_work_row_bytes * side), and_rows(layout.and_work_row_bytes * side);
    flip_rows(image + layout.xor_offset, layout.xor_row_bytes, xor_rows.data(), layout.xor_work_row_bytes, xor_bytes,
              layout.side);
    flip_rows(image + layout.and_offset, layout.and_row_bytes, and_rows.data(), layout.and_work_row_bytes, and_bytes,
              layout.side);
}

void snapshot(const uint8_t *data, size_t size)
{
    int32_t sides[2] = {0, 0};
    // Input shorter than 8 bytes leaves the remaining bytes zero: 4 bytes set the first side and
    // keep the second at 0.
    std::memcpy(sides, data, size < sizeof sides ? size : sizeof sides);
    snapshot_layout layout;
    if (!snapshot_sizes(sides[0], sides[1], layout))
        return;
    // The three conditions admit a single value: a width of 5 needs 15 bytes, and 16 is the one
    // multiple of 4 from 15 to 18.
    fuzz::require(layout.row_bytes % 4 == 0 && layout.row_bytes >= 3 * static_cast<size_t>(sides[0]) &&
                      layout.row_bytes < 3 * static_cast<size_t>(sides[0]) + 4,
                  "rows padded to 4 bytes");
    fuzz::require(layout.file_bytes == kSnapshotHeaderBytes + layout.row_bytes * static_cast<size_t>(sides[1]),
                  "file size");
    uint8_t header[kSnapshotHeaderBytes];
    snapshot_header(layout, sides[0], sides[1], header);
    fuzz::require(header[0] == 'B' && header[1] == 'M' && header[10] == 54, "header");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> exact(data + 1, data + size);
    exact.shrink_to_fit();
    // Gives the readers null with size 0 when the selector byte stands alone.
    const uint8_t *image = exact.empty() ? nullptr : exact.data();
    switch (data[0] % 4) {
    case 0: cursor(image, exact.size()); break;
    case 1: bitmap(image, exact.size()); break;
    case 2: icon(image, exact.size()); break;
    // With no image bytes, data stands in so that memcpy gets a valid pointer even for zero bytes.
    default: snapshot(image ? image : data, exact.size()); break;
    }
    return 0;
}
