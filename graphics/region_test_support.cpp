// For the tests, through the dialog builder's test seam: a graphics-region
// surface (device type 0) on a bitmap context, made and re-sized as the
// region's window procedure makes and re-sizes its bitmap.
#include "surfaces.h"
#include "graphics.h"
#include "gui/core/gui_core.h"

#include <new>

extern "C" {

// Builds, re-sizes and deletes a region surface for tests. The context comes from __get_bitmap_dc
// and stays with the surface; remake_region_bitmap swaps the bitmap inside it and leaves the width
// and height fields alone, and delete_region_surface gives up both surface and context.
void *make_region_surface(int id, int width, int height)
{
    HDC context = __get_bitmap_dc(width, height);
    auto *s = new (std::nothrow) GRAPHICS_CONTROL_BLOCK(kRegionDevice);
    if (!s)
        return nullptr;
    s->hdc = context;
    s->width = width;
    s->height = height;
    s->id = id;
    s->flags |= surface_flag::kMetafileResize | (colour_model::cells.rgb_colours_default ? surface_flag::kRgbColours : 0);
    s->next = current_surface;
    current_surface = s;
    // Called after linking, since a hook without arguments can reach the surface only through
    // shared state.
    if (graphics_hook_table[8])
        reinterpret_cast<void (*)()>(graphics_hook_table[8])();
    RECT all = {0, 0, width, height};
    FillRect(context, &all, __get_brush(s->background));
    return s;
}

void remake_region_bitmap(void *surface, int width, int height)
{
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(surface);
    HDC screen = screen_context();
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    release_screen_context(screen);
    HBITMAP old = static_cast<HBITMAP>(SelectObject(s->hdc, bitmap));
    replace_context_bitmap(s->hdc, bitmap, width, height);
    // Deleted only after the new bitmap has taken its place in the context.
    if (old)
        DeleteObject(old);
    RECT all = {0, 0, width, height};
    FillRect(s->hdc, &all, __get_brush(s->background));
    s->flags &= ~surface_flag::kPaletteMade;
}

void delete_region_surface(void *surface)
{
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(surface);
    // Read first, because the surface is gone when the context is released.
    HDC context = s->hdc;
    __delete_graphics_block(s);
    __release_bitmap_dc(context);
}

}
