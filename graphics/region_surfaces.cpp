// The surfaces of graphics regions (%gr): a surface of device type 0 on a
// bitmap context at the head of the list, its bitmap made again at a new
// size, and the size of a bitmap context the dialog builder is given.
#include "surfaces.h"
#include "graphics.h"
#include "gui/core/gui_core.h"

#include <new>

extern "C" {

// Makes a region's surface and gives it a new bitmap when its size changes. new_region_surface
// obtains a bitmap context, links the surface at the head of the list and makes its id the
// selected one; resize_region_surface later swaps the bitmap inside that same context. A resize
// does not touch the surface's width and height fields, and when it returns null the old bitmap is
// still in place.
void *new_region_surface(const region_surface_request *request, void **pixels)
{
    const bool dib = request->user_surface != 0;
    // Set before the call, since __get_bitmap_dc takes only the size as arguments.
    bitmap_dc_wants_dib = dib ? 1 : 0;
    bitmap_dc_wants_fill = 1;
    bitmap_dc_fill_colour = request->background;
    HDC context = __get_bitmap_dc(request->width, request->height);
    if (pixels)
        *pixels = dib ? latest_dib_section_pixels() : nullptr;
    auto *s = new (std::nothrow) GRAPHICS_CONTROL_BLOCK(kRegionDevice);
    if (!s) {
        __release_bitmap_dc(context);
        return nullptr;
    }
    s->next = current_surface;
    current_surface = s;
    if (request->rgb_colours || colour_model::cells.rgb_colours_default)
        s->flags |= surface_flag::kRgbColours;
    if (request->metafile_resize)
        s->flags |= surface_flag::kMetafileResize;
    if (request->transparent)
        s->flags |= surface_flag::kTransparent;
    s->hdc = context;
    s->width = request->width;
    s->height = request->height;
    s->background = request->background;
    s->id = request->id;
    selected_region_id = request->id;
    // The hook has no parameters, so the surface must already be at the head with its context set.
    if (graphics_hook_table[8])
        reinterpret_cast<void (*)()>(graphics_hook_table[8])();
    SetBkColor(context, request->background);
    return s;
}

void *resize_region_surface(void *surface, int width, int height, int dib, void **pixels)
{
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(surface);
    s->flags &= ~surface_flag::kPaletteMade;
    if (width < 1 || height < 1 || !s->hdc)
        return nullptr;
    HBITMAP bitmap;
    void *bits = nullptr;
    if (dib) {
        bitmap = static_cast<HBITMAP>(__create_dib_section(width, height));
        bits = bitmap ? latest_dib_section_pixels() : nullptr;
    } else {
        HDC screen = screen_context();
        // Made from the screen context, so it has the display's colour format.
        bitmap = CreateCompatibleBitmap(screen, width, height);
        release_screen_context(screen);
    }
    if (!bitmap)
        return nullptr;
    // A bitmap still selected into a context cannot be deleted, so the new one goes in first.
    HBITMAP old = static_cast<HBITMAP>(SelectObject(s->hdc, bitmap));
    replace_context_bitmap(s->hdc, bitmap, width, height);
    if (old)
        DeleteObject(old);
    if (s->palette) {
        SelectPalette(s->hdc, static_cast<HPALETTE>(s->palette), TRUE);
        RealizePalette(s->hdc);
    }
    RECT all = {0, 0, width, height};
    // The new bitmap does not hold the old picture, so it starts as plain background.
    FillRect(s->hdc, &all, __get_brush(s->background));
    if (pixels)
        *pixels = bits;
    return bitmap;
}

int bitmap_context_size(void *context, int *width, int *height)
{
    // A negative answer refuses the context, and neither size is written.
    if (bitmap_dc_pens(context, nullptr, 0, nullptr) < 0)
        return 0;
    BITMAP shape{};
    HGDIOBJ bitmap = GetCurrentObject(static_cast<HDC>(context), OBJ_BITMAP);
    if (!bitmap || !GetObjectA(bitmap, sizeof shape, &shape))
        return 0;
    *width = shape.bmWidth;
    *height = shape.bmHeight;
    return 1;
}

}
