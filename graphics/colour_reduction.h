// Colour reduction as pure logic (no Windows header; also built natively by
// tests/host and fuzzed by tests/fuzz, `colour_reduction`): the nearest
// palette colour by the 3:4:2 distance, the bucket lists over the colour cube
// that speed the search (4,096, 64 and 8 cells, and per fine cell the list of
// it and its 26 neighbours), Floyd-Steinberg error diffusion to 8 bits per
// pixel, and the two copies of a packed DIB on a palette: its colour table
// remapped, or the picture reduced with diffusion.
//
// The structures have the layouts of PALETTEENTRY, RGBTRIPLE and the
// library's LONG_RGB and PAL_INDEX, so that the exported routines hand them
// through unchanged. The bucket tables and node pools are process-wide and
// live from `init_palette_info` to `delete_palette_info`.
#pragma once

#include <cstddef>
#include <cstdint>

namespace colour_reduction {

struct palette_entry {
    uint8_t red, green, blue, flags;
};
struct rgb_triple {
    uint8_t blue, green, red;
};
// A colour error: the wanted component minus the chosen entry's.
struct long_rgb {
    int32_t red, green, blue;
};
struct pal_index {
    int32_t index;
    pal_index *next;
};

constexpr int kMaxEntries = 256;
constexpr int kPoolNodes = 1000;
constexpr int kFineCells = 4096;

// The allocator of node blocks, pool records and row buffers (the tests make it fail).
extern void *(*allocate)(size_t size);

// 3*dr^2 + 4*dg^2 + 2*db^2.
int32_t distance(int r, int g, int b, const palette_entry &e);

// Cells of a colour at the three resolutions.
inline int fine_cell(int r, int g, int b) { return (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4); }
inline int middle_cell(int r, int g, int b) { return (r >> 6) * 16 + (g >> 6) * 4 + (b >> 6); }
inline int coarse_cell(int r, int g, int b) { return (r >> 7) * 4 + (g >> 7) * 2 + (b >> 7); }

// The nearest of n entries by a full search (the first of equal distances);
// with no entries the colour itself.
void remapped_colour(uint8_t r, uint8_t g, uint8_t b, const palette_entry *pal, int n, rgb_triple &out);

// The searches: the chosen index and the error to it. With no entries the
// index is 0 and the error 0.
// All n entries in order (equal distances: the lower index).
void match_all(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error);
// One list, its first node the first candidate (nodes naming no entry of
// the n are passed over; a list of none is the full search).
void match_list(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error,
                const pal_index *list);
// The 8-cell list, else the full search.
void match_coarse(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error);
// The 64-cell list, else the 8-cell level.
void match_middle(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error);
// The neighbourhood list of the colour's fine cell (built on first use),
// else the 64-cell level. False when a node for the list could not be had.
bool match_fine(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error);

// A node from the pool; null when memory fails.
pal_index *allocate_node();
// The pools released (any earlier ones first) and made again, and the 4,096-,
// 64- and 8-cell lists of the n entries (at most 256) built; false when
// memory fails.
bool init_palette_info(const palette_entry *pal, int n);
// The neighbourhood list of a fine cell; false when a node could not be had.
// A cell outside 0-4,095 does nothing.
bool init_neighbourhood(int cell);
// Every pool block released and every list emptied.
void delete_palette_info();
// The lists of a cell, for the tests.
const pal_index *fine_list(int cell);
const pal_index *middle_list(int cell);
const pal_index *coarse_list(int cell);
const pal_index *neighbourhood_list(int cell);

// Each component of the pixel moved by (e * weight) / divisor, truncated
// toward zero and held to 0-255 (a divisor of 0 changes nothing).
void add_error(rgb_triple &pixel, long_rgb error, int weight, int divisor);

enum class status {
    done,
    no_memory,         // err 4
    unreadable,        // a source the routine cannot read
    allocation_error,  // a node of a neighbourhood list: fatal for the caller
};

// Error diffusion of the picture of the DIB whose header (header_size bytes:
// 12, or 40 and more) starts `source` into the 8-bit pixels of the DIB whose
// header starts `destination` (the same header size, then 256 entries of 3
// or 4 bytes). `bits` of 1, 4 or 8 read the source's colour table (biClrUsed
// entries when it is non-zero, else 2^bits; an index past it is black) and
// the pixels after it; `dither_image24b` reads blue, green, red rows straight
// after the header. A negative height is a top-down picture, in both DIBs.
status dither_image(uint8_t *destination, const uint8_t *source, uint32_t header_size, int bits, int32_t width,
                    int32_t height, const palette_entry *pal, int n);
status dither_image24b(uint8_t *destination, const uint8_t *source, uint32_t header_size, int32_t width,
                       int32_t height, const palette_entry *pal, int n);

// The copies of a packed DIB of `size` bytes (checked to hold its DIB). The
// size of each copy, 0 when the DIB cannot be made into one; the copy made
// into a zero-filled block of that size.
//
// Remapped: the whole block, each entry of its colour table (1, 4 and 8
// bits) replaced by the nearest of the palette's.
size_t remapped_size(const void *dib, size_t size);
void remap_dib(const void *dib, size_t size, const palette_entry *pal, int n, void *copy);
// Reduced (1, 4, 8 and 24 bits, uncompressed, a palette of some entries):
// 1 bit stays 1 bit with its two entries remapped; the others become 8 bits
// on a 256-entry table holding the palette, pixels by error diffusion.
size_t reduced_size(const void *dib, size_t size, int n);
status reduce_dib(const void *dib, const palette_entry *pal, int n, void *copy);

}  // namespace colour_reduction
