// BMP files and packed DIBs as pure logic (no Windows header; also built
// natively by tests/host and fuzzed by tests/fuzz, `bmp_files`): the kind of
// picture data by signature, the reading of a BMP file or a packed DIB of
// any common form into rows of pixels, and the writing of BMP files.
//
// A file is read from its pixels' offset (bfOffBits); a packed DIB from the
// offset its reader recorded, or else from the end of its colour table. The
// table holds biClrUsed entries (0: 2^bits at 8 bits or fewer); headers of 12
// (core), 40, 52, 56, 108 and 124 bytes; bottom-up or top-down rows (negative
// height); 1, 4, 8 and 24 bits BI_RGB, 16 and 32 bits BI_RGB or BI_BITFIELDS.
// Every size is checked against the data's length; what cannot be read
// (RLE or other compressions included) is error 2.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// 1 for JPEG data (FF D8 FF, with or without a JFIF marker), 2 for data
// starting "BM", else 3 (PCX). The data hold at least 3 bytes.
int image_type(const void *data);
}

namespace bmp {

constexpr int kOk = 0, kUnreadable = 2, kNoSignature = 5;
constexpr uint32_t kFileHeader = 14, kCoreHeader = 12, kInfoHeader = 40;
// The bits offset of a DIB that records none: its pixels follow its table.
constexpr size_t kAfterTable = SIZE_MAX;

// The kind of data of `size` bytes, as image_type.
int image_kind(const void *data, size_t size);

// How one channel sits in a 16- or 32-bit pixel.
struct channel {
    uint32_t mask;
    int shift, width;
};

// A readable picture: its pointers lie inside the data it was read from.
struct layout {
    int32_t width, height;  // both positive
    bool top_down;
    int bits;
    uint32_t header_size, compression;
    const uint8_t *header;   // the info header
    const uint8_t *table;    // colour_count entries of entry_size bytes (blue, green, red)
    uint32_t colour_count, entry_size;
    channel red, green, blue;  // 16 and 32 bits
    const uint8_t *pixels;     // the first row in the data (bottom-up: the bottom one)
    size_t row_bytes;          // rows padded to 4 bytes
};

// A whole BMP file: "BM" (either case, else 5), the pixels at bfOffBits.
int read_file(const void *data, size_t size, layout *out);
// A packed DIB of `size` bytes whose pixels start bits_offset bytes from its
// start (kAfterTable: after the colour table and masks).
int read_dib(const void *dib, size_t size, size_t bits_offset, layout *out);

// Row r (0 the top) from pixel x for count pixels, into 4-byte blue, green,
// red, 0 pixels or 3-byte red, green, blue ones. x and count lie in the row.
void row_to_bgrx(const layout &picture, int32_t r, int32_t x, int32_t count, uint8_t *out);
void row_to_rgb(const layout &picture, int32_t r, int32_t x, int32_t count, uint8_t *out);

// The file header a DIB of `size` bytes is written under when it was not
// read from a file: bfOffBits after its header, bit-field masks and table
// (biClrUsed entries), bfSize to the end of its rows (RLE: biSizeImage).
// False when the DIB's header, table or rows do not fit in its block.
bool file_header_of(const void *dib, size_t size, uint32_t *off_bits, uint32_t *file_size);
// The 14 bytes of a file header.
void put_file_header(uint8_t *out, uint32_t file_size, uint32_t off_bits);

// A 24-bit BMP of a block of an RGB array (3 bytes a pixel, rows from the
// top, `stride` bytes apart): the packed DIB (40-byte header, rows bottom-up
// padded to 4 bytes) and the whole file (the file header first). Sizes are
// 64-bit so a caller can refuse what its address space cannot hold.
uint64_t rgb_dib_size(int32_t width, int32_t height);
void write_rgb_dib(uint8_t *out, const uint8_t *rgb, size_t stride, int32_t width, int32_t height);
void write_rgb_file(uint8_t *out, const uint8_t *rgb, size_t stride, int32_t width, int32_t height);

}  // namespace bmp
