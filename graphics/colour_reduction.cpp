// Colour reduction as pure logic (colour_reduction.h).
#include "colour_reduction.h"

#include "packed_dib.h"

#include <stdlib.h>
#include <string.h>

namespace colour_reduction {

// Reduces packed DIBs to the colours of a given palette, either by replacing colour table entries
// or by dithering the pixels to 8-bit indices. A caller asks reduced_size or remapped_size for the
// length, allocates the copy, then calls reduce_dib or remap_dib. Dithering builds lookup lists
// over the palette, matches pixel by pixel through match_fine and spreads each error to its
// neighbours. The lists and their node pool are shared by the whole program, so they serve one
// palette at a time until delete_palette_info. Memory from `allocate` is released with free, which
// a replacement must allow for.
void *(*allocate)(size_t size) = malloc;

namespace {

constexpr int kMiddleCells = 64, kCoarseCells = 8;

// The pool blocks, newest first; the nodes taken of the newest.
struct pool_record {
    pal_index *block;
    pool_record *next;
};
pool_record *pools;
// Starts as if a block were used up, so the first request for a node allocates one.
int taken = kPoolNodes;

pal_index *fine[kFineCells];
pal_index *middle[kMiddleCells];
pal_index *coarse[kCoarseCells];
pal_index *neighbours[kFineCells];
// Tells a neighbourhood that was worked out and found empty from one not yet worked out, since
// both have a null list.
bool built[kFineCells];

// Limits the palette length, so loops over it and copies into a table stay within kMaxEntries.
int entries(int n) { return n < 0 ? 0 : n > kMaxEntries ? kMaxEntries : n; }

bool new_block()
{
    auto *block = static_cast<pal_index *>(allocate(sizeof(pal_index) * kPoolNodes));
    if (!block)
        return false;
    auto *record = static_cast<pool_record *>(allocate(sizeof(pool_record)));
    // If the record cannot be had, the new block is released and the pool stays as it was.
    if (!record) {
        free(block);
        return false;
    }
    *record = {block, pools};
    pools = record;
    taken = 0;
    return true;
}

// New nodes go to the front, so a list runs from the last index pushed to the first. That order
// decides ties in match_list.
bool push(pal_index *&list, int index)
{
    pal_index *node = allocate_node();
    if (!node)
        return false;
    *node = {index, list};
    list = node;
    return true;
}

// The error is signed, wanted minus chosen: red 200 matched by 190 leaves 10 to hand on.
void choose(rgb_triple c, const palette_entry *pal, int i, uint8_t &index, long_rgb &error)
{
    index = static_cast<uint8_t>(i);
    error = {c.red - pal[i].red, c.green - pal[i].green, c.blue - pal[i].blue};
}

uint8_t clamp_byte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

uint32_t field32(const uint8_t *p, size_t offset)
{
    // Copying bytes lets the field sit at any address, aligned or not.
    uint32_t v;
    memcpy(&v, p + offset, 4);
    return v;
}
void put32(uint8_t *p, size_t offset, uint32_t v) { memcpy(p + offset, &v, 4); }
void put16(uint8_t *p, size_t offset, uint16_t v) { memcpy(p + offset, &v, 2); }

// Rounds a row up to whole 32-bit units: 5 pixels of 8 bits are 40 bits, so 8 bytes. Working in 64
// bits keeps wide rows from overflowing.
uint64_t row_bytes(int32_t width, int bits) { return (static_cast<uint64_t>(width) * bits + 31) / 32 * 4; }
// The height is widened before it is negated, because the lowest 32-bit value has no positive
// counterpart in 32 bits.
uint64_t rows_of(int32_t height) { return height < 0 ? -static_cast<int64_t>(height) : height; }
uint32_t entry_bytes(uint32_t header_size) { return header_size == packed_dib::kCoreHeader ? 3 : 4; }

// A table entry (blue, green, red first) replaced by its nearest palette colour.
void remap_entry(uint8_t *entry, const palette_entry *pal, int n)
{
    rgb_triple out;
    remapped_colour(entry[2], entry[1], entry[0], pal, n, out);
    entry[0] = out.blue;
    entry[1] = out.green;
    entry[2] = out.red;
}

// Floyd-Steinberg over rows of L = the width rounded up to 4 pixels: each
// position's error goes 7/16 right, 3/16 below left, 5/16 below and 1/16
// below right. convert(r, row) fills the first `width` pixels of picture row
// r (0 the top); the rest of a row starts black.
template <typename Convert>
status diffuse(uint8_t *pixels, int32_t width, int32_t height, const palette_entry *pal, int n, Convert convert)
{
    const uint64_t rows = rows_of(height);
    if (width <= 0 || rows == 0)
        return status::done;
    const uint64_t length = row_bytes(width, 8);
    // Keeps the conversion to size_t below exact where addresses have 32 bits.
    if (length * sizeof(rgb_triple) > SIZE_MAX / 2)
        return status::no_memory;
    const size_t row_size = static_cast<size_t>(length) * sizeof(rgb_triple);
    // A failed set-up may leave some lists filled, so they are cleared here too.
    if (!init_palette_info(pal, n)) {
        delete_palette_info();
        return status::no_memory;
    }
    auto *current = static_cast<rgb_triple *>(allocate(row_size));
    auto *next = current ? static_cast<rgb_triple *>(allocate(row_size)) : nullptr;
    // Covers the failure of either row, since the second is not requested without the first; free
    // accepts null.
    if (!next) {
        free(current);
        delete_palette_info();
        return status::no_memory;
    }
    const size_t L = static_cast<size_t>(length);
    auto fill = [&](uint64_t r, rgb_triple *row) {
        // The padding takes part in the diffusion: a width of 5 gives L = 8, and the three black
        // columns are matched and pass on their errors as well.
        memset(row, 0, row_size);
        convert(r, row);
    };
    status result = status::done;
    fill(0, current);
    for (uint64_t y = 0; y < rows && result == status::done; ++y) {
        const bool below = y + 1 < rows;
        // The row below must be loaded before the current one is matched, as errors are added to
        // it along the way.
        if (below)
            fill(y + 1, next);
        // y counts from the top, but a positive height stores the bottom row first: of 3 rows, y =
        // 0 is written to row 2.
        uint8_t *out = pixels + static_cast<size_t>(height < 0 ? y : rows - 1 - y) * L;
        for (size_t x = 0; x < L; ++x) {
            uint8_t index;
            long_rgb e;
            // Matching can fail midway, because neighbourhoods are built on first use. Both loops
            // then end, rows already written stay, and the clean-up below still runs.
            if (!match_fine(current[x], pal, n, index, e)) {
                result = status::allocation_error;
                break;
            }
            out[x] = index;
            // An error of 16 is split into 7, 3, 5 and 1; shares that would fall outside the
            // picture are dropped.
            if (x + 1 < L)
                add_error(current[x + 1], e, 7, 16);
            if (below) {
                if (x >= 1)
                    add_error(next[x - 1], e, 3, 16);
                add_error(next[x], e, 5, 16);
                if (x + 1 < L)
                    add_error(next[x + 1], e, 1, 16);
            }
        }
        // The row below, with its errors, becomes the current one, and the used buffer is refilled
        // on the next pass.
        rgb_triple *t = current;
        current = next;
        next = t;
    }
    free(current);
    free(next);
    delete_palette_info();
    return result;
}

}  // namespace

int32_t distance(int r, int g, int b, const palette_entry &e)
{
    const int dr = r - e.red, dg = g - e.green, db = b - e.blue;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

void remapped_colour(uint8_t r, uint8_t g, uint8_t b, const palette_entry *pal, int n, rgb_triple &out)
{
    uint8_t index;
    long_rgb error;
    n = entries(n);
    // With an empty palette the colour comes back unchanged.
    if (n == 0) {
        out = {b, g, r};
        return;
    }
    match_all({b, g, r}, pal, n, index, error);
    out = {pal[index].blue, pal[index].green, pal[index].red};
}

void match_all(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error)
{
    n = entries(n);
    // These values are the answer for an empty palette, so index and error are set in every case.
    index = 0;
    error = {0, 0, 0};
    if (n == 0)
        return;
    int best = 0;
    int32_t best_distance = distance(colour.red, colour.green, colour.blue, pal[0]);
    for (int i = 1; i < n; ++i) {
        const int32_t d = distance(colour.red, colour.green, colour.blue, pal[i]);
        // Only a strictly smaller distance replaces the best, so the lowest index wins a tie.
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    choose(colour, pal, best, index, error);
}

void match_list(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error,
                const pal_index *list)
{
    n = entries(n);
    int best = -1;
    int32_t best_distance = 0;
    for (; list; list = list->next) {
        // Indices outside the palette are passed over. If none is left, the whole palette is
        // searched below, so a non-empty palette still yields a match.
        if (list->index < 0 || list->index >= n)
            continue;
        const int32_t d = distance(colour.red, colour.green, colour.blue, pal[list->index]);
        if (best < 0 || d < best_distance) {
            best = list->index;
            best_distance = d;
        }
    }
    if (best < 0)
        match_all(colour, pal, n, index, error);
    else
        choose(colour, pal, best, index, error);
}

void match_coarse(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error)
{
    // Finds the nearest entry of one cell's list, which need not be the nearest of the whole
    // palette; an empty cell falls back to the full search.
    const pal_index *list = coarse[coarse_cell(colour.red, colour.green, colour.blue)];
    if (list)
        match_list(colour, pal, n, index, error, list);
    else
        match_all(colour, pal, n, index, error);
}

void match_middle(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error)
{
    // An empty middle cell hands over to the coarse one, widening the search step by step.
    const pal_index *list = middle[middle_cell(colour.red, colour.green, colour.blue)];
    if (list)
        match_list(colour, pal, n, index, error, list);
    else
        match_coarse(colour, pal, n, index, error);
}

bool match_fine(rgb_triple colour, const palette_entry *pal, int n, uint8_t &index, long_rgb &error)
{
    const int cell = fine_cell(colour.red, colour.green, colour.blue);
    // Each neighbourhood is built when a pixel first needs it, so cells no picture colour falls in
    // cost nothing. False means memory ran out, and index and error are then not set.
    if (!built[cell] && !init_neighbourhood(cell))
        return false;
    if (neighbours[cell])
        match_list(colour, pal, n, index, error, neighbours[cell]);
    else
        match_middle(colour, pal, n, index, error);
    return true;
}

pal_index *allocate_node()
{
    // Nodes are handed out in sequence and not returned singly; delete_palette_info frees them all
    // with their blocks.
    if ((!pools || taken == kPoolNodes) && !new_block())
        return nullptr;
    return &pools->block[taken++];
}

bool init_palette_info(const palette_entry *pal, int n)
{
    // Lists of an earlier palette are dropped first, as their indices would refer to other
    // colours.
    delete_palette_info();
    if (!new_block())
        return false;
    n = entries(n);
    // The lists store indices, not colours, so the matching calls must be given the same palette
    // as this one.
    for (int i = 0; i < n; ++i)
        if (!push(fine[fine_cell(pal[i].red, pal[i].green, pal[i].blue)], i))
            return false;
    for (int i = 0; i < n; ++i)
        if (!push(middle[middle_cell(pal[i].red, pal[i].green, pal[i].blue)], i))
            return false;
    for (int i = 0; i < n; ++i)
        if (!push(coarse[coarse_cell(pal[i].red, pal[i].green, pal[i].blue)], i))
            return false;
    return true;
}

bool init_neighbourhood(int cell)
{
    if (cell < 0 || cell >= kFineCells)
        return true;
    // A fine cell packs three 4-bit numbers: 0x0F3 is red 0, green 15, blue 3.
    const int cr = cell >> 8, cg = (cell >> 4) & 15, cb = cell & 15;
    static constexpr int kSteps[3] = {-8, 8, 24};
    // Starting from null lets an attempt that ran out of memory be repeated without listing
    // entries twice.
    neighbours[cell] = nullptr;
    for (int sr : kSteps)
        for (int sg : kSteps)
            for (int sb : kSteps) {
                // The steps reach the middle of the cell before, the cell itself and the one
                // after; those beyond the colour cube are skipped. For 0x0F3 this leaves red 8 and
                // 24, green 232 and 248, blue 40, 56 and 72: 12 cells instead of 27.
                const int r = 16 * cr + sr, g = 16 * cg + sg, b = 16 * cb + sb;
                if (r < 1 || r > 255 || g < 1 || g > 255 || b < 1 || b > 255)
                    continue;
                for (const pal_index *p = fine[fine_cell(r, g, b)]; p; p = p->next)
                    if (!push(neighbours[cell], p->index))
                        return false;
            }
    // Marked only after the whole list exists, so a partial one is not taken for finished.
    built[cell] = true;
    return true;
}

void delete_palette_info()
{
    while (pools) {
        // The link is read before its record is freed.
        pool_record *next = pools->next;
        free(pools->block);
        free(pools);
        pools = next;
    }
    taken = kPoolNodes;
    // The lists point into the freed blocks, so they are cleared together. A second call finds
    // nothing to free and does no harm.
    memset(fine, 0, sizeof fine);
    memset(middle, 0, sizeof middle);
    memset(coarse, 0, sizeof coarse);
    memset(neighbours, 0, sizeof neighbours);
    memset(built, 0, sizeof built);
}

// A list returned here or by the three functions below is valid only until delete_palette_info,
// and null for an empty cell or one out of range.
const pal_index *fine_list(int cell) { return cell >= 0 && cell < kFineCells ? fine[cell] : nullptr; }
const pal_index *middle_list(int cell) { return cell >= 0 && cell < kMiddleCells ? middle[cell] : nullptr; }
const pal_index *coarse_list(int cell) { return cell >= 0 && cell < kCoarseCells ? coarse[cell] : nullptr; }
const pal_index *neighbourhood_list(int cell) { return cell >= 0 && cell < kFineCells ? neighbours[cell] : nullptr; }

void add_error(rgb_triple &pixel, long_rgb error, int weight, int divisor)
{
    if (divisor == 0)
        return;
    auto moved = [&](uint8_t c, int32_t e) {
        // The division drops the fraction towards zero: an error of -10 at 7/16 moves -4. Results
        // are held to 0 to 255, so 250 plus 8 gives 255.
        return clamp_byte(c + static_cast<int64_t>(e) * weight / divisor);
    };
    pixel.red = moved(pixel.red, error.red);
    pixel.green = moved(pixel.green, error.green);
    pixel.blue = moved(pixel.blue, error.blue);
}

status dither_image(uint8_t *destination, const uint8_t *source, uint32_t header_size, int bits, int32_t width,
                    int32_t height, const palette_entry *pal, int n)
{
    if (bits != 1 && bits != 4 && bits != 8)
        return status::unreadable;
    const uint32_t entry = entry_bytes(header_size);
    uint32_t count = 1u << bits;
    if (header_size >= packed_dib::kInfoHeader && field32(source, 32) != 0)
        count = field32(source, 32);
    // Zeroed so that pixel values beyond the table come out black: with 10 entries at 4 bits,
    // value 12 is black.
    rgb_triple table[kMaxEntries] = {};
    const uint8_t *t = source + header_size;
    for (uint32_t i = 0; i < count && i < (1u << bits); ++i)
        table[i] = {t[i * entry], t[i * entry + 1], t[i * entry + 2]};
    // The pixels follow the full declared table even when it is longer than the bits can address:
    // of 300 entries at 8 bits, 256 are read and 300 skipped.
    const uint8_t *bits_at = t + static_cast<size_t>(count) * entry;
    const size_t stride = static_cast<size_t>(row_bytes(width, bits));
    const uint64_t rows = rows_of(height);
    const unsigned mask = (1u << bits) - 1;
    uint8_t *out = destination + header_size + kMaxEntries * entry;
    return diffuse(out, width, height, pal, n, [&](uint64_t r, rgb_triple *row) {
        // Source rows are flipped by the same rule as diffuse uses for its output, so the copy
        // keeps the orientation.
        const uint8_t *p = bits_at + static_cast<size_t>(height < 0 ? r : rows - 1 - r) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(x) * bits;
            // The leftmost pixel is in the highest bits. At 4 bits, pixel 3 starts at bit 12: byte
            // 1, shifted by 0, its low half.
            row[x] = table[(p[at >> 3] >> (8 - bits - (at & 7))) & mask];
        }
    });
}

status dither_image24b(uint8_t *destination, const uint8_t *source, uint32_t header_size, int32_t width,
                       int32_t height, const palette_entry *pal, int n)
{
    const uint8_t *bits_at = source + header_size;
    const size_t stride = static_cast<size_t>(row_bytes(width, 24));
    const uint64_t rows = rows_of(height);
    uint8_t *out = destination + header_size + kMaxEntries * entry_bytes(header_size);
    return diffuse(out, width, height, pal, n, [&](uint64_t r, rgb_triple *row) {
        // Pixels are stored blue, green, red like rgb_triple, so a row is copied whole without its
        // padding: 15 of 16 bytes for a width of 5.
        memcpy(row, bits_at + static_cast<size_t>(height < 0 ? r : rows - 1 - r) * stride,
               static_cast<size_t>(width) * 3);
    });
}

// Remapping changes colours but not the layout, so the copy is as long as the source; 0 means the
// DIB does not fit in its data.
size_t remapped_size(const void *dib, size_t size) { return packed_dib::fits(dib, size) ? size : 0; }

void remap_dib(const void *dib, size_t size, const palette_entry *pal, int n, void *copy)
{
    // Expects a size that remapped_size accepted and a copy of that length. A DIB of another depth
    // is left as this plain copy.
    memcpy(copy, dib, size);
    const packed_dib::information info = packed_dib::read_information(dib);
    if (info.bits != 1 && info.bits != 4 && info.bits != 8)
        return;
    const uint32_t entry = entry_bytes(info.header_size), count = packed_dib::colour_entries(dib);
    uint8_t *table = static_cast<uint8_t *>(copy) + info.header_size;
    // Pixel indices stay untouched; only the colours they refer to change.
    for (uint32_t i = 0; i < count; ++i)
        remap_entry(table + static_cast<size_t>(i) * entry, pal, n);
}

size_t reduced_size(const void *dib, size_t size, int n)
{
    if (n <= 0 || !packed_dib::fits(dib, size))
        return 0;
    const packed_dib::information info = packed_dib::read_information(dib);
    const auto *p = static_cast<const uint8_t *>(dib);
    // The core header has no compression field, so it is read only from the longer ones.
    if (info.header_size != packed_dib::kCoreHeader && field32(p, 16) != 0)
        return 0;  // compressed
    if (info.bits != 1 && info.bits != 4 && info.bits != 8 && info.bits != 24)
        return 0;
    const uint32_t entry = entry_bytes(info.header_size);
    const uint64_t rows = rows_of(info.height);
    // One-bit pictures keep their depth and get two entries: 5 by 3 under a 40-byte header takes
    // 40 + 8 + 12 = 60 bytes. The others are sized for 8 bits and a whole table.
    const uint64_t total = info.bits == 1
                               ? info.header_size + 2 * entry + row_bytes(info.width, 1) * rows
                               : info.header_size + kMaxEntries * entry + row_bytes(info.width, 8) * rows;
    return total <= SIZE_MAX / 2 ? static_cast<size_t>(total) : 0;
}

status reduce_dib(const void *dib, const palette_entry *pal, int n, void *copy)
{
    const auto *source = static_cast<const uint8_t *>(dib);
    auto *out = static_cast<uint8_t *>(copy);
    const packed_dib::information info = packed_dib::read_information(dib);
    const uint32_t header = info.header_size, entry = entry_bytes(header);
    const bool core = header == packed_dib::kCoreHeader;
    const uint64_t rows = rows_of(info.height);
    // Expects reduced_size to have given a length and the copy to hold it; nothing is checked
    // again here.
    memcpy(out, source, header);
    // The copy's table is whole (2 or 256 entries).
    if (!core)
        put32(out, 32, 0);
    uint8_t *table = out + header;
    if (info.bits == 1) {
        const uint32_t count = packed_dib::colour_entries(dib);
        for (uint32_t i = 0; i < 2; ++i) {
            if (i < count)
                memcpy(table + i * entry, source + header + i * entry, entry);
            remap_entry(table + i * entry, pal, n);
        }
        // Two colours need no dithering, so the indices are copied as they are. They are taken
        // from the source's own offset, since its table may differ in length from the copy's.
        memcpy(table + 2 * entry, source + packed_dib::bits_offset(dib),
               static_cast<size_t>(row_bytes(info.width, 1) * rows));
        return status::done;
    }
    if (info.bits != 8) {
        // The copy is declared as 8 bits; the depth sits at byte 10 of a core header and 14 of the
        // others. The image size must follow: 5 by 3 becomes 24 bytes.
        put16(out, core ? 10 : 14, 8);
        if (!core)
            put32(out, 20, static_cast<uint32_t>(row_bytes(info.width, 8) * rows));
    }
    n = entries(n);
    for (int i = 0; i < n; ++i) {
        uint8_t *e = table + static_cast<size_t>(i) * entry;
        // The palette becomes the copy's table in its own order, so the indices the dithering
        // writes refer to these entries directly.
        e[0] = pal[i].blue;
        e[1] = pal[i].green;
        e[2] = pal[i].red;
    }
    if (info.bits == 24)
        return dither_image24b(out, source, header, info.width, info.height, pal, n);
    return dither_image(out, source, header, info.bits, info.width, info.height, pal, n);
}

}  // namespace colour_reduction
