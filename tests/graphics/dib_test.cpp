// The packed-DIB helpers through their exports: colour counts, the pixel
// bits, the header set-up, the size queries (a handle whose block cannot
// hold its DIB is refused) and the mapping mode that changes nothing.
#include "brox_test.h"
#include "screenshot.h"

#include "graphics/surfaces.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Value-initialising the header leaves every field not set here at zero, which makes the DIB
// uncompressed (BI_RGB is 0) with no image size given. A used count of 0 means the full colour
// table of the bit depth, and a negative height means rows stored from the top.
BITMAPINFOHEADER info_header(LONG width, LONG height, WORD bits, DWORD used)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = used;
    return h;
}

TEST(PackedDibs, CountsBitsAndSizes)
{
    // With 17 colours in use the table holds 17 four-byte entries, 68 bytes, so the pixels would
    // start at 40 + 68. Only a bare header exists here; the address is compared and must not be
    // read.
    BITMAPINFOHEADER eight = info_header(4, 4, 8, 17);
    EXPECT_EQ(brox::call<WORD>("__DIBNumColors", &eight), 17);
    EXPECT_EQ(brox::call<WORD>("__PaletteSize", &eight), 68);
    EXPECT_EQ(brox::call<char *>("__FindDIBBits", &eight), reinterpret_cast<char *>(&eight) + 40 + 68);
    // A core header is 12 bytes long, has no used-colours field and is followed by three-byte
    // entries. Four bits therefore give 16 colours and 16 * 3 = 48 bytes.
    BITMAPCOREHEADER core{sizeof(BITMAPCOREHEADER), 30, 20, 1, 4};
    EXPECT_EQ(brox::call<WORD>("__DIBNumColors", &core), 16);
    EXPECT_EQ(brox::call<WORD>("__PaletteSize", &core), 48);
    EXPECT_EQ(brox::call<int>("DIBWidth", &core), 30);
    EXPECT_EQ(brox::call<int>("DIBHeight", &core), 20);
    // The height comes back with its sign, so a caller that needs a row count has to take the
    // absolute value. A 24-bit DIB with no used colours has no table.
    BITMAPINFOHEADER top_down = info_header(7, -5, 24, 0);
    EXPECT_EQ(brox::call<int>("DIBWidth", &top_down), 7);
    EXPECT_EQ(brox::call<int>("DIBHeight", &top_down), -5);
    EXPECT_EQ(brox::call<WORD>("__DIBNumColors", &top_down), 0);

    BITMAPINFOHEADER made;
    // The filler makes a field that the set-up fails to write show up as 0x55555555 instead of
    // passing as a lucky zero.
    memset(&made, 0x55, sizeof made);
    // Three bits are rounded up to 4, and the image size follows the rounded depth: 9 pixels * 4
    // bits = 36 bits, padded to 8 bytes a row, times 3 rows is 24. At 3 bits a row would fit in 4
    // bytes and the size would be 12.
    brox::call<void>("InitBitmapInfoHeader", &made, 9u, 3u, 3);
    EXPECT_EQ(made.biSize, 40u);
    EXPECT_EQ(made.biWidth, 9);
    EXPECT_EQ(made.biHeight, 3);
    EXPECT_EQ(made.biPlanes, 1);
    EXPECT_EQ(made.biBitCount, 4);
    EXPECT_EQ(made.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(made.biSizeImage, 24u);
    EXPECT_EQ(made.biClrUsed, 0u);

    int w = 0, h = 0, bits = 0;
    DWORD size = 0;
    // The size handed back is that of the header, 12 for a core header, not that of the whole DIB.
    brox::call<void>("getPDibInformationsW", &core, &w, &h, &size, &bits);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(bits, 4);
    brox::call<void>("__metafile_mapping_mode", 2);
}

// A handle is read only when its whole DIB fits in the block.
TEST(PackedDibs, HandlesWhoseDibDoesNotFitAreRefused)
{
    // A width of 0 marks a case that must be refused; the checks below derive the other expected
    // outputs from it.
    struct handle_case {
        const char *name;
        DWORD used;
        SIZE_T block;
        int width;
    };
    // A 4 x 4 DIB of 8 bits with a full table needs 40 + 256 * 4 + 4 * 4 = 1080 bytes. The first
    // block is exactly that large and the last is one byte smaller. The middle one claims 400,000
    // bytes of table in a block of 1024.
    const handle_case cases[] = {
        {"fits", 0, 40 + 1024 + 16, 4},
        {"1 KB claiming 100,000 colours", 100000, 1024, 0},
        {"a row short", 0, 40 + 1024 + 15, 0},
    };
    for (const handle_case &c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.block);
        ASSERT_NE(dib, nullptr);
        BITMAPINFOHEADER header = info_header(4, 4, 8, c.used);
        memcpy(GlobalLock(dib), &header, sizeof header);
        GlobalUnlock(dib);
        // The starting values are ones no case expects, so a refusal has to write zeros into all
        // four outputs and cannot simply return early.
        int w = -1, h = -1, bits = -1;
        DWORD size = 99;
        brox::call<void>("__getDibInformationsW", dib, &w, &h, &size, &bits);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.width ? 4 : 0);
        EXPECT_EQ(bits, c.width ? 8 : 0);
        EXPECT_EQ(size, c.width ? 40u : 0u);
        GlobalFree(dib);
    }
}

}  // namespace

namespace {

// ---- Bitmaps through the clipboard ---------------------------------------------------------

struct Clipboard : ::testing::Test {
    // Runs before every test of this fixture and of those derived from it. EmptyClipboard needs
    // the clipboard open, and it is closed again so that the exports under test can open it
    // themselves.
    void SetUp() override
    {
        brox::call<void>("__delete_all_objects");
        brox::call<void>("__set_rgb_colours_default", 1);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    // Runs even when an ASSERT has ended the test early, so a surface left behind does not reach
    // the next test.
    void TearDown() override { brox::call<void>("__delete_all_objects"); }
};

TEST_F(Clipboard, RectangleGoesAsABitmapAndComesBackAsADib)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 40, 30), 1);
    // Colours are in COLORREF order, 0x00BBGGRR: this pixel is red and the next one green. Seen
    // from the block copied below, which starts at (10, 10), they lie at (0, 0) and (2, 1).
    brox::call<void>("__win_set_pixel_l", 10, 10, 0x0000FF);
    brox::call<void>("__win_set_pixel_l", 12, 11, 0x00FF00);
    // Both corners belong to the rectangle, so equal corners still give a bitmap of 1 x 1, and
    // 10-13 by 10-12 further down gives 4 x 3.
    EXPECT_EQ(brox::call<int>("__graphics_to_clipboard", 10, 10, 10, 10), 1);
    ASSERT_TRUE(OpenClipboard(nullptr));  // closed again
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_PALETTE));  // a 24-bit screen: no palette
    BITMAP b{};
    // The bitmap stays the clipboard's property: it is looked at only while the clipboard is open
    // and is not deleted here.
    GetObjectA(GetClipboardData(CF_BITMAP), sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 1);
    EXPECT_EQ(b.bmHeight, 1);
    CloseClipboard();

    EXPECT_EQ(brox::call<int>("__graphics_to_clipboard", 10, 10, 13, 12), 1);
    HGLOBAL dib = nullptr;
    EXPECT_EQ(brox::call<int>("__clipboard_to_screen_block", &dib), 1);
    ASSERT_NE(dib, nullptr);
    auto *header = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
    EXPECT_EQ(header->biWidth, 4);
    EXPECT_EQ(header->biHeight, 3);
    EXPECT_EQ(header->biBitCount, 24);
    EXPECT_EQ(header->biClrUsed, 0u);
    const auto *bits = reinterpret_cast<const uint8_t *>(header + 1);
    // Rows are padded to 32 bits: (96 + 31) / 32 * 4 = 12 bytes. With three rows stored from the
    // bottom, block row 0 is stored row 2 and block row 1 stays stored row 1, so the green pixel
    // starts at byte 12 + 2 * 3 = 18.
    const int stride = (24 * 4 + 31) / 32 * 4;
    // Rows bottom-up: (0, 0) of the block is the last row's first pixel.
    const uint8_t *first = bits + 2 * stride, *green = bits + 1 * stride + 2 * 3;
    // A 24-bit pixel is stored blue, green, red, which is why red is at index 2.
    EXPECT_EQ(first[2], 0xFF);  // red
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(green[1], 0xFF);
    GlobalUnlock(dib);
    GlobalFree(dib);
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

TEST_F(Clipboard, NoBitmapOnTheClipboard)
{
    // The 7 is only a marker and is never used as a handle. When there is no bitmap the call must
    // leave the caller's variable as it was, unlike __dib_to_ddb, which sets its output to null on
    // failure.
    HGLOBAL dib = reinterpret_cast<HGLOBAL>(7);
    EXPECT_EQ(brox::call<int>("__clipboard_to_screen_block", &dib), 0);
    EXPECT_EQ(dib, reinterpret_cast<HGLOBAL>(7));
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

TEST_F(Clipboard, DibPaletteLeavesTheDibAlone)
{
    struct palette_case {
        const char *name;
        WORD bits;
        DWORD used;
        int entries;  // 0: no palette
    };
    for (const palette_case &c : {palette_case{"24 bits", 24, 0, 0}, palette_case{"8 bits, 3 used", 8, 3, 3},
                                  palette_case{"4 bits", 4, 0, 16}}) {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER header = info_header(2, 2, c.bits, c.used);
        // Room for a full table of 256 entries whatever the case's depth, plus 16 bytes of pixels,
        // enough for the largest case: two rows of 2 * 24 bits, each padded to 8 bytes.
        const SIZE_T size = sizeof header + 4 * 256 + 16;
        HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        auto *block = static_cast<uint8_t *>(GlobalLock(dib));
        memcpy(block, &header, sizeof header);
        // Each entry carries its own index as blue, so entry 2 can be recognised in the palette.
        // Table entries are stored blue, green, red, reserved while palette entries begin with
        // red, so the checks below also prove the reordering, and that 0x77 does not end up in
        // peFlags.
        for (int i = 0; i < 256; ++i) {
            uint8_t *q = block + sizeof header + 4 * i;
            q[0] = static_cast<uint8_t>(i);
            q[1] = 0x10;
            q[2] = 0x20;
            q[3] = 0x77;  // reserved: kept
        }
        // A copy of the whole block, table and reserved bytes included, so that a single byte
        // changed while the palette is built is noticed. The block is movable, hence the fresh
        // lock and pointer after the call.
        std::vector<uint8_t> before(block, block + size);
        GlobalUnlock(dib);
        HPALETTE palette = brox::call<HPALETTE>("CreateDIBPalette", dib);
        block = static_cast<uint8_t *>(GlobalLock(dib));
        EXPECT_EQ(memcmp(before.data(), block, size), 0);
        GlobalUnlock(dib);
        if (c.entries == 0) {
            EXPECT_EQ(palette, nullptr);
        } else {
            ASSERT_NE(palette, nullptr);
            PALETTEENTRY e[256] = {};
            // All 256 entries are asked for, and the count returned is what the palette really
            // holds: 3 where the header names 3 used colours, 16 where a 4-bit header leaves the
            // count at 0.
            EXPECT_EQ(GetPaletteEntries(palette, 0, 256, e), static_cast<UINT>(c.entries));
            EXPECT_EQ(e[2].peRed, 0x20);
            EXPECT_EQ(e[2].peGreen, 0x10);
            EXPECT_EQ(e[2].peBlue, 2);
            EXPECT_EQ(e[2].peFlags, 0);
            DeleteObject(palette);
        }
        GlobalFree(dib);
    }
}

}  // namespace

namespace {

struct ClipboardMetafiles : Clipboard {};

void put_text_on_clipboard(const char *text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    strcpy(static_cast<char *>(GlobalLock(block)), text);
    GlobalUnlock(block);
    // From here the system owns the block, so it is neither freed nor touched again.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

TEST_F(ClipboardMetafiles, NothingRecordedLeavesTheClipboard)
{
    put_text_on_clipboard("kept text");
    // A surface exists but no metafile was opened on it, so there is nothing to copy. The call
    // must find that out before it empties the clipboard, or the text would be lost.
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 40, 30), 1);
    EXPECT_EQ(brox::call<int>("__metafile_to_clipboard"), 0);
    ASSERT_TRUE(OpenClipboard(nullptr));  // closed again
    EXPECT_STREQ(static_cast<const char *>(GetClipboardData(CF_TEXT)), "kept text");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    CloseClipboard();
    EXPECT_EQ(brox::call<int>("__play_clipboard_metafile", 0), 0);  // no picture there
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

TEST_F(ClipboardMetafiles, RecordingGoesOutAndComesBackIntoARecording)
{
    using surface = GRAPHICS_CONTROL_BLOCK;
    // The seam hands out addresses of inner functions by name. The compiler cannot check the
    // casts, so these signatures have to be kept in step with the functions by hand.
    auto make = reinterpret_cast<surface *(*)(int, int, int)>(brox::call<void *>("__brox_test_seam", "make_region_surface"));
    auto remake = reinterpret_cast<void (*)(surface *, int, int)>(brox::call<void *>("__brox_test_seam", "remake_region_bitmap"));
    auto drop = reinterpret_cast<void (*)(surface *)>(brox::call<void *>("__brox_test_seam", "delete_region_surface"));
    ASSERT_NE(make, nullptr);
    surface *a;
    {
        brox::fpu_guard guard;
        a = make(11, 100, 80);
    }
    ASSERT_EQ(brox::call<int>("__open_metafile", 11), 1);
    brox::call<void>("__win_fill_rectangle_l", 20, 20, 39, 39, 0x0000FF);
    EXPECT_EQ(brox::call<int>("__metafile_to_clipboard"), 1);
    EXPECT_NE(a->metafile_dc, nullptr);  // a new recording
    EXPECT_FALSE(a->has(surface_flag::kMetafileUsed));
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto *emf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    ASSERT_NE(emf, nullptr);
    char description[64] = {};
    GetEnhMetaFileDescriptionA(emf, sizeof description, description);
    EXPECT_STREQ(description, "Brennox Graphics");
    CloseClipboard();
    {
        brox::fpu_guard guard;
        // The first surface is gone before the picture is played, so what the second one shows can
        // come only from the clipboard's own metafile.
        drop(a);
    }

    surface *b;
    {
        brox::fpu_guard guard;
        b = make(12, 100, 80);
    }
    ASSERT_EQ(brox::call<int>("__open_metafile", 12), 1);
    // A white ground over the whole surface: the green found later at (70, 60) and (99, 79) must
    // then come from the play call, which fills the area before it draws the picture.
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 99, 79, 0xFFFFFF);
    EXPECT_EQ(brox::call<int>("__play_clipboard_metafile", 0x00FF00), 1);
    // Takes the device context from the surface at each call, so it still reads the right one if
    // the resize has replaced it.
    auto pixel = [&](int x, int y) { return GetPixel(b->hdc, x, y); };
    EXPECT_EQ(pixel(30, 30), 0x0000FFu);  // the picture
    EXPECT_EQ(pixel(70, 60), 0x00FF00u);  // the area in the colour
    EXPECT_EQ(pixel(99, 79), 0x00FF00u);
    // Re-sized, the recording is replayed: the picture is part of it.
    remake(b, 200, 160);
    {
        brox::fpu_guard guard;
        using resize_operation = void (*)(surface *, int, int);
        // Entry 6 of the exported table is called as the resize operation. The index and the
        // signature are tied to the table's layout and must change with it.
        reinterpret_cast<resize_operation>(brox::exported<uintptr_t *>("__pcgb")[6])(b, 200, 160);
    }
    // Both sides have doubled, so the red square at 20-39 now covers about 40-79. The point (60,
    // 60) lay outside it before, so red here shows that the picture was scaled and not just
    // copied.
    EXPECT_EQ(pixel(60, 60), 0x0000FFu);
    EXPECT_EQ(pixel(150, 120), 0x00FF00u);
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    brox::fpu_guard guard;
    drop(b);
}

}  // namespace

namespace {

// A 24-bit DIB of w x h pixels, all of one colour (or an 8-bit one whose
// every pixel is colour-table entry 1 of that colour).
HGLOBAL solid_dib(int w, int h, COLORREF colour, WORD bits = 24)
{
    // The 8-bit form has a table of two entries. Entry 0 stays black from the zeroed block and
    // every pixel is 1, so a painter that takes the wrong entry does not show the colour.
    BITMAPINFOHEADER header = info_header(w, h, bits, bits == 8 ? 2 : 0);
    // Rows are padded to 32 bits: 6 pixels of 24 bits take 20 bytes, 7 pixels of 8 bits take 8.
    // The padding stays zero.
    const int stride = (bits * w + 31) / 32 * 4;
    const SIZE_T table = bits == 8 ? 8 : 0;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + table + stride * h);
    auto *block = static_cast<uint8_t *>(GlobalLock(dib));
    memcpy(block, &header, sizeof header);
    uint8_t *bits_at = block + sizeof header + table;
    if (bits == 8) {
        uint8_t *entry = block + sizeof header + 4;
        entry[0] = GetBValue(colour);
        entry[1] = GetGValue(colour);
        entry[2] = GetRValue(colour);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (bits == 8) {
                bits_at[y * stride + x] = 1;
            } else {
                uint8_t *p = bits_at + y * stride + 3 * x;
                p[0] = GetBValue(colour);
                p[1] = GetGValue(colour);
                p[2] = GetRValue(colour);
            }
        }
    GlobalUnlock(dib);
    // The handle is returned unlocked and belongs to the caller, who frees it with GlobalFree.
    return dib;
}

struct DibPainting : Clipboard {
    // Asked for anew at each use, because tests delete and recreate the region and a context kept
    // from before would be stale.
    HDC dc()
    {
        HDC context = nullptr;
        brox::call<void>("__get_current_dc", &context);
        return context;
    }
};

TEST_F(DibPainting, RasterOperationsOfBothPainters)
{
    struct paint_case {
        const char *name;
        const char *painter;
        int rop, handling;
        COLORREF ground, expected;
    };
    const COLORREF colour = 0x203040;
    // With colour 0x203040 and ground 0x0F0F0F no bits are shared: AND gives 0, while OR and XOR
    // both give 0x2F3F4F. The inverted source is 0xDFCFBF, masked because GetPixel leaves the top
    // byte zero. Operation 5 inverts in the DIB painter but copies in the bitmap painter.
    const paint_case cases[] = {
        {"dib copy", "__dib_paint", 0, 0, 0x000000, colour},
        {"dib inverted source", "__dib_paint", 5, 0, 0x000000, 0xFFFFFF & ~colour},
        {"dib colour handling 4 as 0", "__dib_paint", 0, 4, 0x000000, colour},
        {"dib colour handling 2 as 0", "__dib_paint", 0, 2, 0x000000, colour},
        {"dib and", "__dib_paint", 1, 0, 0x0F0F0F, colour & 0x0F0F0F},
        {"dib paint 8", "__dib_paint", 8, 0, 0x0F0F0F, colour | 0x0F0F0F},
        {"dib invert", "__dib_paint", 3, 0, 0x0F0F0F, colour ^ 0x0F0F0F},
        {"dib unknown as copy", "__dib_paint", 42, 0, 0x0F0F0F, colour},
        {"ddb copy", "__ddb_paint", 0, 0, 0x000000, colour},
        {"ddb 5 copies", "__ddb_paint", 5, 0, 0x000000, colour},
        {"ddb invert", "__ddb_paint", 3, 0, 0x0F0F0F, colour ^ 0x0F0F0F},
        {"ddb and", "__ddb_paint", 1, 0, 0x0F0F0F, colour & 0x0F0F0F},
    };
    for (const paint_case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
        brox::call<void>("__win_fill_rectangle_l", 0, 0, 59, 39, static_cast<int>(c.ground));
        HGLOBAL dib = solid_dib(6, 5, colour);
        int result;
        HBITMAP bitmap = nullptr;
        if (strcmp(c.painter, "__dib_paint") == 0) {
            result = brox::call<int>("__dib_paint", 10, 12, dib, c.rop, c.handling);
        } else {
            // The bitmap made here is the test's to delete; it stays null in the DIB cases, which
            // the clean-up relies on.
            brox::call<HPALETTE>("__dib_to_ddb", dib, &bitmap, 0);
            ASSERT_NE(bitmap, nullptr);
            result = brox::call<int>("__ddb_paint", 10, 12, bitmap, c.rop);
        }
        EXPECT_EQ(result, 1);
        // A picture of 6 x 5 at (10, 12) covers 10-15 by 12-16. The first two points are its
        // opposite corners, the next two lie one pixel outside to the right and below.
        EXPECT_EQ(GetPixel(dc(), 10, 12), c.expected);
        EXPECT_EQ(GetPixel(dc(), 15, 16), c.expected);
        EXPECT_EQ(GetPixel(dc(), 16, 12), c.ground);
        EXPECT_EQ(GetPixel(dc(), 10, 17), c.ground);
        const GRAPHICS_CONTROL_BLOCK *s = brox::call<GRAPHICS_CONTROL_BLOCK *>("__get_graphics_object", 0);
        // The update rectangle must take in the painted area. Its lower edge is exclusive, 12 + 5
        // = 17; it may be larger, hence the inequalities.
        EXPECT_LE(s->update_rect[0], 10);
        EXPECT_GE(s->update_rect[3], 17);
        if (bitmap)
            DeleteObject(bitmap);
        GlobalFree(dib);
        brox::call<void>("__delete_all_objects");
    }
}

TEST_F(DibPainting, DibsThatDoNotFitAreNotPainted)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1024);
    BITMAPINFOHEADER header = info_header(8, 8, 8, 100000);
    memcpy(GlobalLock(dib), &header, sizeof header);
    // Table and pixels are all 0xFF, so anything painted from this block would be white and show
    // against the black expected below. The block is locked twice, so it is unlocked twice.
    memset(static_cast<uint8_t *>(GlobalLock(dib)) + sizeof header, 0xFF, 1024 - sizeof header);
    GlobalUnlock(dib);
    GlobalUnlock(dib);
    EXPECT_EQ(brox::call<int>("__dib_paint", 0, 0, dib, 0, 0), 0);
    EXPECT_EQ(GetPixel(dc(), 1, 1), 0u);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(5);
    EXPECT_EQ(brox::call<HPALETTE>("__dib_to_ddb", nullptr, &bitmap, 1), nullptr);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(brox::call<int>("__dib_paint", 0, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(brox::call<int>("__ddb_paint", 0, 0, nullptr, 0), 0);
    GlobalFree(dib);
}

TEST_F(DibPainting, BlockBeyondThePictureIsShrunk)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    // The picture has 6 rows and the copy starts at row 3, so only 3 of the 6 rows asked for
    // exist. They land at y 10-12, and the rows below must stay black instead of being stretched
    // over.
    HGLOBAL dib = solid_dib(4, 6, 0x0000FF);
    // Rows 3-8 from the top: three of them lie below the picture.
    EXPECT_EQ(brox::call<int>("DIBBlt", dc(), 20, 10, 4, 6, dib, 0, 3, SRCCOPY), 1);
    for (int y = 9; y <= 14; ++y)
        EXPECT_EQ(GetPixel(dc(), 21, y), y >= 10 && y <= 12 ? 0x0000FFu : 0u) << y;
    EXPECT_EQ(brox::call<int>("DIBBlt", dc(), 40, 10, 4, 6, dib, 5, 0, SRCCOPY), 0);  // right of the picture
    GlobalFree(dib);
}

TEST_F(DibPainting, DibToBitmapWithItsPalette)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    HGLOBAL dib = solid_dib(7, 3, 0x00C080, 8);
    HBITMAP bitmap = nullptr;
    HPALETTE palette = brox::call<HPALETTE>("__dib_to_ddb", dib, &bitmap, 1);
    EXPECT_NE(palette, nullptr);
    ASSERT_NE(bitmap, nullptr);
    BITMAP b{};
    GetObjectA(bitmap, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 7);
    EXPECT_EQ(b.bmHeight, 3);
    EXPECT_EQ(brox::call<int>("__ddb_paint", 2, 2, bitmap, 0), 1);
    // The last pixel of the 7 x 3 bitmap painted at (2, 2), in the colour of table entry 1.
    EXPECT_EQ(GetPixel(dc(), 8, 4), 0x00C080u);
    DeleteObject(bitmap);
    GlobalFree(dib);
}

}  // namespace

namespace {

TEST_F(DibPainting, DibsOfBitmapsCopiesAndDrawing)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    // A 16-bit bitmap: its DIB at bits 0 is a 24-bit one.
    BITMAPINFOHEADER header = info_header(5, 3, 16, 0);
    void *pixels = nullptr;
    HBITMAP sixteen = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &pixels,
                                       nullptr, 0);
    ASSERT_NE(sixteen, nullptr);
    memset(pixels, 0xFF, 12 * 3);  // white, in 5-5-5: three rows of 12 bytes
    // The depth asked for is rounded up to the next of 1, 4, 8 and 24. Zero means the bitmap's own
    // depth, here 16, which goes up to 24 in the same way.
    struct bits_case {
        WORD asked, made;
    };
    for (const bits_case &c : {bits_case{0, 24}, bits_case{1, 1}, bits_case{3, 4}, bits_case{6, 8}, bits_case{12, 24}}) {
        SCOPED_TRACE(c.asked);
        HGLOBAL dib = brox::call<HGLOBAL>("__WinDibFromBitmap", sixteen, static_cast<DWORD>(BI_RGB), c.asked,
                                          static_cast<HPALETTE>(nullptr));
        ASSERT_NE(dib, nullptr);
        auto *made = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
        EXPECT_EQ(made->biBitCount, c.made);
        EXPECT_EQ(made->biWidth, 5);
        EXPECT_EQ(made->biHeight, 3);
        EXPECT_GE(GlobalSize(dib), sizeof *made + made->biSizeImage);
        // Only the 24-bit form has its pixels straight after the header; the others have a colour
        // table there.
        if (c.made == 24) {
            const auto *p = reinterpret_cast<const uint8_t *>(made + 1);
            EXPECT_EQ(p[0], 0xFF);
        }
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
    EXPECT_EQ(brox::call<HGLOBAL>("__WinDibFromBitmap", static_cast<HBITMAP>(nullptr), 0u, static_cast<WORD>(0),
                                  static_cast<HPALETTE>(nullptr)),
              nullptr);

    HBITMAP copy = brox::call<HBITMAP>("__duplicate_bitmap", sixteen);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sixteen);
    BITMAP b{};
    GetObjectA(copy, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 5);
    EXPECT_EQ(b.bmHeight, 3);
    brox::call<void>("__drawBitmap", dc(), copy, static_cast<short>(30), static_cast<short>(20));
    // The 5 x 3 copy at (30, 20) ends at (34, 22), and the column after it stays black.
    EXPECT_EQ(GetPixel(dc(), 30, 20), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dc(), 34, 22), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(dc(), 35, 22), 0u);
    EXPECT_EQ(brox::call<HBITMAP>("__duplicate_bitmap", static_cast<HBITMAP>(nullptr)), nullptr);
    DeleteObject(copy);
    DeleteObject(sixteen);
}

}  // namespace

namespace {

// __dib_paint1 covers the client area of the region's window from (0, 0)
// (the DIB's own size here, the rest being the compatible bitmap's), and
// __update_screen acts only on a region shown in a window.
TEST_F(DibPainting, WholeClientPaintAndScreenUpdateOfAWindowRegion)
{
    EXPECT_EQ(brox::call<int>("__update_screen"), 0);  // no surface
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    GRAPHICS_CONTROL_BLOCK *s = brox::call<GRAPHICS_CONTROL_BLOCK *>("__get_graphics_object", 0);
    // Cleared first, so the check after the refused update shows that the refusal did not set it.
    s->flags &= ~surface_flag::kChanged;
    EXPECT_EQ(brox::call<int>("__update_screen"), 0);  // no window
    EXPECT_EQ(s->flags & surface_flag::kChanged, 0u);
    // A popup without a border has a client area equal to its size, 8 x 6, which is also the size
    // of the DIB painted below.
    HWND window = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 8, 6, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Shown as a dialog's graphics region is: its window and the region kind.
    const device_type kind = s->type;
    s->hwnd = window;
    s->type = kRegionDevice;
    HGLOBAL dib = solid_dib(8, 6, 0x4080C0);
    // An inside-out rectangle, so the bounds checked below have to come from the paint and not
    // from earlier drawing.
    s->update_rect[0] = s->update_rect[1] = 1000000;
    s->update_rect[2] = s->update_rect[3] = 0;
    EXPECT_EQ(brox::call<int>("__dib_paint1", dib), 1);
    EXPECT_EQ(GetPixel(dc(), 0, 0), 0x4080C0u);
    EXPECT_EQ(GetPixel(dc(), 7, 5), 0x4080C0u);
    EXPECT_EQ(GetPixel(dc(), 8, 5), 0u);  // beyond the client area
    EXPECT_EQ(s->update_rect[0], 0);
    EXPECT_EQ(s->update_rect[1], 0);
    EXPECT_GE(s->update_rect[2], 8);
    EXPECT_GE(s->update_rect[3], 6);
    EXPECT_EQ(brox::call<int>("__dib_paint1", nullptr), 0);
    EXPECT_EQ(brox::call<int>("__update_screen"), 1);
    EXPECT_NE(s->flags & surface_flag::kChanged, 0u);
    // The window was only lent to the surface. It is taken back before it is destroyed, so that
    // deleting the objects does not meet a dead window.
    s->hwnd = nullptr;
    s->type = kind;
    DestroyWindow(window);
    GlobalFree(dib);
    brox::call<void>("__delete_all_objects");
}

TEST_F(DibPainting, DibThroughACompatibleBitmapAndTheScreenOfAWindow)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    HGLOBAL dib = solid_dib(8, 6, 0x4080C0);
    // Right and bottom are exclusive, so both rectangles are 4 x 3 and the painted area ends at
    // (8, 7).
    const RECT dest = {5, 5, 9, 8}, source = {2, 1, 6, 4};
    EXPECT_EQ(brox::call<int>("SetDIBitsPaint", dc(), &dest, dib, &source), 1);
    EXPECT_EQ(GetPixel(dc(), 5, 5), 0x4080C0u);
    EXPECT_EQ(GetPixel(dc(), 8, 7), 0x4080C0u);
    EXPECT_EQ(GetPixel(dc(), 9, 7), 0u);  // the destination's size only
    EXPECT_EQ(GetPixel(dc(), 8, 8), 0u);
    GlobalFree(dib);

    // A window of one colour on the screen, copied onto the surface.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = CreateSolidBrush(0x00FF00);
    wc.lpszClassName = "BitbltCtrlTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "BitbltCtrlTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 12, 9, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    HDC screen = GetDC(nullptr);
    MSG message;
    // Waits until the window's colour really is on the screen, for 5 seconds at most. Messages
    // must be dispatched meanwhile, since the background is painted in answer to them. The
    // unsigned subtraction stays right when the tick count wraps round.
    for (DWORD start = GetTickCount(); GetPixel(screen, 105, 104) != 0x00FF00 && GetTickCount() - start < 5000;)
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(brox_screenshot(window, "bitblt_ctrl_window"), 1);
    EXPECT_EQ(brox::call<int>("__bitblt_ctrl", window, 30, 20), 1);
    EXPECT_EQ(GetPixel(dc(), 30, 20), 0x00FF00u);
    // The window is 12 x 9, so its copy at (30, 20) ends at (41, 28).
    EXPECT_EQ(GetPixel(dc(), 41, 28), 0x00FF00u);
    EXPECT_EQ(GetPixel(dc(), 42, 28), 0u);
    DestroyWindow(window);
    brox::call<void>("__delete_all_objects");
    EXPECT_EQ(brox::call<int>("__bitblt_ctrl", window, 0, 0), 0);  // no surface
}

}  // namespace
