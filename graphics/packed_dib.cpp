// Packed DIBs as pure logic (packed_dib.h).
#include "packed_dib.h"

#include <cstring>

namespace packed_dib {

namespace {

// Copies the bytes instead of casting the pointer, so a header at an unaligned address can be
// read.
template <typename T>
T field(const void *header, size_t offset)
{
    T v;
    memcpy(&v, static_cast<const uint8_t *>(header) + offset, sizeof v);
    return v;
}

bool is_core(const void *header) { return field<uint32_t>(header, 0) == kCoreHeader; }

}  // namespace

// The 12-byte form has unsigned 16-bit sizes, so its height is never negative. The longer form has
// signed 32-bit ones, where a negative height means rows stored from the top down.
information read_information(const void *header)
{
    if (is_core(header))
        return {field<uint16_t>(header, 4), field<uint16_t>(header, 6), kCoreHeader, field<uint16_t>(header, 10)};
    return {field<int32_t>(header, 4), field<int32_t>(header, 8), field<uint32_t>(header, 0),
            field<uint16_t>(header, 14)};
}

uint32_t colour_entries(const void *header)
{
    const int bits = read_information(header).bits;
    // Tested before the header's own count, so a nonzero count in a 24-bit DIB is ignored.
    if (bits == 24)
        return 0;
    if (!is_core(header)) {
        const uint32_t used = field<uint32_t>(header, 32);
        if (used != 0)
            return used;
    }
    switch (bits) {
    case 8:
        return 256;
    case 4:
        return 16;
    case 1:
        return 2;
    default:
        return 0;
    }
}

uint16_t palette_size(const void *header)
{
    // Table entries take 3 bytes after a core header and 4 after the others: 256 colours need 768
    // or 1024 bytes.
    return static_cast<uint16_t>(colour_entries(header) * (is_core(header) ? 3u : 4u));
}

// For a 40-byte header with 256 colours this is 40 + 1024 = 1064.
size_t bits_offset(const void *header) { return field<uint32_t>(header, 0) + palette_size(header); }

void init_info_header(void *header, int32_t width, int32_t height, int bits)
{
    const int count = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    uint8_t h[kInfoHeader] = {};
    const uint32_t size = kInfoHeader;
    const uint16_t planes = 1, bit_count = static_cast<uint16_t>(count);
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes, times the height.
    const uint32_t image = static_cast<uint32_t>((count * width + 31) / 32 * 4 * height);
    memcpy(h, &size, 4);
    memcpy(h + 4, &width, 4);
    memcpy(h + 8, &height, 4);
    memcpy(h + 12, &planes, 2);
    memcpy(h + 14, &bit_count, 2);
    memcpy(h + 20, &image, 4);
    memcpy(header, h, sizeof h);
}

bool fits(const void *block, size_t size)
{
    if (!block || size < kCoreHeader)
        return false;
    const uint32_t header_size = field<uint32_t>(block, 0);
    // Together with the 12-byte minimum above, this keeps the header reads below inside the block,
    // so it must come before them.
    if (header_size != kCoreHeader && (header_size < kInfoHeader || header_size > size))
        return false;
    const information info = read_information(block);
    const int b = info.bits;
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
        return false;
    // INT32_MIN is refused because it has no positive counterpart in 32 bits.
    if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN)
        return false;
    uint64_t need = header_size;
    // A core header ends before offset 16 and has no compression field, so it counts as
    // uncompressed.
    const uint32_t compression = header_size == kCoreHeader ? 0 : field<uint32_t>(block, 16);
    need += static_cast<uint64_t>(colour_entries(block)) * (header_size == kCoreHeader ? 3 : 4);
    // Only the 40-byte header is followed by separate masks; the longer ones hold them inside the
    // header.
    if (compression == 3 && header_size == kInfoHeader)
        need += 12;  // the masks of BI_BITFIELDS
    const uint64_t rows = static_cast<uint64_t>(info.height < 0 ? -static_cast<int64_t>(info.height) : info.height);
    if (compression == 0 || compression == 3) {
        need += (static_cast<uint64_t>(b) * static_cast<uint64_t>(info.width) + 31) / 32 * 4 * rows;
    } else if (compression == 1 || compression == 2) {
        // The length of run-length encoded rows cannot be worked out from the width, so the header
        // must state the image size. Such DIBs cannot be top-down.
        const uint32_t image = field<uint32_t>(block, 20);
        if (image == 0 || info.height < 0)
            return false;
        need += image;
    } else {
        return false;
    }
    return need <= size;
}

}  // namespace packed_dib
