// PCX pictures as pure logic (no Windows header; also built natively by
// tests/host and fuzzed by tests/fuzz, `pcx_codec`): the 128-byte header,
// the run-length-encoded scan lines of one or more bit planes and the
// 256-colour palette at the end, read into a packed DIB (40-byte header,
// colour table, rows bottom-up padded to 4 bytes) and written from one.
//
// Reading takes data of a known length: the decoded runs flow from one scan
// line into the next and stop at the picture's end; data that end before the
// picture are error 2. Header refusals are error 6: bits per plane other than
// 1, 2, 4 or 8, a pair of planes and bits no kind covers (2 bits, 2 planes),
// Xmax below Xmin or Ymax below Ymin, and bytes per line too few for the width.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pcx {

constexpr int kOk = 0, kTooShort = 2, kMemory = 4, kUnsupported = 6, kNoDib = 9;
constexpr size_t kHeaderSize = 128;
constexpr size_t kEndPalette = 769;  // the byte 12 and 256 red-green-blue triples

// The kinds of picture: planes and bits, and the DIB each becomes.
enum kind : int { kMono = 0, kSixteenPlanes = 1, kIndexed = 2, kSixteenPacked = 3, kTrueColour = 4 };

// A readable header.
struct layout {
    kind picture;
    int32_t width, height;
    int version, bits, planes;
    uint32_t bytes_per_line;  // of one plane
    uint32_t dib_bits, dib_row, colour_count;
    uint64_t dib_size;  // header, table and rows
};

// The header of data of `size` bytes: kOk, kTooShort (under 128 bytes) or kUnsupported.
int read_header(const uint8_t *data, size_t size, layout *out);

// The colour table of kinds 1 and 3 in version-3 files, red, green, blue.
extern const uint8_t kFixedTable[16][3];

// The picture of data of `size` bytes (their header read into `picture`)
// into a zero-filled block of picture.dib_size bytes: kOk or kTooShort.
int decode(const uint8_t *data, size_t size, const layout &picture, uint8_t *dib);

// Writing. A DIB's picture as the writer sees it: 1, 4 or 8 bits a pixel
// with a table of `colour_count` entries of 4 bytes (blue, green, red, x), or
// 24 bits; rows bottom-up (or top-down), `row_bytes` apart from `rows`.
struct source {
    int32_t width, height;
    int bits;                  // 1, 4, 8 or 24
    bool top_down;
    const uint8_t *table;      // blue, green, red, x
    uint32_t colour_count;
    const uint8_t *rows;       // the first row in memory
    size_t row_bytes;
    // For 24 bits: row r (0 the top) as red, green, blue when set, instead of
    // the rows' own blue, green, red bytes (for DIBs of 16 and 32 bits).
    void (*rgb_row)(const void *context, int32_t r, uint8_t *out);
    const void *context;
};

// The most bytes encode can write for the picture; 0 when it is not 1, 4, 8 or 24 bits.
uint64_t encoded_limit(const source &picture);
// The PCX file of the picture into out (encoded_limit bytes): its length.
// `line` is room for one scan line of every plane (line_room bytes).
uint64_t line_room(const source &picture);
size_t encode(const source &picture, uint8_t *line, uint8_t *out);

// One scan line run-length encoded: runs of equal bytes of at most 63; a run
// of 1 below 0xC0 is the byte alone, every other 0xC0 + count and the byte.
size_t encode_line(const uint8_t *line, size_t length, uint8_t *out);

}  // namespace pcx
