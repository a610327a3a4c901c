// Screen blocks, the virtual screen and surfaces copied, through the DLL's
// exports on surfaces in memory: blocks taken, painted and released, the
// kinds of handle told apart (a surface's bitmap, a bitmap, a packed DIB,
// anything else), the virtual screen opened, drawn on, copied both ways and
// written as PCX, the region copy at scale 2.0 and stretched, the palette
// duplicate; the region after the copies is shown and saved as
// "virtual_screen". PCX pictures of netpbm and ImageMagick restored side by
// side on a region to ImageMagick's pixels, saved as "pcx_pictures".
#include "brox_test.h"
#include "fortran_calls.h"
#include "picture_bytes.h"
#include "surface_window.h"

#include "graphics/surfaces.h"

#include <windows.h>

#include <string>

namespace {

using surface = GRAPHICS_CONTROL_BLOCK;

// Gets a routine of the library by name and casts it to T. Nothing checks the cast, so T must
// match the routine's real signature and calling convention.
template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(brox::call<void *>("__brox_test_seam", name));
}

// Id 0 asks for the current surface, so comparing this result before and after a call shows
// whether the call changed the selection.
surface *current() { return brox::call<surface *>("__get_graphics_object", 0); }
surface *find(int id) { return brox::call<surface *>("__get_graphics_object", id); }

// GetPixel gives CLR_INVALID outside the surface, which equals no RGB() value, so a wrong
// coordinate fails a check instead of passing as black.
COLORREF pixel(surface *s, int x, int y) { return GetPixel(s->hdc, x, y); }

// FillRect leaves out the right and bottom edges: (5, 5, 15, 10) paints columns 5 to 14 and rows 5
// to 9.
void fill(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    RECT r = {x1, y1, x2, y2};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Handles travel as 32-bit integers in the Fortran calls. The step through uint32_t keeps a value
// with its top bit set from being sign-extended where pointers are wider.
HANDLE as_handle(int32_t h) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(static_cast<uint32_t>(h))); }
int32_t as_value(const void *h) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(h)); }

class ScreenBlocks : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so the next test can use the same ids
    // again.
    void TearDown() override { brox::call<void>("__delete_all_objects"); }

    // A graphics region (device type 0) of that id and size, made the selected region.
    surface *region(int id, int width, int height)
    {
        // The surface comes from the seam, and a temporary region, 1005 for id 5, is created
        // around the selection. It must be deleted again, since the virtual screen test counts the
        // surfaces in the list.
        auto make = seam<surface *(*)(int, int, int)>("make_region_surface");
        surface *s = make(id, width, height);
        EXPECT_EQ(brox::call<int>("__create_graphics_region", id + 1000, 4, 4), 1);
        EXPECT_EQ(brox::call<int>("__select_graphics_object", id), 1);
        EXPECT_EQ(brox::call<int>("__delete_graphics_region", id + 1000), 1);
        return s;
    }
};

TEST_F(ScreenBlocks, BlocksTakenPaintedAndReleased)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    surface *s = current();
    fill(s->hdc, 5, 5, 15, 10, RGB(200, 30, 90));
    // Both corners belong to a block, so equal corners take one pixel and not an empty block.
    int16_t x1 = 10, y1 = 10, x2 = 10, y2 = 10;
    int32_t one = 0;
    brox::fortran<void>("GET_SCREEN_BLOCK#", x1, y1, x2, y2, one);
    ASSERT_NE(one, 0);
    // A taken block is global memory that starts with the DIB's header, so it has to be locked
    // before it is read and unlocked again afterwards.
    const auto *header = static_cast<const BITMAPINFOHEADER *>(GlobalLock(as_handle(one)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, 1);
    EXPECT_EQ(header->biHeight, 1);
    GlobalUnlock(as_handle(one));

    // Columns 5 to 14 and rows 5 to 9 make a 10 x 5 block wholly inside the filled colour.
    // Restored at (30, 20) it ends at (39, 24), so column 40 and row 25 must stay black.
    x1 = 5, y1 = 5, x2 = 14, y2 = 9;
    int32_t block = 0;
    brox::fortran<void>("GET_SCREEN_BLOCK#", x1, y1, x2, y2, block);
    ASSERT_NE(block, 0);
    int16_t x = 30, y = 20, rop = 0, err = -1;
    brox::fortran<void>("RESTORE_SCREEN_BLOCK#", x, y, block, rop, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(pixel(s, 30, 20), RGB(200, 30, 90));
    EXPECT_EQ(pixel(s, 39, 24), RGB(200, 30, 90));
    EXPECT_EQ(pixel(s, 40, 24), RGB(0, 0, 0));
    EXPECT_EQ(pixel(s, 39, 25), RGB(0, 0, 0));

    // Handles no block owns: 0 and a number the library never made.
    for (int32_t bad : {0, 12345}) {
        SCOPED_TRACE(bad);
        // The error code starts at a value the call is not expected to give, so an entry that
        // never writes it is noticed.
        err = -1;
        brox::fortran<void>("RESTORE_SCREEN_BLOCK#", x, y, bad, rop, err);
        EXPECT_EQ(err, 16);
        uint8_t rgb[768];
        err = -1;
        brox::fortran<void>("GET_DACS_FROM_SCREEN_BLOCK#", bad, bad, rgb, err);
        // The two bad handles differ here, unlike in the restore: 0 gives 16, while the unknown
        // number gives 1.
        EXPECT_EQ(err, bad ? 1 : 16);
        brox::fortran<void>("RELEASE_SCREEN_BLOCK#", bad);
    }

    // The old restore goes through a bitmap of the DIB.
    x = 0, y = 30;
    err = -1;
    brox::fortran<void>("__win_restore_screen_block1", x, y, block, rop, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(pixel(s, 0, 30), RGB(200, 30, 90));
    int32_t none = 0;
    brox::fortran<void>("__win_restore_screen_block1", x, y, none, rop, err);
    // The older entries have their own codes for handle 0: this restore gives 9 where
    // RESTORE_SCREEN_BLOCK# gives 16, and the older colour routine below reports 0.
    EXPECT_EQ(err, 9);
    uint8_t dacs[768];
    err = -1;
    brox::fortran<void>("__win_get_dacs_from_screen_block_old", none, none, dacs, err);
    EXPECT_EQ(err, 0);

    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", one);
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", block);
    // GlobalSize gives 0 for a handle that is no longer valid, which shows that the memory was
    // freed.
    EXPECT_EQ(GlobalSize(as_handle(block)), 0u);
}

TEST_F(ScreenBlocks, CreatedBitmapsArePaintedAndDeleted)
{
    int16_t width = 0, height = 10;
    int32_t handle = 0;
    const void *unused = nullptr;
    brox::fortran<void>("CREATE_SCREEN_BLOCK#", width, height, unused, handle);
    // This entry has no error argument, so a refused size is reported through the handle itself,
    // as -1.
    EXPECT_EQ(handle, -1);
    width = 20, height = 10;
    brox::fortran<void>("CREATE_SCREEN_BLOCK#", width, height, unused, handle);
    ASSERT_EQ(GetObjectType(as_handle(handle)), static_cast<DWORD>(OBJ_BITMAP));
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, as_handle(handle));
    fill(memory, 0, 0, 20, 10, RGB(10, 220, 40));
    // A bitmap can be selected into only one device context at a time, so it must leave this one
    // before the library can select it for the restore.
    SelectObject(memory, old);
    DeleteDC(memory);

    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 60, 40), 1);
    surface *s = current();
    int16_t x = 5, y = 6, rop = 0, err = -1;
    brox::fortran<void>("RESTORE_SCREEN_BLOCK#", x, y, handle, rop, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(pixel(s, 5, 6), RGB(10, 220, 40));
    // The 20 x 10 bitmap at (5, 6) covers columns 5 to 24 and rows 6 to 15, so this is its last
    // pixel and (25, 15) lies just outside.
    EXPECT_EQ(pixel(s, 24, 15), RGB(10, 220, 40));
    EXPECT_EQ(pixel(s, 25, 15), RGB(0, 0, 0));
    EXPECT_EQ(current(), s);  // no surface was made of it
    uint8_t rgb[768];
    brox::fortran<void>("GET_DACS_FROM_SCREEN_BLOCK#", handle, handle, rgb, err);
    EXPECT_EQ(err, 1);
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", handle);
    EXPECT_EQ(GetObjectType(as_handle(handle)), 0u);
}

TEST_F(ScreenBlocks, TheVirtualScreen)
{
    surface *r = region(5, 120, 80);
    // Set before the virtual screen is opened, because the new surface is expected to be filled
    // with this colour.
    r->background = RGB(0, 64, 255);
    int16_t width = 200, height = 100;
    int32_t handle = 0;
    const void *unused = nullptr;
    brox::fortran<void>("CREATE_SCREEN_BLOCK#", width, height, unused, handle);
    ASSERT_NE(handle, -1);
    int16_t err = -1;
    brox::fortran<void>("OPEN_VSCREEN#", handle, err);
    EXPECT_EQ(err, 0);
    surface *v = current();
    ASSERT_NE(v, r);
    EXPECT_EQ(v->id, 0x7FFFFFFE);
    EXPECT_EQ(v->type, kBitmapDevice);
    EXPECT_EQ(v->width, 200);
    EXPECT_EQ(v->height, 100);
    // The surface holds the caller's own bitmap and no copy, so drawing on the surface changes the
    // block behind the handle.
    EXPECT_EQ(as_value(v->bitmap), handle);
    EXPECT_EQ(pixel(v, 0, 0), RGB(0, 64, 255));
    EXPECT_EQ(pixel(v, 199, 99), RGB(0, 64, 255));
    // A second open only selects it.
    brox::call<int>("__select_graphics_object", 5);
    brox::fortran<void>("OPEN_VSCREEN#", handle, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(current(), v);
    int surfaces = 0;
    // The walk starts at the current surface and follows next. A count of two, the region and the
    // virtual screen, shows that the second open added nothing.
    for (surface *s = current(); s; s = s->next)
        ++surfaces;
    EXPECT_EQ(surfaces, 2);
    int32_t zero = 0;
    brox::fortran<void>("OPEN_VSCREEN#", zero, err);
    EXPECT_EQ(err, 8);

    fill(v->hdc, 10, 10, 50, 30, RGB(255, 255, 0));
    // Closing only makes the region current again; the virtual screen and its pixels remain for
    // the copies below.
    brox::call<void>("CLOSE_VSCREEN#");
    EXPECT_EQ(current(), r);
    brox::call<void>("CLOSE_VSCREEN#");  // a region current: nothing changes
    EXPECT_EQ(current(), r);
    // The virtual screen to the region, at the region's width and height.
    int16_t x = 0, y = 0, rop = 0;
    err = -1;
    brox::fortran<void>("VSCREEN_TO_SCREEN#", x, y, rop, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(current(), r);
    EXPECT_EQ(pixel(r, 10, 10), RGB(255, 255, 0));
    // The virtual screen is 200 x 100 and the region 120 x 80, so this corner is the last pixel
    // the copy can reach.
    EXPECT_EQ(pixel(r, 119, 79), RGB(0, 64, 255));
    // RESTORE_SCREEN_BLOCK# of the virtual screen's bitmap does the same, at (2, 3).
    fill(r->hdc, 0, 0, 120, 80, RGB(0, 0, 0));
    x = 2, y = 3;
    brox::fortran<void>("RESTORE_SCREEN_BLOCK#", x, y, handle, rop, err);
    EXPECT_EQ(err, 0);
    // The yellow corner at (10, 10) moves by (2, 3) to (12, 13). The pixel before it shows the
    // background, and (1, 2) lies outside the copy and stays black.
    EXPECT_EQ(pixel(r, 12, 13), RGB(255, 255, 0));
    EXPECT_EQ(pixel(r, 11, 12), RGB(0, 64, 255));
    EXPECT_EQ(pixel(r, 1, 2), RGB(0, 0, 0));

    // A packed-DIB block painted on the virtual screen; the region stays current.
    int16_t x1 = 20, y1 = 20, x2 = 29, y2 = 24;
    int32_t block = 0;
    // Taken from the region, where the restore left yellow in columns 12 to 51 and rows 13 to 32,
    // so the whole 10 x 5 block is yellow.
    brox::fortran<void>("GET_SCREEN_BLOCK#", x1, y1, x2, y2, block);
    ASSERT_NE(block, 0);
    x = 100, y = 50;
    err = -1;
    brox::fortran<void>("SCREEN_BLOCK_TO_VSCREEN#", x, y, block, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(current(), r);
    EXPECT_EQ(pixel(v, 100, 50), RGB(255, 255, 0));
    EXPECT_EQ(pixel(v, 109, 54), RGB(255, 255, 0));
    EXPECT_EQ(pixel(v, 110, 54), RGB(0, 64, 255));
    int32_t bad = 12345;
    brox::fortran<void>("SCREEN_BLOCK_TO_VSCREEN#", x, y, bad, err);
    EXPECT_EQ(err, 16);
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", block);

    // The region into the virtual screen, which is cleared first.
    fill(r->hdc, 0, 0, 120, 80, RGB(90, 0, 90));
    x = 50, y = 10;
    err = -1;
    brox::fortran<void>("SCREEN_TO_VSCREEN#", x, y, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(current(), r);
    EXPECT_EQ(pixel(v, 50, 10), RGB(90, 0, 90));
    // This pixel was yellow before the call and lies one column left of the copied region, so it
    // shows both the clearing and the offset.
    EXPECT_EQ(pixel(v, 49, 10), RGB(0, 64, 255));
    EXPECT_EQ(pixel(v, 20, 20), RGB(0, 64, 255));  // the yellow is gone

    // Written as PCX: the virtual screen's pixels; it stays current afterwards.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The path is held in a blank-padded field of 200 characters, and the process id keeps runs at
    // the same time from sharing a file.
    brox::character file(200, std::string(temp) + "vscreen_" + std::to_string(GetCurrentProcessId()) + ".pcx");
    err = -1;
    brox::fortran<void>("VSCREEN_TO_PCX#", file, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(current(), v);
    int32_t read = 0;
    uint8_t rgb[768];
    brox::fortran<void>("PCX_TO_SCREEN_BLOCK#", file, read, rgb, err);
    ASSERT_EQ(err, 0);
    const auto *h = static_cast<const BITMAPINFOHEADER *>(GlobalLock(as_handle(read)));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->biWidth, 200);
    EXPECT_EQ(h->biHeight, 100);
    const auto *rows = reinterpret_cast<const uint8_t *>(h + 1);
    // A row of 200 pixels takes 600 bytes, already a multiple of 4, so there is no padding. Row 10
    // from the top is row 89 from the bottom, which puts the pixel at 89 * 600 + 150 = 53550.
    const uint8_t *top_left_of_copy = rows + (99 - 10) * 600 + 50 * 3;  // bottom-up rows of 600 bytes
    EXPECT_EQ(top_left_of_copy[0], 90);
    EXPECT_EQ(top_left_of_copy[1], 0);
    EXPECT_EQ(top_left_of_copy[2], 90);
    GlobalUnlock(as_handle(read));
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", read);
    // The padding blanks are cut off first, as DeleteFileA needs the bare path.
    DeleteFileA(file.bytes.substr(0, file.bytes.find_last_not_of(' ') + 1).c_str());

    // Writing the PCX left the virtual screen current, so the region has to be made current again
    // before it can receive the next copy.
    brox::call<void>("CLOSE_VSCREEN#");
    x = 0, y = 0;
    brox::fortran<void>("VSCREEN_TO_SCREEN#", x, y, rop, err);
    const shown_surface shown = show_and_save(r, "ScreenBlocksTest", "Virtual screen", "virtual_screen");
    EXPECT_TRUE(shown.painted);
    EXPECT_EQ(shown.saved, 1);

    // Released: the surface and its bitmap both go.
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", handle);
    EXPECT_EQ(find(0x7FFFFFFE), nullptr);
    EXPECT_EQ(GetObjectType(as_handle(handle)), 0u);
    x = 0;
    brox::fortran<void>("VSCREEN_TO_SCREEN#", x, y, rop, err);
    EXPECT_EQ(err, -1);
    brox::fortran<void>("SCREEN_TO_VSCREEN#", x, y, err);
    EXPECT_EQ(err, -1);
    seam<void (*)(surface *)>("delete_region_surface")(r);
}

TEST_F(ScreenBlocks, RegionsCopiedScaledAndStretched)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 80, 60), 1);
    surface *a = current();
    fill(a->hdc, 4, 4, 24, 24, RGB(255, 0, 0));
    // Painted over the red square, this 2 x 2 green corner marks the source's origin, so the
    // checks can tell a shifted or wrongly scaled copy from a right one.
    fill(a->hdc, 4, 4, 6, 6, RGB(0, 255, 0));
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 2, 160, 120), 1);
    surface *b = current();
    a->x_scale = a->y_scale = 2.0;
    b->x_scale = b->y_scale = 2.0;
    // An empty update rectangle, with its near edges at the maximum and its far edges at 0.
    // Growing it by the copy must give exactly (10, 10, 30, 30), far edges excluded.
    b->update_rect[0] = b->update_rect[1] = 0x7FFFFFFF;
    b->update_rect[2] = b->update_rect[3] = 0;
    // (2, 2, 10, 10) of 1 to (5, 5) of 2: (4, 4, 20, 20) to (10, 10).
    EXPECT_EQ(brox::call<int>("__copy_graphics_region", 2, 5, 5, 10, 10, 1, 2, 2, 10, 10, SRCCOPY), 1);
    EXPECT_EQ(pixel(b, 10, 10), RGB(0, 255, 0));
    EXPECT_EQ(pixel(b, 12, 12), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 29, 29), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 30, 30), RGB(0, 0, 0));
    EXPECT_EQ(pixel(b, 9, 9), RGB(0, 0, 0));
    EXPECT_EQ(b->update_rect[0], 10);
    EXPECT_EQ(b->update_rect[1], 10);
    EXPECT_EQ(b->update_rect[2], 30);
    EXPECT_EQ(b->update_rect[3], 30);
    // Stretched to twice the size at (40, 40): the green corner 4 pixels wide.
    a->x_scale = a->y_scale = 1.0;
    b->x_scale = b->y_scale = 1.0;
    EXPECT_EQ(brox::call<int>("__copy_graphics_region", 2, 40, 40, 40, 40, 1, 4, 4, 20, 20, SRCCOPY), 1);
    EXPECT_EQ(pixel(b, 43, 43), RGB(0, 255, 0));
    EXPECT_EQ(pixel(b, 44, 44), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 79, 79), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 80, 80), RGB(0, 0, 0));
    // A destination that records: the copy is recorded too.
    ASSERT_EQ(brox::call<int>("__open_metafile", 1), 1);
    ASSERT_EQ(brox::call<int>("__open_metafile", 2), 1);
    // Cleared so that only the copy that follows can account for the flag being set.
    b->flags &= ~surface_flag::kMetafileUsed;
    EXPECT_EQ(brox::call<int>("__copy_graphics_region", 2, 100, 0, 20, 20, 1, 4, 4, 20, 20, SRCCOPY), 1);
    EXPECT_TRUE(b->has(surface_flag::kMetafileUsed));
    EXPECT_EQ(pixel(b, 100, 0), RGB(0, 255, 0));
    // An unknown source or destination id makes the copy return 0.
    EXPECT_EQ(brox::call<int>("__copy_graphics_region", 2, 0, 0, 1, 1, 99, 0, 0, 1, 1, SRCCOPY), 0);
    EXPECT_EQ(brox::call<int>("__copy_graphics_region", 99, 0, 0, 1, 1, 1, 0, 0, 1, 1, SRCCOPY), 0);

    // The source's palette reaches the destination as a copy of 256 entries.
    LOGPALETTE three{0x300, 1, {{10, 20, 30, 0}}};
    HPALETTE palette = CreatePalette(&three);
    brox::call<int>("__general_attach_bitmap_palette", a, palette);
    EXPECT_EQ(a->palette, palette);
    EXPECT_EQ(brox::call<int>("__copy_graphics_region", 2, 0, 0, 4, 4, 1, 0, 0, 4, 4, SRCCOPY), 1);
    ASSERT_NE(b->palette, nullptr);
    EXPECT_NE(b->palette, palette);
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetPaletteEntries(b->palette, 0, 256, entries), 256u);
    EXPECT_EQ(entries[0].peRed, 10);
    EXPECT_EQ(entries[0].peBlue, 30);
    EXPECT_EQ(entries[255].peRed, 0);
    HPALETTE copy = brox::call<HPALETTE>("__duplicate_palette", palette);
    ASSERT_NE(copy, nullptr);
    // Without a buffer GetPaletteEntries returns the number of entries, so this reads the size of
    // the copy.
    EXPECT_EQ(GetPaletteEntries(copy, 0, 0, nullptr), 256u);
    DeleteObject(copy);
}

TEST_F(ScreenBlocks, DesktopCaptureAndDacs)
{
    HGLOBAL dib = nullptr;
    // The corners are inclusive here too: 0 to 9 and 0 to 4 give 10 x 5 pixels.
    EXPECT_EQ(brox::call<int>("__grab_desktop_dib", &dib, 0, 0, 9, 4), 1);
    ASSERT_NE(dib, nullptr);
    const auto *h = static_cast<const BITMAPINFOHEADER *>(GlobalLock(dib));
    EXPECT_EQ(h->biWidth, 10);
    EXPECT_EQ(h->biHeight, 5);
    GlobalUnlock(dib);
    // A DIB's colour table comes back as red, green, blue.
    const int32_t handle = as_value(dib);
    brox::call<void>("__release_screen_dib", dib);
    brox::call<void>("__release_screen_dib", nullptr);
    EXPECT_EQ(GlobalSize(as_handle(handle)), 0u);

    // Room for the 40-byte header, two colours of 4 bytes and one row padded to 4 bytes. GHND
    // zeroes the memory, and a colour count left at 0 means the full two colours of a 1-bit DIB.
    HGLOBAL table = GlobalAlloc(GHND, 40 + 8 + 4);
    auto *t = static_cast<uint8_t *>(GlobalLock(table));
    auto *info = reinterpret_cast<BITMAPINFOHEADER *>(t);
    info->biSize = 40;
    info->biWidth = 1;
    info->biHeight = 1;
    info->biPlanes = 1;
    info->biBitCount = 1;
    t[40] = 3, t[41] = 2, t[42] = 1;  // blue, green, red
    t[44] = 30, t[45] = 20, t[46] = 10;
    GlobalUnlock(table);
    int32_t block = as_value(table);
    uint8_t rgb[768] = {};
    int16_t err = -1;
    brox::fortran<void>("GET_DACS_FROM_SCREEN_BLOCK#", block, block, rgb, err);
    EXPECT_EQ(err, 0);
    // The result has three bytes per colour without the DIB's fourth, so the second colour starts
    // at rgb[3] and not at rgb[4].
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[2], 3);
    EXPECT_EQ(rgb[3], 10);
    EXPECT_EQ(rgb[5], 30);
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", block);
}

TEST_F(ScreenBlocks, PcxPicturesRestoredOnARegion)
{
    const char *const names[] = {"nb1", "nb4", "nb4p", "nb8", "nb24", "im8"};
    // Each picture is 37 x 23 and takes 47 columns with its gap, so six of them and the left
    // margin need 292 columns; 43 rows leave 10 above and below.
    surface *r = region(6, 10 + 6 * 47, 43);
    fill(r->hdc, 0, 0, r->width, r->height, RGB(128, 128, 128));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        brox::character file(200, std::string(BROX_PCX_FIXTURES) + "/" + names[i] + ".pcx");
        int32_t handle = 0;
        int16_t err = -1;
        uint8_t rgb[768];
        brox::fortran<void>("PCX_TO_SCREEN_BLOCK#", file, handle, rgb, err);
        ASSERT_EQ(err, 0);
        int16_t x = static_cast<int16_t>(10 + i * 47), y = 10, rop = 0;
        brox::fortran<void>("RESTORE_SCREEN_BLOCK#", x, y, handle, rop, err);
        EXPECT_EQ(err, 0);
        brox::fortran<void>("RELEASE_SCREEN_BLOCK#", handle);
        const picture_bytes::bytes expected =
            picture_bytes::read_file(std::string(BROX_PCX_FIXTURES) + "/" + names[i] + ".rgb");
        // Must hold before the loops, which index the expected bytes by position and would
        // otherwise read past their end.
        ASSERT_EQ(expected.size(), 37u * 23 * 3);
        int wrong = 0;
        for (int py = 0; py < 23; ++py)
            for (int px = 0; px < 37; ++px) {
                const uint8_t *e = &expected[(py * 37 + px) * 3];
                // The differing pixels are counted, so a bad picture gives one failure with its
                // total and not up to 851 separate ones.
                wrong += pixel(r, x + px, y + py) != RGB(e[0], e[1], e[2]);
            }
        EXPECT_EQ(wrong, 0);
    }
    const shown_surface shown = show_and_save(r, "PcxPicturesTest", "PCX pictures", "pcx_pictures");
    EXPECT_TRUE(shown.painted);
    EXPECT_EQ(shown.saved, 1);
    // The region came from the seam, so it is given back through the matching routine, after the
    // window has shown it.
    seam<void (*)(surface *)>("delete_region_surface")(r);
}

}  // namespace
