// Off-screen surfaces copied between each other, screen blocks and the
// virtual screen: the region copy with its palette duplicate, the capture of
// a surface or the desktop into a packed DIB, the screen-block handles (a
// surface's bitmap, a plain bitmap, a packed DIB) and the DOS-era entries of
// the image module.
#include "picture_files.h"
#include "packed_dib.h"
#include "surfaces.h"
#include "graphics.h"
#include "gui/core/gui_core.h"
#include "include/stdlib.h"
#include "include/string.h"

#include <new>

extern "C" {
// Moves pictures between regions, the virtual screen and saved blocks, and identifies a block by
// its handle alone. kind_of sorts a 32-bit handle into a surface's bitmap, a plain bitmap or a
// packed DIB, and the block routines act on that answer. __win_open_vscreen turns a plain bitmap
// into a surface and records it in current_screen_block_bitmap, by which later calls find the
// virtual screen. Several routines change the current surface to draw and some switch back before
// returning, so the order of selecting and drawing matters.
HPALETTE CreateDIBPalette(HGLOBAL dib);
HPALETTE __get_system_palette();
int __ddb_paint(int x, int y, HBITMAP bitmap, int rop);
HPALETTE __dib_to_ddb(HGLOBAL dib, HBITMAP *bitmap, int attach);
}

namespace {

// Every surface made by __win_open_vscreen gets this id, so single ones are told apart by bitmap.
constexpr int32_t kVirtualScreenId = 0x7FFFFFFE;

// Widened without a sign: 0x80000010 stays that value and does not gain high one bits in a wider
// pointer.
HANDLE handle_of(int32_t value) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(static_cast<uint32_t>(value))); }

// What a screen-block handle is: the bitmap of an off-screen surface, a
// bitmap of its own, global memory holding a whole packed DIB, or nothing
// the library made.
enum class block_kind { none, surface_bitmap, bitmap, dib, unknown };

block_kind kind_of(HANDLE handle, GRAPHICS_CONTROL_BLOCK **owner = nullptr)
{
    if (!handle)
        return block_kind::none;
    // Surfaces are tried first because their bitmaps are OBJ_BITMAP handles too. owner is written
    // only in that case.
    GRAPHICS_CONTROL_BLOCK *s = __get_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(handle)));
    if (s && s->type == kBitmapDevice) {
        if (owner)
            *owner = s;
        return block_kind::surface_bitmap;
    }
    if (GetObjectType(handle) == OBJ_BITMAP)
        return block_kind::bitmap;
    // A handle that is not global memory gives size 0 and ends as unknown.
    const SIZE_T size = GlobalSize(handle);
    const void *block = size ? GlobalLock(handle) : nullptr;
    if (!block)
        return block_kind::unknown;
    const bool fits = packed_dib::fits(block, size);
    GlobalUnlock(handle);
    return fits ? block_kind::dib : block_kind::unknown;
}

GRAPHICS_CONTROL_BLOCK *virtual_screen()
{
    return current_screen_block_bitmap
               ? __get_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(current_screen_block_bitmap)))
               : nullptr;
}

GRAPHICS_CONTROL_BLOCK *current_region()
{
    GRAPHICS_CONTROL_BLOCK *s = selected_region_id ? __get_graphics_object(selected_region_id) : nullptr;
    return s && s->type == kRegionDevice ? s : nullptr;
}

DWORD blit_rop(int rop) { return rop == 1 ? SRCAND : rop == 2 ? SRCPAINT : rop == 3 ? SRCINVERT : SRCCOPY; }

// What the surfaces made in memory inherit from the current surface.
void inherit_settings(GRAPHICS_CONTROL_BLOCK &block, bool default_rgb)
{
    if (GRAPHICS_CONTROL_BLOCK *from = current_surface) {
        block.x_scale = from->x_scale;
        block.y_scale = from->y_scale;
        block.background = from->background;
        block.flags |= from->flags & surface_flag::kRgbColours;
    } else if (default_rgb && colour_model::cells.rgb_colours_default) {
        block.flags |= surface_flag::kRgbColours;
    }
}

// The surface's fonts set up and the whole of it filled with its background.
void fill_with_background(GRAPHICS_CONTROL_BLOCK &s)
{
    if (graphics_hook_table[8])
        reinterpret_cast<void (*)()>(graphics_hook_table[8])();
    SelectObject(s.hdc, __get_brush(s.background));
    SelectObject(s.hdc, __get_pen(0, 1, s.background));
    // Pen and brush have the same colour, so the rectangle's border is filled too.
    Rectangle(s.hdc, 0, 0, s.width, s.height);
}

// A packed DIB of the rectangle (corners inclusive) of a context.
HGLOBAL grab_dib(HDC dc, int x1, int y1, int x2, int y2)
{
    // Columns 10 to 19 give a width of 10; reversed corners give less than 1 and no DIB.
    const int width = x2 - x1 + 1, height = y2 - y1 + 1;
    if (!dc || width < 1 || height < 1)
        return nullptr;
    HDC memory = CreateCompatibleDC(dc);
    // Compatible with dc, not memory: a new memory context holds a monochrome bitmap.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    HGLOBAL dib = nullptr;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        const bool copied = BitBlt(memory, 0, 0, width, height, dc, x1, y1, SRCCOPY) != 0;
        // The bitmap must be out of the context before its bits are read into a DIB and before it
        // is deleted.
        SelectObject(memory, old);
        if (copied)
            __ddb_to_dib(bitmap, nullptr, &dib);
        DeleteObject(bitmap);
    }
    if (memory)
        DeleteDC(memory);
    return dib;
}

}  // namespace

extern "C" {

HPALETTE __duplicate_palette(HPALETTE palette)
{
    // LOGPALETTE already holds one entry, so 255 more make 256. Zeroed memory leaves black any
    // entry the source palette lacks.
    auto *copy = static_cast<LOGPALETTE *>(calloc(1, sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)));
    if (!copy)
        return nullptr;
    copy->palVersion = 0x300;
    copy->palNumEntries = 256;
    GetPaletteEntries(palette, 0, 256, copy->palPalEntry);
    HPALETTE made = CreatePalette(copy);
    free(copy);
    return made;
}

int __general_attach_bitmap_palette(GRAPHICS_CONTROL_BLOCK *s, HPALETTE palette)
{
    if (s->type == kRegionDevice)
        return __attach_bitmap_palette(s->hdc, palette);
    SelectPalette(s->hdc, palette, TRUE);
    // The old palette goes only after the new one is selected, since a selected palette cannot be
    // deleted. From here the surface owns the palette passed in.
    if (s->palette && s->palette != palette)
        DeleteObject(s->palette);
    s->palette = palette;
    return static_cast<int>(RealizePalette(s->hdc));
}

// Each rectangle is scaled by its own surface's factors before the copy, so with x_scale 2 a dx of
// 10 becomes 20. The result is 0 when either id is unknown or the copy to the context fails; a
// failed copy to the recording does not change it.
int __copy_graphics_region(int dest_id, int dx, int dy, int dw, int dh, int source_id, int sx, int sy, int sw, int sh,
                           unsigned rop)
{
    const bool can_stretch =
        current_surface && current_surface->hdc && (GetDeviceCaps(current_surface->hdc, RASTERCAPS) & RC_STRETCHBLT);
    GRAPHICS_CONTROL_BLOCK *source = __get_graphics_object(source_id);
    GRAPHICS_CONTROL_BLOCK *dest = dest_id == source_id ? source : __get_graphics_object(dest_id);
    if (!source || !dest)
        return 0;
    dx = static_cast<int>(dx * dest->x_scale);
    dy = static_cast<int>(dy * dest->y_scale);
    dw = static_cast<int>(dw * dest->x_scale);
    dh = static_cast<int>(dh * dest->y_scale);
    sx = static_cast<int>(sx * source->x_scale);
    sy = static_cast<int>(sy * source->y_scale);
    sw = static_cast<int>(sw * source->x_scale);
    sh = static_cast<int>(sh * source->y_scale);
    // The destination gets a duplicate because it will own and later delete its palette; a shared
    // handle could be deleted under the source.
    if (source->palette)
        if (HPALETTE copy = __duplicate_palette(source->palette))
            __general_attach_bitmap_palette(dest, copy);
    const bool plain = (sw == dw && sh == dh) || !can_stretch;
    auto copy = [&](HDC to, HDC from) {
        // Without stretching, the source size is copied unchanged, whatever dw and dh are.
        if (plain)
            return BitBlt(to, dx, dy, sw, sh, from, sx, sy, rop) != 0;
        SetStretchBltMode(to, COLORONCOLOR);
        return StretchBlt(to, dx, dy, dw, dh, from, sx, sy, sw, sh, rop) != 0;
    };
    if (!copy(dest->hdc, source->hdc))
        return 0;
    // The copy is repeated in the recording so that a replay shows it, but only from a source that
    // is recorded as well.
    if (dest->metafile_dc) {
        mark_recorded(*dest);
        if (source->metafile_dc)
            copy(dest->metafile_dc, source->metafile_dc);
    }
    __update_rectangle(dest, dx, dy, dx + dw, dy + dh);
    return 1;
}

// The caller owns the DIB and gives it to __release_screen_dib; *dib is null on failure.
int __get_screen_dib(HGLOBAL *dib, int x1, int y1, int x2, int y2)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    *dib = grab_dib(s.hdc, x1, y1, x2, y2);
    return *dib != nullptr;
}

int __grab_desktop_dib(HGLOBAL *dib, int x1, int y1, int x2, int y2)
{
    start_gui();
    HDC screen = screen_context();
    *dib = grab_dib(screen, x1, y1, x2, y2);
    release_screen_context(screen);
    return *dib != nullptr;
}

void __release_screen_dib(HGLOBAL dib)
{
    if (dib)
        GlobalFree(dib);
}

void __win_release_screen_block(const int32_t *handle)
{
    HANDLE h = handle_of(*handle);
    GRAPHICS_CONTROL_BLOCK *owner = nullptr;
    switch (kind_of(h, &owner)) {
    case block_kind::surface_bitmap:
        // The bitmap is selected in its surface's context, so the surface is deleted rather than
        // the bare bitmap.
        __delete_graphics_block(owner);
        break;
    case block_kind::bitmap:
        DeleteObject(h);
        break;
    case block_kind::dib:
        GlobalFree(h);
        break;
    default:
        break;  // nothing the library made
    }
}

void IXPORT_DUMMY() {}

// The handle is 0 when the capture fails; no error code is given.
void __win_get_screen_block(const int16_t *x1, const int16_t *y1, const int16_t *x2, const int16_t *y2,
                            int32_t *handle)
{
    HGLOBAL dib = nullptr;
    __get_screen_dib(&dib, *x1, *y1, *x2, *y2);
    *handle = static_cast<int32_t>(reinterpret_cast<uintptr_t>(dib));
}

void __win_vscreen_to_screen(const int16_t *x, const int16_t *y, const int16_t *rop, int16_t *err);

void __win_restore_screen_block(const int16_t *x, const int16_t *y, const int32_t *handle, const int16_t *rop,
                                int16_t *err)
{
    HANDLE h = handle_of(*handle);
    switch (kind_of(h)) {
    case block_kind::surface_bitmap:
        // This block becomes the virtual screen and stays so after the call.
        current_screen_block_bitmap = static_cast<HBITMAP>(h);
        __win_vscreen_to_screen(x, y, rop, err);
        return;
    case block_kind::bitmap:
        *err = __ddb_paint(*x, *y, static_cast<HBITMAP>(h), *rop) ? 0 : 16;
        return;
    case block_kind::dib:
        *err = __dib_paint(*x, *y, h, *rop, 0) ? 0 : 16;
        return;
    default:
        *err = 16;
        return;
    }
}

void __win_restore_screen_block1(const int16_t *x, const int16_t *y, const int32_t *handle, const int16_t *rop,
                                 int16_t *err)
{
    HANDLE h = handle_of(*handle);
    if (!h) {
        *err = 9;
        return;
    }
    HBITMAP bitmap = nullptr;
    // Only a packed DIB is converted here; other kinds leave bitmap null and end with 8.
    HPALETTE palette = kind_of(h) == block_kind::dib ? __dib_to_ddb(h, &bitmap, 1) : nullptr;
    if (!bitmap) {
        *err = 8;
        return;
    }
    // The palette went to the current surface, which keeps it.
    if (palette && !(current_surface && current_surface->hdc))
        DeleteObject(palette);
    *err = __ddb_paint(*x, *y, bitmap, *rop) ? 0 : 16;
    DeleteObject(bitmap);
}

// Gives a plain bitmap, or -1 for an empty size or a failed creation. It becomes a surface only
// when __win_open_vscreen takes it.
void __win_create_screen_block(const int16_t *width, const int16_t *height, const void *, int32_t *handle)
{
    *handle = -1;
    if (*width < 1 || *height < 1)
        return;
    start_gui();
    HDC screen = screen_context();
    HBITMAP bitmap = CreateCompatibleBitmap(screen, *width, *height);
    release_screen_context(screen);
    if (bitmap)
        *handle = static_cast<int32_t>(reinterpret_cast<uintptr_t>(bitmap));
}

// rgb needs 3 bytes for each palette entry, up to 768; entry 2 goes to bytes 6 to 8. A null handle
// gives 16; a plain bitmap has no palette and gives 1.
void __win_get_dacs_from_screen_block(const int32_t *handle, const void *, uint8_t *rgb, int16_t *err)
{
    HANDLE h = handle_of(*handle);
    if (!h) {
        *err = 16;
        return;
    }
    GRAPHICS_CONTROL_BLOCK *owner = nullptr;
    HPALETTE palette = nullptr, made = nullptr;
    switch (kind_of(h, &owner)) {
    case block_kind::surface_bitmap:
        palette = owner->palette;
        break;
    case block_kind::dib:
        palette = made = CreateDIBPalette(h);
        break;
    default:
        break;
    }
    PALETTEENTRY entries[256];
    const UINT count = palette ? GetPaletteEntries(palette, 0, 256, entries) : 0;
    // A palette built from a DIB is this routine's own; a surface's palette stays with the
    // surface.
    if (made)
        DeleteObject(made);
    if (count < 1 || count > 256) {
        *err = 1;
        return;
    }
    for (UINT i = 0; i < count; ++i) {
        rgb[i * 3] = entries[i].peRed;
        rgb[i * 3 + 1] = entries[i].peGreen;
        rgb[i * 3 + 2] = entries[i].peBlue;
    }
    *err = 0;
}

// Reads the system palette whatever the handle is and writes all 768 bytes, zeros where no palette
// can be had.
void __win_get_dacs_from_screen_block_old(const int32_t *, const void *, uint8_t *rgb, int16_t *err)
{
    PALETTEENTRY entries[256] = {};
    if (HPALETTE system = __get_system_palette()) {
        GetPaletteEntries(system, 0, 256, entries);
        DeleteObject(system);
    }
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = entries[i].peRed;
        rgb[i * 3 + 1] = entries[i].peGreen;
        rgb[i * 3 + 2] = entries[i].peBlue;
    }
    *err = 0;
}

void __win_open_vscreen(const int32_t *handle, int16_t *err)
{
    start_gui();
    HBITMAP bitmap = static_cast<HBITMAP>(handle_of(*handle));
    BITMAP b{};
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP || !GetObjectA(bitmap, sizeof b, &b)) {
        *err = 8;
        return;
    }
    // A bitmap that already has a surface is only selected: a second context could not hold it,
    // and its picture is kept.
    if (__select_graphics_object_by_ddb(*handle)) {
        *err = 0;
        return;
    }
    HDC screen = screen_context();
    HDC context = CreateCompatibleDC(screen);
    release_screen_context(screen);
    if (!context) {
        *err = -1;
        return;
    }
    auto *block = new (std::nothrow) GRAPHICS_CONTROL_BLOCK(kBitmapDevice);
    if (!block) {
        DeleteDC(context);
        *err = 4;
        return;
    }
    // Done before the block goes to the head, or it would inherit from itself.
    inherit_settings(*block, false);
    block->next = current_surface;
    current_surface = block;
    block->hdc = context;
    block->width = b.bmWidth;
    block->height = b.bmHeight;
    block->bitmap = bitmap;
    current_screen_block_bitmap = bitmap;
    block->id = kVirtualScreenId;
    SelectObject(context, bitmap);
    // Opening wipes whatever the bitmap held.
    fill_with_background(*block);
    *err = 0;
}

// Only moves the selection back to the region; the surface and its bitmap live on until the block
// is released.
void __win_close_vscreen()
{
    if (current_surface && current_surface->type == kBitmapDevice)
        __select_graphics_object(selected_region_id);
}

void __win_screen_block_to_vscreen(const int16_t *x, const int16_t *y, const int32_t *handle, int16_t *err)
{
    if (!current_surface || current_surface->type == kPrinterDevice) {
        *err = -1;
        return;
    }
    // Nonzero when the current surface has no bitmap and the virtual screen is selected for the
    // painting; it names the surface to go back to.
    int32_t region = 0;
    if (!current_surface->bitmap) {
        region = current_surface->id;
        GRAPHICS_CONTROL_BLOCK *screen = virtual_screen();
        if (!screen || !__select_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(screen->bitmap)))) {
            *err = -1;
            return;
        }
    }
    HANDLE h = handle_of(*handle);
    int painted = 0;
    switch (kind_of(h)) {
    case block_kind::dib:
        painted = __dib_paint(*x, *y, h, 0, 0);
        break;
    case block_kind::bitmap:
    case block_kind::surface_bitmap:
        painted = __ddb_paint(*x, *y, static_cast<HBITMAP>(h), 0);
        break;
    default:
        break;
    }
    if (region)
        __select_graphics_object(region);
    *err = painted ? 0 : 16;
}

void __win_screen_to_vscreen(const int16_t *x, const int16_t *y, int16_t *err)
{
    const bool was_region = current_surface && current_surface->type == kRegionDevice;
    GRAPHICS_CONTROL_BLOCK *screen = virtual_screen();
    GRAPHICS_CONTROL_BLOCK *region = current_region();
    if (!screen || !region ||
        !__select_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(screen->bitmap)))) {
        *err = -1;
        return;
    }
    // Clears the selected virtual screen, so what the copy does not cover shows background: with x
    // = 10, columns 0 to 9.
    __win_clear_screen();
    const bool copied = BitBlt(screen->hdc, *x, *y, screen->width, screen->height, region->hdc, 0, 0, SRCCOPY) != 0;
    if (!copied) {
        *err = -1;
        return;
    }
    *err = 0;
    if (was_region)
        __select_graphics_object(region->id);
}

void __win_vscreen_to_screen(const int16_t *x, const int16_t *y, const int16_t *rop, int16_t *err)
{
    // Noted before the region is selected, since that changes the current surface.
    const bool was_virtual = current_surface && current_surface->id == kVirtualScreenId;
    __select_graphics_object(selected_region_id);
    GRAPHICS_CONTROL_BLOCK *screen = virtual_screen();
    GRAPHICS_CONTROL_BLOCK *region = current_region();
    if (!screen || !region) {
        *err = -1;
        return;
    }
    if (screen->palette)
        if (HPALETTE copy = __duplicate_palette(screen->palette))
            __general_attach_bitmap_palette(region, copy);
    const bool copied =
        BitBlt(region->hdc, *x, *y, region->width, region->height, screen->hdc, 0, 0, blit_rop(*rop)) != 0;
    __update_rectangle(region, *x, *y, *x + region->width, *y + region->height);
    if (was_virtual)
        __select_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(screen->bitmap)));
    *err = copied ? 0 : -1;
}

void __win_vscreen_to_pcx(const char *file, int16_t *err, int length)
{
    if (!current_surface || current_surface->type == kPrinterDevice) {
        *err = -1;
        return;
    }
    // A surface of another type gives way to the virtual screen, if there is one, which stays
    // selected afterwards.
    if (current_surface->type != kBitmapDevice)
        if (GRAPHICS_CONTROL_BLOCK *screen = virtual_screen())
            __select_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(screen->bitmap)));
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (s->type != kBitmapDevice || !s->bitmap) {
        *err = -1;
        return;
    }
    HGLOBAL dib = nullptr;
    __ddb_to_dib(s->bitmap, s->palette, &dib);
    if (!dib) {
        *err = 4;
        return;
    }
    // The name comes with its length, as Fortran passes text; the converted copy is on the heap
    // and freed after the export.
    char *name = fortran_file_name(file, length);
    int e = 0;
    __export_pcx(dib, name, &e);
    free(name);
    GlobalFree(dib);
    *err = static_cast<int16_t>(e);
}

// The entry for C text: the length is taken from the NUL.
void vscreen_to_pcx(const char *file, int16_t *err) { __win_vscreen_to_pcx(file, err, static_cast<int>(strlen(file))); }

}  // extern "C"
