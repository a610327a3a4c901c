// Resources by name on Windows: the loaders, the image cache, the bitmap
// tools, the GIF cache and the colour-wash palette (resources.cpp).
#pragma once

#include "resource_names.h"
#include "window_records.h"

#include <windows.h>

#include <cstdint>

// What later parts fill; each may be null, and a null one makes nothing (0).
struct resource_seams {
    // What a file's bytes make, by resource_type: a bitmap, an icon, a cursor
    // (the in-memory makers) and an image record.
    void *(*from_bytes[4])(const void *bytes, uint32_t count);
    void (*destroy_image)(void *image);
    void *(*load_image_record)(HMODULE module, const char *name);  // an "IMAGE" resource
};
extern resource_seams resource_hooks;

extern "C" {
void __use_resource_library(const char *name);
HGLOBAL __find_and_load_resource(const char *name, const char *type);
int __bitmap_paint(int x, int y, const char *name, int rop, int mode);
// The unpacked block of a "GIF" resource, unpacked once per name (case
// ignored); null, with the deferred "GIF resource %s not found", when none.
void *prepare_gif_resource(const char *name);
}

int IsNT3();
void *get_resource(HMODULE module, const char *name, int32_t type);
void *load_image(const char *file, int32_t type);
uint32_t GetLowDateTime(const char *file);
int IsNewFile(const char *file, uint32_t stored);
void *load_resource(const char *name, int32_t type, int32_t release);
void *load_image_resource(const char *name, int32_t keep);
int resource_exists(const char *name, const char *type);
void size_bitmap(void *bitmap, const char *name, int32_t *width, int32_t *height);
HBITMAP change_bmp_backcolour(HBITMAP bitmap, const char *name, COLORREF colour, int32_t mode);
HBITMAP make_checkmark();
HPALETTE create_colour_wash_palette();

// Fixes the links of a freshly unpacked block of length bytes; fatal ("GIF
// resource does not have GIF format") when a frame does not lie inside it.
void unscramble_gif_resource(void *gif, size_t length);

// The icon of %ic: by name (the next string, "[...]" or "@"; the control
// keeps it in its text) or, with *by_handle set, the next argument as a
// handle (kept in the control's type record; *by_handle is cleared). The
// control's size becomes the icon's in layout units.
HICON get_icon(char **format, char **arguments, int32_t *by_handle, window_control *control);

// Start-up's part: the picture seams, the palette maker.
void start_resources();
