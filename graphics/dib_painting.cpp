// Pictures painted onto surfaces: packed DIBs (__dib_paint with its
// raster-operation table) and bitmaps (__ddb_paint with its own), the DIB
// made into a bitmap with its palette, and the painting routines beneath
// them. A DIB handle is painted only when its whole DIB fits in its block.
#include "surfaces.h"
#include "packed_dib.h"
#include "gui/core/gui_core.h"

extern "C" {
void DIBError(int n);
HPALETTE CreateDIBPalette(HGLOBAL dib);
HPALETTE __get_system_palette();
int SetDIBitsPaint(HDC dc, const RECT *dest, HGLOBAL dib, const RECT *source);
void no_dither_dib(HGLOBAL dib, HPALETTE pal, HGLOBAL *new_dib, int *err);
void dither_dib(HGLOBAL dib, HPALETTE pal, int mode, HGLOBAL *new_dib, int *err);
}

namespace {

// Maps a caller's raster-operation code to the GDI code for DIBs. Codes 2, 8 and 9 share one
// operation, and 0, 4 and any unlisted number fall through to a plain copy, so an unknown code
// still paints.
DWORD dib_rop(int rop)
{
    switch (rop) {
    case 1:
        return SRCAND;
    case 2:
    case 8:
    case 9:
        return SRCPAINT;
    case 3:
        return SRCINVERT;
    case 5:
        return NOTSRCCOPY;
    case 6:
        return NOTSRCERASE;
    case 7:
        return 0x7700E6;
    default:
        return SRCCOPY;
    }
}

// Bitmaps know codes 1 to 3 only. Code 5, for example, inverts the source in dib_rop but is a
// plain copy here.
DWORD ddb_rop(int rop) { return rop == 1 ? SRCAND : rop == 2 ? SRCPAINT : rop == 3 ? SRCINVERT : SRCCOPY; }

// The surface takes the palette (a region's bitmap context keeps it).
void give_palette(GRAPHICS_CONTROL_BLOCK &s, HPALETTE palette)
{
    // Callers pass the result of CreateDIBPalette unchecked; null leaves the surface with the
    // palette it had.
    if (!palette)
        return;
    // A region returns here, so s.palette is neither replaced nor deleted by this function.
    if (s.type == kRegionDevice) {
        __attach_bitmap_palette(s.hdc, palette);
        return;
    }
    // The new palette is selected before the old one is deleted, because a palette must not be
    // deleted while a DC still holds it.
    SelectPalette(s.hdc, palette, TRUE);
    RealizePalette(s.hdc);
    // The surface owns its palette from here on. The comparison keeps a palette that is given a
    // second time from being deleted while in use.
    if (s.palette && s.palette != palette)
        DeleteObject(s.palette);
    s.palette = palette;
}

// The locked block of a DIB handle that holds its whole DIB, else null (unlocked).
void *fitting_dib(HGLOBAL dib)
{
    // A non-null result is still locked, so each caller must pair it with one GlobalUnlock. On
    // null there is nothing to unlock.
    void *block = dib ? GlobalLock(dib) : nullptr;
    if (block && !packed_dib::fits(block, GlobalSize(dib))) {
        GlobalUnlock(dib);
        return nullptr;
    }
    return block;
}

}  // namespace

extern "C" {

// Scales the source rectangle to the destination rectangle. Right and bottom are exclusive in
// both, since the sizes are plain differences. Gives 1 or 0.
int DIBPaint(HDC dc, const RECT *dest, HGLOBAL dib, const RECT *source, DWORD rop)
{
    void *block = fitting_dib(dib);
    if (!block)
        return 0;
    // Rows and columns dropped in shrinking are discarded instead of being blended into their
    // neighbours, which would falsify colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    const int result = StretchDIBits(dc, dest->left, dest->top, dest->right - dest->left, dest->bottom - dest->top,
                                     source->left, source->top, source->right - source->left,
                                     source->bottom - source->top, static_cast<char *>(block) +
                                     packed_dib::bits_offset(block), static_cast<BITMAPINFO *>(block),
                                     DIB_RGB_COLORS, rop);
    GlobalUnlock(dib);
    return result != GDI_ERROR ? 1 : 0;
}

// Copies without scaling: the size comes from the destination rectangle, and the source gives only
// the starting point.
int DDBPaint(HDC dc, const RECT *dest, HBITMAP bitmap, const POINT *source, DWORD rop)
{
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return 0;
    HGDIOBJ old = SelectObject(memory, bitmap);
    const BOOL done = BitBlt(dc, dest->left, dest->top, dest->right - dest->left, dest->bottom - dest->top, memory,
                             source->x, source->y, rop);
    // The bitmap has to leave the memory DC before the DC goes, so that the caller can select it
    // elsewhere or delete it.
    SelectObject(memory, old);
    DeleteDC(memory);
    return done ? 1 : 0;
}

// Draws a w by h part unscaled, with sy counted from the top of the picture. The last parameter is
// ignored.
int DIBBlt(HDC dc, int x, int y, int w, int h, HGLOBAL dib, int sx, int sy, DWORD)
{
    void *block = fitting_dib(dib);
    if (!block)
        return 0;
    const packed_dib::information info = packed_dib::read_information(block);
    const int height = info.height < 0 ? -info.height : info.height;
    // SetDIBitsToDevice wants the lower edge of the part, counted from the bottom of the picture.
    // With height 100, sy 10 and h 30, ys is 60.
    int ys = height - sy - h;
    int result = 0;
    if (sx <= info.width && ys <= height) {
        if (sx < 0) {
            w += sx;
            sx = 0;
        }
        // The part reaches below the picture, so the excess rows are cut. With height 100, sy 80
        // and h 30, ys is -10, h becomes 20 and ys 0.
        if (ys < 0) {
            h += ys;
            ys = 0;
        }
        // Clipping can use up the whole part. A negative size must not reach the casts to DWORD,
        // where it would become a huge one.
        if (w > 0 && h > 0)
            result = SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(w), static_cast<DWORD>(h), sx, ys, 0,
                                       static_cast<UINT>(height),
                                       static_cast<char *>(block) + packed_dib::bits_offset(block),
                                       static_cast<BITMAPINFO *>(block), DIB_RGB_COLORS) != 0;
    }
    GlobalUnlock(dib);
    return result;
}

// The caller owns the returned bitmap. The palette stays the caller's; it is only selected for the
// conversion.
HBITMAP DIBToBitmap(HGLOBAL dib, HPALETTE palette)
{
    void *block = fitting_dib(dib);
    if (!block)
        return nullptr;
    HDC dc = GetDC(nullptr);
    // The palette must be in the DC before CreateDIBitmap runs, because on a palette device the
    // pixels are matched to the DC's palette.
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette)
        RealizePalette(dc);
    HBITMAP bitmap = CreateDIBitmap(dc, static_cast<BITMAPINFOHEADER *>(block), CBM_INIT,
                                    static_cast<char *>(block) + packed_dib::bits_offset(block),
                                    static_cast<BITMAPINFO *>(block), DIB_RGB_COLORS);
    if (old)
        SelectPalette(dc, old, FALSE);
    ReleaseDC(nullptr, dc);
    GlobalUnlock(dib);
    // Reported last, once the DC and the lock on the block have been given back.
    if (!bitmap)
        DIBError(8);
    return bitmap;
}

// Returns the DIB's palette and stores the bitmap, and either may be null without the other. With
// attach set, the current surface takes the returned palette too and give_palette may delete it
// later, so the caller must not delete it then.
HPALETTE __dib_to_ddb(HGLOBAL dib, HBITMAP *bitmap, int attach)
{
    *bitmap = nullptr;
    if (!dib)
        return nullptr;
    HPALETTE palette = CreateDIBPalette(dib);
    *bitmap = DIBToBitmap(dib, palette);
    if (attach && palette && current_surface && current_surface->hdc)
        give_palette(*current_surface, palette);
    return palette;
}

}  // extern "C"

namespace {

// What both DIB painters start with: the current surface, which takes the
// DIB's palette unless the DIB is brought onto the surface's own, and the
// DIB's whole picture as the source (false, nothing to paint, for a DIB that
// does not fit its block).
bool start_dib_paint(HGLOBAL dib, GRAPHICS_CONTROL_BLOCK *&surface, RECT &source, bool own_palette = true)
{
    if (!dib)
        return false;
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    void *block = fitting_dib(dib);
    if (!block)
        return false;
    const packed_dib::information info = packed_dib::read_information(block);
    // The needed fields are already copied into info, so the lock can end before CreateDIBPalette
    // works on the handle.
    GlobalUnlock(dib);
    if (own_palette)
        give_palette(s, CreateDIBPalette(dib));
    surface = &s;
    // The rectangle starts at 0,0, so its right and bottom are also the width and height;
    // __dib_paint relies on that. A top-down DIB has a negative height, hence the sign change.
    source = {0, 0, info.width, info.height < 0 ? -info.height : info.height};
    return true;
}

// Colour handling 1-3: a copy of the DIB on the surface's palette (made
// first when the surface has none), 1 with its colour table remapped, 2 and 3
// reduced with error diffusion; null when no copy can be made, or when the
// surface still has no palette (RGB colours on a screen of 15 bits or more
// are drawn as they are).
HGLOBAL dib_on_surface_palette(GRAPHICS_CONTROL_BLOCK &s, HGLOBAL dib, int colour_handling)
{
    // This may give the surface its first palette, so s.palette is read only afterwards.
    __init_palette();
    HPALETTE palette = s.palette;
    if (!palette)
        return nullptr;
    HGLOBAL copy = nullptr;
    int err = 0;
    if (colour_handling == 1)
        no_dither_dib(dib, palette, &copy, &err);
    else
        dither_dib(dib, palette, colour_handling, &copy, &err);
    // The copy is a separate block that the caller must free.
    return err == 0 ? copy : nullptr;
}

}  // namespace

extern "C" {

// A DIB that cannot be brought onto the surface's palette (a surface
// without one, a depth or compression the reduction does not read, no memory
// for the copy) is painted as colour handling 0 paints it.
int __dib_paint(int x, int y, HGLOBAL dib, int rop, int colour_handling)
{
    const bool reduce = colour_handling >= 1 && colour_handling <= 3;
    GRAPHICS_CONTROL_BLOCK *s;
    RECT source;
    // When the DIB is to be reduced, its own palette is held back: taking it would replace the
    // very palette the copy is to be matched to.
    if (!start_dib_paint(dib, s, source, !reduce))
        return 0;
    HGLOBAL reduced = reduce ? dib_on_surface_palette(*s, dib, colour_handling) : nullptr;
    // No copy was made, so the palette held back above is given now and the original DIB is
    // painted.
    if (reduce && !reduced)
        give_palette(*s, CreateDIBPalette(dib));
    // The destination has the size of the source, so nothing is scaled. A 320 by 200 picture at
    // 10,20 covers 10,20 to 330,220.
    const RECT dest = {x, y, x + source.right, y + source.bottom};
    const int result = DIBPaint(s->hdc, &dest, reduced ? reduced : dib, &source, dib_rop(rop));
    // Only the temporary copy is freed; the caller's DIB is left alone.
    if (reduced)
        GlobalFree(reduced);
    __update_rectangle(s, dest.left, dest.top, dest.right, dest.bottom);
    return result;
}

int __dib_paint1(HGLOBAL dib)
{
    GRAPHICS_CONTROL_BLOCK *s;
    RECT source;
    if (!start_dib_paint(dib, s, source))
        return 0;
    // Stays empty for a surface without a window, and then no pixels are drawn. Otherwise the
    // picture is drawn unscaled from the client corner and cut at the client's edges.
    RECT client{};
    if (s->hwnd)
        GetClientRect(s->hwnd, &client);
    const int result = SetDIBitsPaint(s->hdc, &client, dib, &source);
    __update_rectangle(s, client.left, client.top, client.right, client.bottom);
    return result;
}

int __ddb_paint(int x, int y, HBITMAP bitmap, int rop)
{
    if (!bitmap)
        return 0;
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    BITMAP b{};
    // Also turns away a handle that GDI does not know, before its size is used.
    if (!GetObjectA(bitmap, sizeof b, &b))
        return 0;
    const RECT dest = {x, y, x + b.bmWidth, y + b.bmHeight};
    const POINT source = {0, 0};
    const int result = DDBPaint(s.hdc, &dest, bitmap, &source, ddb_rop(rop));
    __update_rectangle(&s, x, y, x + b.bmWidth, y + b.bmHeight);
    return result;
}

// Returns a new movable block holding header, colour table and pixels, which the caller frees, or
// null. With bits 0 the depth is the bitmap's own.
HGLOBAL __WinDibFromBitmap(HBITMAP bitmap, DWORD compression, WORD bits, HPALETTE palette)
{
    BITMAP b{};
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b))
        return nullptr;
    HPALETTE own = palette ? nullptr : __get_system_palette();
    if (bits == 0)
        bits = static_cast<WORD>(b.bmPlanes * b.bmBitsPixel);
    // Rounds the depth up to one of four: 2 becomes 4, 5 becomes 8, and 16 becomes 24. Anything
    // above 8, 32 included, ends as 24.
    bits = bits < 2 ? 1 : bits < 5 ? 4 : bits < 9 ? 8 : 24;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = b.bmWidth;
    header.biHeight = b.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = compression;
    HDC dc = GetDC(nullptr);
    HPALETTE use = palette ? palette : own;
    HPALETTE old = use ? SelectPalette(dc, use, TRUE) : nullptr;
    if (use)
        RealizePalette(dc);
    // Room for the header and the largest colour table while the system completes the header.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } probe = {header, {}};
    // With a null pixel pointer GetDIBits only fills in the header, including the image size, and
    // may write colours behind it.
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(b.bmHeight), nullptr, reinterpret_cast<BITMAPINFO *>(&probe),
              DIB_RGB_COLORS);
    header = probe.header;
    if (GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) >= 24)
        header.biClrUsed = 0;
    if (header.biSizeImage == 0) {
        // Rows are padded to 32 bits. At 24 bits, 10 pixels make 240 bits, rounded up to 8 words
        // or 32 bytes; 5 such rows need 160 bytes.
        header.biSizeImage = static_cast<DWORD>(b.bmHeight * ((bits * b.bmWidth + 31) / 32) * 4);
        // Run-length data can outgrow the plain pixels, so half as much again is reserved: 160
        // becomes 240.
        if (compression != BI_RGB)
            header.biSizeImage = header.biSizeImage * 3 / 2;
    }
    // Taken from the completed header, because this size fixes both the block's length and where
    // the pixels start.
    const DWORD table = packed_dib::palette_size(&header);
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + table + header.biSizeImage);
    if (dib) {
        auto *block = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
        *block = header;
        // This second call writes the pixels and also fills the colour table between header and
        // pixels.
        const bool read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(b.bmHeight),
                                    reinterpret_cast<char *>(block) + sizeof header + table,
                                    reinterpret_cast<BITMAPINFO *>(block), DIB_RGB_COLORS) != 0;
        GlobalUnlock(dib);
        if (!read) {
            GlobalFree(dib);
            dib = nullptr;
        }
    }
    if (old)
        SelectPalette(dc, old, TRUE);
    ReleaseDC(nullptr, dc);
    // The system palette fetched here is deleted only after the DC has its old palette back; one
    // passed in stays the caller's.
    if (own)
        DeleteObject(own);
    return dib;
}

void __drawBitmap(HDC dc, HBITMAP bitmap, short x, short y)
{
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Both DCs must use the same mapping mode, or one logical size would mean different pixel
    // counts in them and BitBlt would stretch.
    SetMapMode(memory, GetMapMode(dc));
    BITMAP b{};
    GetObjectA(bitmap, sizeof b, &b);
    POINT size = {b.bmWidth, b.bmHeight}, origin = {0, 0};
    // The bitmap's size is in pixels while BitBlt takes logical units, so size and origin are
    // converted, each by its own DC.
    DPtoLP(dc, &size, 1);
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

HBITMAP __duplicate_bitmap(HBITMAP bitmap)
{
    BITMAP b{};
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b))
        return nullptr;
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(source);
    HGDIOBJ old_source = SelectObject(source, bitmap);
    // The bitmap must already be selected in source. A fresh memory DC holds a monochrome bitmap,
    // and a copy made to match that would lose its colours.
    HBITMAP copy = CreateCompatibleBitmap(source, b.bmWidth, b.bmHeight);
    HGDIOBJ old_target = copy ? SelectObject(target, copy) : nullptr;
    if (copy)
        BitBlt(target, 0, 0, b.bmWidth, b.bmHeight, source, 0, 0, SRCCOPY);
    if (old_target)
        SelectObject(target, old_target);
    SelectObject(source, old_source);
    DeleteDC(target);
    DeleteDC(source);
    return copy;
}

// Converts the DIB into a temporary bitmap that suits the DC, then copies that unscaled. Only the
// left and top of the source rectangle are used.
int SetDIBitsPaint(HDC dc, const RECT *dest, HGLOBAL dib, const RECT *source)
{
    void *block = fitting_dib(dib);
    if (!block)
        return 0;
    const packed_dib::information info = packed_dib::read_information(block);
    const int height = info.height < 0 ? -info.height : info.height;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, info.width, height);
    if (!bitmap) {
        GlobalUnlock(dib);
        DIBError(8);
    }
    // SetDIBits needs a bitmap that is not selected in a DC, so the rows are filled in before
    // DDBPaint selects it.
    const int rows = SetDIBits(dc, bitmap, 0, static_cast<UINT>(height),
                               static_cast<char *>(block) + packed_dib::bits_offset(block),
                               static_cast<BITMAPINFO *>(block), DIB_RGB_COLORS);
    GlobalUnlock(dib);
    if (rows == 0) {
        DeleteObject(bitmap);
        DIBError(25);
    }
    const POINT from = {source->left, source->top};
    const int result = DDBPaint(dc, dest, bitmap, &from, SRCCOPY);
    DeleteObject(bitmap);
    return result;
}

// Applies only to a region surface with both a window and a DC; otherwise nothing is marked and
// the result is 0. The hook is optional.
int __update_screen()
{
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    if (!s || s->type != kRegionDevice || !s->hwnd || !s->hdc)
        return 0;
    mark_changed(*s);
    if (graphics_update_hook)
        graphics_update_hook();
    return 1;
}

// Copies the window's whole rectangle, frame included, onto the current surface at x,y. The pixels
// are read from the screen at the window's position, not from the window itself.
int __bitblt_ctrl(HWND window, int x, int y)
{
    if (!current_surface || !current_surface->hdc)
        return 0;
    GRAPHICS_CONTROL_BLOCK &s = *current_surface;
    RECT r{};
    GetWindowRect(window, &r);
    HDC screen = screen_context();
    const int w = r.right - r.left, h = r.bottom - r.top;
    const BOOL done = BitBlt(s.hdc, x, y, w, h, screen, r.left, r.top, SRCCOPY);
    release_screen_context(screen);
    __update_rectangle(&s, x, y, x + w, y + h);
    return done;
}

}  // extern "C"
