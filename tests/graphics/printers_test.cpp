// Printers through the exports, on the PostScript test printer: each case
// installs a printer of its own whose port is a file in BROX_PRINTER_JOBS,
// where the jobs stay for printer_jobs.py to render with ghostscript.
#include "brox_test.h"
#include "fortran_calls.h"
#include "iat_hook.h"
#include "screenshot.h"
#include "test_printer.h"
#include "graphics/graphics.h"
#include "graphics/surfaces.h"
#include "gui/dialog/callbacks.h"
#include "gui/dialog/standard_actions.h"

#include <dlgs.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using surface = GRAPHICS_CONTROL_BLOCK;

// Asks the library, by name, for the address of one of its internals and gives it the type the
// caller names. Nothing checks that type, so T must match what the library keeps there. The null
// check is an EXPECT because a function that returns a value cannot use ASSERT; the caller still
// receives the null.
template <typename T>
T seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
}

using brox::file_text;
using brox::windows_path;
const std::string jobs = windows_path(BROX_PRINTER_JOBS);

// The export holds a pointer to the counter, hence the two dereferences. Returning a reference
// makes each call read the live value, so a test can compare it before and after an opener.
int &counter() { return **brox::exported<int **>("__pprinter_ident"); }
// Identifier 0 stands for the selected surface; the result is null when none is selected.
surface *current() { return brox::call<surface *>("__get_graphics_object", 0); }

// Calls a Fortran opener that takes a device number and an error variable, both by reference. err
// starts at -1, so an entry that never writes it is told apart from success (0) and failure (1).
short err_of(const char *entry)
{
    short device = 0, err = -1;
    brox::fortran<void>(entry, device, err);
    return err;
}

void draw_line(short x1, short y1, short x2, short y2, int colour)
{
    brox::fortran<void>("DRAW_LINE#", x1, y1, x2, y2, colour);
}
void draw_text(const char *text, short x, short y, int colour)
{
    brox::character t{std::string(text)};
    brox::fortran<void>("DRAW_TEXT#", t, x, y, colour);
}

// Gives each test a printer and a port file named after the test, and no surfaces left from the
// test before. The identifier counter, the orientation and the import hooks are not reset here, so
// a test that changes one of the latter two has to put it back itself.
struct Printers : ::testing::Test {
    std::string port;
    void SetUp() override
    {
        const char *name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The result is ignored because the directory normally exists already from an earlier
        // test.
        CreateDirectoryA(jobs.c_str(), nullptr);
        port = jobs + "\\" + name + ".ps";
        // A failed ASSERT in SetUp makes googletest skip the test body, so no case runs against
        // some other default printer.
        ASSERT_EQ(brox_test_printer_install((std::string("Brox ") + name).c_str(), port.c_str()), 1);
        brox::call<void>("__delete_all_objects");
        // Surfaces opened from here on take RGB colours. The setting outlives a test, and the
        // two-colour case turns it off, so it is set again each time.
        brox::call<void>("__set_rgb_colours_default", 1);
    }
    void TearDown() override { brox::call<void>("__delete_all_objects"); }
};

// Runs first: the counter starts at 1000.
TEST_F(Printers, GprintDevicesTakeTheCounterFrom1000)
{
    ASSERT_EQ(counter(), 1000);
    EXPECT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->type, kPrinterDevice);
    EXPECT_EQ(current()->id, 1000);
    // 8.5 by 11 inches at the test printer's 300 dpi: 8.5 * 300 = 2550 and 11 * 300 = 3300. The
    // centring sums further down start from the same two numbers.
    EXPECT_EQ(current()->width, 2550);
    EXPECT_EQ(current()->height, 3300);
    EXPECT_EQ(current()->background, 0xFFFFFFu);
    EXPECT_EQ(err_of("OPEN_PLOT_DEVICE#"), 0);
    EXPECT_EQ(current()->id, 1001);
    // The two openers took 1000 and 1001, so the counter holds the next free identifier, which is
    // why 1002 names no surface below.
    EXPECT_EQ(counter(), 1002);
    EXPECT_EQ(brox::call<int>("__select_graphics_object", 1001), 1);
    EXPECT_EQ(brox::call<int>("__select_graphics_object", 1002), 0);
    // An identifier of no surface closes nothing; the two close in turn.
    EXPECT_EQ(brox::call<int>("__close_printer", 1002), 0);
    // Closes by identifier a printer that is not the selected one. 1001 stays selected, and
    // CLOSE_PLOTTER#, which takes no identifier, then closes it.
    EXPECT_EQ(brox::call<int>("__close_printer", 1000), 1);
    brox::call<void>("CLOSE_PLOTTER#");
    EXPECT_EQ(current(), nullptr);
    // Both documents went to the same port file, and the count for it is 1, not 2.
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 1);
}

// A line and a text on one page; printer_jobs.py finds the line's ink and the text.
TEST_F(Printers, LineAndTextMakeAPage)
{
    ASSERT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    draw_line(300, 400, 1500, 400, 0);
    draw_text("Hello printer", 300, 800, 0);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 1);
    const std::string text = file_text(port);
    // The title is the document name the library gives the job. The page's contents are not looked
    // at here.
    EXPECT_NE(text.find("%%Title: Lumipane+ Output"), std::string::npos);
}

TEST_F(Printers, NewPageTwiceGivesThreePages)
{
    ASSERT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    // Only the first page has ink. Each NEW_PAGE# ends a page and begins another, and the close
    // ends the last one, so blank pages count too: 1 + 2 = 3.
    draw_line(100, 100, 200, 200, 0);
    brox::call<void>("NEW_PAGE#");
    brox::call<void>("NEW_PAGE#");
    EXPECT_EQ(brox::call<int>("__close_printer", 0), 1);
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 3);
    // Nothing to close now.
    EXPECT_EQ(brox::call<int>("__close_printer", 0), 0);
}

// NEW_PAGE# on a surface in memory clears it; __close_printer_only ends
// neither page nor document, so nothing is printed.
TEST_F(Printers, NewPageClearsARegionAndClosingOnlyPrintsNothing)
{
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 9, 20, 20), 1);
    // The corners are inclusive, so 0 to 19 covers the whole 20 by 20 region. 0x0000FF is red,
    // since a COLORREF keeps red in its low byte; the clear then has to turn the pixel to 0,
    // black.
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 19, 19, 0x0000FF);
    HDC region = current()->hdc;
    EXPECT_EQ(GetPixel(region, 5, 5), 0x0000FFu);
    brox::call<void>("NEW_PAGE#");
    EXPECT_EQ(GetPixel(region, 5, 5), 0u);
    // Region 9 exists but is no printer, so both closers refuse it and it has to be deleted as a
    // region.
    EXPECT_EQ(brox::call<int>("__close_printer_only", 9), 0);
    EXPECT_EQ(brox::call<int>("__close_printer", 0), 0);
    brox::call<int>("__delete_graphics_region", 9);

    ASSERT_EQ(brox::call<int>("__open_printer1", 31), 1);
    draw_line(100, 100, 200, 200, 0);
    EXPECT_EQ(brox::call<int>("__close_printer_only", 31), 1);
    EXPECT_EQ(current(), nullptr);
    // -1 rather than a page count: no job came out at the port, although a line had been drawn.
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), -1);
}

// The name of its declared length: Wine drops the trailing blanks, as Windows does.
TEST_F(Printers, GprintFileWritesTheNamedFile)
{
    // The openers below get bare file names, which are resolved against the current directory, so
    // this puts their output beside the other jobs.
    SetCurrentDirectoryA(jobs.c_str());
    // Removes the output of an earlier run, which would otherwise satisfy the page count even if
    // nothing were printed now.
    DeleteFileA((jobs + "\\OUT.PRN").c_str());
    // A Fortran character variable is padded with blanks to its length: seven letters and 13
    // blanks here.
    brox::character name(20, "OUT.PRN");
    short err = -1;
    brox::fortran<void>("OPEN_GPRINT_FILE#", name, err);
    EXPECT_EQ(err, 0);
    draw_line(100, 100, 900, 100, 0);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    EXPECT_EQ(brox_test_printer_pages((jobs + "\\OUT.PRN").c_str()), 1);
    // The job went to the named file instead of the printer's port, not to both.
    EXPECT_FALSE(brox::file_exists(port));

    // 300 characters: the whole name, blanks and all, reaches the job.
    DeleteFileA((jobs + "\\LONG.PRN").c_str());
    // Eight letters and 292 blanks, longer than MAX_PATH (260), so a name cut to a fixed path
    // buffer would not arrive whole.
    brox::character long_name(300, "LONG.PRN");
    err = -1;
    brox::fortran<void>("OPEN_PLOT_FILE#", long_name, err);
    EXPECT_EQ(err, 0);
    brox::call<void>("CLOSE_PLOTTER#");
    EXPECT_EQ(brox_test_printer_pages((jobs + "\\LONG.PRN").c_str()), 1);

    // The C wrapper passes strlen as the length.
    DeleteFileA((jobs + "\\C.PRN").c_str());
    err = -1;
    // The C wrapper takes a terminated string and a pointer to err, where the Fortran entry takes
    // a character variable and its length.
    brox::call<void>("open_gprint_file", "C.PRN", &err);
    EXPECT_EQ(err, 0);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    EXPECT_EQ(brox_test_printer_pages((jobs + "\\C.PRN").c_str()), 1);
}

// PRINT_GRAPHICS_PAGE# ends the first document (to FIRST.PRN) and starts one
// on the port whose page begins with the drawing so far; two copies follow.
TEST_F(Printers, GraphicsPageAndCopiesFromTheRecording)
{
    SetCurrentDirectoryA(jobs.c_str());
    DeleteFileA((jobs + "\\FIRST.PRN").c_str());
    brox::character name(9, "FIRST.PRN");
    short err = -1;
    brox::fortran<void>("OPEN_GPRINT_FILE#", name, err);
    ASSERT_EQ(err, 0);
    const int id = current()->id;
    // Recording has to be on before anything is drawn: the new document's first page and the
    // copies are both played back from it.
    ASSERT_EQ(brox::call<int>("__open_metafile", 0), 1);
    draw_line(300, 1200, 1800, 1200, 0);
    brox::call<void>("PRINT_GRAPHICS_PAGE#");
    EXPECT_EQ(brox_test_printer_pages((jobs + "\\FIRST.PRN").c_str()), 1);
    ASSERT_NE(current(), nullptr);
    // The document is a new one but the surface is the same: it keeps its identifier, still
    // records, and holds a single finished recording in its list.
    EXPECT_EQ(current()->id, id);
    EXPECT_NE(current()->metafile_dc, nullptr);
    ASSERT_NE(current()->metafiles, nullptr);
    EXPECT_EQ(current()->metafiles->next, nullptr);
    // Zero copies and an identifier of no surface are both refused with 0, and neither adds a page
    // to the count below.
    EXPECT_EQ(brox::call<int>("__do_copies", id, 0), 0);
    EXPECT_EQ(brox::call<int>("__do_copies", id, 2), 1);
    EXPECT_EQ(brox::call<int>("__do_copies", id + 1, 2), 0);
    EXPECT_EQ(brox::call<int>("__close_printer", id), 1);
    // The page started by PRINT_GRAPHICS_PAGE# and the two copies: 1 + 2 = 3. The refused calls
    // added none.
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 3);
}

TEST_F(Printers, PclPaletteAndLandscape)
{
    unsigned char rgb[3] = {1, 2, 3};
    short first = 0, count = 0, err = -1;
    // Refused with err 1: count is 0 and LOAD_PCL_COLOURS# has not been called yet.
    brox::fortran<void>("GET_PCL_PALETTE#", rgb, first, count, err);
    EXPECT_EQ(err, 1);
    brox::call<void>("LOAD_PCL_COLOURS#");
    // The last valid range: 255 + 1 = 256 entries. rgb has room for one entry, so a call that is
    // meant to succeed must keep count at 1.
    first = 255, count = 1, err = -1;
    brox::fortran<void>("GET_PCL_PALETTE#", rgb, first, count, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(rgb[0], 0);  // the VGA table's last entry is black
    first = 40, count = 1, err = -1;
    brox::fortran<void>("GET_PCL_PALETTE#", rgb, first, count, err);
    EXPECT_EQ(err, 0);
    // The DAC has six bits a channel and the palette eight, so values are multiplied by four: 63 *
    // 4 = 252 = 0xFC.
    EXPECT_EQ(rgb[0], 0xFC);  // entry 40: 63, 0, 0 in the DAC
    EXPECT_EQ(rgb[1], 0);
    // 200 + 57 = 257 runs one past the table's 256 entries. The call must refuse before it writes
    // anything, as 57 entries would need 171 bytes and rgb has three.
    first = 200, count = 57, err = -1;
    brox::fortran<void>("GET_PCL_PALETTE#", rgb, first, count, err);
    EXPECT_EQ(err, 1);

    short landscape = 1, width = -1, height = -1;
    err = -1;
    // With no printer open there is no page to measure, so the width comes back as 0, but the
    // orientation is still remembered for later openers.
    brox::fortran<void>("SET_PCL_LANDSCAPE#", landscape, width, height, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(brox::call<int>("__get_printer_orientation"), 1);
    landscape = 2, err = -1;
    brox::fortran<void>("SET_PCL_LANDSCAPE#", landscape, width, height, err);
    EXPECT_EQ(err, 0);
    // Any non-zero value means landscape: 2 is stored as 1.
    EXPECT_EQ(brox::call<int>("__get_printer_orientation"), 1);
    // A landscape page from the default printer.
    ASSERT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    landscape = 2, err = -1;
    brox::fortran<void>("SET_PCL_LANDSCAPE#", landscape, width, height, err);
    // The printer was opened with landscape already set, so the page is the portrait 2550 by 3300
    // with its sides swapped.
    EXPECT_EQ(width, 3300);
    EXPECT_EQ(height, 2550);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    // Back to portrait. The orientation lives in the library and the fixture does not reset it, so
    // later cases that expect a width of 2550 depend on this.
    landscape = 0;
    brox::fortran<void>("SET_PCL_LANDSCAPE#", landscape, width, height, err);
    EXPECT_EQ(brox::call<int>("__get_printer_orientation"), 0);

    // The other PCL settings only clear err.
    short value = 3;
    double gamma = 1.5;
    for (const char *entry : {"SET_PCL_BITPLANES#", "SET_PCL_GRAPHICS_DEPLETION#", "SET_PCL_GRAPHICS_SHINGLING#",
                              "SET_PCL_RENDER#"}) {
        err = -1;
        brox::fortran<void>(entry, value, err);
        EXPECT_EQ(err, 0) << entry;
    }
    err = -1;
    brox::fortran<void>("SET_PCL_GAMMA_CORRECTION#", gamma, err);
    EXPECT_EQ(err, 0);
    err = -1;
    // first and count are still 200 and 57, the range GET_PCL_PALETTE# refused; this entry gives 0
    // all the same.
    brox::fortran<void>("SET_PCL_PALETTE#", rgb, first, count, err);
    EXPECT_EQ(err, 0);
}

// StretchDIBits as the library asks for it.
struct stretch_call {
    int x, y, w, h, sw, sh;
};
// Filled by record_stretch and shared by the tests that hook StretchDIBits, so each clears it just
// before the calls it wants to see.
std::vector<stretch_call> stretches;
// Notes the rectangle sizes and then makes the real call, so the page is still printed and the
// library gets a genuine result.
int WINAPI record_stretch(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void *bits,
                          const BITMAPINFO *info, UINT usage, DWORD rop)
{
    stretches.push_back({x, y, w, h, sw, sh});
    return StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, bits, info, usage, rop);
}

// Builds a packed DIB, header and pixels in one movable block, in a uniform mid grey. The caller
// owns the handle and frees it with GlobalFree.
HGLOBAL grey_dib(int width, int height)
{
    // Rows of a DIB are padded to four bytes: a width of 50 gives 150 bytes, and (150 + 3) & ~3 =
    // 152.
    const int stride = (width * 3 + 3) & ~3;
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * height);
    auto *h = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
    *h = {};
    // GMEM_MOVEABLE memory is not zeroed, so the header was cleared first. The fields not set here
    // stay 0, which for biCompression means BI_RGB and lets biSizeImage be left out.
    h->biSize = sizeof *h;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    memset(h + 1, 0x80, stride * height);
    GlobalUnlock(dib);
    return dib;
}

TEST_F(Printers, DibPrintScalesAndCentres)
{
    // Redirects the library's own import only; the call inside record_stretch still reaches GDI.
    // The address returned is kept to put the import back.
    void *previous = brox_hook_import(brox::library(), "gdi32.dll", "StretchDIBits",
                                      reinterpret_cast<void *>(record_stretch));
    ASSERT_NE(previous, nullptr);
    HGLOBAL dib = grey_dib(100, 50);
    // Not on a printer: nothing.
    EXPECT_EQ(brox::call<int>("__dib_print", dib, -1, -1, -1, -1), 0);
    ASSERT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    HDC screen = GetDC(nullptr);
    const int screen_dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // The expected sizes are the ratio of printer to screen resolution, so they hold for a 96 dpi
    // screen only.
    ASSERT_EQ(screen_dpi, 96);
    stretches.clear();
    EXPECT_EQ(brox::call<int>("__dib_print", dib, -1, -1, -1, -1), 1);
    // Each -1 is replaced on its own: the position and width are taken as given, and the height is
    // still the scaled 156, whatever the width.
    EXPECT_EQ(brox::call<int>("__dib_print", dib, 10, 20, 30, -1), 1);
    // Unhooked before the ASSERT that follows, which would leave the test at once on failure.
    brox_hook_import(brox::library(), "gdi32.dll", "StretchDIBits", previous);
    ASSERT_EQ(stretches.size(), 2u);
    // 300/96 = 3.125: 312 by 156, centred on 2550 by 3300.
    EXPECT_EQ(stretches[0].w, 312);
    // Fractions are dropped: 50 * 3.125 = 156.25 gives 156, as 100 * 3.125 = 312.5 gives 312.
    EXPECT_EQ(stretches[0].h, 156);
    // Half the page less half the picture: 1275 - 156 = 1119 across, and 1650 - 78 = 1572 down.
    EXPECT_EQ(stretches[0].x, 1275 - 156);
    EXPECT_EQ(stretches[0].y, 1650 - 78);
    EXPECT_EQ(stretches[0].sw, 100);
    EXPECT_EQ(stretches[0].sh, 50);
    EXPECT_EQ(stretches[1].x, 10);
    EXPECT_EQ(stretches[1].y, 20);
    EXPECT_EQ(stretches[1].w, 30);
    EXPECT_EQ(stretches[1].h, 156);
    // A handle whose block cannot hold its DIB is not printed.
    HGLOBAL cut = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + 10);
    auto *h = static_cast<BITMAPINFOHEADER *>(GlobalLock(cut));
    *h = *static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
    GlobalUnlock(dib);
    GlobalUnlock(cut);
    EXPECT_EQ(brox::call<int>("__dib_print", cut, -1, -1, -1, -1), 0);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    GlobalFree(cut);
    GlobalFree(dib);
}

// The printer's resolution as the library reads it, for printers of other
// resolutions than the test printer's 300 dpi.
int printer_dpi, printer_colours;
// The context whose answers are changed. Queries on others, the screen's above all, get the real
// values, and so does this one while printer_dpi and printer_colours are 0.
HDC printer_dc;
int WINAPI fake_device_caps(HDC dc, int index)
{
    if (dc == printer_dc && (index == LOGPIXELSX || index == LOGPIXELSY) && printer_dpi)
        return printer_dpi;
    if (dc == printer_dc && index == NUMCOLORS && printer_colours)
        return printer_colours;
    return GetDeviceCaps(dc, index);
}

TEST_F(Printers, DibPrintFactorsAreNeverBelowOne)
{
    HGLOBAL dib = grey_dib(100, 50);
    ASSERT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    // The context exists only once the printer is open, so it is noted before the hook goes in.
    printer_dc = current()->hdc;
    void *caps = brox_hook_import(brox::library(), "gdi32.dll", "GetDeviceCaps",
                                  reinterpret_cast<void *>(fake_device_caps));
    void *stretch = brox_hook_import(brox::library(), "gdi32.dll", "StretchDIBits",
                                     reinterpret_cast<void *>(record_stretch));
    ASSERT_NE(caps, nullptr);
    // The factor is the larger resolution over the smaller. 600/96 = 6.25 gives 625 by 312; at 72
    // dpi it is 96/72 = 1.33, not 0.75, which gives 133 by 66; equal resolutions leave the size
    // alone.
    struct {
        int dpi, w, h;
    } const cases[] = {{600, 625, 312}, {72, 133, 66}, {96, 100, 50}};
    for (const auto &c : cases) {
        printer_dpi = c.dpi;
        stretches.clear();
        EXPECT_EQ(brox::call<int>("__dib_print", dib, -1, -1, -1, -1), 1);
        ASSERT_EQ(stretches.size(), 1u);
        EXPECT_EQ(stretches[0].w, c.w) << c.dpi;
        EXPECT_EQ(stretches[0].h, c.h) << c.dpi;
        // The page size is not faked, so the centre stays at 1275, 1650. Halves are whole numbers:
        // 625 / 2 = 312, so x = 963.
        EXPECT_EQ(stretches[0].x, 1275 - c.w / 2) << c.dpi;
        EXPECT_EQ(stretches[0].y, 1650 - c.h / 2) << c.dpi;
    }
    // Zero makes fake_device_caps pass resolutions through again; the two-colour case uses the
    // same function and must see the real ones.
    printer_dpi = 0;
    brox_hook_import(brox::library(), "gdi32.dll", "GetDeviceCaps", caps);
    brox_hook_import(brox::library(), "gdi32.dll", "StretchDIBits", stretch);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    GlobalFree(dib);
}

// The copies __print_dib asks for, made by a stand-in of the off-screen
// surfaces' copy.
struct region_copy {
    int dest, dx, dy, dw, dh, source, sx, sy, sw, sh;
};
std::vector<region_copy> region_copies;
// Notes the request, then looks up both identifiers and stretches between their contexts. It gives
// 0 if either names no surface or StretchBlt fails. Source and destination may be the same
// surface, which is how __print_dib enlarges inside its region.
int copy_standin(int dest, int dx, int dy, int dw, int dh, int source, int sx, int sy, int sw, int sh, uint32_t rop)
{
    region_copies.push_back({dest, dx, dy, dw, dh, source, sx, sy, sw, sh});
    surface *d = brox::call<surface *>("__get_graphics_object", dest);
    surface *s = brox::call<surface *>("__get_graphics_object", source);
    return d && s && StretchBlt(d->hdc, dx, dy, dw, dh, s->hdc, sx, sy, sw, sh, rop);
}

TEST_F(Printers, PrintDibSplitsIntoBands)
{
    // The seam is the address of a function pointer inside the library. Taking its type from
    // copy_standin keeps the two signatures in step; the pointer is set back to null after each
    // use.
    auto *hook = seam<decltype(&copy_standin) *>("copy_graphics_region_hook");
    HGLOBAL dib = grey_dib(300, 300);
    ASSERT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    const int id = current()->id;
    // Without the copy routine every copy fails.
    *hook = nullptr;
    EXPECT_EQ(brox::call<int>("__print_dib", id, 0, 0, 300, 300, dib, 0, 0, 300, 300), 0);
    // A failed print has to put the selection back on the printer, not leave it on the temporary
    // region.
    EXPECT_EQ(current()->id, id);
    *hook = copy_standin;
    region_copies.clear();
    // The temporary region takes the next identifier from the counter, so reading it before the
    // call tells which one to expect in the copies.
    const int region = counter();
    EXPECT_EQ(brox::call<int>("__print_dib", id, 100, 100, 300, 300, dib, 0, 0, 300, 300), 1);
    *hook = nullptr;
    EXPECT_EQ(current()->id, id);
    // 90,000 pixels: two bands of 150 rows, the lower first; each a stretch
    // inside the region and a copy to the printer.
    ASSERT_EQ(region_copies.size(), 4u);
    // Even entries are stretches inside the region and odd ones copies to the printer. The target
    // covers rows 100 to 399, so the lower band starts at 100 + 150 = 250 and the upper at 100.
    EXPECT_EQ(region_copies[1].dest, id);
    EXPECT_EQ(region_copies[1].dy, 250);
    EXPECT_EQ(region_copies[1].dh, 150);
    EXPECT_EQ(region_copies[3].dy, 100);
    EXPECT_EQ(region_copies[3].dh, 150);
    EXPECT_EQ(region_copies[0].source, region);
    EXPECT_EQ(region_copies[0].dest, region);
    // Enlarged more than 16 times in height: first to 16 times the source's
    // rows, then to the whole height.
    *hook = copy_standin;
    region_copies.clear();
    // Two rows become 40, a factor of 20, which is over 16. The first stretch goes to the full
    // width and 2 * 16 = 32 rows, the second from 32 to 40, and the third copy goes to the
    // printer. At 50 by 40 there is a single band.
    EXPECT_EQ(brox::call<int>("__print_dib", id, 5, 6, 50, 40, dib, 0, 0, 10, 2), 1);
    *hook = nullptr;
    ASSERT_EQ(region_copies.size(), 3u);
    EXPECT_EQ(region_copies[0].dw, 50);
    EXPECT_EQ(region_copies[0].dh, 32);
    EXPECT_EQ(region_copies[0].sw, 10);
    EXPECT_EQ(region_copies[0].sh, 2);
    EXPECT_EQ(region_copies[1].dh, 40);
    EXPECT_EQ(region_copies[1].sw, 50);
    EXPECT_EQ(region_copies[1].sh, 32);
    EXPECT_EQ(region_copies[2].dest, id);
    EXPECT_EQ(region_copies[2].dx, 5);
    EXPECT_EQ(region_copies[2].dy, 6);
    // An empty source prints nothing.
    EXPECT_EQ(brox::call<int>("__print_dib", id, 0, 0, 10, 10, dib, 0, 0, 0, 0), 0);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    GlobalFree(dib);
}

// On a two-colour printer the temporary region takes RGB colours and a grey
// ramp; a surface of user identifier 1 is left as it was.
struct region_state {
    bool rgb;
    unsigned char colours[256 * 3];
};
std::vector<region_state> region_states;
// Runs while __print_dib has its temporary region selected, so current() and identifier 0 show
// that region's flag and colours. It then does the copy through copy_standin, so printing goes on
// as usual.
int copy_watching_the_region(int dest, int dx, int dy, int dw, int dh, int source, int sx, int sy, int sw, int sh,
                             uint32_t rop)
{
    region_state state{};
    state.rgb = (current()->flags & surface_flag::kRgbColours) != 0;
    brox::call<void>("__get_colours", 0, 256, state.colours);
    region_states.push_back(state);
    return copy_standin(dest, dx, dy, dw, dh, source, sx, sy, sw, sh, rop);
}

TEST_F(Printers, PrintDibOnATwoColourPrinterUsesAGreyRamp)
{
    // New surfaces now start without RGB colours, so the flag seen on the region must have been
    // set by __print_dib itself.
    brox::call<void>("__set_rgb_colours_default", 0);
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 8, 8), 1);
    // The pointer is kept because opening the printer moves the selection; the flag of surface 1
    // is read through it after the print.
    surface *first = current();
    ASSERT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 0);
    const int id = current()->id;
    printer_dc = current()->hdc;
    // fake_device_caps reports this for NUMCOLORS on the printer's context. It goes back to 0
    // after the print so that the real count is seen again.
    printer_colours = 2;
    void *caps = brox_hook_import(brox::library(), "gdi32.dll", "GetDeviceCaps",
                                  reinterpret_cast<void *>(fake_device_caps));
    auto *hook = seam<decltype(&copy_standin) *>("copy_graphics_region_hook");
    *hook = copy_watching_the_region;
    region_states.clear();
    HGLOBAL dib = grey_dib(40, 40);
    EXPECT_EQ(brox::call<int>("__print_dib", id, 0, 0, 80, 80, dib, 0, 0, 40, 40), 1);
    *hook = nullptr;
    printer_colours = 0;
    brox_hook_import(brox::library(), "gdi32.dll", "GetDeviceCaps", caps);
    ASSERT_FALSE(region_states.empty());
    EXPECT_TRUE(region_states[0].rgb);
    // Checks the middle byte of each three-byte entry: entry 128 has it at 3 * 128 + 1 = 385, and
    // it must hold 128.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(region_states[0].colours[3 * i + 1], i);
    EXPECT_EQ(first->flags & surface_flag::kRgbColours, 0u);
    EXPECT_EQ(current()->id, id);
    brox::call<void>("CLOSE_GRAPHICS_PRINTER#");
    GlobalFree(dib);
}

// The print dialog, cancelled from a timer once it is shown.
HWND dialog_seen;
// Stops at the first visible top-level window of class #32770, the system's class for dialogs, and
// stores it through found. If there is none, the caller's null stays as it was.
BOOL CALLBACK find_dialog(HWND w, LPARAM found)
{
    char name[16];
    if (IsWindowVisible(w) && GetClassNameA(w, name, sizeof name) && !strcmp(name, "#32770")) {
        *reinterpret_cast<HWND *>(found) = w;
        return FALSE;
    }
    return TRUE;
}
// The dialog's own message loop runs this on the thread that opened it, so enumerating the current
// thread's windows is enough. Until the dialog is visible it returns with the timer still running
// and tries again 50 ms later.
void CALLBACK cancel_dialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    // Stopped before the screenshot, so the timer cannot fire again for a dialog already dealt
    // with.
    KillTimer(nullptr, timer);
    dialog_seen = dialog;
    brox_screenshot(dialog, "printer_select_dialog");
    // Posted, not sent, so the dialog handles the cancel after this callback has returned.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(Printers, PrinterSelectCancelledKeepsTheCopies)
{
    brox::call<void>("__initialise_lumipane_plus");
    auto *hooks = seam<standard_action_seams *>("standard_action_hooks");
    ASSERT_NE(hooks->printer_action, nullptr);
    brox::call<void>("__set_lumipane_info", "PRINTER_COPIES", 7);
    // Set before the call, because the action does not return until its dialog is closed.
    SetTimer(nullptr, 0, 50, cancel_dialog);
    int result;
    {
        brox::fpu_guard guard;
        result = hooks->printer_action(kActionPrinterSelect, nullptr);
    }
    // Shows that the dialog really came up; a result of 1 alone would not tell a cancel from an
    // early return.
    EXPECT_NE(dialog_seen, nullptr);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(brox::call<int>("__lumipane_info", "PRINTER_COPIES"), 7);
    // __select_printer, cancelled, leaves both buffers empty.
    char device[100] = "x", output[50] = "y";
    dialog_seen = nullptr;
    SetTimer(nullptr, 0, 50, cancel_dialog);
    // Both buffers start with a letter in them, so finding them empty afterwards means the call
    // cleared them.
    EXPECT_EQ(brox::call<int>("__select_printer", device, output), 0);
    EXPECT_NE(dialog_seen, nullptr);
    EXPECT_STREQ(device, "");
    EXPECT_STREQ(output, "");
}

// GPRINTER_OPEN1: a printer surface on the default printer for the
// call-back, closed after it; PRINT_ABORT aborts the document being printed.
int drawn_on;
// The call-back given to the printer actions. It records the selected printer's identifier, or -1
// if no printer is selected, and returns 7, a value the tests recognise when the action passes it
// back.
int draw_for_action()
{
    surface *s = current();
    drawn_on = s && s->type == kPrinterDevice ? s->id : -1;
    draw_line(300, 1600, 2100, 1600, 0);
    return 7;
}

TEST_F(Printers, GprinterOpen1PrintsTheCallBacksDrawing)
{
    brox::call<void>("__initialise_lumipane_plus");
    auto *hooks = seam<standard_action_seams *>("standard_action_hooks");
    thunk_block thunk{};
    // The tag is four characters with no terminator. Word 8 below carries the address of the
    // call-back.
    memcpy(thunk.tag, "THNK", 4);
    thunk.word(3) = 0;
    thunk.word(7) = 2;
    thunk.word(8) = reinterpret_cast<uintptr_t>(&draw_for_action);
    // The action should open its surface under the next identifier, and the counter should then
    // have moved by exactly one.
    const int expected = counter();
    int result;
    {
        brox::fpu_guard guard;
        result = hooks->printer_action(kActionGprinterOpen1, &thunk);
    }
    EXPECT_EQ(result, 7);
    EXPECT_EQ(drawn_on, expected);
    EXPECT_EQ(counter(), expected + 1);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 1);
}

// AbortDoc as the library asks for it (Wine's PostScript driver does not
// abort a document, so the call itself is what is seen).
std::vector<HDC> aborted;
// Records the context and still makes the real call, so the library gets the true result.
int WINAPI record_abort(HDC dc)
{
    aborted.push_back(dc);
    return AbortDoc(dc);
}

TEST_F(Printers, PrintAbortAbortsTheOpenPrinter)
{
    brox::call<void>("__initialise_lumipane_plus");
    auto *hooks = seam<standard_action_seams *>("standard_action_hooks");
    void *previous = brox_hook_import(brox::library(), "gdi32.dll", "AbortDoc", reinterpret_cast<void *>(record_abort));
    ASSERT_NE(previous, nullptr);
    aborted.clear();
    ASSERT_EQ(brox::call<int>("__open_printer1", 77), 1);
    // Noted while the printer is open, to show that the abort goes to this very context.
    HDC printer = current()->hdc;
    int result;
    {
        brox::fpu_guard guard;
        result = hooks->printer_action(kActionPrintAbort, nullptr);
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(aborted.size(), 1u);
    EXPECT_EQ(aborted[0], printer);
    brox::call<int>("__close_printer", 77);
    // With no printer open there is nothing to abort.
    {
        brox::fpu_guard guard;
        EXPECT_EQ(hooks->printer_action(kActionPrintAbort, nullptr), 0);
    }
    // Still one entry: the second action returned 0 without calling AbortDoc.
    EXPECT_EQ(aborted.size(), 1u);
    brox_hook_import(brox::library(), "gdi32.dll", "AbortDoc", previous);
}

// Confirmed dialogs (run in a process of their own: the option flags and the
// named defaults count before the first dialog only).
int dialog_answer = IDOK;
std::string dialog_shot;
// What the dialog showed: the "print to file" box, the "selection" choice
// enabled, "pages" chosen.
bool file_box_shown, selection_enabled, pages_checked;
// Same waiting scheme as cancel_dialog, but it also reads the dialog's controls and gives the
// answer set by answer_next_dialog.
void CALLBACK answer_dialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_dialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog)
        return;
    KillTimer(nullptr, timer);
    dialog_seen = dialog;
    if (!dialog_shot.empty())
        brox_screenshot(dialog, dialog_shot.c_str());
    // The controls are read before the answer is posted, since they are gone once the dialog
    // closes. chx1, rad2 and rad3 are the common print dialog's identifiers from dlgs.h.
    file_box_shown = IsWindowVisible(GetDlgItem(dialog, chx1));
    selection_enabled = IsWindowEnabled(GetDlgItem(dialog, rad2));
    pages_checked = IsDlgButtonChecked(dialog, rad3) == BST_CHECKED;
    PostMessageA(dialog, WM_COMMAND, dialog_answer, 0);
}
// Call this right before the call that opens the dialog: it arms one timer for one dialog and
// clears dialog_seen, so a later check speaks for that dialog only. An empty shot takes no
// screenshot.
void answer_next_dialog(int answer, const char *shot = "")
{
    dialog_seen = nullptr;
    dialog_answer = answer;
    dialog_shot = shot;
    SetTimer(nullptr, 0, 50, answer_dialog);
}
int info(const char *name) { return brox::call<int>("__lumipane_info", name); }

// Uses no fixture, so it installs its own printer. The steps build on each other: options and
// defaults are set before the first dialog, and the choice confirmed there is used by the openers
// after it.
TEST(PrintersDialog, OptionsDefaultsAndTheKeptChoice)
{
    const std::string port = jobs + "\\PrintersDialog.ps";
    CreateDirectoryA(jobs.c_str(), nullptr);
    ASSERT_EQ(brox_test_printer_install("Brox PrintersDialog", port.c_str()), 1);
    brox::call<void>("__initialise_lumipane_plus");
    EXPECT_EQ(info("PRINTER_DEFAULT_MIN_PAGE"), 1);
    EXPECT_EQ(info("PRINTER_DEFAULT_MAX_PAGE"), 32767);
    EXPECT_EQ(info("PRINTER_DEFAULT_FROM_PAGE"), 1);
    EXPECT_EQ(info("PRINTER_DEFAULT_TO_PAGE"), 1);
    brox::call<void>("__set_lumipane_info", "PRINTER_DEFAULT_MAX_PAGE", 9);
    brox::call<void>("__set_lumipane_info", "PRINTER_DEFAULT_FROM_PAGE", 2);
    brox::call<void>("__set_lumipane_info", "PRINTER_DEFAULT_TO_PAGE", 3);
    // No printing to a file, no selection, "pages" chosen, collate ticked.
    brox::call<void>("__printer_dialog_options", 1, 0, 1, 0, 1, 0, 1, 0, 0);
    // Returns the setting it replaces: 0 at first, then the 1 just stored, which leaves the option
    // off.
    EXPECT_EQ(brox::call<int>("__use_old_print_dialog", 1), 0);
    EXPECT_EQ(brox::call<int>("__use_old_print_dialog", 0), 1);
    brox::call<void>("__set_printer_orientation", 1);
    char devmode[4096];
    // No dialog has been confirmed yet, so there is no kept choice and nothing to copy.
    EXPECT_EQ(brox::call<int>("__get_printer_info", devmode), 0);

    HDC dc = nullptr;
    answer_next_dialog(IDOK, "printer_dialog_pages");
    // The context returned belongs to the caller, who deletes it below.
    EXPECT_EQ(brox::call<int>("__call_printdlg", &dc, 0), 1);
    EXPECT_NE(dialog_seen, nullptr);
    EXPECT_FALSE(file_box_shown);
    EXPECT_FALSE(selection_enabled);
    EXPECT_TRUE(pages_checked);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3300);  // landscape
    DeleteDC(dc);
    // Nobody edits the dialog, so the page range 2 to 3 is the named defaults set above, and
    // collate comes from the options.
    EXPECT_EQ(info("PRINTER_PAGENUMBERS"), 1);
    EXPECT_EQ(info("PRINTER_FIRST_PAGE"), 2);
    EXPECT_EQ(info("PRINTER_LAST_PAGE"), 3);
    EXPECT_EQ(info("PRINTER_COLLATE"), 1);
    EXPECT_EQ(info("PRINTER_SELECTION"), 0);
    EXPECT_EQ(info("PRINTER_COPIES"), 1);
    EXPECT_EQ(brox::call<int>("__get_printer_orientation"), 1);
    const int size = brox::call<int>("__get_printer_info", devmode);
    ASSERT_GT(size, 0);
    auto *mode = reinterpret_cast<DEVMODEA *>(devmode);
    // The size returned covers the public part of the DEVMODE and the driver's private data after
    // it; a copy of dmSize bytes alone would lose the latter.
    EXPECT_EQ(size, mode->dmSize + mode->dmDriverExtra);
    EXPECT_STREQ(reinterpret_cast<char *>(mode->dmDeviceName), "Brox PrintersDialog");
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);

    // The kept choice opens later printers, orientation as it was chosen.
    brox::call<void>("__set_printer_orientation", 0);
    ASSERT_EQ(brox::call<int>("__open_printer1", 5), 1);
    // Still 3300 wide though the orientation was just set to 0: the kept choice decides, not the
    // current setting.
    EXPECT_EQ(current()->width, 3300);
    EXPECT_EQ(brox::call<int>("__close_printer", 5), 1);

    // __select_printer, confirmed: the device and output names.
    char device[100] = "x", output[50] = "y";
    answer_next_dialog(IDOK);
    EXPECT_EQ(brox::call<int>("__select_printer", device, output), 1);
    EXPECT_STREQ(device, "Brox PrintersDialog");
    // The output name in its 50 bytes: the port's first 49 characters.
    EXPECT_EQ(windows_path(output), port.substr(0, 49));

    // SELECT_PCL_PRINTER#: the chosen printer's size (the dialog in mode 0).
    short width = -1, height = -1, a = 0;
    brox::character pcl(4, "PCL");
    answer_next_dialog(IDOK);
    brox::fortran<void>("SELECT_PCL_PRINTER#", a, pcl, a, width, height);
    // Portrait now, unlike the printer opened from the kept choice above, which was 3300 wide.
    EXPECT_EQ(width, 2550);
    EXPECT_EQ(height, 3300);
    // Cancelled: nothing written.
    width = height = -1;
    answer_next_dialog(IDCANCEL);
    brox::call<void>("select_pcl_printer", &a, "PCL", &a, &width, &height);
    // The dialog did appear, so the untouched width comes from the cancel and not from a call that
    // never got that far.
    EXPECT_NE(dialog_seen, nullptr);
    EXPECT_EQ(width, -1);

    // GPRINTER_OPEN: the dialog (mode 1), then the call-back draws on the
    // chosen printer, which its close prints.
    auto *hooks = seam<standard_action_seams *>("standard_action_hooks");
    thunk_block thunk{};
    memcpy(thunk.tag, "THNK", 4);
    thunk.word(7) = 2;
    thunk.word(8) = reinterpret_cast<uintptr_t>(&draw_for_action);
    drawn_on = 0;
    // Earlier steps may have left a job at the port; with it gone, the count below belongs to this
    // action.
    DeleteFileA(port.c_str());
    answer_next_dialog(IDOK);
    int result;
    {
        brox::fpu_guard guard;
        result = hooks->printer_action(kActionGprinterOpen, &thunk);
    }
    EXPECT_EQ(result, 7);
    // The first identifier from the counter: the printer opened earlier was given identifier 5 by
    // hand and took none. This holds only in a process of its own.
    EXPECT_EQ(drawn_on, 1000);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(brox_test_printer_pages(port.c_str()), 1);
    // Cancelled: 1, and no call-back.
    drawn_on = 0;
    answer_next_dialog(IDCANCEL);
    {
        brox::fpu_guard guard;
        result = hooks->printer_action(kActionGprinterOpen, &thunk);
    }
    EXPECT_EQ(result, 1);
    // 0 is neither an identifier nor the -1 for no printer, so it shows that draw_for_action was
    // not run.
    EXPECT_EQ(drawn_on, 0);

    // The set-up form (mode 3) confirmed keeps the choice; no context comes back.
    answer_next_dialog(IDOK, "printer_setup_dialog");
    dc = nullptr;
    EXPECT_EQ(brox::call<int>("__call_printdlg", &dc, 3), 1);
    EXPECT_EQ(dc, nullptr);
}

// Without any printer (run alone: it removes the prefix's printers).
TEST(PrintersNone, EveryOpenerGivesNothing)
{
    // Takes away every printer, not just the one a test installed, so a later test in the same
    // prefix has to install its own again.
    brox_test_printer_remove_all();
    brox::call<void>("__delete_all_objects");
    EXPECT_EQ(brox::call<int>("__open_printer1", 5), 0);
    EXPECT_EQ(brox::call<int>("__open_printer", 5), 0);
    EXPECT_EQ(brox::call<int>("__open_printer_to_file", 5, "X.PRN"), 0);
    EXPECT_EQ(brox::call<void *>("__open_default_printer_dc"), nullptr);
    EXPECT_EQ(brox::call<void *>("__open_printer_dc_at"), nullptr);
    EXPECT_EQ(err_of("OPEN_GPRINT_DEVICE#"), 1);
    brox::character name(7, "NO.PRN");
    short err = -1;
    brox::fortran<void>("OPEN_GPRINT_FILE#", name, err);
    EXPECT_EQ(err, 1);
    short width = -1, height = -1, a = 0;
    brox::character pcl(4, "PCL");
    // No timer is armed to answer a dialog, so the call has to come back by itself, with width
    // left at -1.
    brox::fortran<void>("SELECT_PCL_PRINTER#", a, pcl, a, width, height);
    EXPECT_EQ(width, -1);
    // A null buffer will do here: without a kept choice the size is 0 and there is nothing to
    // copy.
    EXPECT_EQ(brox::call<int>("__get_printer_info", nullptr), 0);
    EXPECT_EQ(current(), nullptr);
}

}  // namespace
