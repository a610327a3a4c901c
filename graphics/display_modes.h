// What the DOS-era entries (dos_entries.cpp) and the display-mode routines
// (display_modes.cpp) share: the graphics window's razad call and the
// routines each side calls of the other.
#pragma once

#include <windows.h>

#include <cstdint>

// The graphics window: a black region of the mode's size, the caption, an
// OK button that closes it, modeless; its arguments are width, height, the
// call-back name and the control variable.
extern const char kGraphicsWindowDescriptor[];
extern const char kGraphicsWindowFormat[];

extern "C" {
void noth();
// Opens the graphics window of width by height pixels unless a surface exists.
void initialise(int width, int height);
void __ega_at();
void __vga_at();
void __win_graphics_mode_set(const short *width, const short *height, const int *colours, short *error);
// Steps 1-4 of the drawing road for a colour (surfaces.cpp).
void __init_for_graphics_call(int &colour, COLORREF &colorref, HPEN &pen);
// DRAW_TEXT# (fonts.cpp).
void __win_draw_text(const char *text, const short *x, const short *y, const int *colour, int length);
// The pixel routine of the primitives (primitives.cpp).
void __win_set_pixel_l(int x, int y, int colour);
}
