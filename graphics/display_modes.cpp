// The display-mode queries and their emulation for DOS-era programs: the
// mode table, the resolutions, the colours mode as the video mode, the
// write mode, the text-mode window, rows of pixels; and the Bezier curve
// and the approximate-colours switch of the C interface.
#include "surfaces.h"
#include "graphics.h"
#include "display_modes.h"
#include "gui/core/gui_core.h"

#include <new>

using namespace colour_model;

namespace {

// The control variable of the windows TEXT_MODE_SET# opens.
int32_t text_mode_window_variable;

constexpr int kXorWriteMode = 3;

// One row of the table below: a size in pixels, the number of colours it offers and the mode
// number reported for it.
struct graphics_mode {
    short width, height;
    int colours;
    short mode;
};
constexpr graphics_mode kGraphicsModes[] = {
    {640, 350, 16, kEgaMode},
    {640, 480, 16, kVga16Mode},
    {640, 480, 256, kVga256Mode},
};

}  // namespace

extern "C" {

// Fills five parallel arrays in table order, so element 2 of each describes 640 by 480 in 256
// colours. No count goes back to the caller: each array needs room for one element per row, and a
// row added to the table makes this write further into all five.
void __win_get_graphics_modes(short *widths, short *heights, int *colours, short *modes, short *reserved)
{
    int i = 0;
    for (const graphics_mode &m : kGraphicsModes) {
        widths[i] = m.width;
        heights[i] = m.height;
        colours[i] = m.colours;
        modes[i] = m.mode;
        reserved[i] = 0;
        ++i;
    }
}

void __win_get_graphics_resolution(short *width, short *height, short *colours)
{
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    // Before a surface exists there is no context to ask, so a fixed answer of 640 by 480 in 256
    // colours is given.
    if (!s) {
        *width = 640;
        *height = 480;
        *colours = 256;
        return;
    }
    // For a surface of another type, or one without a context, the three outputs are left as the
    // caller set them.
    if (s->type != kRegionDevice || !s->hdc)
        return;
    *width = static_cast<short>(GetDeviceCaps(s->hdc, HORZRES));
    *height = static_cast<short>(GetDeviceCaps(s->hdc, VERTRES));
    *colours = static_cast<short>(GetDeviceCaps(s->hdc, SIZEPALETTE));
}

// Reports the size of the current surface itself, where __win_get_graphics_resolution asks the
// device. Without a surface both outputs stay unchanged.
void __win_return_graphics_resolution(short *width, short *height)
{
    if (!current_surface)
        return;
    *width = static_cast<short>(current_surface->width);
    *height = static_cast<short>(current_surface->height);
}

void __win_get_video_mode(short *mode) { *mode = static_cast<short>(cells.colours_mode); }

void __win_high_resolution_graphics_mode() { __vga_at(); }

void __win_set_video_mode(const short *mode)
{
    // These two numbers change nothing. Every other number leads to the same 640 by 480 set-up, so
    // __win_get_video_mode afterwards reports kVga16Mode and not the number asked for here.
    if (*mode == 3 || *mode == 7)
        return;
    __vga_at();
}

void __win_text_mode_set(const short *width, const short *height, const short *, const short *, short *)
{
    // The hook may be null, and then the call does nothing. The window shares its descriptor and
    // format with the one initialise opens but has its own control variable; the arguments must
    // follow the descriptor's order.
    if (graphics_razad_hook)
        graphics_razad_hook(kGraphicsWindowDescriptor, kGraphicsWindowFormat, int(*width), int(*height), "EXIT",
                            &text_mode_window_variable);
}

void __win_graphics_write_mode(const short *mode)
{
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!s || !s->hdc)
        return;
    // Mode 3 combines the pen with what is already drawn, and any other number overwrites. The
    // value is kept in the surface, and only the recording's context, if there is one, takes it at
    // once.
    s->draw_mode = *mode == kXorWriteMode ? R2_XORPEN : R2_COPYPEN;
    if (s->metafile_dc)
        SetROP2(s->metafile_dc, s->draw_mode);
}

void __win_write_pix_l(void *pixels, int x, int y, int n)
{
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!s)
        __lumipane_error("No graphics window open");
    // The flag and the colours mode decide how wide an element of the array is: 32 bits for RGB
    // colours, 16 in kVga256Mode, otherwise 8. Four pixels therefore take 16, 8 or 4 bytes, and
    // the caller must have filled the array to match.
    const bool rgb = s->has(surface_flag::kRgbColours);
    for (int i = 0; i < n; ++i) {
        int colour;
        if (rgb)
            colour = static_cast<const int32_t *>(pixels)[i];
        else if (cells.colours_mode == kVga256Mode)
            colour = static_cast<const int16_t *>(pixels)[i];
        else
            colour = static_cast<const int8_t *>(pixels)[i];
        __win_set_pixel_l(x + i, y, colour);
    }
}

void __win_write_pix(void *pixels, const short *x, const short *y, const short *n)
{
    __win_write_pix_l(pixels, *x, *y, *n);
}

void __draw_bezier(const int *xs, const int *ys, int n, int colour)
{
    // A count of zero or less still asks for one point, which keeps a negative n from turning into
    // a huge unsigned size. The block must be released at the end, as nothing else owns it.
    auto *points = static_cast<POINT *>(operator new(sizeof(POINT) * (n > 0 ? n : 1), std::nothrow));
    if (!points)
        return;
    // The set-up takes the colour by reference, so it is given a copy. It also hands back the pen
    // that the recording selects further down.
    int c = colour;
    COLORREF colorref;
    HPEN pen;
    __init_for_graphics_call(c, colorref, pen);
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    // Scaled coordinates are cut towards zero: x = 5 at a scale of 1.5 gives 7.
    for (int i = 0; i < n; ++i)
        points[i] = {static_cast<LONG>(xs[i] * s.x_scale), static_cast<LONG>(ys[i] * s.y_scale)};
    // PolyBezier wants one starting point and three more for each curve, so n is 4 for one curve
    // and 7 for two joined ones.
    if (n > 0)
        PolyBezier(s.hdc, points, n);
    // The recording has its own context and so needs its own pen selection; it gets the same
    // scaled points as the surface.
    if (s.metafile_dc && n > 0) {
        mark_recorded(s);
        if (pen)
            SelectObject(s.metafile_dc, pen);
        PolyBezier(s.metafile_dc, points, n);
    }
    mark_changed(s);
    operator delete(points);
}

int __use_approximate_colours(int on)
{
    // Any non-zero argument is stored as true, and the result is the new setting, not the previous
    // one.
    cells.approximate_colours = on != 0;
    return cells.approximate_colours;
}

}  // extern "C"
