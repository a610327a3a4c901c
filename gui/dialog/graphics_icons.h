// Graphics icons: icon and bitmap resources shown on a graphics region at
// positions held in the program's variables (graphics_icons.cpp).
#pragma once

#include <cstdint>

// One icon on a surface's list (the surface's icons field).
struct graphics_icon {
    graphics_icon *next;
    char *name;
    int32_t *x, *y;
    int32_t width, height;
    uint8_t flags;
};
namespace graphics_icon_flag {
constexpr uint8_t kBitmap = 1;  // a bitmap resource; clear: an icon resource
}

// Every icon of the surface's list drawn on the context at its variables'
// position (the last step of a region's painting).
void paint_graphics_icons(void *dc, void *surface);

// The exports (include/brox/gui.h): the node comes back as void *.
extern "C" {
void *__add_graphics_icon(const char *resource, int *x, int *y, int width, int height);
void __remove_graphics_icon(void *icon);
}
