// The drawing primitives on the current surface: each walks the drawing
// road (palette, colour with its raster operation, pen, scaled coordinates,
// the GDI operation, the same on the recording metafile, the update
// rectangle). The long forms (_l) take 32-bit values; the short forms and
// their DOS-era entries take INTEGER*2 coordinates and an INTEGER*4 colour
// by reference.
#include "include/stdlib.h"
#include "surfaces.h"
#include "gui/core/gui_core.h"


namespace {

int min_of(int a, int b) { return a < b ? a : b; }
int max_of(int a, int b) { return a > b ? a : b; }

// The same drawing on the recording, with the road's pen and a brush.
template <typename Draw>
void record(GRAPHICS_CONTROL_BLOCK &s, HPEN pen, HBRUSH brush, Draw draw)
{
    // Without a recording nothing happens, so callers can call this unconditionally.
    if (!s.metafile_dc)
        return;
    // A null pen or brush leaves the metafile's present one selected; callers pass null for what
    // their operation does not use.
    if (pen)
        SelectObject(s.metafile_dc, pen);
    if (brush)
        SelectObject(s.metafile_dc, brush);
    draw(s.metafile_dc);
    mark_recorded(s);
}

// The scaled points of n coordinates, in a block from the heap; null when
// there is none (nothing is drawn then).
POINT *scaled_points(GRAPHICS_CONTROL_BLOCK &s, const int *x, const int *y, int n)
{
    // Room for at least one point is requested, so that a null result means lack of memory and not
    // n = 0. The caller frees the block.
    auto *points = static_cast<POINT *>(malloc(sizeof(POINT) * (n > 0 ? n : 1)));
    if (points)
        for (int i = 0; i < n; ++i)
            points[i] = {scale_x(s, x[i]), scale_y(s, y[i])};
    return points;
}

void grow_over(GRAPHICS_CONTROL_BLOCK &s, const POINT *points, int n)
{
    // Must come before the box is started from points[0], which is not set when n is 0.
    if (n < 1)
        return;
    int l = points[0].x, t = points[0].y, r = l, b = t;
    for (int i = 1; i < n; ++i) {
        l = min_of(l, points[i].x);
        t = min_of(t, points[i].y);
        r = max_of(r, points[i].x);
        b = max_of(b, points[i].y);
    }
    // Right and bottom go one past the outermost pixel: points from 3 to 7 give 3 to 8.
    __update_rectangle(&s, l, t, r + 1, b + 1);
}

struct scaled_box {
    int l, t, r, b;
};
scaled_box ellipse_box(GRAPHICS_CONTROL_BLOCK &s, int xc, int yc, int a, int b)
{
    // GDI leaves out the right and bottom edges of the box, so one is added before scaling. At a
    // scale of one, xc = 10 and a = 3 give 7 to 14, which covers pixels 7 to 13 with 10 in the
    // middle.
    return {scale_x(s, xc - a), scale_y(s, yc - b), scale_x(s, xc + a + 1), scale_y(s, yc + b + 1)};
}

// Whether a filled rectangle's outline adds nothing to its fill: a solid pen
// of one pixel copied in the brush's colour on a screen of 15 bits or more
// (where brushes are not dithered).
bool outline_is_the_fill(const GRAPHICS_CONTROL_BLOCK &s)
{
    // The raster operation is read from the DC as it stands, so this has to be asked after
    // prepare_drawing.
    return colour_model::cells.high_colour_mode && s.line_style == PS_SOLID && s.line_width <= 1 &&
           GetROP2(s.hdc) == R2_COPYPEN;
}

void fill_rectangle(int x1, int y1, int x2, int y2, int colour)
{
    HPEN pen;
    COLORREF c = prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    HBRUSH brush = __get_brush(c);
    // x2 and y2 are inclusive, so the far edges are scaled from one past them: 0 to 9 at a scale
    // of one gives R = 10.
    int X1 = scale_x(s, x1), Y1 = scale_y(s, y1), R = scale_x(s, x2 + 1), B = scale_y(s, y2 + 1);
    // FillRect ignores the raster operation and draws nothing for an empty or reversed rectangle,
    // so those cases take the Rectangle path.
    if (outline_is_the_fill(s) && X1 < R && Y1 < B) {
        // A one-pixel solid outline of the fill's own colour, copied: the
        // same pixels as the brush alone over the whole rectangle.
        RECT all = {X1, Y1, R, B};
        FillRect(s.hdc, &all, brush);
    } else {
        // The earlier brush is put back afterwards, unlike in the ellipse and flood fill routines,
        // which leave theirs selected.
        HGDIOBJ previous = select_unless_current(s.hdc, brush, OBJ_BRUSH);
        Rectangle(s.hdc, X1, Y1, R, B);
        select_unless_current(s.hdc, previous, OBJ_BRUSH);
    }
    if (s.metafile_dc) {
        int32_t w, h;
        reference_size(s, &w, &h);
        // A rectangle from (0, 0) over the whole reference size is not recorded; wipe_metafiles is
        // called in its place. With w = 640, x2 = 639 is enough.
        if (x1 == 0 && y1 == 0 && int64_t(x2) + 1 >= w && int64_t(y2) + 1 >= h) {
            wipe_metafiles();
        } else {
            record(s, pen, brush, [&](HDC dc) { Rectangle(dc, X1, Y1, R, B); });
            // The stock pen and brush replace the ones just recorded, so the metafile DC does not
            // go on holding this drawing's objects.
            SelectObject(s.metafile_dc, GetStockObject(BLACK_PEN));
            SelectObject(s.metafile_dc, GetStockObject(WHITE_BRUSH));
        }
    }
    __update_rectangle(&s, X1, Y1, R + 1, B + 1);
}

void polyline(const int *x, const int *y, int n, int colour)
{
    HPEN pen;
    prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    // The points serve the screen, the recording and the update rectangle, so they are freed last.
    POINT *points = scaled_points(s, x, y, n);
    if (!points)
        return;
    Polyline(s.hdc, points, n);
    record(s, pen, nullptr, [&](HDC dc) { Polyline(dc, points, n); });
    grow_over(s, points, n);
    free(points);
}

// ExtFloodFill from (x, y) with a brush of the fill colour, here and on the recording.
void flood_fill(int x, int y, COLORREF target, int fill, UINT kind)
{
    HPEN pen;
    COLORREF c = prepare_drawing(fill, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    HBRUSH brush = __get_brush(c);
    // ExtFloodFill paints with the brush selected in the DC, so it must be selected first.
    select_unless_current(s.hdc, brush, OBJ_BRUSH);
    int X = scale_x(s, x), Y = scale_y(s, y);
    ExtFloodFill(s.hdc, X, Y, target, kind);
    record(s, pen, brush, [&](HDC dc) { ExtFloodFill(dc, X, Y, target, kind); });
    // How far the fill spread is not known here, so the surface is marked as changed instead of
    // passing a rectangle.
    mark_changed(s);
}

void no_window_open()
{
    // A check, not a question: it does nothing when a surface exists. __win_get_pixel_l and
    // __win_get_pixel dereference current_surface right after it.
    if (!current_surface)
        __lumipane_error("No graphics window open");
}

}  // namespace

extern "C" {

void __win_set_device_pixel_l(int x, int y, int colour)
{
    HPEN pen;
    COLORREF c = prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    int X = scale_x(s, x), Y = scale_y(s, y);
    SetPixel(s.hdc, X, Y, c);
    // SetPixel is given its colour directly, so neither pen nor brush is passed on.
    record(s, nullptr, nullptr, [&](HDC dc) { SetPixel(dc, X, Y, c); });
    __update_rectangle(&s, X, Y, X + 1, Y + 1);
}

void __win_set_pixel_l(int x, int y, int colour)
{
    no_window_open();
    __win_set_device_pixel_l(x, y, colour);
}

void __win_draw_line_l(int x1, int y1, int x2, int y2, int colour)
{
    // LineTo leaves out its end point, so a line of no length would draw nothing; it is set as one
    // pixel instead.
    if (x1 == x2 && y1 == y2) {
        __win_set_pixel_l(x1, y1, colour);
        return;
    }
    HPEN pen;
    COLORREF c = prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    int X1 = scale_x(s, x1), Y1 = scale_y(s, y1), X2 = scale_x(s, x2), Y2 = scale_y(s, y2);
    MoveToEx(s.hdc, X1, Y1, nullptr);
    LineTo(s.hdc, X2, Y2);
    if (GetROP2(s.hdc) == R2_XORPEN && s.line_width <= 1) {
        // The end pixel through the pen too, so that drawing the line again undoes it.
        LineTo(s.hdc, X2 + 1, Y2);
        // The extra stroke left the current position at X2 + 1; this returns it to the line's end,
        // where the other branch leaves it too.
        MoveToEx(s.hdc, X2, Y2, nullptr);
    } else {
        SetPixel(s.hdc, X2, Y2, c);
    }
    record(s, pen, nullptr, [&](HDC dc) {
        MoveToEx(dc, X1, Y1, nullptr);
        LineTo(dc, X2, Y2);
    });
    // The ends may come in either order: X1 = 50 and X2 = 20 give 20 to 51.
    __update_rectangle(&s, min_of(X1, X2), min_of(Y1, Y2), max_of(X1, X2) + 1, max_of(Y1, Y2) + 1);
}

void __win_fill_ellipse_l(int xc, int yc, int a, int b, int colour)
{
    HPEN pen;
    COLORREF c = prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    scaled_box box = ellipse_box(s, xc, yc, a, b);
    HBRUSH brush = __get_brush(c);
    // Ellipse fills with the selected brush and outlines with the selected pen, so the recording
    // is given both.
    select_unless_current(s.hdc, brush, OBJ_BRUSH);
    Ellipse(s.hdc, box.l, box.t, box.r, box.b);
    record(s, pen, brush, [&](HDC dc) { Ellipse(dc, box.l, box.t, box.r, box.b); });
    __update_rectangle(&s, box.l, box.t, box.r + 1, box.b + 1);
}

void __win_ellipse_l(int xc, int yc, int a, int b, int colour)
{
    HPEN pen;
    prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    scaled_box box = ellipse_box(s, xc, yc, a, b);
    // Equal start and end points make Arc draw the complete ellipse. Arc does not fill, so the
    // inside is left alone and no brush is needed.
    Arc(s.hdc, box.l, box.t, box.r, box.b, box.l, box.t, box.l, box.t);
    record(s, pen, nullptr, [&](HDC dc) { Arc(dc, box.l, box.t, box.r, box.b, box.l, box.t, box.l, box.t); });
    __update_rectangle(&s, box.l, box.t, box.r + 1, box.b + 1);
}

void __win_polyline_l(int *x, int *y, int n, int colour) { polyline(x, y, n, colour); }

void __win_rectangle_l(int x1, int y1, int x2, int y2, int colour)
{
    // Polyline does not join the last point to the first, so the first corner is repeated as the
    // fifth point.
    int x[5] = {x1, x2, x2, x1, x1}, y[5] = {y1, y1, y2, y2, y1};
    polyline(x, y, 5, colour);
}

void __win_fill_rectangle_l(int x1, int y1, int x2, int y2, int colour) { fill_rectangle(x1, y1, x2, y2, colour); }

void __win_clear_screen_area_l(int x1, int y1, int x2, int y2, int colour)
{
    if (drawing_surface().type == kPrinterDevice)
        return;
    fill_rectangle(x1, y1, x2, y2, colour);
}

void __win_get_device_pixel_l(int x, int y, int *colour)
{
    // Gives a colour number through __getColour, whereas __get_rgb_value hands out the COLORREF as
    // GetPixel returns it.
    __init_palette();
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    if (s.type == kRegionDevice)
        __activate_bitmap_palette(s.hdc);
    *colour = __getColour(GetPixel(s.hdc, scale_x(s, x), scale_y(s, y)));
}

void __win_get_pixel_l(int x, int y, int *colour)
{
    no_window_open();
    // On a printer the caller's colour is left unwritten.
    if (current_surface->type == kPrinterDevice)
        return;
    __win_get_device_pixel_l(x, y, colour);
}

void __get_rgb_value(const short *x, const short *y, COLORREF *colour)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    *colour = GetPixel(s.hdc, scale_x(s, *x), scale_y(s, *y));
}

void __fill_to_border(int x, int y, int fill, int border)
{
    // The border first, so that the raster operation is the fill colour's.
    __init_palette();
    // FLOODFILLBORDER spreads until it meets the target colour, while the FLOODFILLSURFACE of
    // __fill_surface spreads as long as it finds it.
    flood_fill(x, y, __getColorref(border), fill, FLOODFILLBORDER);
}

void __fill_surface(int x, int y, int surface, int fill)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    // With -1 the surface to fill is whatever colour lies under the start point. GetPixel already
    // returns a COLORREF, so no conversion is needed.
    if (surface == -1) {
        flood_fill(x, y, GetPixel(s.hdc, scale_x(s, x), scale_y(s, y)), fill, FLOODFILLSURFACE);
    } else {
        __init_palette();
        flood_fill(x, y, __getColorref(surface), fill, FLOODFILLSURFACE);
    }
}

void __scroll_graphics(int dx, int dy, int x1, int y1, int x2, int y2, int fill, int colour)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    RECT r = {scale_x(s, x1), scale_y(s, y1), scale_x(s, x2 + 1), scale_y(s, y2 + 1)};
    // One slot for each axis. The axes are scrolled one after the other because a diagonal scroll
    // uncovers an L shape, which ScrollDC reports as one bounding rectangle; separately, dx = 5
    // and dy = 3 give a strip 5 wide and a strip 3 high.
    RECT uncovered[2];
    int made = 0;
    auto scroll = [&](int sx, int sy) {
        RECT u{};
        ScrollDC(s.hdc, sx, sy, &r, &r, nullptr, &u);
        if (s.metafile_dc) {
            ScrollDC(s.metafile_dc, sx, sy, &r, &r, nullptr, nullptr);
            mark_recorded(s);
        }
        uncovered[made++] = u;
    };
    if (dx)
        scroll(scale_x(s, dx), 0);
    if (dy)
        scroll(0, scale_y(s, dy));
    // Without fill the uncovered strips keep whatever ScrollDC left in them.
    if (!fill)
        return;
    for (int i = 0; i < made; ++i) {
        // The strip is in device pixels, while fill_rectangle scales its arguments itself, so the
        // edges are divided by the scale first. With x_scale = 2 a strip from 0 to 10 becomes 0 to
        // 4.
        const RECT &u = uncovered[i];
        // An empty strip would turn into reversed corners once 1 is subtracted below.
        if (u.right <= u.left || u.bottom <= u.top)
            continue;
        // The uncovered pixels exactly: the fill's right and bottom are inclusive.
        fill_rectangle(static_cast<int>(u.left / s.x_scale), static_cast<int>(u.top / s.y_scale),
                       static_cast<int>(u.right / s.x_scale) - 1, static_cast<int>(u.bottom / s.y_scale) - 1, colour);
    }
}

void __win_draw_filled_polygon_l(int *x, int *y, int n, int colour)
{
    HPEN pen;
    COLORREF c = prepare_drawing(colour, &pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    POINT *points = scaled_points(s, x, y, n);
    if (!points)
        return;
    // WINDING also fills the areas where the outline overlaps itself in the same direction. The
    // region is filled without an outline, unlike Polygon, which draws one with the pen.
    HRGN region = CreatePolygonRgn(points, n, WINDING);
    if (!region) {
        // Freed before the error is raised, since control may not come back here.
        free(points);
        __lumipane_error("Unable to create polygon region");
    }
    HBRUSH brush = __get_brush(c);
    // The saved state is restored after the fill, so the DC keeps its earlier selections.
    int saved = SaveDC(s.hdc);
    FillRgn(s.hdc, region, brush);
    RestoreDC(s.hdc, saved);
    record(s, nullptr, nullptr, [&](HDC dc) {
        int kept = SaveDC(dc);
        FillRgn(dc, region, brush);
        RestoreDC(dc, kept);
    });
    // The region is used by the recording as well, so it is deleted only after record has run.
    DeleteObject(region);
    grow_over(s, points, n);
    free(points);
}

void __win_clear_screen()
{
    // Without a surface the console is cleared instead: blanks, then the current attributes, then
    // the cursor at the top left.
    if (!current_surface) {
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        // GetStdHandle returns null when there is no such handle and INVALID_HANDLE_VALUE when it
        // fails, so both are tested.
        if (out == nullptr || out == INVALID_HANDLE_VALUE)
            __lumipane_error("No graphics window or output console open");
        CONSOLE_SCREEN_BUFFER_INFO info;
        DWORD written;
        bool ok = GetConsoleScreenBufferInfo(out, &info);
        // A console buffer of 80 by 25 gives 2000 cells. After a failed query the count is 0, and
        // the ok chain skips the remaining calls.
        DWORD cells = ok ? DWORD(info.dwSize.X) * DWORD(info.dwSize.Y) : 0;
        ok = ok && FillConsoleOutputCharacterA(out, ' ', cells, {0, 0}, &written);
        ok = ok && FillConsoleOutputAttribute(out, info.wAttributes, cells, {0, 0}, &written);
        ok = ok && SetConsoleCursorPosition(out, {0, 0});
        if (!ok)
            __lumipane_error("Console error");
        return;
    }
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    if (s.type == kPrinterDevice)
        return;
    __init_palette();
    // Pen and brush both take this one matched colour, so the rectangle's outline does not stand
    // out from its inside.
    COLORREF c = GetNearestColor(s.hdc, s.background);
    take_road_pen(s, c);
    SelectObject(s.hdc, __get_brush(c));
    Rectangle(s.hdc, 0, 0, s.width, s.height);
    mark_changed(s);
    SetBkMode(s.hdc, TRANSPARENT);
    // The clear itself is not recorded; the metafiles are wiped instead, as for a full rectangle
    // in fill_rectangle.
    if (s.metafile_dc)
        wipe_metafiles();
    if (graphics_update_hook)
        graphics_update_hook();
    // GDI does not delete a palette that is still selected into a DC, so another is selected
    // before the DeleteObject below.
    if (black_palette)
        SelectPalette(s.hdc, black_palette, TRUE);
    // A region device's palette is not deleted here; the surface just drops its handle.
    if (s.type != kRegionDevice && s.palette)
        DeleteObject(s.palette);
    s.palette = nullptr;
    // Cleared together with the palette handle, so that the flag does not claim a palette that is
    // gone.
    s.flags &= ~surface_flag::kPaletteMade;
}

// ---- The short forms: INTEGER*2 coordinates and an INTEGER*4 colour by reference ----

// A short form of four coordinates and a colour, handing them to its long form.
#define SHORT_FORM_OF_FOUR(name)                                                                      \
    void name(const short *a, const short *b, const short *c, const short *d, const int *colour)      \
    {                                                                                                 \
        name##_l(*a, *b, *c, *d, *colour);                                                            \
    }

// The macro pastes _l onto the name, so a name used with it needs a long form that takes four ints
// and a colour.
SHORT_FORM_OF_FOUR(__win_draw_line)
SHORT_FORM_OF_FOUR(__win_fill_ellipse)
SHORT_FORM_OF_FOUR(__win_ellipse)
void __win_polyline(const short *x, const short *y, const short *n, const int *colour)
{
    // A negative count is taken as 0; polyline then gets no points and the update rectangle is not
    // grown.
    int count = *n > 0 ? *n : 0;
    int *xs = static_cast<int *>(malloc(sizeof(int) * (count ? count : 1)));
    int *ys = static_cast<int *>(malloc(sizeof(int) * (count ? count : 1)));
    // The coordinates are widened because polyline takes ints. If either block is missing nothing
    // is drawn, and free accepts the null one.
    if (xs && ys) {
        for (int i = 0; i < count; ++i) {
            xs[i] = x[i];
            ys[i] = y[i];
        }
        polyline(xs, ys, count, *colour);
    }
    free(xs);
    free(ys);
}
SHORT_FORM_OF_FOUR(__win_rectangle)
SHORT_FORM_OF_FOUR(__win_fill_rectangle)
SHORT_FORM_OF_FOUR(__win_clear_screen_area)
void __win_set_device_pixel(const short *x, const short *y, const int *colour)
{
    __win_set_device_pixel_l(*x, *y, *colour);
}
void __win_set_pixel(const short *x, const short *y, const int *colour) { __win_set_pixel_l(*x, *y, *colour); }
void __win_get_device_pixel(const short *x, const short *y, short *colour)
{
    // The long form writes an int, so it gets a local one, which is then cut to the caller's 16
    // bits.
    int c;
    __win_get_device_pixel_l(*x, *y, &c);
    *colour = static_cast<short>(c);
}
void __win_get_pixel(const short *x, const short *y, short *colour)
{
    // The checks of __win_get_pixel_l are repeated here instead of calling it, because on a
    // printer it writes no colour and there would be no value to narrow. The caller's colour stays
    // unchanged then.
    no_window_open();
    if (current_surface->type == kPrinterDevice)
        return;
    __win_get_device_pixel(x, y, colour);
}

}  // extern "C"
