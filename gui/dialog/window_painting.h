// The background of a razad window and the painters its WM_PAINT and
// WM_DRAWITEM use (window_painting.cpp).
#pragma once

#include "window_records.h"

#include <windows.h>

#include <cstdint>

// What the painting messages run of the box, image and enhanced-menu code,
// which fill these when they start; each may be null (nothing is drawn).
// The tests stand in for the first two by their place.
struct paint_seams {
    void (*draw_box)(window_control *box, HDC dc);                 // a box frame (type 11) with its title
    void (*draw_image)(HDC dc, int x, int y, void *image);         // an image record (%im)
    void (*measure_menu_item)(HWND window, MEASUREITEMSTRUCT *item);
    // An enhanced-menu item with a picture: true when it drew the item.
    int (*draw_menu_item)(HWND window, DRAWITEMSTRUCT *item);
    void (*erase_groupbox_background)(window_control *control, HDC dc);
};
extern paint_seams paint_hooks;

// The background of the window's client rectangle: its colour, the %bx
// tool-bar band, and the 3-D frames of the controls whose kind has one
// under the 3-D look.
void fill_main_window(fancy_window *window, HDC dc, const RECT &client);
// The square between a control's two attached scroll bars.
void paint_scroll_corner(window_control *control, HDC dc);
// A box frame through the box code's painter (nothing until it comes).
void draw_box(window_control *box, HDC dc);
// A %fi picture block: a signed 16-bit width and height, then the rows top
// first; nothing for a width or height that is not positive.
void draw_picture_block(HDC dc, const void *block);
