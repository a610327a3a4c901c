// The painters that the dialog builder and the custom controls share: the
// engraved lines, button images, separators, arrows, LEDs and bitmap copies.
// They draw through the GDI caches; their memory DCs pass the resource check.
#pragma once

#include "control_colours.h"

#include <windows.h>

#include <cstdint>

// The device bitmap of a handle that is not one (a packed DIB); null until
// the BMP-file routines fill it.
extern HBITMAP (*bmp_conv_hook)(HANDLE handle);

// One-pixel lines in a cached brush, both ends inclusive.
void horiz_line(HDC dc, int x1, int y, int x2, COLORREF colour);
void vert_line(HDC dc, int x, int y1, int y2, COLORREF colour);
// MoveToEx and LineTo (the end point excluded) with the pen.
void draw_pen_line(HDC dc, int x1, int y1, int x2, int y2, HPEN pen);
// Engraved lines of thickness parallel one-pixel lines in the engraved-line
// colours, bevelled at the ends unless flag 0x1 (start) or 0x2 (end) is set.
void engrave_horiz_line(HDC dc, int x1, int y, int x2, int thickness, int flags);
void engrave_vert_line(HDC dc, int x, int y1, int y2, int thickness, int flags);
// Straight or 45-degree lines only; any other is "Internal Lumipane+ error".
void engrave_line(HDC dc, int x1, int y1, int x2, int y2, int thickness, int flags);

// The colour as a device bitmap of the screen's kind stores it.
COLORREF GetColorFromBitmapResource(COLORREF colour);
// The colour of pixel (0, 0) when the whole border has it, else fallback.
COLORREF seek_button_background(HBITMAP bitmap, COLORREF fallback);
// The disabled look: pixels other than c1 and c2 grey, then an embossed
// white outline where c1 or c2 lies below and right of grey.
void grey_bitmap(HDC dc, const RECT *area, COLORREF c1, COLORREF c2);
void draw_bitmap(HDC dc, int x, int y, HBITMAP bitmap);
void bitmap_copy(HBITMAP source, int sx, int sy, HBITMAP target, int tx, int ty, int width, int height);
// Non-zero for a GDI bitmap; otherwise the handle becomes the device bitmap
// made from it (null while nothing makes one), which is returned as truth.
int assess_bitmap_handle(HANDLE *handle);

extern "C" {
// The %se separator: face colour, a shadow line down column W - 4 and a
// highlight line down column W - 3.
void *__make_bitmap_separator(int32_t *width, int32_t *height);
// A button image of the picture in state 0 (disabled) to 3 (pressed and
// dotted), style 0 (3-D), 1 (flat) or 2 (flat under the mouse), with an
// optional text below; the sizes are the requested ones in and the image's
// out. Measuring only returns null. The caller's bitmap is never changed.
void *__make_button_image(void *bitmap, int32_t state, int32_t style, int32_t keep_colour, const char *text,
                          int32_t *width, int32_t *height, int32_t minimum_lines, int32_t measure_only);
}

// Spin arrows: kind 1 up, 3 down.
void DrawArrow(HDC dc, const RECT *area, int kind);
void Draw3DSqrLed(HDC dc, int left, int top, int right, int bottom, int bevel, COLORREF colour);
void Draw3DLed(HDC dc, int left, int top, int right, int bottom, int bevel, COLORREF colour);

// Start-up: the standard edge colours, the screen's nearest colours, and the
// button-image and separator makers in picture_hooks.
void start_control_drawing();
