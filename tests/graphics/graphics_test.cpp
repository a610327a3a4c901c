// The graphics core through its exports, on surfaces made in memory with
// __create_graphics_region (and, for the recordings, a region surface made
// through the test seam): pixels read back with GetPixel on
// __get_current_dc(), exact on the 24-bit display.
#include "brox_test.h"
#include "fortran_calls.h"
#include "screenshot.h"
#include "graphics/colour_reduction.h"
#include "graphics/image_records.h"
#include "graphics/polygon_store.h"
#include "graphics/surfaces.h"
#include "public_records.h"
#include "surface_window.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using surface = GRAPHICS_CONTROL_BLOCK;

// T is either a pointer to one of the library's variables or a function pointer, and must match
// what the name stands for, since the cast checks nothing. EXPECT is used because ASSERT cannot
// return from a function with a result; the name in the message tells which entry was not found.
template <typename T>
T seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
}

uintptr_t *hook_table() { return brox::exported<uintptr_t *>("__pcgb"); }
// The exported cell holds the address of the mode, not the mode itself, hence the two steps.
// Returning a reference lets the tests assign to the library's own variable.
int32_t &colours_mode() { return **reinterpret_cast<int32_t **>(brox::exported<uintptr_t *>("__pcoloursMode")); }
surface *current() { return brox::call<surface *>("__get_graphics_object", 0); }

// Borrowing the context leaves a mark on the surface, kDcLent, as RegionInMemory shows. With no
// surface the result is null.
HDC dc()
{
    HDC context = nullptr;
    brox::call<void>("__get_current_dc", &context);
    return context;
}
// Colours are COLORREF values, with red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
COLORREF pixel(int x, int y) { return GetPixel(dc(), x, y); }

// Left and top are the first pixels touched, right and bottom lie beyond the last. A pixel set at
// (4, 9) gives (4, 9, 5, 10).
struct rect {
    int l, t, r, b;
    bool operator==(const rect &o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};
// Lets the test framework print both rectangles when a comparison fails.
std::ostream &operator<<(std::ostream &o, const rect &r) { return o << "(" << r.l << ", " << r.t << ", " << r.r << ", " << r.b << ")"; }
rect update()
{
    rect r{};
    brox::call<void>("__get_update_rectangle", &r.l, &r.t, &r.r, &r.b);
    return r;
}

// Every pixel of the current surface, row by row.
std::vector<COLORREF> all_pixels()
{
    int w = 0, h = 0;
    // With no surface the size comes back as 0 by 0 and the result is empty.
    brox::call<void>("__get_graphical_resolution", &w, &h);
    std::vector<COLORREF> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.push_back(pixel(x, y));
    return p;
}
// Counts the pixels that differ from the background, so 0 means an untouched surface and 1 a
// single point.
int count_not(const std::vector<COLORREF> &pixels, COLORREF background)
{
    int n = 0;
    for (COLORREF c : pixels)
        n += c != background;
    return n;
}

// Surfaces, the colour mode and polygon definitions all belong to the library and outlast a test,
// so each is put back here. The colour tables are not: a test that changes them has to load the
// standard colours again itself.
struct Graphics : ::testing::Test {
    void SetUp() override
    {
        brox::call<void>("__delete_all_objects");
        colours_mode() = 2;
        brox::call<void>("__set_rgb_colours_default", 1);
    }
    void TearDown() override
    {
        brox::call<void>("__delete_all_objects");
        colours_mode() = 2;
        // Polygon handles are given out from 1 upwards and several tests expect exactly 1, so
        // leftovers would break them. The code for numbers that are not in use is ignored. Raise
        // the limit if a test ever needs more than 39 handles.
        for (int16_t h = 1; h < 40; ++h) {
            int16_t err;
            brox::fortran("DELETE_POLYGON_DEFINITION#", h, err);
        }
    }
    void region(int id, int w, int h) { ASSERT_EQ(brox::call<int>("__create_graphics_region", id, w, h), 1); }
};

// ---- The exported header ------------------------------------------------------------

// Every field offset, record size and number of include/brox/graphics.h, as a
// program compiled against it sees them, is the library's own.
TEST(GraphicsHeader, RecordsAndNumbersAreTheLibrarys)
{
// Each macro ties a record's public name to the library's own type, so that the field lists below
// yield the offsets the library really uses. They are undefined again right after the table.
#define SURFACE(field) FIELD_NUMBER("GRAPHICS_CONTROL_BLOCK", GRAPHICS_CONTROL_BLOCK, field)
#define METAFILE(field) FIELD_NUMBER("brox_recorded_metafile", recorded_metafile, field)
#define NODE(field) FIELD_NUMBER("brox_polygon_node", polygon_store::polygon_node, field)
#define IMAGE(field) FIELD_NUMBER("brox_image_record", image_record, field)
    // The order matters: the entries are compared by position with graphics_header_numbers(), so a
    // new field or number has to be added at the same place in both.
    const public_number library[] = {
        SURFACE_FIELDS(SURFACE) SIZE_NUMBER("GRAPHICS_CONTROL_BLOCK", GRAPHICS_CONTROL_BLOCK)
        METAFILE_FIELDS(METAFILE) SIZE_NUMBER("brox_recorded_metafile", recorded_metafile)
        NODE_FIELDS(NODE) SIZE_NUMBER("brox_polygon_node", polygon_store::polygon_node)
        SIZE_NUMBER("brox_rgb_triple", RGBTRIPLE) SIZE_NUMBER("brox_palette_entry", PALETTEENTRY)
        SIZE_NUMBER("brox_long_rgb", colour_reduction::long_rgb) SIZE_NUMBER("brox_pal_index", colour_reduction::pal_index)
        {"BROX_REGION_DEVICE", kRegionDevice}, {"BROX_PRINTER_DEVICE", kPrinterDevice},
        {"BROX_BITMAP_DEVICE", kBitmapDevice},
        {"BROX_SURFACE_CHANGED", surface_flag::kChanged}, {"BROX_SURFACE_RGB_COLOURS", surface_flag::kRgbColours},
        {"BROX_SURFACE_METAFILE_USED", surface_flag::kMetafileUsed},
        {"BROX_SURFACE_METAFILE_RESIZE", surface_flag::kMetafileResize},
        {"BROX_SURFACE_MOUSE_CAPTURED", surface_flag::kMouseCaptured},
        {"BROX_SURFACE_PALETTE_MADE", surface_flag::kPaletteMade}, {"BROX_SURFACE_DC_LENT", surface_flag::kDcLent},
        {"BROX_SURFACE_SELECTION_DRAWN", surface_flag::kSelectionDrawn},
        {"BROX_SURFACE_TRANSPARENT", surface_flag::kTransparent},
        {"BROX_POLYGON_DONE", static_cast<size_t>(polygon_store::kDone)},
        {"BROX_POLYGON_NO_STORAGE", static_cast<size_t>(polygon_store::kNoStorage)},
        {"BROX_POLYGON_UNDEFINED", static_cast<size_t>(polygon_store::kUndefined)},
        IMAGE_FIELDS(IMAGE) SIZE_NUMBER("brox_image_record", image_record)
        {"BROX_IMAGE_JPEG", kImageJpeg}, {"BROX_IMAGE_BMP", kImageBmp}, {"BROX_IMAGE_PCX", kImagePcx},
    };
#undef SURFACE
#undef METAFILE
#undef NODE
#undef IMAGE
    const std::vector<public_number> header = graphics_header_numbers();
    // Stops on a difference in length, because the loop uses one index for both lists.
    ASSERT_EQ(header.size(), sizeof library / sizeof library[0]);
    for (size_t i = 0; i < header.size(); ++i) {
        // Comparing the names first shows an entry that is out of order, which might otherwise
        // pass as a wrong or even an equal value.
        EXPECT_STREQ(header[i].name, library[i].name);
        EXPECT_EQ(header[i].value, library[i].value) << library[i].name;
    }
}

// ---- Surfaces and the list ----------------------------------------------------------

TEST_F(Graphics, NoSurfaceNoLookups)
{
    // Id 0 asks for the current surface and any other number searches the list; both give null
    // while the list is empty.
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(brox::call<surface *>("__get_graphics_object", 7), nullptr);
    EXPECT_EQ(brox::call<surface *>("dispGcbList"), nullptr);
    EXPECT_EQ(brox::call<int>("__select_graphics_object", 7), 0);
    EXPECT_EQ(brox::call<int>("__select_graphics_object_by_ddb", 5), 0);
    // The -1 shows that the zeros expected below were really written and not just left there.
    int w = -1, h = -1;
    brox::call<void>("__get_graphical_resolution", &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(dc(), nullptr);
    // A region without width is refused and leaves no surface behind.
    EXPECT_EQ(brox::call<int>("__create_graphics_region", 1, 0, 5), 0);
}

// The three exported names are cells 1 to 3 of the one table behind __pcgb, so their addresses
// have to follow one another. Cells 5 to 10 hold the addresses of exported functions, and a
// program may find either by the name or by the position.
TEST_F(Graphics, HookTableCellsAndTheirValues)
{
    uintptr_t *table = hook_table();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(brox::exported<uintptr_t *>("__pcoloursMode")), reinterpret_cast<uintptr_t>(table + 1));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(brox::exported<uintptr_t *>("__pprinter_ident")), reinterpret_cast<uintptr_t>(table + 2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(brox::exported<uintptr_t *>("__phigh_colour_mode")), reinterpret_cast<uintptr_t>(table + 3));
    // Cell 2 holds the address of the number, so it takes one more step to reach the value.
    EXPECT_EQ(*reinterpret_cast<int32_t *>(table[2]), 1000);
    EXPECT_EQ(table[4], 0u);  // clipboard copy: not yet
    EXPECT_EQ(table[5], reinterpret_cast<uintptr_t>(brox::exported<void *>("__open_metafile")));
    EXPECT_EQ(table[6], reinterpret_cast<uintptr_t>(brox::exported<void *>("resize_graphics")));
    EXPECT_EQ(table[7], reinterpret_cast<uintptr_t>(brox::exported<void *>("__delete_graphics_block")));
    EXPECT_EQ(table[8], reinterpret_cast<uintptr_t>(brox::exported<void *>("__init_font")));
    EXPECT_EQ(table[9], reinterpret_cast<uintptr_t>(brox::exported<void *>("__close_printer")));
    EXPECT_EQ(table[10], reinterpret_cast<uintptr_t>(brox::exported<void *>("__init_palette")));
    region(1, 4, 4);
    // Cell 0 holds the address of the variable that points to the current surface, so it stays
    // right when another surface becomes current.
    EXPECT_EQ(*reinterpret_cast<surface **>(table[0]), current());
}

TEST_F(Graphics, RegionInMemory)
{
    region(7, 40, 30);
    surface *s = current();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, kBitmapDevice);
    EXPECT_EQ(s->id, 7);
    EXPECT_EQ(s->line_width, 1);
    EXPECT_EQ(s->draw_mode, R2_COPYPEN);
    EXPECT_EQ(s->x_scale, 1.0);
    EXPECT_TRUE(s->has(surface_flag::kRgbColours));
    // The state before any drawing: minimums at the largest integer and maximums at 0, so that the
    // first shape sets all four sides.
    EXPECT_EQ(update(), (rect{0x7FFFFFFF, 0x7FFFFFFF, 0, 0}));
    int w, h;
    brox::call<void>("__get_graphical_resolution", &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // Asking for the context marks it as lent, and setting the update rectangle below takes that
    // mark away again.
    EXPECT_EQ(dc(), s->hdc);
    EXPECT_TRUE(s->has(surface_flag::kDcLent));
    brox::call<void>("__set_update_rectangle", 3, 4, 5, 6);
    EXPECT_FALSE(s->has(surface_flag::kDcLent));
    EXPECT_EQ(update(), (rect{3, 4, 5, 6}));
    // An id that is not on the list gives 0 and leaves surface 7 alone.
    EXPECT_EQ(brox::call<int>("__delete_graphics_region", 8), 0);
    EXPECT_EQ(brox::call<int>("__delete_graphics_region", 7), 1);
    EXPECT_EQ(current(), nullptr);
}

// New surfaces go to the front of the list and selecting one moves it there, so the first entry is
// the current surface. After 1, 2, 3, 2, 5 are made the order is 5, 2, 3, 2, 1, and selecting 1
// gives 1, 5, 2, 3, 2.
TEST_F(Graphics, ListOrderLookupsAndDeletion)
{
    region(1, 4, 4);
    region(2, 4, 4);
    surface *two_far = current();
    region(3, 4, 4);
    region(2, 4, 4);
    surface *two_near = current();
    region(5, 4, 4);
    // Ids need not be unique: a lookup finds the match nearest the front, here the 2 made later.
    EXPECT_EQ(brox::call<surface *>("__get_graphics_object", 2), two_near);
    EXPECT_EQ(brox::call<int>("__select_graphics_object", 5), 1);  // already current
    EXPECT_EQ(brox::call<int>("__select_graphics_object", 1), 1);
    auto ids = [] {
        std::vector<int> v;
        for (surface *s = current(); s; s = s->next)
            v.push_back(s->id);
        return v;
    };
    EXPECT_EQ(ids(), (std::vector<int>{1, 5, 2, 3, 2}));
    // Deletes exactly the block given and not the first one with its id, so the older 2 is still
    // there to be found.
    brox::call<void>("__delete_graphics_block", two_near);
    EXPECT_EQ(ids(), (std::vector<int>{1, 5, 3, 2}));
    EXPECT_EQ(brox::call<surface *>("__get_graphics_object", 2), two_far);
    surface *five = brox::call<surface *>("__get_graphics_object", 5);
    // The bitmap handle is passed as an int, so the pointer is narrowed step by step.
    EXPECT_EQ(brox::call<surface *>("__get_graphics_object_by_ddb", static_cast<int>(reinterpret_cast<intptr_t>(five->bitmap))), five);
    EXPECT_EQ(brox::call<int>("__select_graphics_object_by_ddb", static_cast<int>(reinterpret_cast<intptr_t>(five->bitmap))), 1);
    EXPECT_EQ(ids(), (std::vector<int>{5, 1, 3, 2}));
    // Deleting the current surface makes the next one on the list current, and the line settings
    // below go to that one.
    brox::call<void>("__delete_graphics_block", current());
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 2}));
    brox::call<void>("__set_line_width", 3);
    brox::call<void>("__set_line_style", PS_DASH);
    EXPECT_EQ(current()->line_width, 3);
    EXPECT_EQ(current()->line_style, PS_DASH);
}

// A surface is looked up by the parent of its window: the child's own handle does not match
// although it is the one stored. Selecting by the parent also brings the first surface back to the
// front.
TEST_F(Graphics, SelectionByWindowAndTheRoadForPrograms)
{
    region(1, 4, 4);
    surface *first = current();
    region(2, 4, 4);
    HWND parent = CreateWindowA("STATIC", "parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowA("STATIC", "child", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(brox::call<int>("__select_graphics_object_by_window", parent), 0);
    first->hwnd = child;
    EXPECT_EQ(brox::call<int>("__select_graphics_object_by_window", child), 0);
    EXPECT_EQ(brox::call<int>("__select_graphics_object_by_window", parent), 1);
    EXPECT_EQ(current(), first);
    // Cleared before the windows are destroyed, so the surface is not left with a handle to a
    // window that is gone. Destroying the parent takes the child with it.
    first->hwnd = nullptr;
    DestroyWindow(parent);
    // Steps 1-4 of the road for a program's own drawing: the COLORREF and the pen taken.
    int colour = 0x00FF00;
    COLORREF colorref = 0;
    HPEN pen = nullptr;
    brox::call<void>("__init_for_graphics_call", &colour, &colorref, &pen);
    EXPECT_EQ(colorref, 0x00FF00u);
    ASSERT_NE(pen, nullptr);
    // The pen handed out has to be the one already selected in the surface's context, so the
    // program can draw at once.
    EXPECT_EQ(GetCurrentObject(first->hdc, OBJ_PEN), pen);
}

// ---- Lines, pixels and the update rectangle ------------------------------------------

TEST_F(Graphics, LineColoursBothEndsAndGrowsTheUpdate)
{
    // GDI leaves out the last pixel of a line, so the end point at x = 10 has to be coloured
    // separately. The neighbours at x = 11 and in row 1 must stay black.
    region(7, 40, 30);
    brox::call<void>("__win_draw_line_l", 0, 0, 10, 0, 0x0000FF);
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(pixel(x, 0), 0x0000FFu) << x;
    EXPECT_EQ(pixel(11, 0), 0u);
    for (int x = 0; x <= 11; ++x)
        EXPECT_EQ(pixel(x, 1), 0u) << x;
    // Columns 0 to 10 and row 0 were touched, which gives right 11 and bottom 1.
    EXPECT_EQ(update(), (rect{0, 0, 11, 1}));
    EXPECT_TRUE(current()->dirty & 1);
}

TEST_F(Graphics, UpdateRectanglesOfTheTable)
{
    // The margin beyond the last pixel depends on the shape. Lines, pixels and polylines add 1:
    // the line's largest x of 5 gives 6. Filled rectangles and both ellipses add 2: the
    // rectangle's 3 by 2 corner gives 5 and 4, and the ellipse at 10 with a = 3 runs from 7 to 15.
    struct { const char *what; rect expected; } cases[] = {
        {"line (2, 3)-(5, 1)", {2, 1, 6, 4}},
        {"filled rectangle (1, 1)-(3, 2)", {1, 1, 5, 4}},
        {"filled ellipse at (6, 7), a = b = 0", {6, 7, 8, 9}},
        {"ellipse at (10, 10), a 3, b 2", {7, 8, 15, 14}},
        {"pixel (4, 9)", {4, 9, 5, 10}},
        {"polyline", {1, 2, 9, 13}},
    };
    for (auto &c : cases) {
        region(1, 40, 30);
        // The beginning of the description chooses the call, so a new row needs a matching branch;
        // anything unmatched draws the polyline.
        std::string what = c.what;
        if (what.rfind("line (", 0) == 0)
            brox::call<void>("__win_draw_line_l", 2, 3, 5, 1, 0xFF);
        else if (what.rfind("filled rect", 0) == 0)
            brox::call<void>("__win_fill_rectangle_l", 1, 1, 3, 2, 0xFF00);
        else if (what.rfind("filled ellipse", 0) == 0) {
            int16_t xc = 6, yc = 7, a = 0, b = 0;
            int colour = 0xFF;
            brox::fortran("FILL_ELLIPSE#", xc, yc, a, b, colour);
        } else if (what.rfind("ellipse", 0) == 0)
            brox::call<void>("__win_ellipse_l", 10, 10, 3, 2, 0xFF);
        else if (what.rfind("pixel", 0) == 0) {
            int16_t x = 4, y = 9;
            int colour = 0xFF;
            brox::fortran("SET_PIXEL#", x, y, colour);
        } else {
            int x[] = {1, 8, 3}, y[] = {2, 5, 12};
            brox::call<void>("__win_polyline_l", x, y, 3, 0xFF);
        }
        EXPECT_EQ(update(), c.expected) << c.what;
        // The rectangle only grows while a surface lives, so every row needs a new one.
        brox::call<void>("__delete_all_objects");
    }
}

// A line of no length would draw nothing under GDI's rule of leaving out the end, yet exactly one
// pixel has to be set.
TEST_F(Graphics, EqualEndPointsSetOnePixel)
{
    region(1, 20, 20);
    int16_t x = 5, y = 6;
    int colour = 0xFFFFFF;
    brox::fortran("DRAW_LINE#", x, y, x, y, colour);
    auto pixels = all_pixels();
    EXPECT_EQ(count_not(pixels, 0), 1);
    EXPECT_EQ(pixel(5, 6), 0xFFFFFFu);
    // The long form keeps its 32-bit point: 65541 is not taken as 5.
    brox::call<void>("__win_draw_line_l", 65541, 6, 65541, 6, 0xFF);
    EXPECT_EQ(count_not(all_pixels(), 0), 1);
    // 65541 is 65536 + 5, so a point cut to 16 bits would land on (5, 6) and turn this white pixel
    // red.
    EXPECT_EQ(pixel(5, 6), 0xFFFFFFu);
}

// A negative RGB colour asks for XOR drawing. Every pixel of the line, the end included, must be
// touched exactly once per call: one drawn twice would cancel itself in the first pass. The line
// crosses from the filled area into black so that both backgrounds are covered.
TEST_F(Graphics, XorLineTwiceRestoresEveryPixel)
{
    region(1, 30, 20);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 12, 19, 0x336699);
    auto before = all_pixels();
    brox::call<void>("__win_draw_line_l", 2, 3, 25, 17, -1);
    EXPECT_EQ(pixel(25, 17), 0xFFFFFFu);     // the end pixel, XOR on black
    // Under the line the fill 0x336699 becomes 0xCC9966.
    EXPECT_EQ(pixel(2, 3), 0x336699u ^ 0xFFFFFFu);
    EXPECT_EQ(GetROP2(dc()), R2_XORPEN);
    brox::call<void>("__win_draw_line_l", 2, 3, 25, 17, -1);
    EXPECT_EQ(all_pixels(), before);
}

TEST_F(Graphics, FilledRectangleRectangleAndFloodFill)
{
    region(1, 30, 20);
    brox::call<void>("__win_fill_rectangle_l", 1, 1, 3, 2, 0x00FF00);
    // Looks at a frame of one pixel around the rectangle as well, because both corners are part of
    // it and nothing beyond them may change.
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 4; ++x)
            EXPECT_EQ(pixel(x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 2) ? 0x00FF00u : 0u) << x << "," << y;
    int16_t x1 = 10, y1 = 5, x2 = 20, y2 = 15;
    int colour = 0xFF0000;
    brox::fortran("RECTANGLE#", x1, y1, x2, y2, colour);
    EXPECT_EQ(pixel(10, 5), 0xFF0000u);
    EXPECT_EQ(pixel(20, 15), 0xFF0000u);
    EXPECT_EQ(pixel(15, 10), 0u);
    // Cleared by hand, since the drawing before may have set it already; only then does the later
    // check say something about the fill.
    current()->flags &= ~surface_flag::kChanged;
    brox::call<void>("__fill_surface", 15, 10, -1, 0x0000FF);
    EXPECT_EQ(pixel(15, 10), 0x0000FFu);
    EXPECT_EQ(pixel(11, 14), 0x0000FFu);
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);  // the outline stays
    EXPECT_EQ(pixel(25, 10), 0u);         // outside: another area
    EXPECT_TRUE(current()->has(surface_flag::kChanged));
    // Spreads from (25, 2) over any colour until it meets the blue outline, so the area outside
    // changes and the red inside stays.
    brox::call<void>("__fill_to_border", 25, 2, 0x00FFFF, 0xFF0000);
    EXPECT_EQ(pixel(25, 10), 0x00FFFFu);
    EXPECT_EQ(pixel(15, 10), 0x0000FFu);
}

TEST_F(Graphics, ScrollFillsOnlyTheUncoveredPixels)
{
    region(1, 20, 10);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 19, 9, 0x0000FF);
    brox::call<void>("__win_set_pixel_l", 0, 0, 0xFFFFFF);
    // Moves the area 3 pixels to the right. The white pixel goes from (0, 0) to (3, 0), and only
    // columns 0 to 2, which nothing was moved into, take the fill colour.
    brox::call<void>("__scroll_graphics", 3, 0, 0, 0, 19, 9, 1, 0x00FF00);
    EXPECT_EQ(pixel(3, 0), 0xFFFFFFu);  // moved, not overwritten
    EXPECT_EQ(pixel(2, 0), 0x00FF00u);
    EXPECT_EQ(pixel(0, 9), 0x00FF00u);
    EXPECT_EQ(pixel(4, 0), 0x0000FFu);
}

TEST_F(Graphics, PixelsReadBack)
{
    region(1, 10, 10);
    brox::call<void>("__win_set_pixel_l", 2, 2, 0x123456);
    COLORREF c = 0;
    int16_t x = 2, y = 2;
    brox::call<void>("__get_rgb_value", &x, &y, &c);
    EXPECT_EQ(c, 0x123456u);
    // Without this flag the same calls take and return palette entries instead of RGB values, so 9
    // has to come back as 9 in both the long and the 16-bit form.
    current()->flags &= ~surface_flag::kRgbColours;
    brox::call<void>("__win_set_pixel_l", 3, 3, 9);  // palette entry 9
    int n = -1;
    brox::call<void>("__win_get_pixel_l", 3, 3, &n);
    EXPECT_EQ(n, 9);
    int16_t x3 = 3, y3 = 3, n16 = -1;
    brox::fortran("GET_DEVICE_PIXEL#", x3, y3, n16);
    EXPECT_EQ(n16, 9);
}

// ---- Colours ------------------------------------------------------------------------

TEST_F(Graphics, PaletteColoursInMode2)
{
    // Has to come before the region, because a surface takes the flag when it is made.
    brox::call<void>("__set_rgb_colours_default", 0);
    region(1, 10, 10);
    EXPECT_FALSE(current()->has(surface_flag::kRgbColours));
    brox::call<void>("__win_set_pixel_l", 1, 1, 5);
    EXPECT_EQ(pixel(1, 1), RGB(168, 0, 168));
    // In this mode the bit 0x8000 asks for XOR, with the entry in the low byte. On black it shows
    // the colour of entry 5 itself, and the same call again brings black back.
    brox::call<void>("__win_set_pixel_l", 2, 2, 0x8005);
    EXPECT_EQ(pixel(2, 2), RGB(168, 0, 168));
    EXPECT_EQ(GetROP2(dc()), R2_XORPEN);
    brox::call<void>("__win_set_pixel_l", 2, 2, 0x8005);
    EXPECT_EQ(pixel(2, 2), 0u);
    // 0x105 is 261; only its low byte 5 is used. The call also has to put the drawing mode back
    // from XOR to copying.
    brox::call<void>("__win_set_pixel_l", 3, 3, 0x105);  // above 255: entry 5
    EXPECT_EQ(pixel(3, 3), RGB(168, 0, 168));
    EXPECT_EQ(GetROP2(dc()), R2_COPYPEN);
}

TEST_F(Graphics, ColourConversionInMode1)
{
    brox::call<void>("__set_rgb_colours_default", 0);
    region(1, 10, 10);
    colours_mode() = 1;
    // In mode 1 the XOR bit is 0x80, not 0x8000. The remaining 15 goes through the palette
    // registers, where register 15 holds 0x3F; in the same way colour 6 gives 0x14. Colour 20,
    // beyond the sixteen registers, gives 0.
    EXPECT_EQ(brox::call<COLORREF>("__getColorref", 0x8F), PALETTEINDEX(0x3F));
    EXPECT_EQ(GetROP2(dc()), R2_XORPEN);
    EXPECT_EQ(brox::call<COLORREF>("__getColorref", 20), 0u);
    EXPECT_EQ(GetROP2(dc()), R2_COPYPEN);
    EXPECT_EQ(brox::call<COLORREF>("getWinColour", 6), PALETTEINDEX(0x14));
    // With the RGB flag set the mode no longer matters: a negative value selects XOR, and -1 gives
    // white.
    current()->flags |= surface_flag::kRgbColours;
    EXPECT_EQ(brox::call<COLORREF>("__getColorref", -1), 0xFFFFFFu);
    EXPECT_EQ(GetROP2(dc()), R2_XORPEN);
    EXPECT_EQ(brox::call<COLORREF>("__get_matched_colour", 0x445566), 0x445566u);  // high colour: unchanged
}

TEST_F(Graphics, StandardColoursRegistersAndDac)
{
    // Reads a single colour register. It leaves mode 0 for the length of the call, since that mode
    // would leave the buffer at zero, and then restores the mode the test is working in.
    auto dac = [](int16_t first) {
        int saved = colours_mode();
        if (saved == 0)
            colours_mode() = 1;  // mode 0 reads nothing
        int16_t count = 1;
        uint8_t rgb[3] = {};
        brox::fortran("GET_VIDEO_DAC_BLOCK#", first, count, rgb[0]);
        colours_mode() = saved;
        return RGB(rgb[0], rgb[1], rgb[2]);
    };
    // The standard colours depend on the mode in which they are loaded: entry 6 is (42, 42, 0)
    // after mode 0 and (42, 21, 0) after mode 2.
    colours_mode() = 0;
    brox::call<void>("LOAD_STANDARD_COLOURS#");
    EXPECT_EQ(dac(6), RGB(42, 42, 0));
    EXPECT_EQ(dac(20), RGB(42, 21, 0));
    colours_mode() = 2;
    brox::call<void>("LOAD_STANDARD_COLOURS#");
    EXPECT_EQ(dac(6), RGB(42, 21, 0));
    uint8_t regs[18];
    // One byte more than the call should write. The pattern in the last one shows that it stops
    // after 17.
    memset(regs, 0xEE, sizeof regs);
    brox::fortran("GET_ALL_PALETTE_REGS#", regs[0]);
    EXPECT_EQ(regs[6], 0x14);
    EXPECT_EQ(regs[15], 0x3F);
    EXPECT_EQ(regs[16], 0);
    EXPECT_EQ(regs[17], 0xEE);  // 17 bytes
    // SET_VIDEO_DAC# in mode 0 changes nothing.
    colours_mode() = 0;
    int16_t reg = 6, r = 1, g = 2, b = 3;
    brox::fortran("SET_VIDEO_DAC#", reg, r, g, b);
    EXPECT_EQ(dac(6), RGB(42, 21, 0));
    colours_mode() = 2;
    brox::fortran("SET_VIDEO_DAC#", reg, r, g, b);
    EXPECT_EQ(dac(6), RGB(1, 2, 3));
    // The changed register belongs to a table shared by all tests, and the fixture does not
    // restore it.
    brox::call<void>("LOAD_STANDARD_COLOURS#");
}

// A surface builds its palette when it first draws with a palette colour and keeps it. Changing
// the colour table afterwards is visible in what __get_colours returns, but not in drawing until
// __perform_colours has been called.
TEST_F(Graphics, NewColoursReachOnlyNewPalettes)
{
    brox::call<void>("__set_rgb_colours_default", 0);
    region(1, 10, 10);
    brox::call<void>("__win_set_pixel_l", 1, 1, 40);  // the palette is made: VGA entry 40 is red
    EXPECT_EQ(pixel(1, 1), RGB(252, 0, 0));
    uint8_t rgb[3] = {0x10, 0x20, 0x30};
    brox::call<void>("__set_colours", 40, 1, rgb);
    uint8_t back[3] = {};
    brox::call<void>("__get_colours", 40, 1, back);
    EXPECT_EQ(back[2], 0x30);
    brox::call<void>("__win_set_pixel_l", 2, 2, 40);
    EXPECT_EQ(pixel(2, 2), RGB(252, 0, 0));  // the existing palette stays
    // Cleared so that the check below shows __perform_colours setting it, not the pixels drawn
    // earlier.
    current()->flags &= ~surface_flag::kChanged;
    brox::call<int>("__perform_colours", 0);
    EXPECT_TRUE(current()->has(surface_flag::kChanged));
    brox::call<void>("__win_set_pixel_l", 3, 3, 40);
    EXPECT_EQ(pixel(3, 3), RGB(0x10, 0x20, 0x30));
    // Puts entry 40 back for the tests that follow, as the table is not tied to this surface.
    brox::call<void>("LOAD_STANDARD_COLOURS#");
}

TEST_F(Graphics, BackgroundClearingAndTheRgbSwitch)
{
    region(1, 12, 8);
    surface *s = current();
    COLORREF blue = 0xFF0000;
    brox::call<void>("__change_background", &blue);
    EXPECT_EQ(s->background, 0xFF0000u);
    // Checked in the middle, because the edge of the surface is drawn with a pen and comes out
    // differently.
    EXPECT_EQ(pixel(5, 4), 0xFF0000u);
    EXPECT_EQ(pixel(0, 0), 0u);  // the outline pen is the nearest black
    brox::call<void>("__win_set_pixel_l", 3, 3, 0x00FF00);
    EXPECT_TRUE(s->has(surface_flag::kPaletteMade));
    brox::call<void>("CLEAR_SCREEN#");
    EXPECT_EQ(pixel(3, 3), 0xFF0000u);
    // Clearing covers the edge too, unlike the change of background above, so no pixel of another
    // colour may remain.
    EXPECT_EQ(count_not(all_pixels(), 0xFF0000), 0);
    // Clearing also drops the mark of a finished palette, so the next palette colour has one built
    // afresh.
    EXPECT_FALSE(s->has(surface_flag::kPaletteMade));
    EXPECT_TRUE(s->has(surface_flag::kChanged));
    // A new surface inherits the background, the scales and the RGB flag.
    region(2, 4, 4);
    // The new surface takes its background from the one that was current when it was made, and is
    // painted with it at once.
    EXPECT_EQ(current()->background, 0xFF0000u);
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(brox::call<int>("__use_rgb_colours", 2, 0), 1);
    EXPECT_FALSE(current()->has(surface_flag::kRgbColours));
    // There is no surface 9, so the switch reports 0.
    EXPECT_EQ(brox::call<int>("__use_rgb_colours", 9, 1), 0);
    // Palettes are not selected on a high-colour screen.
    EXPECT_EQ(brox::call<int>("__select_palette", 0, static_cast<HPALETTE>(nullptr)), 0);
}

// Scales are the present size divided by the size of the first recording. Here that recording has
// width 0, so x has no usable quotient and keeps 1.0, while y becomes 60 / 30 = 2.0.
TEST_F(Graphics, FirstRecordingOfNoWidthKeepsThatScale)
{
    region(3, 40, 30);
    surface *s = current();
    // Written straight into the surface, since a region of no width cannot be made through the
    // export.
    s->width = 0;
    ASSERT_EQ(brox::call<int>("__close_metafile", 3), 1);  // filed at 0 x 30
    s->width = 80;
    s->height = 60;
    EXPECT_EQ(brox::call<int>("__play_metafile"), 0);  // no open recording
    brox::call<void>("create_new_metafile", s);
    EXPECT_EQ(s->x_scale, 1.0);
    EXPECT_EQ(s->y_scale, 2.0);
    EXPECT_NE(s->metafile_dc, nullptr);
    EXPECT_FALSE(s->has(surface_flag::kMetafileUsed));
}

// ---- Polygons -----------------------------------------------------------------------

struct polygon_node_view {
    // A view of the library's node for reading and making definitions by hand. Nodes travel as
    // integers: FIND_POLYGON# returns the address as a number, and -1, not 0, when the handle is
    // unknown.
    intptr_t prev, next;
    int32_t handle;
    void *points;
};

// Handle and code start at -7, which no call returns, so a result of -7 means that the library
// left the variable alone. The vectors must be of equal length, because only the size of x is
// passed on.
int16_t create(std::vector<int16_t> x, std::vector<int16_t> y, int16_t *err = nullptr)
{
    int16_t n = static_cast<int16_t>(x.size()), handle = -7, code = -7;
    brox::call<void>("CREATE_POLYGON#", x.data(), y.data(), &n, &handle, &code);
    if (err)
        *err = code;
    return handle;
}

// A new polygon gets the lowest free handle: after 2 is deleted the next one is 2 again, and then
// the count goes on from 4.
TEST_F(Graphics, PolygonHandlesAndCodes)
{
    EXPECT_EQ(create({0, 9, 0}, {0, 0, 9}), 1);
    EXPECT_EQ(create({0, 9, 0}, {0, 0, 9}), 2);
    EXPECT_EQ(create({0, 9, 0}, {0, 0, 9}), 3);
    int16_t two = 2, err = -1;
    brox::fortran("DELETE_POLYGON_DEFINITION#", two, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(create({0, 9, 0}, {0, 0, 9}), 2);
    for (int h = 4; h <= 9; ++h)
        EXPECT_EQ(create({1, 2}, {1, 2}), h);
    int16_t one = 1, nine = 9;
    intptr_t node1 = 0, node9 = 0;
    brox::fortran("FIND_POLYGON#", one, node1, err);
    brox::fortran("FIND_POLYGON#", nine, node9, err);
    EXPECT_EQ(err, 0);
    // A new node is linked in directly behind the first one, so the newest, 9, follows 1.
    EXPECT_EQ(reinterpret_cast<polygon_node_view *>(node1)->next, node9);
    // An open list stores n + 1 points, a closed one n.
    auto *words = static_cast<int16_t *>(reinterpret_cast<polygon_node_view *>(node1)->points);
    // The points block begins with the number of parts, then the count of the first part. The
    // triangle has 3 points, and the repeated first point makes it 4.
    EXPECT_EQ(words[1], 4);
    int16_t closed = create({0, 5, 5, 0}, {0, 0, 5, 0});
    intptr_t node = 0;
    brox::fortran("FIND_POLYGON#", closed, node, err);
    // This outline already ends where it began, so its 4 points are stored without another closing
    // one.
    EXPECT_EQ(static_cast<int16_t *>(reinterpret_cast<polygon_node_view *>(node)->points)[1], 4);
    int16_t missing = 99;
    brox::fortran("FIND_POLYGON#", missing, node, err);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(node, -1);
    // No points: nothing is created, code 1; in the L form too.
    int16_t code = -1;
    EXPECT_EQ(create({}, {}, &code), -7);
    EXPECT_EQ(code, 1);
    int handle = -7, lerr = -7;
    brox::call<void>("__win_create_polygon_l", static_cast<int *>(nullptr), static_cast<int *>(nullptr), 0, &handle, &lerr);
    EXPECT_EQ(lerr, 1);
    EXPECT_EQ(handle, -7);
    // Combining with a missing handle creates nothing.
    int16_t handles[] = {1, 99}, count = 2, combined = -7;
    brox::fortran("COMBINE_POLYGONS#", handles[0], count, combined, err);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(combined, -7);
    // Handle 10 went to the closed outline; the failed calls since then used up no number, so the
    // next is 11.
    EXPECT_EQ(create({1, 2}, {1, 2}), 11);
}

// A definition the caller made: the node and its points from the library's
// malloc, laid out as the header says, linked, filled and deleted in both
// widths. A block shorter than its counts claim draws only the parts in it.
template <typename W>
void *caller_points(std::vector<std::vector<W>> parts, size_t claimed_parts, size_t bytes = 0)
{
    // The first word is the number of parts the block claims, which may be more than it holds. A
    // byte count of 0 means that the block is as long as its words.
    std::vector<W> words{static_cast<W>(claimed_parts)};
    for (auto &part : parts)  // n, then n x and n y values
        words.insert(words.end(), part.begin(), part.end());
    if (!bytes)
        bytes = words.size() * sizeof(W);
    // Taken from the library's malloc because deleting the polygon hands the block to the
    // library's free.
    auto *block = brox::call<W *>("malloc", bytes);
    // Copies the smaller of the two sizes, so a block cut short on purpose is not written past its
    // end.
    memcpy(block, words.data(), bytes < words.size() * sizeof(W) ? bytes : words.size() * sizeof(W));
    return block;
}

TEST_F(Graphics, CallerMadePolygonsAreFilledAndFreed)
{
    // A square from (2, 2) to (12, 12) and a triangle with its corner at (20, 20), each as the
    // count, all x values and then all y values. The 16-bit and 32-bit forms hold the same
    // numbers.
    const std::vector<int16_t> square16{4, 2, 12, 12, 2, 2, 2, 12, 12}, far16{3, 20, 28, 20, 20, 20, 28};
    const std::vector<int32_t> square32{4, 2, 12, 12, 2, 2, 2, 12, 12}, far32{3, 20, 28, 20, 20, 20, 28};
    struct {
        const char *name;
        bool wide;
        void *points;
        bool far_drawn;
    } cases[] = {
        {"short, two parts", false, caller_points<int16_t>({square16, far16}, 2), true},
        {"long, two parts", true, caller_points<int32_t>({square32, far32}, 2), true},
        // Two parts claimed, the block ends within the second: only the first is drawn.
        {"short, cut short", false, caller_points<int16_t>({square16, far16}, 2, (1 + 9 + 3) * 2), false},
        {"long, cut short", true, caller_points<int32_t>({square32, far32}, 2, (1 + 9 + 3) * 4), false},
    };
    // Taken after the table has allocated its points, so these blocks are included and have to be
    // gone at the end.
    const int before = brox::call<int>("__total_allocated_memory");
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        brox::call<void>("__delete_all_objects");
        region(1, 30, 30);
        // Also from the library's malloc, since the library frees the node together with its
        // points.
        auto *node = brox::call<polygon_node_view *>("malloc", sizeof(polygon_node_view));
        node->points = c.points;
        int handle = -1, err = -1;
        if (c.wide) {
            brox::call<void>("ALLOCATE_POLYGON_HANDLEL#", &node, &handle);
            brox::call<void>("__win_fill_polygon_l", handle, 0x00FF00, &err);
        } else {
            int16_t h = -1, e = -1;
            int colour = 0x00FF00;
            brox::call<void>("ALLOCATE_POLYGON_HANDLE#", &node, &h);
            brox::fortran("FILL_POLYGON#", h, colour, e);
            handle = h;
            err = e;
        }
        // Deleting at the end of each round frees the handle, so every round gets 1.
        EXPECT_EQ(handle, 1);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(pixel(6, 6), 0x00FF00u);
        // (22, 22) lies inside the triangle. The whole block is 1 + 9 + 7 = 17 words; the short
        // one stops after 13, in the middle of the triangle's x values, so that part must be left
        // out and the square still drawn.
        EXPECT_EQ(pixel(22, 22), c.far_drawn ? 0x00FF00u : 0u);
        int lerr = -1;
        brox::fortran("DELETE_POLYGON_DEFINITIONL#", handle, lerr);
        EXPECT_EQ(lerr, 0);
        // __seek_memory answers 1 for a block in use and 0 for one that is not, so 0 proves the
        // release without touching the memory.
        EXPECT_EQ(brox::call<int>("__seek_memory", c.points), 0) << "the points freed as they are";
        EXPECT_EQ(brox::call<int>("__seek_memory", node), 0) << "the node freed";
    }
    EXPECT_LE(brox::call<int>("__total_allocated_memory"), before);
    // The heap stays sound: many blocks of many sizes come and go.
    std::vector<void *> blocks;
    // Three rounds over 86 sizes from 1 to 596 bytes. Each block is filled to its last byte, so
    // damage left by the polygons, or blocks that overlap, would have a chance to show.
    for (int round = 0; round < 3; ++round) {
        for (size_t n = 1; n < 600; n += 7) {
            auto *b = brox::call<unsigned char *>("malloc", n);
            ASSERT_NE(b, nullptr);
            memset(b, 0xA5, n);
            blocks.push_back(b);
        }
        for (void *b : blocks) {
            EXPECT_EQ(brox::call<int>("__seek_memory", b), 1);
            brox::call<void>("free", b);
        }
        blocks.clear();
    }
}

TEST_F(Graphics, FillPolygonDrawsOrLeavesAlone)
{
    region(1, 30, 30);
    int16_t missing = 99, err = -1;
    int colour = 0x00FF00;
    brox::fortran("FILL_POLYGON#", missing, colour, err);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(count_not(all_pixels(), 0), 0);
    // An unknown handle must not even touch the update rectangle, which is still the empty one.
    EXPECT_EQ(update(), (rect{0x7FFFFFFF, 0x7FFFFFFF, 0, 0}));
    int16_t triangle = create({2, 20, 2}, {2, 2, 20});
    int16_t dx = 5, dy = 1;
    brox::fortran("MOVE_POLYGON#", triangle, dx, dy, err);
    EXPECT_EQ(err, 0);
    brox::fortran("FILL_POLYGON#", triangle, colour, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(pixel(9, 5), 0x00FF00u);
    EXPECT_EQ(pixel(3, 5), 0u);
    // The corners (2, 2), (20, 2) and (2, 20) are moved by 5 and 1 and so run from (7, 3) to (25,
    // 21). Filling adds 1 on the right and below.
    EXPECT_EQ(update(), (rect{7, 3, 26, 22}));
    int x[] = {20, 28, 28}, y[] = {20, 20, 28};
    brox::call<void>("__win_draw_filled_polygon_l", x, y, 3, 0xFF);
    EXPECT_EQ(pixel(27, 22), 0xFFu);
}

// ---- Bitmap contexts ----------------------------------------------------------------

TEST_F(Graphics, PenCacheKeepsSixAndSelectsOnce)
{
    // The seam fills the array with the pens kept for a context, gives the selected one and
    // returns their number. The array has room for 8, so the 6 is the cache's own limit.
    auto pens = seam<int (*)(void *, void **, int, void **)>("bitmap_dc_pens");
    HDC context = brox::call<HDC>("__get_bitmap_dc", 16, 16);
    ASSERT_NE(context, nullptr);
    std::vector<HPEN> made;
    // Seven different colours, one more than the cache holds, so the last pen pushes out the
    // first, made[0].
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(brox::call<int>("__change_pen", context, 0, 1, static_cast<COLORREF>(i * 10)), 1);
        made.push_back(static_cast<HPEN>(GetCurrentObject(context, OBJ_PEN)));
    }
    void *cached[8] = {};
    void *selected = nullptr;
    EXPECT_EQ(pens(context, cached, 8, &selected), 6);
    EXPECT_EQ(selected, made[6]);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(cached[i], made[0]) << i;
    // The same pen again: nothing new is selected.
    SelectObject(context, GetStockObject(BLACK_PEN));
    brox::call<int>("__change_pen", context, 0, 1, static_cast<COLORREF>(60));
    // The stock pen was selected behind the cache's back. The cache still takes colour 60 as
    // selected and does nothing, so the stock pen stays; a fresh selection would have replaced it.
    EXPECT_EQ(GetCurrentObject(context, OBJ_PEN), GetStockObject(BLACK_PEN));
    brox::call<void>("__release_bitmap_dc", context);
    // Once released, the context is no longer known and the count is -1.
    EXPECT_EQ(pens(context, cached, 8, nullptr), -1);
}

TEST_F(Graphics, DibSectionAndPalettes)
{
    *seam<int32_t *>("bitmap_dc_wants_dib") = 1;
    // A size of 0 by 0 is raised to 1 by 1, so there is a bitmap to examine.
    HDC context = brox::call<HDC>("__get_bitmap_dc", 0, 0);
    DIBSECTION dib{};
    // GetObject returns the size of a DIBSECTION only for a bitmap made as a DIB section, so this
    // also proves the kind of bitmap.
    ASSERT_EQ(GetObjectA(GetCurrentObject(context, OBJ_BITMAP), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, 1);
    EXPECT_EQ(dib.dsBm.bmHeight, 1);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
    // The request holds for one context only: making it puts the variable back to 0.
    EXPECT_EQ(*seam<int32_t *>("bitmap_dc_wants_dib"), 0);
    HPALETTE palette = CreateHalftonePalette(context);
    EXPECT_EQ(brox::call<int>("__attach_bitmap_palette", context, palette), -1);
    brox::call<void>("__release_bitmap_dc", context);
}

// ---- Pixel blocks --------------------------------------------------------------------

// Rows wider than the 2,048-pixel row buffer come whole, in pieces; what
// write_pixels puts, read_pixels gives back, and both agree with GetPixel.
TEST_F(Graphics, PixelBlocksOfWideRowsRoundTrip)
{
    // 3000 pixels are more than one buffer of 2,048, so each row takes a full piece and another of
    // 952. The second row shows that the position is right after a row in pieces.
    const int width = 3000, height = 2;
    HDC context = brox::call<HDC>("__get_bitmap_dc", width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 997)
            SetPixel(context, x, y, RGB(x % 251, y * 40 + 7, (x / 7) % 256));
    // Three extra bytes, one pixel, are kept behind the block to show a write past its end.
    std::vector<uint8_t> read(static_cast<size_t>(width) * height * 3 + 3, 0xAB);
    brox::call<void>("read_pixels", context, 0, 0, width, height, width, read.data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(context, x, y);
            const uint8_t *p = &read[(static_cast<size_t>(y) * width + x) * 3];
            // The bytes of a pixel are in the order red, green, blue, and rows follow each other
            // without padding.
            ASSERT_EQ(RGB(p[0], p[1], p[2]), c) << x << "," << y;
        }
    EXPECT_EQ(read.back(), 0xAB);  // nothing past the block
    std::vector<uint8_t> written(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<uint8_t>(i * 7 % 256);
    brox::call<void>("write_pixels", context, 0, 0, width, height, width, written.data());
    std::vector<uint8_t> back(written.size());
    brox::call<void>("read_pixels", context, 0, 0, width, height, width, back.data());
    EXPECT_EQ(back, written);
    // The last pixel of the second row must match the last three bytes, so neither the end of a
    // row nor the end of the block was lost.
    EXPECT_EQ(GetPixel(context, 2999, 1), RGB(written[written.size() - 3], written[written.size() - 2], written.back()));
    brox::call<void>("__release_bitmap_dc", context);
}

// A block of the current surface into a buffer with guard bytes around it:
// a corner left of the surface or before the buffer shrinks the block.
TEST_F(Graphics, RecoveredBlocksStayInsideSurfaceAndBuffer)
{
    region(1, 20, 10);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 19, 9, 0x102030);
    // The guard bytes lie on both sides, and the library is given only the address between them.
    const int bw = 8, bh = 4, guard = 16;
    std::vector<uint8_t> memory(guard + bw * bh * 3 + guard, 0xEE);
    uint8_t *buffer = memory.data() + guard;
    int status = 9;
    brox::call<void>("__recover_dib_block", -5, 0, buffer, bw, bh, 0, 0, 8, 2, 0, 0, &status);
    EXPECT_EQ(status, 0);
    for (int i = 0; i < guard; ++i) {
        ASSERT_EQ(memory[i], 0xEE) << "before the buffer";
        ASSERT_EQ(memory[memory.size() - 1 - i], 0xEE) << "after the buffer";
    }
    // Of the 8 columns from x = -5, the last three lie inside the surface:
    // they land where the whole block would have put them.
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const uint8_t *p = buffer + (y * bw + x) * 3;
            // Columns -5 to -1 are left of the surface, so surface columns 0 to 2 land in buffer
            // columns 5 to 7. The block is 2 rows high, and the buffer's other two rows keep their
            // pattern.
            const bool copied = y < 2 && x >= 5;
            // 0x102030 has red in its low byte, so red 0x30 comes first in the buffer and blue
            // 0x10 third.
            EXPECT_EQ(p[0], copied ? 0x30 : 0xEE) << x << "," << y;
            EXPECT_EQ(p[2], copied ? 0x10 : 0xEE) << x << "," << y;
        }
    // A buffer corner before the buffer's start moves the surface corner too.
    std::fill(memory.begin(), memory.end(), 0xEE);
    // The buffer corner (-1, -3) cuts one column and three rows off the block, so the surface
    // corner moves from (2, 2) to (3, 5) and one row of the four is left.
    brox::call<void>("__recover_dib_block", 2, 2, buffer, bw, bh, -1, -3, 4, 4, 0, 0, &status);
    EXPECT_EQ(memory[guard - 1], 0xEE);
    EXPECT_EQ(buffer[0], 0x30);  // surface (3, 5) into buffer (0, 0)
    EXPECT_EQ(buffer[(1 * bw) * 3], 0xEE);  // one row only: surface rows 5 to 6 less the 3 cut
}

// ---- Metafiles ----------------------------------------------------------------------

TEST_F(Graphics, RecordingsReplayAtNewSizes)
{
    auto make = seam<surface *(*)(int, int, int)>("make_region_surface");
    auto remake = seam<void (*)(surface *, int, int)>("remake_region_bitmap");
    auto drop = seam<void (*)(surface *)>("delete_region_surface");
    using resize_operation = void (*)(surface *, int, int);
    // Plays the part of a window being resized: the bitmap is remade first, then the library's own
    // resize function is called through cell 6 of the hook table, so that it replays onto the new
    // bitmap.
    auto resize = [&](surface *s, int w, int h) {
        remake(s, w, h);
        brox::fpu_guard guard;
        reinterpret_cast<resize_operation>(hook_table()[6])(s, w, h);
    };
    surface *s = make(4, 400, 300);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, kRegionDevice);
    EXPECT_EQ(brox::call<int>("__open_metafile", 4), 1);
    brox::call<void>("__win_draw_line_l", 0, 0, 100, 100, 0x00FF00);
    EXPECT_TRUE(s->has(surface_flag::kMetafileUsed));
    resize(s, 800, 600);
    // Resizing files the open recording together with the size it was made at, 400 by 300. That
    // first size remains the base of later scales: 800 / 400 is 2.0.
    ASSERT_NE(s->metafiles, nullptr);
    EXPECT_EQ(s->metafiles->width, 400);
    EXPECT_EQ(s->x_scale, 2.0);
    EXPECT_EQ(s->y_scale, 2.0);
    EXPECT_EQ(pixel(150, 150), 0x00FF00u);  // replayed doubled
    EXPECT_EQ(pixel(199, 199), 0x00FF00u);
    brox::call<void>("__win_draw_line_l", 0, 0, 100, 100, 0xFF0000);
    // New drawing takes the program's coordinates too, so the line to (100, 100) ends at pixel
    // (200, 200) and the pixel after it stays black.
    EXPECT_EQ(pixel(200, 200), 0xFF0000u);
    EXPECT_EQ(pixel(201, 201), 0u);
    char description[64] = {};
    EXPECT_GT(GetEnhMetaFileDescriptionA(s->metafiles->emf, sizeof description, description), 0u);
    EXPECT_STREQ(description, "Brennox Graphics");
    // The text has 16 characters, and a metafile description ends with two nulls, so index 17 has
    // to be 0 as well.
    EXPECT_EQ(description[17], 0);
    // The scale is 200 / 400 = 0.5, taken from the first recording and not from the 800 just
    // before. The second line has become a second recording, linked behind the first.
    resize(s, 200, 150);
    EXPECT_EQ(s->x_scale, 0.5);
    EXPECT_EQ(s->y_scale, 0.5);
    ASSERT_NE(s->metafiles->next, nullptr);
    EXPECT_EQ(s->metafiles->next->next, nullptr);
    EXPECT_EQ(pixel(25, 25), 0xFF0000u);  // both replayed, the later over the earlier
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    // Nothing recorded since: no node is added; 0 x 0 changes nothing.
    resize(s, 400, 300);
    EXPECT_EQ(s->metafiles->next->next, nullptr);
    remake(s, 400, 300);
    // The bitmap is put at 400 by 300 first, so the surface agrees with it when a size of 0 by 0
    // is ignored.
    reinterpret_cast<resize_operation>(hook_table()[6])(s, 0, 0);
    EXPECT_EQ(s->width, 400);
    // After clearing: one empty recording of the first size; a resize shows nothing.
    brox::call<void>("CLEAR_SCREEN#");
    ASSERT_NE(s->metafiles, nullptr);
    EXPECT_EQ(s->metafiles->next, nullptr);
    // The empty recording keeps the original size and not the current one, so that the scales
    // still start from 400 by 300 after clearing.
    EXPECT_EQ(s->metafiles->width, 400);
    EXPECT_EQ(s->metafiles->height, 300);
    resize(s, 300, 200);
    EXPECT_EQ(count_not(all_pixels(), 0), 0);
    drop(s);
}

// Collects the type of every record; returning 1 keeps the enumeration going to the end.
int CALLBACK record_types(HDC, HANDLETABLE *, const ENHMETARECORD *record, int, LPARAM list)
{
    reinterpret_cast<std::vector<DWORD> *>(list)->push_back(record->iType);
    return 1;
}

// A filled rectangle from corner to corner, 0 to 49 and 0 to 39, hides all that was drawn before,
// so the line need not be kept. One recording without drawing is left, and the surface no longer
// counts it as used.
TEST_F(Graphics, FullSurfaceRectangleWipesTheRecording)
{
    auto make = seam<surface *(*)(int, int, int)>("make_region_surface");
    auto drop = seam<void (*)(surface *)>("delete_region_surface");
    surface *s = make(5, 50, 40);
    brox::call<int>("__open_metafile", 5);
    brox::call<void>("__win_draw_line_l", 0, 0, 10, 10, 0xFF);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 49, 39, 0x00FF00);
    ASSERT_NE(s->metafiles, nullptr);
    EXPECT_EQ(s->metafiles->next, nullptr);
    EXPECT_FALSE(s->has(surface_flag::kMetafileUsed));
    std::vector<DWORD> types;
    EnumEnhMetaFile(nullptr, s->metafiles->emf, record_types, &types, nullptr);
    for (DWORD type : types)  // settings only: nothing drawn
        EXPECT_TRUE(type == EMR_HEADER || type == EMR_EOF || type == EMR_SETBKMODE || type == EMR_SETROP2) << type;
    drop(s);
}

// ---- A picture of the primitives ----------------------------------------------------

TEST_F(Graphics, ScreenshotOfThePrimitives)
{
    region(9, 320, 240);
    surface *s = current();
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 319, 239, 0x202020);
    for (int i = 0; i < 8; ++i)
        brox::call<void>("__win_draw_line_l", 10, 10 + i * 6, 150, 60 - i * 6, RGB(255, 40 * i, 0));
    brox::call<void>("__win_ellipse_l", 60, 110, 45, 30, 0x00FFFF);
    brox::call<void>("__win_fill_ellipse_l", 60, 110, 25, 15, 0xFF8000);
    brox::call<void>("__win_rectangle_l", 170, 10, 310, 70, 0x00FF00);
    brox::call<void>("__win_fill_rectangle_l", 180, 20, 240, 60, 0x0000FF);
    // The value is -65536, and being negative it asks for XOR, so the shapes beneath show through
    // in other colours.
    brox::call<void>("__win_fill_rectangle_l", 200, 30, 300, 50, -0x00FFFF - 1);  // XOR over them
    int16_t star = create({250, 270, 300, 275, 285, 250, 215, 225, 200, 230}, {80, 110, 115, 135, 165, 150, 165, 135, 115, 110});
    int16_t err;
    int colour = 0xFF00FF;
    brox::fortran("FILL_POLYGON#", star, colour, err);
    brox::call<void>("__win_rectangle_l", 120, 90, 180, 150, 0xFFFFFF);
    brox::call<void>("__win_draw_line_l", 120, 90, 180, 150, 0xFFFFFF);
    // Starts above the diagonal of the white square, so the fill is held by the diagonal and two
    // sides and colours only the upper right half.
    brox::call<void>("__fill_to_border", 170, 100, 0x008000, 0xFFFFFF);
    // Palette colours 0-15 in mode 2.
    s->flags &= ~(surface_flag::kRgbColours | surface_flag::kPaletteMade);  // the palette is made now
    // Sixteen boxes, 15 pixels wide and 18 apart; the last runs from 280 to 294 and fits in the
    // width of 320.
    for (int c = 0; c < 16; ++c)
        brox::call<void>("__win_fill_rectangle_l", 10 + c * 18, 200, 24 + c * 18, 230, c);
    // The surface goes back to RGB colours before it is shown and saved.
    s->flags |= surface_flag::kRgbColours;

    const shown_surface shown = show_and_save(s, "GraphicsPrimitivesTest", "Graphics primitives", "graphics_primitives");
    EXPECT_TRUE(shown.painted);
    EXPECT_EQ(shown.saved, 1);
}

}  // namespace
