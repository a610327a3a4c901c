// The graphics library's own view of its surfaces: GRAPHICS_CONTROL_BLOCK,
// the surface list, the bitmap contexts, the drawing road and the routines
// the library's files share.
#pragma once

#include "colour_model.h"

#include <windows.h>

#include <cstdint>

enum device_type : int32_t { kRegionDevice = 0, kPrinterDevice = 1, kBitmapDevice = 3 };

namespace surface_flag {
constexpr uint32_t kChanged = 1u << 0, kRgbColours = 1u << 1, kMetafileUsed = 1u << 2, kMetafileResize = 1u << 3,
                   kMouseCaptured = 1u << 4, kPaletteMade = 1u << 5, kDcLent = 1u << 6, kSelectionDrawn = 1u << 7,
                   kTransparent = 1u << 8;
}

// A finished recording and the surface size when it was filed.
struct recorded_metafile {
    recorded_metafile *next;
    HENHMETAFILE emf;
    int32_t width, height;
};

struct GRAPHICS_CONTROL_BLOCK {
    GRAPHICS_CONTROL_BLOCK *next;
    device_type type;
    HDC hdc;
    int32_t width, height;
    int32_t line_width, line_style;
    HFONT font, metafile_font;
    HPALETTE palette;
    HBITMAP bitmap;
    HDC metafile_dc;
    recorded_metafile *metafiles;
    double x_scale, y_scale;
    int32_t mouse_x, mouse_y, mouse_buttons;
    HWND hwnd;
    COLORREF background;
    int32_t id;
    int32_t draw_mode;
    int32_t selection[4];
    int32_t selection_mode;
    void *icons;
    uint32_t dirty;
    int32_t update_rect[4];
    uint32_t flags;

    explicit GRAPHICS_CONTROL_BLOCK(device_type kind);
    bool has(uint32_t flag) const { return (flags & flag) != 0; }
};

extern "C" {

// The head of the surface list: the current surface.
extern GRAPHICS_CONTROL_BLOCK *current_surface;
extern int32_t printer_ident;
// The bitmap of the virtual screen or of the last region made in memory.
extern HBITMAP current_screen_block_bitmap;
extern int32_t selected_region_id;

GRAPHICS_CONTROL_BLOCK *__get_graphics_object(int id);
GRAPHICS_CONTROL_BLOCK *__get_graphics_object_by_ddb(int bitmap);
int __select_graphics_object_by_ddb(int bitmap);
int __select_graphics_object_by_window(HWND window);
int __select_graphics_object(int id);
void __delete_graphics_block(GRAPHICS_CONTROL_BLOCK *surface);
void __update_rectangle(GRAPHICS_CONTROL_BLOCK *surface, int left, int top, int right, int bottom);
void __delete_objects();
void __delete_all_objects();
void __init_font();

// Bitmap contexts.
HDC __get_bitmap_dc(int width, int height);
void __release_bitmap_dc(HDC context);
int __change_pen(HDC context, int style, int width, COLORREF colour);
void __clear_bitmap(HDC context);
int __attach_bitmap_palette(HDC context, HPALETTE palette);
void __activate_bitmap_palette(HDC context);
HBITMAP __create_dib_section(int width, int height);
// The requests of the next __get_bitmap_dc: a DIB section; a fill colour.
extern int32_t bitmap_dc_wants_dib;
extern int32_t bitmap_dc_wants_fill;
extern COLORREF bitmap_dc_fill_colour;
// A context's bitmap made again at a new size (the old one deleted by the caller).
void replace_context_bitmap(HDC context, HBITMAP bitmap, int width, int height);
// The pixels of the DIB section made last.
void *latest_dib_section_pixels();

// Colours and palettes.
extern HPALETTE black_palette;
COLORREF __getColorref(int colour);
int __getColour(COLORREF colour);
void __init_palette();
void xor_corners();
void __win_load_standard_colours();

// Metafiles.
int __open_metafile(int id);
int __close_metafile(int id);
void wipe_metafiles();
void create_new_metafile(GRAPHICS_CONTROL_BLOCK *s);
void resize_graphics(GRAPHICS_CONTROL_BLOCK *surface, int width, int height);

// The recording under way filed (dropped when nothing was drawn on it) and a
// new one started: false when filing runs out of memory. Every filed
// recording played into a context in order, each stretched to its size:
// false when one fails to play. The recordings' description.
bool restart_recording(GRAPHICS_CONTROL_BLOCK &s);
bool play_recordings(const GRAPHICS_CONTROL_BLOCK &s, HDC dc);
extern const char kMetafileDescription[];

// Pictures: the bitmap of a surface (its own, or its bitmap context's); the
// header of 4-byte pixels, top to bottom, that JPEG pictures are drawn and
// read with.
HBITMAP __bitmap_of_GCB(GRAPHICS_CONTROL_BLOCK *surface);
void fill_bmp_header(BITMAPV4HEADER *header, int32_t width, int32_t height);

// Clearing.
void __win_clear_screen();

}

// The four corner pixels set twice with XOR, on the surface and its recording.
void xor_corners_on(GRAPHICS_CONTROL_BLOCK &s);
// The current surface with a device context, or the fatal errors of the road.
GRAPHICS_CONTROL_BLOCK &drawing_surface();
// Steps 1-4 of the drawing road: palette, colour, pen selected; returns the COLORREF.
COLORREF prepare_drawing(int colour, HPEN *pen = nullptr);
// Step 5: a surface coordinate scaled and truncated toward zero.
// (A scale of 1.0 leaves the value as it is, without the conversion.)
inline int scale_by(double scale, int v) { return scale == 1.0 ? v : static_cast<int>(v * scale); }
inline int scale_x(const GRAPHICS_CONTROL_BLOCK &s, int v) { return scale_by(s.x_scale, v); }
inline int scale_y(const GRAPHICS_CONTROL_BLOCK &s, int v) { return scale_by(s.y_scale, v); }
// Selects a pen or brush into a context unless it is already there;
// returns the object that was there.
inline HGDIOBJ select_unless_current(HDC dc, HGDIOBJ object, UINT type)
{
    HGDIOBJ current = GetCurrentObject(dc, type);
    if (current != object)
        SelectObject(dc, object);
    return current;
}
// The pen of the road for a COLORREF, selected into the surface's context.
HPEN take_road_pen(GRAPHICS_CONTROL_BLOCK &s, COLORREF colour);
// Marks the whole surface for repainting.
inline void mark_changed(GRAPHICS_CONTROL_BLOCK &s)
{
    s.dirty |= 1;
    s.flags |= surface_flag::kChanged;
}
// The recording metafile has been drawn on.
inline void mark_recorded(GRAPHICS_CONTROL_BLOCK &s) { s.flags |= surface_flag::kMetafileUsed; }
// The reference size: the first finished recording's, else the surface's own.
void reference_size(const GRAPHICS_CONTROL_BLOCK &s, int32_t *width, int32_t *height);
// The shared screen DC, or the screen's own for the call when start-up has not made it.
HDC screen_context();
void release_screen_context(HDC dc);
// The GUI's start, registered by the dialog builder (graphics.h).
void start_gui();
