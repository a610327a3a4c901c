// Packed DIBs as pure logic (no Windows header; also built natively by
// tests/host and fuzzed by tests/fuzz, `packed_dib`): a BITMAPINFOHEADER
// (40 bytes or more) or BITMAPCOREHEADER (12 bytes), the colour table and
// the pixel rows in one block. The counts follow the DIB's own header; the
// check is for blocks from outside, whose size is known.
#pragma once

#include <cstddef>
#include <cstdint>

namespace packed_dib {

constexpr uint32_t kCoreHeader = 12, kInfoHeader = 40;

// The fields of either header form.
struct information {
    int32_t width, height;
    uint32_t header_size;
    int bits;
};
information read_information(const void *header);

// Colour-table entries: 0 for 24 bits; a nonzero biClrUsed of an information
// header; else 256, 16 or 2 for 8, 4 or 1 bits; 0 otherwise.
uint32_t colour_entries(const void *header);
// The colour table's bytes, taken to 16 bits as the exported routine gives them.
uint16_t palette_size(const void *header);
// The offset of the first pixel byte from the header's start.
size_t bits_offset(const void *header);

// A 40-byte header for width x height at 1, 4, 8 or 24 bits (the next
// count up from bits), BI_RGB, with its image size.
void init_info_header(void *header, int32_t width, int32_t height, int bits);

// A block of size bytes holds a whole DIB: a header of 12 or at least 40
// bytes, a bit count of 1, 4, 8, 16, 24 or 32, a width and height not 0, the
// colour table (and the three masks of BI_BITFIELDS) and every row.
bool fits(const void *block, size_t size);

}  // namespace packed_dib
