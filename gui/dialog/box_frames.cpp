// The painter of a box cell (control type 11) that the razad window draws
// at WM_PAINT: its background, its frame in the box's style, with the sides
// it shares with a neighbour cell left open, and its caption.
#include "box_procedures.h"

#include "command_ids.h"
#include "control_colours.h"
#include "gui_startup.h"
#include "window_painting.h"
#include "gui/core/gui_core.h"

#include <cstdlib>
#include <cstring>

namespace {

// Draws one box cell from the pixel rectangle, flags and style word in its control record.
// draw_box_frame, reached through paint_hooks, settles the colours and the open sides, fills the
// background, hands the outline to the frame routine for the style, and prints the caption last so
// that it lies over the top line. The style word is compared with these enumerators by value, so
// their order must stay.
enum box_style { kPlain, kPanelled, kThinPanelled, kScored, kRaised, kDepressed };

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, __get_brush(colour));
}

void line(HDC dc, int x, int y, bool draw)
{
    // A side that is left open still moves the pen position, so the next side starts at the right
    // corner.
    if (draw)
        LineTo(dc, x, y);
    else
        MoveToEx(dc, x, y, nullptr);
}

struct cell {
    int L, T, R, B;
    bool left_open, top_open, right_open, bottom_open;
};

// Builds an outer rim, a gap and an inner edge from filled strips, sized by the dialog base units.
// With units of 8 by 16 and f = 1, the rim (a, b) is 2 pixels, the gap (c, d) 10 and the inner
// edge (e, g) 4; f = 0.5 halves them.
void panelled_frame(HDC dc, const cell &k, double f, bool status, COLORREF light, COLORREF dark)
{
    const LONG units = GetDialogBaseUnits();
    const int X = LOWORD(units), Y = HIWORD(units);
    const int a = static_cast<int>(Y * f / 8);
    int b = static_cast<int>(X * f / 4), c = static_cast<int>(5 * Y * f / 8), d = static_cast<int>(5 * X * f / 4);
    const int e = static_cast<int>(2 * Y * f / 8), g = static_cast<int>(2 * X * f / 4);
    // A status frame has a narrower gap, 7 instead of 10 in the example, and no rims at its sides.
    if (status) {
        c = static_cast<int>(0.7 * c);
        d = static_cast<int>(0.7 * d);
        b = 0;
    }
    const int L = k.L, T = k.T, R = k.R, B = k.B;
    // FillRect leaves out the right and bottom edges of its rectangle, so an open side needs one
    // pixel more to cover column R or row B.
    const int right_end = k.right_open ? R + 1 : R, bottom_end = k.bottom_open ? B + 1 : B;
    // At an open left or top side the inner edge starts on the cell's border, so the gap is not
    // drawn a second time.
    const int inner_left = k.left_open ? L : L + b + d;
    const int inner_top = k.top_open ? T : T + a + c;
    // Light: the top and left rims, the inner bottom and right edges.
    if (!k.top_open)
        fill(dc, L, T, right_end, T + a, light);
    if (!k.left_open)
        fill(dc, L, T, L + b, bottom_end, light);
    fill(dc, inner_left, B - a - c - e, R - b - d, B - a - c, light);
    fill(dc, R - b - d - g, inner_top, R - b - d, B - a - c, light);
    // Dark: the bottom and right rims, the inner top and left edges.
    if (!k.bottom_open)
        fill(dc, L, B - a, right_end, B, dark);
    if (!k.right_open)
        fill(dc, R - b, T, right_end, bottom_end, dark);
    fill(dc, inner_left, inner_top, R - b - d, inner_top + e, dark);
    if (k.left_open)
        fill(dc, L, inner_top, L + g, B - a - c, dark);
    else
        fill(dc, L + b + d, inner_top, L + b + d + g, B - a - c, dark);
    // The light mitres where a light edge meets a dark one.
    if (!k.left_open && !k.bottom_open)
        triangle(dc, L, B - 1, L, B - a, L + b - 1, B - a, light);
    {
        // The inner edges are drawn whichever sides are open, so their two mitres have no
        // condition, unlike those of the rims.
        const int x = R - b - d - 1, y = inner_top;
        triangle(dc, x, y + e, x, y, x - g, y + e, light);
    }
    if (!k.right_open && !k.top_open)
        triangle(dc, R, T, R - b, T, R - b, T + a, light);
    {
        const int x = k.left_open ? L : L + b + d, y = B - a - c;
        triangle(dc, x, y, x + g, y, x + g, y - e, light);
    }
}

void plain_frame(HDC dc, const cell &k)
{
    MoveToEx(dc, k.L, k.T, nullptr);
    line(dc, k.L, k.B, !k.left_open);
    LineTo(dc, k.R, k.B);
    // LineTo leaves out its end pixel. With the top open no further line covers the corner (R, T),
    // so this one runs a pixel past it.
    LineTo(dc, k.R, k.top_open ? k.T - 1 : k.T);
    line(dc, k.L, k.T, !k.top_open);
}

void scored_frame(HDC dc, const cell &k, COLORREF light, COLORREF dark)
{
    HPEN dark_pen = CreatePen(PS_SOLID, 1, dark), light_pen = CreatePen(PS_SOLID, 1, light);
    HGDIOBJ old = SelectObject(dc, dark_pen);
    MoveToEx(dc, k.L, k.T, nullptr);
    line(dc, k.L, k.B - 1, !k.left_open);
    LineTo(dc, k.R - 1, k.B - 1);
    LineTo(dc, k.R - 1, k.T);
    line(dc, k.L, k.T, !k.top_open);
    // The light outline is the dark one moved a pixel right and down, which gives the look of a
    // groove.
    SelectObject(dc, light_pen);
    MoveToEx(dc, k.L + 1, k.T + 1, nullptr);
    line(dc, k.L + 1, k.B, !k.left_open);
    LineTo(dc, k.R, k.B);
    LineTo(dc, k.R, k.T + 1);
    line(dc, k.L, k.T + 1, !k.top_open);
    // The old pen goes back first, because GDI cannot delete a pen that is still selected.
    SelectObject(dc, old);
    DeleteObject(dark_pen);
    DeleteObject(light_pen);
}

// c1 colours the left and top sides, c2 the right and bottom, so swapping the two turns a raised
// box into a depressed one.
void edged_frame(HDC dc, const cell &k, COLORREF c1, COLORREF c2)
{
    HGDIOBJ old = SelectObject(dc, __get_pen(PS_SOLID, 1, c1));
    MoveToEx(dc, k.L, k.B - 1, nullptr);
    line(dc, k.L, k.T, !k.left_open);
    line(dc, k.R - 1, k.T, !k.top_open);
    SelectObject(dc, __get_pen(PS_SOLID, 1, c2));
    LineTo(dc, k.R - 1, k.B - 1);
    LineTo(dc, k.L, k.B - 1);
    SelectObject(dc, old);
}

void draw_box_frame(window_control *box, HDC dc)
{
    fancy_window *w = current_window ? current_window : box->window;
    const bool look_3d = w && (w->flags & window_flag::kLook3d);
    const bool status = box->flags & control_flag::kStatusFrame;
    const int style = static_cast<int>(box->words_6[0]);
    const cell k = {box->pixel_left,
                    box->pixel_top,
                    box->pixel_right,
                    box->pixel_bottom,
                    (box->flags & control_flag::kNotFirstColumn) != 0,
                    (box->flags & control_flag::kNotFirstRow) != 0,
                    (box->flags & control_flag::kNotLastColumn) != 0,
                    (box->flags & control_flag::kNotLastRow) != 0};
    int extension = 0;
    if (status && w && w->window) {
        RECT client;
        GetClientRect(static_cast<HWND>(w->window), &client);
        // The background of a status box runs down to the bottom of the client area; the clamp
        // keeps a box that ends below it from getting a negative extension.
        extension = client.bottom - k.B > 0 ? client.bottom - k.B : 0;
    }
    COLORREF base = box->background;
    if (look_3d && base == system_colours.window)
        base = system_colours.face;
    COLORREF light, dark;
    // The first three styles shade from the box's own background, while a status box and the other
    // styles take the system's highlight and shadow.
    if (!status && (style == kPlain || style == kPanelled || style == kThinPanelled)) {
        light = RGB(255, 255, 255);
        dark = scale_colour(base, 0.3);
    } else {
        light = system_colours.highlight;
        dark = system_colours.shadow;
    }
    if (!look_3d)
        fill(dc, k.L, k.T, k.R + 1, k.B + extension + 1, base);
    // The background is already filled here, but neither a frame nor a caption follows.
    if (box->more_flags & control_flag::kInvisibleFrame)
        return;
    switch (style) {
    case kPanelled: panelled_frame(dc, k, 1.0, status, light, dark); break;
    case kThinPanelled: panelled_frame(dc, k, 0.5, status, light, dark); break;
    case kPlain: plain_frame(dc, k); break;
    case kScored: scored_frame(dc, k, light, dark); break;
    case kRaised: edged_frame(dc, k, light, dark); break;
    case kDepressed: edged_frame(dc, k, dark, light); break;
    default: break;
    }
    if (!box->text)
        return;
    SetBkColor(dc, base);
    const int h = font_depth(dc);
    // The text starts half a line above the frame's top, so the line runs behind its middle: with
    // h = 16 and T = 40 it starts at 32.
    RECT r = {k.L + 10, k.T - h / 2, k.R - 10, k.T - h / 2 + 100};
    SetTextColor(dc, box->text_colour);
    HGDIOBJ old = box->font ? SelectObject(dc, box->font) : nullptr;
    const int position = static_cast<int>(box->words_6[1]);
    const UINT align = position == 1 ? DT_CENTER : position == 2 ? DT_RIGHT : DT_LEFT;
    const size_t length = strlen(box->text);
    // Room for a blank on each side, which keeps the frame line off the letters, and for the
    // terminator: "Size" needs 7 bytes.
    char *shown = static_cast<char *>(malloc(length + 3));
    if (shown) {
        shown[0] = ' ';
        memcpy(shown + 1, box->text, length);
        shown[length + 1] = ' ';
        shown[length + 2] = '\0';
        DrawTextA(dc, shown, -1, &r, align);
        free(shown);
    }
    if (old)
        SelectObject(dc, old);
}

}  // namespace

void triangle(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, COLORREF colour)
{
    const POINT points[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    SelectObject(dc, __get_brush(colour));
    // The null pen suppresses the outline. The caller's pen must come back, since plain_frame
    // draws with whatever pen the DC holds.
    HGDIOBJ pen = SelectObject(dc, startup.null_pen);
    Polygon(dc, points, 3);
    SelectObject(dc, pen);
}

void start_box_frames()
{
    if (!paint_hooks.draw_box)
        paint_hooks.draw_box = draw_box_frame;
}
