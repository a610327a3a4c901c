// Colour reduction through its exports: the searches and their tie rules,
// the pools, add_error, the remapped and reduced copies of DIB handles on a
// logical palette, and __dib_paint's colour handling 1-3 on a surface that
// draws through its palette (shown and saved as "dib_paint_dithered").
#include "brox_test.h"
#include "surface_window.h"

#include "graphics/surfaces.h"

#include <windows.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Signed channels, because the searches hand back differences that can be negative and add_error
// is given them by value.
struct long_rgb {
    LONG red, green, blue;
};
// A link in a chain of candidate palette indices, ended by a null next. Its size has to match the
// nodes allocNode hands out, since the test below does pointer arithmetic on them.
struct pal_index {
    int index;
    pal_index *next;
};

// RGBTRIPLE lays its bytes out blue, green, red, so the arguments are reversed in the initialiser.
RGBTRIPLE triple(BYTE r, BYTE g, BYTE b) { return {b, g, r}; }

HPALETTE make_palette(const std::vector<PALETTEENTRY> &entries)
{
    // LOGPALETTE already holds one entry, so the block has one to spare and is large enough even
    // for an empty list.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto *p = reinterpret_cast<LOGPALETTE *>(block.data());
    p->palVersion = 0x300;
    p->palNumEntries = static_cast<WORD>(entries.size());
    memcpy(p->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
    // CreatePalette copies the entries, so the block may go out of scope here. The caller owns the
    // palette and releases it with DeleteObject.
    return CreatePalette(p);
}

// DIB rows are padded to whole 32-bit words: 13 pixels of 24 bits are 312 bits, (312 + 31) / 32 =
// 10 words, 40 bytes. Nine 1-bit pixels take 4 bytes.
size_t stride(int width, int bits) { return static_cast<size_t>(width * bits + 31) / 32 * 4; }

// A DIB handle: a 40-byte header, `table` entries, the pixels `fill` writes
// (pixel bytes, bottom row first).
template <typename Fill>
HGLOBAL dib_handle(int width, int height, WORD bits, const std::vector<RGBQUAD> &table, Fill fill)
{
    // Zeroed fields leave the compression at BI_RGB and the image size at 0, which is allowed for
    // uncompressed pixels.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = static_cast<DWORD>(table.size());
    const size_t size = sizeof h + table.size() * sizeof(RGBQUAD) + stride(width, bits) * height;
    // Zeroed memory, so row padding and pixels that `fill` leaves alone have a known value.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto *block = static_cast<BYTE *>(GlobalLock(dib));
    memcpy(block, &h, sizeof h);
    if (!table.empty())
        memcpy(block + sizeof h, table.data(), table.size() * sizeof(RGBQUAD));
    // `fill` must stay within stride * height bytes; nothing checks what it writes.
    fill(block + sizeof h + table.size() * sizeof(RGBQUAD));
    GlobalUnlock(dib);
    // Returned unlocked; the caller frees it with GlobalFree.
    return dib;
}

// A 24-bit gradient: red across, green down, blue falling along the diagonal.
HGLOBAL gradient(int width, int height)
{
    return dib_handle(width, height, 24, {}, [&](BYTE *pixels) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // y counts from the top while rows are stored from the bottom: in a 13 x 7 picture
                // y = 0 lands in row 6, at byte 240.
                BYTE *p = pixels + (height - 1 - y) * stride(width, 24) + 3 * x;
                // Dividing by width - 1 makes the last column reach exactly 255; both dimensions
                // must be at least 2.
                p[2] = static_cast<BYTE>(x * 255 / (width - 1));
                p[1] = static_cast<BYTE>(y * 255 / (height - 1));
                p[0] = static_cast<BYTE>(255 - (x + y) * 255 / (width + height - 2));
            }
    });
}

// Copies the whole global block. GlobalSize may exceed the size asked for, so bytes can follow the
// last pixel row.
std::vector<BYTE> bytes_of(HGLOBAL dib)
{
    const auto *p = static_cast<const BYTE *>(GlobalLock(dib));
    std::vector<BYTE> v(p, p + GlobalSize(dib));
    GlobalUnlock(dib);
    return v;
}

TEST(ColourReductionExports, SearchesAndTheirTies)
{
    // Two entries of one colour in one cell at every level.
    const PALETTEENTRY pal[3] = {{1, 2, 3, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}};
    // Starts at a nonzero value so that the 0 expected below must have been written by the call.
    int err = 7;
    brox::call<void>("init_palette_info", pal, 3, &err);
    EXPECT_EQ(err, 0);
    struct search_case {
        const char *name;
        int index;
    };
    // Entries 1 and 2 are equally near, so the index tells which duplicate a search keeps: the
    // first for 256c and 4096, the last for 64 and 4.
    for (const search_case &c : {search_case{"get_matched_colour256c", 1}, search_case{"get_matched_colour4096", 1},
                                 search_case{"get_matched_colour64", 2}, search_case{"get_matched_colour4", 2}}) {
        SCOPED_TRACE(c.name);
        unsigned char index = 99;
        long_rgb error = {5, 5, 5};
        brox::call<void>(c.name, triple(12, 9, 8), pal, 3, &index, &error);
        EXPECT_EQ(index, c.index);
        // The error is the wanted colour less the chosen one: 12 - 9 = 3, 9 - 9 = 0, 8 - 9 = -1.
        EXPECT_EQ(error.red, 3);
        EXPECT_EQ(error.green, 0);
        EXPECT_EQ(error.blue, -1);
    }
    unsigned char index = 99;
    long_rgb error = {5, 5, 5};
    brox::call<void>("get_matched_colour512", triple(12, 9, 8), pal, 3, &index, &error);
    EXPECT_EQ(index, 99);  // does nothing
    // The candidates are chained by hand as 1, then 2. Both match exactly, and the one at the head
    // of the chain is expected.
    const pal_index second = {2, nullptr}, first = {1, const_cast<pal_index *>(&second)};
    brox::call<void>("get_matched_colour_bas", triple(9, 9, 9), pal, 3, &index, &error, &first);
    EXPECT_EQ(index, 1);
    RGBTRIPLE out{};
    brox::call<void>("get_remapped_colour", static_cast<unsigned char>(0), static_cast<unsigned char>(0),
                     static_cast<unsigned char>(0), pal, 3, &out);
    // The output is the nearest palette entry, 1, 2, 3, and not the black that was asked for.
    EXPECT_EQ(out.rgbtRed, 1);
    EXPECT_EQ(out.rgbtBlue, 3);
    brox::call<void>("init_pal_list4096", 0);

    auto *node = brox::call<pal_index *>("allocNode");
    ASSERT_NE(node, nullptr);
    // Successive nodes are neighbours in one block, not separate allocations.
    EXPECT_EQ(brox::call<pal_index *>("allocNode"), node + 1);
    brox::call<void>("delete_palette_info");

    RGBTRIPLE pixel = triple(250, 3, 100);
    // Each channel gains error * 7 / 16, clamped to 0..255. Red 250 + 43 stops at 255 and green 3
    // - 43 at 0. Blue gains -35 / 16, which truncates toward zero to -2 and gives 98; rounding
    // down would give 97.
    brox::call<void>("add_error", &pixel, long_rgb{100, -100, -5}, 7, 16);
    EXPECT_EQ(pixel.rgbtRed, 255);
    EXPECT_EQ(pixel.rgbtGreen, 0);
    EXPECT_EQ(pixel.rgbtBlue, 98);
}

TEST(ColourReductionExports, CopiesOfDibHandles)
{
    const std::vector<PALETTEENTRY> entries = {{0, 0, 0, 0}, {255, 255, 255, 0}, {250, 0, 0, 0}, {0, 0, 240, 0}};
    HPALETTE palette = make_palette(entries);
    ASSERT_NE(palette, nullptr);

    // 24 bits: 8 bits with the palette as its table; the same bytes twice.
    HGLOBAL picture = gradient(13, 7);
    HGLOBAL once = nullptr, twice = nullptr;
    int err = 9;
    brox::call<void>("dither_dib", picture, palette, 2, &once, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(once, nullptr);
    brox::call<void>("dither_dib", picture, palette, 3, &twice, &err);
    ASSERT_NE(twice, nullptr);
    const std::vector<BYTE> a = bytes_of(once);
    EXPECT_EQ(a, bytes_of(twice));
    const auto *h = reinterpret_cast<const BITMAPINFOHEADER *>(a.data());
    EXPECT_EQ(h->biBitCount, 8);
    // 13 one-byte pixels pad to a 16-byte row, times 7 rows.
    EXPECT_EQ(h->biSizeImage, 16u * 7);
    // For 8 bits, 0 means a full table of 256 entries, which is why the pixels start at 40 + 1024.
    EXPECT_EQ(h->biClrUsed, 0u);
    // Guards the table and pixel reads below. It is a lower bound because the block may be larger
    // than requested.
    ASSERT_GE(a.size(), 40u + 1024 + 16 * 7);
    const auto *table = reinterpret_cast<const RGBQUAD *>(a.data() + 40);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(table[i].rgbRed, entries[i].peRed);
        EXPECT_EQ(table[i].rgbGreen, entries[i].peGreen);
        EXPECT_EQ(table[i].rgbBlue, entries[i].peBlue);
        EXPECT_EQ(table[i].rgbReserved, 0);
    }
    // The range takes in the three padding bytes of each row, so these too must be no higher than
    // 3, the last palette index.
    std::set<BYTE> used(a.begin() + 40 + 1024, a.begin() + 40 + 1024 + 16 * 7);
    EXPECT_LE(*used.rbegin(), 3);
    EXPECT_GE(used.size(), 3u);
    GlobalFree(once);
    GlobalFree(twice);

    // 1 bit stays 1 bit, its two colours remapped.
    HGLOBAL one = dib_handle(9, 2, 1, {{10, 20, 200, 0}, {200, 190, 180, 0}}, [](BYTE *pixels) {
        pixels[0] = 0xA5;
        // Rows are 4 bytes apart, so byte 4 begins the second stored row.
        pixels[4] = 0x5A;
    });
    HGLOBAL copy = nullptr;
    brox::call<void>("dither_dib", one, palette, 2, &copy, &err);
    ASSERT_NE(copy, nullptr);
    std::vector<BYTE> c = bytes_of(copy);
    EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER *>(c.data())->biBitCount, 1);
    // Two 4-byte table entries follow the 40-byte header, which puts the pixel rows at 48 and 52.
    EXPECT_EQ(std::vector<BYTE>(c.begin() + 40, c.begin() + 48), (std::vector<BYTE>{0, 0, 250, 0, 255, 255, 255, 0}));
    EXPECT_EQ(c[48], 0xA5);
    EXPECT_EQ(c[52], 0x5A);
    GlobalFree(copy);

    // Remapped without diffusion: the table changes, the pixels do not.
    copy = nullptr;
    brox::call<void>("no_dither_dib", one, palette, &copy, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(copy, nullptr);
    c = bytes_of(copy);
    EXPECT_EQ(std::vector<BYTE>(c.begin() + 40, c.begin() + 48), (std::vector<BYTE>{0, 0, 250, 0, 255, 255, 255, 0}));
    EXPECT_EQ(c[48], 0xA5);
    GlobalFree(copy);

    // What cannot be copied: err 2 and no DIB.
    HGLOBAL sixteen = dib_handle(4, 4, 16, {}, [](BYTE *) {});
    struct refusal {
        const char *name;
        HGLOBAL dib;
        HPALETTE palette;
    };
    for (const refusal &r : {refusal{"no DIB", nullptr, palette}, refusal{"16 bits", sixteen, palette},
                             refusal{"no palette", picture, nullptr}}) {
        SCOPED_TRACE(r.name);
        // A non-null dummy handle, so that the null expected afterwards must come from the call.
        // It is never dereferenced or freed here.
        copy = reinterpret_cast<HGLOBAL>(1);
        err = 0;
        brox::call<void>("dither_dib", r.dib, r.palette, 2, &copy, &err);
        EXPECT_EQ(err, 2);
        EXPECT_EQ(copy, nullptr);
    }
    copy = reinterpret_cast<HGLOBAL>(1);
    brox::call<void>("no_dither_dib", static_cast<HGLOBAL>(nullptr), palette, &copy, &err);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(copy, nullptr);
    GlobalFree(sixteen);
    GlobalFree(one);
    GlobalFree(picture);
    DeleteObject(palette);
}

// The surface draws through the palette made from the colour table: every
// pixel of a picture painted with colour handling 1, 2 or 3 is one of its
// colours; on an RGB surface of a true-colour screen (no palette) the
// picture keeps its own colours.
TEST(ColourReductionExports, DibPaintOnTheSurfacePalette)
{
    brox::call<void>("__delete_all_objects");
    brox::call<void>("__set_rgb_colours_default", 0);
    // Three 64-pixel pictures with 8-pixel gaps, so their left edges are 0, 72 and 144.
    const int w = 3 * 64 + 2 * 8, h = 64;
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, w, h), 1);
    GRAPHICS_CONTROL_BLOCK *s = brox::call<GRAPHICS_CONTROL_BLOCK *>("__get_graphics_object", 0);
    HDC dc = nullptr;
    brox::call<void>("__get_current_dc", &dc);

    HGLOBAL picture = gradient(64, 64);
    // An 8-bit picture of colours off the palette, two columns each.
    const std::vector<RGBQUAD> off = {{3, 200, 17, 0}, {90, 20, 160, 0}, {250, 251, 3, 0}, {120, 121, 119, 0}};
    // A row of 64 bytes needs no padding, so y * 64 is the true row offset. All rows are alike,
    // which makes the bottom-up order irrelevant; columns 0 and 1 use entry 0, columns 8 and 9 use
    // it again.
    HGLOBAL indexed = dib_handle(64, 64, 8, off, [](BYTE *pixels) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                pixels[y * 64 + x] = static_cast<BYTE>(x / 2 % 4);
    });
    // The last argument is the colour handling. The first picture is the indexed one, whose
    // expected colours can be worked out exactly.
    EXPECT_EQ(brox::call<int>("__dib_paint", 0, 0, indexed, 0, 1), 1);
    EXPECT_EQ(brox::call<int>("__dib_paint", 72, 0, picture, 0, 2), 1);
    EXPECT_EQ(brox::call<int>("__dib_paint", 144, 0, picture, 0, 3), 1);
    ASSERT_NE(s->palette, nullptr);

    PALETTEENTRY entries[256];
    const UINT n = GetPaletteEntries(s->palette, 0, 256, entries);
    ASSERT_EQ(n, 256u);
    // A set, since palette entries may repeat a colour and only membership matters.
    std::set<COLORREF> colours;
    for (UINT i = 0; i < n; ++i)
        colours.insert(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue));
    // The nearest palette colour of each table entry, by the 3:4:2 distance.
    std::vector<COLORREF> nearest;
    for (const RGBQUAD &q : off) {
        // -1 marks that no entry has been measured yet. The strict comparison below then keeps the
        // lowest index on a tie.
        long best = -1;
        COLORREF chosen = 0;
        for (UINT i = 0; i < n; ++i) {
            const long dr = q.rgbRed - entries[i].peRed, dg = q.rgbGreen - entries[i].peGreen,
                       db = q.rgbBlue - entries[i].peBlue;
            // Squared differences weighted for red, green and blue: differences of 3, 0 and -1
            // give 27 + 0 + 2 = 29.
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (best < 0 || d < best) {
                best = d;
                chosen = RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
            }
        }
        nearest.push_back(chosen);
    }
    std::set<COLORREF> dithered;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 64; ++x) {
            // Handling 1 spreads no error, so each pixel depends on its table entry alone. ASSERT
            // stops at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(GetPixel(dc, x, y), nearest[x / 2 % 4]) << x << "," << y;
            for (int left : {72, 144}) {
                const COLORREF p = GetPixel(dc, left + x, y);
                // GetPixel returns CLR_INVALID for a point it cannot read, which is not in the set
                // and so fails here too.
                ASSERT_TRUE(colours.count(p)) << left + x << "," << y << ": " << std::hex << p;
                dithered.insert(p);
            }
        }
    // Membership alone would pass for a picture painted in one flat colour; this asks for some
    // variety.
    EXPECT_GE(dithered.size(), 8u);
    // Handling 2 and 3 are one reduction.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(GetPixel(dc, 72 + x, y), GetPixel(dc, 144 + x, y));
    // Has to come before the objects are deleted, since it still uses the surface behind s.
    const shown_surface shown = show_and_save(s, "dither_surface", "dib_paint_dithered", "dib_paint_dithered");
    EXPECT_TRUE(shown.painted);
    EXPECT_EQ(shown.saved, 1);
    brox::call<void>("__delete_all_objects");

    // An RGB surface on the true-colour screen has no palette: colours kept.
    brox::call<void>("__set_rgb_colours_default", 1);
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 64, 64), 1);
    // Fetched again because the earlier surface, whose context dc held, has been deleted.
    brox::call<void>("__get_current_dc", &dc);
    EXPECT_EQ(brox::call<int>("__dib_paint", 0, 0, indexed, 0, 2), 1);
    // Entry 0 in red, green, blue order, unchanged although handling 2 was asked for.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(17, 200, 3));
    brox::call<void>("__delete_all_objects");
    // The paint calls leave both DIBs with the test, which frees them after the last paint.
    GlobalFree(picture);
    GlobalFree(indexed);
}

}  // namespace
