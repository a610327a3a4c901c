// The background of a razad window: its colour, the tool-bar band, the 3-D
// frames of its controls, and the small painters of WM_PAINT and WM_DRAWITEM.
#include "window_painting.h"

#include "control_drawing.h"
#include "gui_startup.h"
#include "picture_seams.h"
#include "gui/core/gui_core.h"
#include "graphics/graphics.h"

#include <cstdlib>
#include <cstring>

// Paints a window's background in layers and holds the hooks through which other code supplies
// painters. fill_main_window lays down the wallpaper or, failing that, the background colour, then
// the tool-bar band over it; the control frames come last, and only when no wallpaper was drawn.
// The other painters work on a device context the caller passes in and leave it to the caller to
// release. draw_box draws nothing while its hook is null.
paint_seams paint_hooks;

namespace {

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }

// The band of %bx across the top: the face colour over its depth and an
// engraved line below it.
void paint_tool_band(fancy_window *w, HDC dc, const RECT &client)
{
    if (!w->bx_used || w->tool_bar_depth <= 0)
        return;
    // With client.top 0 and a depth of 30 the fill covers rows 0 to 29, as FillRect leaves out the
    // bottom edge; the shadow line is row 28 and the highlight row 29, both inside the band.
    RECT band = {client.left, client.top, client.right, client.top + w->tool_bar_depth};
    FillRect(dc, &band, __get_brush(system_colours.face));
    horiz_line(dc, band.left, band.bottom - 2, band.right - 1, system_colours.shadow);
    horiz_line(dc, band.left, band.bottom - 1, band.right - 1, system_colours.highlight);
}

void paint_3d_frames(fancy_window *w, HDC dc)
{
    if (!has(w->flags, window_flag::kLook3d))
        return;
    for (window_control *c = w->first_control; c; c = c->next) {
        // The range test must come first, since the type indexes the flag table.
        if (c->type < 0 || c->type >= kControlTypes || !(control_kind_flags[c->type] & kind_flag::kFrame3d))
            continue;
        // A control with no window of its own still gets its frame; one whose window is hidden
        // does not.
        if (c->control_window && !IsWindowVisible(static_cast<HWND>(c->control_window)))
            continue;
        // A control spanning columns 10 to 50 gives a rectangle from 8 to 53; the right edge is
        // exclusive, so the frame ends at column 52, two pixels outside the control on either
        // side.
        RECT r = {c->pixel_left - 2, c->pixel_top - 2, c->pixel_right + 3, c->pixel_bottom + 3};
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    }
}

}  // namespace

namespace {

// The wallpaper (%wp) tiled from (0, 0) over the rectangle, left to right
// and top to bottom; false without one.
bool paint_wallpaper(fancy_window *w, HDC dc, const RECT &client)
{
    if (!w->wallpaper || !picture_hooks.load_resource)
        return false;
    auto *bitmap = static_cast<HBITMAP>(picture_hooks.load_resource(w->wallpaper, kResourceBitmap, 0));
    BITMAP b{};
    // A size of zero would keep the tiling loops below from advancing, so such a bitmap counts as
    // no wallpaper.
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b) || b.bmWidth <= 0 || b.bmHeight <= 0)
        return false;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // For a client 100 wide and a bitmap 64 wide the tiles start at 0 and 64; the second overhangs
    // and is cut off by the device context.
    for (int y = 0; y < client.bottom; y += b.bmHeight)
        for (int x = 0; x < client.right; x += b.bmWidth)
            BitBlt(dc, x, y, b.bmWidth, b.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory context before that is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    return true;
}

}  // namespace

void fill_main_window(fancy_window *w, HDC dc, const RECT &client)
{
    if (!w || !dc)
        return;
    const bool wallpaper = paint_wallpaper(w, dc, client);
    if (!wallpaper)
        FillRect(dc, &client, __get_brush(w->background));
    paint_tool_band(w, dc, client);
    if (!wallpaper)
        paint_3d_frames(w, dc);
}

void paint_scroll_corner(window_control *c, HDC dc)
{
    auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars);
    if (!bars || !bars->horizontal.window || !bars->vertical.window)
        return;
    if (!IsWindowVisible(static_cast<HWND>(bars->horizontal.window)) ||
        !IsWindowVisible(static_cast<HWND>(bars->vertical.window)))
        return;
    // Both attached bars must be visible for there to be a gap; it starts one pixel past the
    // control's last column and row.
    RECT corner = {c->pixel_right + 1, c->pixel_bottom + 1, c->pixel_right + 1 + startup.v_scroll_width,
                   c->pixel_bottom + 1 + startup.h_scroll_height};
    FillRect(dc, &corner, __get_brush(system_colours.face));
}

void draw_box(window_control *box, HDC dc)
{
    if (paint_hooks.draw_box && box && dc)
        paint_hooks.draw_box(box, dc);
}

void draw_picture_block(HDC dc, const void *block)
{
    if (!block)
        return;
    // The sizes are copied out bytewise, so the block needs no alignment; the pixels follow at
    // byte 4.
    int16_t width, height;
    memcpy(&width, block, sizeof width);
    memcpy(&height, static_cast<const uint8_t *>(block) + 2, sizeof height);
    write_pixels(dc, 0, 0, width, height, width, static_cast<const uint8_t *>(block) + 4);
}
