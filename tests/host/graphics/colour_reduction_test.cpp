// Colour reduction: the searches and their tie rules at every level, the
// neighbourhood lists, the pools, add_error, Floyd-Steinberg diffusion (one
// entry, determinism whatever the allocator hands out, the errors of memory),
// the two DIB copies on a palette, and the diffusion beside netpbm's
// `pnmremap -fs` (tile means, not pixels: the tie rules differ).
#include "graphics/colour_reduction.h"
#include "graphics/packed_dib.h"
#include "tests/host/support/host_support.h"
#include "tests/support/pnm_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace colour_reduction;

namespace {

palette_entry entry(int r, int g, int b) { return {uint8_t(r), uint8_t(g), uint8_t(b), 0}; }
rgb_triple triple(int r, int g, int b) { return {uint8_t(b), uint8_t(g), uint8_t(r)}; }

std::vector<int> indices(const pal_index *list)
{
    std::vector<int> v;
    for (; list; list = list->next)
        v.push_back(list->index);
    return v;
}

// Tables built for a palette, released at the end of the scope.
struct built_tables {
    explicit built_tables(const std::vector<palette_entry> &p) { EXPECT_TRUE(init_palette_info(p.data(), int(p.size()))); }
    ~built_tables() { delete_palette_info(); }
};

// An allocator that fails from the `fails_at`-th call (counted from 1) on,
// and fills what it gives with 0xA5.
int calls, fails_at;
void *counted_allocate(size_t size)
{
    if (++calls >= fails_at && fails_at > 0)
        return nullptr;
    void *p = malloc(size);
    if (p)
        memset(p, 0xA5, size);
    return p;
}
struct allocator_scope {
    explicit allocator_scope(int fail_from)
    {
        calls = 0;
        fails_at = fail_from;
        allocate = counted_allocate;
    }
    ~allocator_scope() { allocate = malloc; }
};

void put32(std::vector<uint8_t> &b, size_t at, uint32_t v) { memcpy(&b[at], &v, 4); }
void put16(std::vector<uint8_t> &b, size_t at, uint16_t v) { memcpy(&b[at], &v, 2); }
uint32_t get32(const std::vector<uint8_t> &b, size_t at)
{
    uint32_t v;
    memcpy(&v, &b[at], 4);
    return v;
}
uint16_t get16(const std::vector<uint8_t> &b, size_t at)
{
    uint16_t v;
    memcpy(&v, &b[at], 2);
    return v;
}

size_t stride(int width, int bits) { return size_t(width * bits + 31) / 32 * 4; }

// A packed DIB with a 40-byte header (a core header with `core`), `table`
// entries and zero pixels.
std::vector<uint8_t> make_dib(int width, int height, int bits, uint32_t table, uint32_t used = 0, bool core = false)
{
    const size_t header = core ? 12 : 40, entry = core ? 3 : 4;
    const size_t rows = size_t(height < 0 ? -height : height);
    std::vector<uint8_t> b(header + table * entry + stride(width, bits) * rows);
    put32(b, 0, uint32_t(header));
    if (core) {
        put16(b, 4, uint16_t(width));
        put16(b, 6, uint16_t(height));
        put16(b, 8, 1);
        put16(b, 10, uint16_t(bits));
    } else {
        put32(b, 4, uint32_t(width));
        put32(b, 8, uint32_t(height));
        put16(b, 12, 1);
        put16(b, 14, uint16_t(bits));
        put32(b, 32, used);
    }
    return b;
}

// A 24-bit picture (red, green, blue samples, top row first) as a bottom-up DIB.
std::vector<uint8_t> dib_of_rgb(int width, int height, const std::vector<uint8_t> &rgb)
{
    std::vector<uint8_t> d = make_dib(width, height, 24, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = &d[40 + size_t(height - 1 - y) * stride(width, 24) + size_t(x) * 3];
            const uint8_t *s = &rgb[(size_t(y) * width + x) * 3];
            p[0] = s[2];
            p[1] = s[1];
            p[2] = s[0];
        }
    return d;
}

std::vector<uint8_t> reduced(const std::vector<uint8_t> &dib, const std::vector<palette_entry> &pal)
{
    const size_t size = reduced_size(dib.data(), dib.size(), int(pal.size()));
    EXPECT_NE(size, 0u);
    std::vector<uint8_t> out(size);
    if (size) {
        EXPECT_EQ(reduce_dib(dib.data(), pal.data(), int(pal.size()), out.data()), status::done);
    }
    return out;
}

TEST(ColourReduction, EqualEntriesAtEachLevel)
{
    // Two entries of one colour: the full search and the neighbourhood list
    // take the lower index, the 64- and 8-cell lists the higher; each level
    // is reached by the colour's place (black wanted throughout).
    struct level_case {
        const char *name;
        int grey;  // of both entries
        int index;
    };
    const level_case cases[] = {
        {"neighbourhood list (fine cell 1)", 20, 0},
        {"64-cell list (middle cell 0)", 40, 1},
        {"8-cell list (coarse cell 0)", 100, 1},
        {"full search (coarse cell 7)", 200, 0},
    };
    for (const level_case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<palette_entry> pal = {entry(c.grey, c.grey, c.grey), entry(c.grey, c.grey, c.grey)};
        built_tables tables(pal);
        uint8_t index = 9;
        long_rgb error{};
        ASSERT_TRUE(match_fine(triple(0, 0, 0), pal.data(), 2, index, error));
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(error.red, -c.grey);
        EXPECT_EQ(error.green, -c.grey);
        EXPECT_EQ(error.blue, -c.grey);
        match_all(triple(0, 0, 0), pal.data(), 2, index, error);
        EXPECT_EQ(index, 0);
    }
    // Each list level directly, on a pair in one cell at every level.
    const std::vector<palette_entry> pal = {entry(1, 2, 3), entry(9, 9, 9), entry(9, 9, 9)};
    built_tables tables(pal);
    uint8_t index;
    long_rgb error;
    match_middle(triple(9, 9, 9), pal.data(), 3, index, error);
    EXPECT_EQ(index, 2);
    match_coarse(triple(9, 9, 9), pal.data(), 3, index, error);
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(match_fine(triple(9, 9, 9), pal.data(), 3, index, error));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(error.red, 0);
    match_list(triple(9, 9, 9), pal.data(), 3, index, error, nullptr);  // no list: the full search
    EXPECT_EQ(index, 1);
    // The 3:4:2 weights decide between entries equally far in plain terms.
    const std::vector<palette_entry> weighted = {entry(10, 0, 0), entry(0, 10, 0), entry(0, 0, 10)};
    match_all(triple(0, 0, 0), weighted.data(), 3, index, error);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(distance(0, 0, 0, weighted[1]), 400);
    rgb_triple out;
    remapped_colour(0, 0, 0, weighted.data(), 3, out);
    EXPECT_EQ(out.blue, 10);
    EXPECT_EQ(out.red, 0);
}

TEST(ColourReduction, BucketListsAndNeighbourhoods)
{
    // Entries are pushed in palette order: a cell's list starts with the
    // highest index; a neighbourhood list reverses each cell's.
    const std::vector<palette_entry> pal = {
        entry(255, 255, 255), entry(224, 240, 240), entry(230, 230, 230),  // cells 15 and 14 per axis
        entry(208, 255, 255), entry(250, 250, 250), entry(0, 0, 0)};      // 13 on red; 15 again; far
    built_tables tables(pal);
    EXPECT_EQ(indices(fine_list(4095)), (std::vector<int>{4, 0}));
    EXPECT_EQ(indices(middle_list(63)), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(indices(coarse_list(7)), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(indices(coarse_list(0)), (std::vector<int>{5}));
    EXPECT_TRUE(indices(neighbourhood_list(4095)).empty());  // built on first use
    ASSERT_TRUE(init_neighbourhood(4095));
    std::vector<int> near = indices(neighbourhood_list(4095));
    std::sort(near.begin(), near.end());
    EXPECT_EQ(near, (std::vector<int>{0, 1, 2, 4}));
    // Its own cell's entries, reversed, are the last pushed: first.
    EXPECT_EQ(indices(neighbourhood_list(4095)).front(), 0);
    // Cell 0 looks at cells 0 and 1 per axis only.
    ASSERT_TRUE(init_neighbourhood(0));
    EXPECT_EQ(indices(neighbourhood_list(0)), (std::vector<int>{5}));
    // Built again, a list does not grow.
    ASSERT_TRUE(init_neighbourhood(0));
    EXPECT_EQ(indices(neighbourhood_list(0)).size(), 1u);
    EXPECT_TRUE(init_neighbourhood(4096));  // outside: nothing
    delete_palette_info();
    EXPECT_EQ(fine_list(4095), nullptr);
    EXPECT_EQ(neighbourhood_list(0), nullptr);
}

TEST(ColourReduction, NodesComeFromPoolsOfAThousand)
{
    const std::vector<palette_entry> pal = {entry(0, 0, 0)};
    built_tables tables(pal);
    // Three nodes are taken by the three tables.
    pal_index *first = allocate_node();
    for (int i = 4; i < kPoolNodes; ++i)
        EXPECT_EQ(allocate_node(), first + (i - 3));
    pal_index *next = allocate_node();  // a new block
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(allocate_node(), next + 1);
    {
        allocator_scope failing(1);
        for (int i = 2; i < kPoolNodes; ++i)
            EXPECT_NE(allocate_node(), nullptr);
        EXPECT_EQ(allocate_node(), nullptr);  // the block is used up and no new one can be had
    }
}

TEST(ColourReduction, AddErrorTruncatesAndSaturates)
{
    struct error_case {
        int start, error, weight, divisor, result;
    };
    const error_case cases[] = {
        {100, 16, 7, 16, 107}, {100, -5, 7, 16, 98},  {1, -5, 7, 16, 0},          {250, 100, 7, 16, 255},
        {0, -255, 16, 16, 0},  {255, 255, 16, 16, 255}, {10, 1000000000, 9, 16, 255}, {10, 50, 3, 0, 10},
    };
    for (const error_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.error << " * " << c.weight << " / " << c.divisor);
        rgb_triple p = triple(c.start, c.start, c.start);
        add_error(p, {c.error, c.error, c.error}, c.weight, c.divisor);
        EXPECT_EQ(p.red, c.result);
        EXPECT_EQ(p.green, c.result);
        EXPECT_EQ(p.blue, c.result);
    }
}

TEST(ColourReduction, OneEntryGivesIndexZeroEverywhere)
{
    // Black and white stripes on one mid grey: every pixel 0 while the
    // errors pile up against 0 and 255 without wrapping around.
    const int w = 13, h = 9;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            memset(&rgb[(size_t(y) * w + x) * 3], (x / 2) % 2 ? 255 : 0, 3);
    const std::vector<palette_entry> pal = {entry(128, 128, 128)};
    const std::vector<uint8_t> out = reduced(dib_of_rgb(w, h, rgb), pal);
    const size_t bits_at = 40 + 1024;
    ASSERT_EQ(out.size(), bits_at + stride(w, 8) * h);
    for (size_t i = bits_at; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << i;
}

TEST(ColourReduction, DiffusionIsDeterministic)
{
    // An odd width, so the rows carry positions beyond the picture; rows
    // from an allocator that fills them with 0xA5 change nothing.
    const int w = 37, h = 23;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    host::random_source random(7);
    for (uint8_t &v : rgb)
        v = uint8_t(random.below(256));
    std::vector<palette_entry> pal;
    for (int i = 0; i < 27; ++i)
        pal.push_back(entry(i % 3 * 127, i / 3 % 3 * 127, i / 9 * 127));
    const std::vector<uint8_t> dib = dib_of_rgb(w, h, rgb);
    const std::vector<uint8_t> once = reduced(dib, pal);
    const std::vector<uint8_t> twice = reduced(dib, pal);
    EXPECT_EQ(once, twice);
    allocator_scope dirty(0);
    EXPECT_EQ(reduced(dib, pal), once);
}

TEST(ColourReduction, MemoryFailures)
{
    const std::vector<palette_entry> pal(256, entry(50, 60, 70));
    // Pixels in the entries' own cell, whose neighbourhood list holds all 256.
    std::vector<uint8_t> dib = make_dib(8, 2, 24, 0);
    for (size_t i = 40; i < dib.size(); i += 3)
        dib[i] = 70, dib[i + 1] = 60, dib[i + 2] = 50;
    std::vector<uint8_t> out(reduced_size(dib.data(), dib.size(), 256));
    // The first block, its record, then the two rows: each failure is err 4
    // and leaves the pools released.
    for (int fail = 1; fail <= 4; ++fail) {
        SCOPED_TRACE(fail);
        allocator_scope failing(fail);
        EXPECT_EQ(reduce_dib(dib.data(), pal.data(), 256, out.data()), status::no_memory);
        EXPECT_EQ(fine_list(fine_cell(50, 60, 70)), nullptr);
    }
    {
        allocator_scope failing(1);
        EXPECT_FALSE(init_palette_info(pal.data(), 256));
        delete_palette_info();
    }
    // 768 nodes for the tables, then the first neighbourhood list needs 256
    // more: its second block cannot be had.
    allocator_scope failing(5);
    EXPECT_EQ(reduce_dib(dib.data(), pal.data(), 256, out.data()), status::allocation_error);
    EXPECT_EQ(fine_list(fine_cell(50, 60, 70)), nullptr);
}

TEST(ColourReduction, ReducedCopies)
{
    const std::vector<palette_entry> pal = {entry(0, 0, 0), entry(255, 255, 255), entry(250, 0, 0),
                                            entry(0, 0, 240)};
    // 24 bits: 8 bits on the palette, the header's size fields made anew.
    std::vector<uint8_t> rgb;
    const int colours[4][3] = {{255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}};
    for (const auto &c : colours)
        rgb.insert(rgb.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])});
    std::vector<uint8_t> out = reduced(dib_of_rgb(4, 1, rgb), pal);
    ASSERT_EQ(out.size(), 40u + 1024 + 4);
    EXPECT_EQ(get16(out, 14), 8);
    EXPECT_EQ(get32(out, 20), 4u);
    EXPECT_EQ(get32(out, 32), 0u);
    EXPECT_TRUE(packed_dib::fits(out.data(), out.size()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[40 + i * 4], pal[i].blue);
        EXPECT_EQ(out[40 + i * 4 + 1], pal[i].green);
        EXPECT_EQ(out[40 + i * 4 + 2], pal[i].red);
        EXPECT_EQ(out[40 + i * 4 + 3], 0);
    }
    EXPECT_EQ(out[40 + 4 * 4], 0);  // past the palette: zero
    EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), (std::vector<uint8_t>{2, 3, 1, 0}));

    // 1 bit stays 1 bit: the two entries remapped (reserved bytes kept), the pixels as they were.
    std::vector<uint8_t> one = make_dib(10, 3, 1, 2);
    const uint8_t table[8] = {10, 20, 200, 7, 200, 190, 180, 9};  // blue, green, red, reserved
    memcpy(&one[40], table, 8);
    for (size_t i = 48; i < one.size(); ++i)
        one[i] = uint8_t(i * 37);
    out = reduced(one, pal);
    ASSERT_EQ(out.size(), one.size());
    EXPECT_EQ(get16(out, 14), 1);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 40, out.begin() + 48),
              (std::vector<uint8_t>{0, 0, 250, 7, 255, 255, 255, 9}));
    EXPECT_TRUE(std::equal(one.begin() + 48, one.end(), out.begin() + 48));

    // 4 bits (a core header) through the table, high nibble first.
    std::vector<uint8_t> four = make_dib(3, 2, 4, 16, 0, true);
    const uint8_t white[3] = {255, 255, 255}, blue[3] = {230, 0, 0};
    memcpy(&four[12 + 3 * 3], white, 3);
    memcpy(&four[12 + 5 * 3], blue, 3);
    four[12 + 48] = 0x35;  // bottom row: white, blue, black
    four[12 + 48 + 1] = 0x00;
    four[12 + 48 + 4] = 0x53;  // top row: blue, white, black
    out = reduced(four, pal);
    ASSERT_EQ(out.size(), 12u + 768 + 8);
    EXPECT_EQ(get16(out, 10), 8);
    EXPECT_EQ(out[12 + 3 * 2 + 2], 250);  // red of entry 2, 3-byte entries
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 780, out.begin() + 783), (std::vector<uint8_t>{1, 3, 0}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 784, out.begin() + 787), (std::vector<uint8_t>{3, 1, 0}));
}

TEST(ColourReduction, SourceTablesBitCountsAndTopDownPictures)
{
    const std::vector<palette_entry> pal = {entry(0, 0, 0), entry(255, 255, 255), entry(250, 0, 0)};
    // 8 bits with 3 entries used: the pixels follow the 3 entries; an index
    // past them is black.
    std::vector<uint8_t> eight = make_dib(4, 1, 8, 3, 3);
    const uint8_t table[12] = {0, 0, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0};
    memcpy(&eight[40], table, 12);
    const uint8_t pixels[4] = {0, 1, 2, 200};
    memcpy(&eight[52], pixels, 4);
    std::vector<uint8_t> out = reduced(eight, pal);
    EXPECT_EQ(get32(out, 32), 0u);  // the copy's table is whole
    EXPECT_TRUE(packed_dib::fits(out.data(), out.size()));
    EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), (std::vector<uint8_t>{2, 1, 0, 0}));

    // 1 bit straight through dither_image: the leftmost pixel in the top bit;
    // other bit counts are not read.
    std::vector<uint8_t> one = make_dib(10, 1, 1, 2);
    const uint8_t two[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    memcpy(&one[40], two, 8);
    one[48] = 0xA0;  // white, black, white, then black
    one[49] = 0x40;  // pixel 9 white
    std::vector<uint8_t> eights(40 + 1024 + 12);
    memcpy(eights.data(), one.data(), 40);
    ASSERT_EQ(dither_image(eights.data(), one.data(), 40, 1, 10, 1, pal.data(), 3), status::done);
    EXPECT_EQ(std::vector<uint8_t>(eights.begin() + 1064, eights.end()),
              (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(dither_image(eights.data(), one.data(), 40, 2, 10, 1, pal.data(), 3), status::unreadable);

    // A top-down picture stays top-down: its first row is the top.
    // One column: white over black.
    std::vector<uint8_t> top_down = make_dib(1, -2, 24, 0);
    top_down[40 + 0] = top_down[40 + 1] = top_down[40 + 2] = 255;
    out = reduced(top_down, pal);
    EXPECT_EQ(int32_t(get32(out, 8)), -2);
    EXPECT_EQ(out[40 + 1024], 1);
    EXPECT_EQ(out[40 + 1024 + 4], 0);
}

TEST(ColourReduction, RemappedCopiesAndRefusals)
{
    const std::vector<palette_entry> pal = {entry(0, 0, 0), entry(255, 255, 255), entry(250, 0, 0)};
    std::vector<uint8_t> eight = make_dib(3, 2, 8, 2, 2);
    const uint8_t table[8] = {0, 10, 200, 5, 240, 240, 240, 6};
    memcpy(&eight[40], table, 8);
    for (size_t i = 48; i < eight.size(); ++i)
        eight[i] = uint8_t(i % 2);
    eight.resize(eight.size() + 5, 0xEE);  // a block larger than its DIB is copied whole
    ASSERT_EQ(remapped_size(eight.data(), eight.size()), eight.size());
    std::vector<uint8_t> out(eight.size());
    remap_dib(eight.data(), eight.size(), pal.data(), 3, out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 40, out.begin() + 48),
              (std::vector<uint8_t>{0, 0, 250, 5, 255, 255, 255, 6}));
    EXPECT_TRUE(std::equal(eight.begin() + 48, eight.end(), out.begin() + 48));
    // 24 bits: the same bytes.
    std::vector<uint8_t> deep = make_dib(2, 2, 24, 0);
    deep[41] = 77;
    out.assign(deep.size(), 0);
    remap_dib(deep.data(), deep.size(), pal.data(), 3, out.data());
    EXPECT_EQ(out, deep);

    // What the reduction cannot read, and what does not fit its block.
    std::vector<uint8_t> rle = make_dib(4, 4, 8, 256);
    put32(rle, 16, 1);
    put32(rle, 20, 8);
    std::vector<uint8_t> cut = make_dib(4, 4, 24, 0);
    struct refusal {
        const char *name;
        std::vector<uint8_t> dib;
        int n;
    };
    const refusal refusals[] = {
        {"16 bits", make_dib(4, 4, 16, 0), 3},     {"32 bits", make_dib(4, 4, 32, 0), 3},
        {"compressed", rle, 3},                    {"no palette", make_dib(4, 4, 24, 0), 0},
        {"a row short", std::vector<uint8_t>(cut.begin(), cut.end() - 1), 3},
    };
    for (const refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(reduced_size(r.dib.data(), r.dib.size(), r.n), 0u);
    }
    EXPECT_EQ(remapped_size(cut.data(), cut.size() - 1), 0u);
    EXPECT_EQ(remapped_size(rle.data(), rle.size()), rle.size());
}

// A 256x256 gradient (red across, green down) on a 16-colour map beside
// `pnmremap -fs`: every 16x16 tile's mean colour lies within 4 of the
// source's, and the two agree over larger blocks.
TEST(ColourReduction, DiffusionBesidePnmremap)
{
    const int size = 256;
    std::vector<uint8_t> rgb(size_t(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t *p = &rgb[(size_t(y) * size + x) * 3];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 128;
        }
    std::vector<palette_entry> map;
    for (int i = 0; i < 16; ++i)
        map.push_back(entry(i / 4 * 85, i % 4 * 85, 128));

    auto ppm = [](int w, int h, const uint8_t *samples) {
        const std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        std::vector<unsigned char> bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), samples, samples + size_t(w) * h * 3);
        return bytes;
    };
    std::vector<uint8_t> map_samples;
    for (const palette_entry &e : map)
        map_samples.insert(map_samples.end(), {e.red, e.green, e.blue});
    const std::string source_file = host::scratch_file(ppm(size, size, rgb.data()), ".ppm");
    const std::string map_file = host::scratch_file(ppm(16, 1, map_samples.data()), ".ppm");
    const std::string theirs_file = host::scratch_file({}, ".ppm");
    const host::command_result r = host::run("pnmremap -fs -mapfile=" + host::quoted(map_file) + " " +
                                             host::quoted(source_file) + " > " + host::quoted(theirs_file) +
                                             " 2>/dev/null");
    ASSERT_EQ(r.status, 0);
    const pnm_picture theirs = read_pnm(host::read_file(theirs_file));
    ASSERT_EQ(theirs.width, size);
    ASSERT_EQ(theirs.height, size);
    ASSERT_EQ(theirs.channels, 3);

    const std::vector<uint8_t> out = reduced(dib_of_rgb(size, size, rgb), map);
    ASSERT_EQ(out.size(), 40u + 1024 + size_t(size) * size);
    std::vector<uint8_t> ours(rgb.size());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint8_t index = out[40 + 1024 + size_t(size - 1 - y) * size + x];
            ASSERT_LT(index, 16);
            uint8_t *p = &ours[(size_t(y) * size + x) * 3];
            p[0] = map[index].red;
            p[1] = map[index].green;
            p[2] = map[index].blue;
        }
    // The largest difference of a block mean from the source's, over blocks
    // of `side` pixels.
    auto worst = [&](const std::vector<uint8_t> &picture, const std::vector<uint8_t> &reference, int side) {
        double largest = 0;
        for (int ty = 0; ty < size; ty += side)
            for (int tx = 0; tx < size; tx += side)
                for (int c = 0; c < 3; ++c) {
                    double sum = 0;
                    for (int y = ty; y < ty + side; ++y)
                        for (int x = tx; x < tx + side; ++x) {
                            const size_t at = (size_t(y) * size + x) * 3 + c;
                            sum += double(picture[at]) - reference[at];
                        }
                    largest = std::max(largest, std::abs(sum) / (side * side));
                }
        return largest;
    };
    EXPECT_LE(worst(ours, rgb, 16), 4.0);
    // pnmremap's own diffusion holds the bound over 64x64 blocks (not over
    // every 16x16 tile); the two agree on every such block and on the whole.
    EXPECT_LE(worst(ours, rgb, 64), 4.0);
    EXPECT_LE(worst(theirs.samples, rgb, 64), 4.0);
    EXPECT_LE(worst(ours, theirs.samples, 64), 6.0);
    EXPECT_LE(worst(ours, theirs.samples, size), 0.5);
}

}  // namespace
