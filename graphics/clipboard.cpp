// Pictures between surfaces and the clipboard as bitmaps: the system
// palette copy, packed DIBs made from bitmaps, the DIB's own palette, the
// current surface's rectangle put on the clipboard as CF_BITMAP (with
// CF_PALETTE when a palette is made) and the clipboard's bitmap taken as a
// packed DIB. Every path that opens the clipboard closes it.
#include "surfaces.h"
#include "packed_dib.h"
#include "gui/core/gui_core.h"

#include <cstring>

namespace {

// Moves pictures between the current surface and the clipboard, turning device bitmaps into packed
// DIBs and colour tables into palettes on the way. Pixels going out are copied to a compatible
// bitmap and handed over with a copy of the system palette; a bitmap coming in passes through
// BitmapToDIB, which realizes a palette so that its colours can be read. The metafile routines
// instead play recordings into the clipboard or out of it. The clipboard routines other than
// __clipboard_to_screen_block work on the surface returned by drawing_surface().
bool screen_is_24_bit(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) >= 24; }

}  // namespace

extern "C" {

void DIBError(int n);
void __win_fill_rectangle_l(int x1, int y1, int x2, int y2, int colour);
void __win_draw_line_l(int x1, int y1, int x2, int y2, int colour);

// Null is a normal result on a screen of 24 bits or more, so callers test the handle before using
// or deleting it. The caller owns the palette returned.
HPALETTE __get_system_palette()
{
    HDC dc = GetDC(nullptr);
    if (screen_is_24_bit(dc)) {
        ReleaseDC(nullptr, dc);
        return nullptr;
    }
    // LOGPALETTE already contains one entry, so 255 more make room for 256.
    auto *palette = static_cast<LOGPALETTE *>(
        HeapAlloc(GetProcessHeap(), 0, sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY)));
    if (!palette) {
        ReleaseDC(nullptr, dc);
        __lumipane_error("Error creating palette!");
    }
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    // The message-loop pass comes before the entries are read, so a palette change it lets through
    // is part of the copy.
    __yield_program_control(1);
    GetSystemPaletteEntries(dc, 0, 256, palette->palPalEntry);
    HPALETTE made = CreatePalette(palette);
    HeapFree(GetProcessHeap(), 0, palette);
    ReleaseDC(nullptr, dc);
    return made;
}

// The returned block belongs to the caller. Null means there was no bitmap, no memory, or no
// pixels could be read.
HGLOBAL BitmapToDIB(HBITMAP bitmap, HPALETTE palette, int shareable)
{
    BITMAP b;
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b))
        return nullptr;
    BITMAPINFOHEADER header;
    packed_dib::init_info_header(&header, b.bmWidth, b.bmHeight, b.bmPlanes * b.bmBitsPixel);
    const DWORD table = packed_dib::palette_size(&header);
    HGLOBAL dib = GlobalAlloc(shareable ? GMEM_MOVEABLE | GMEM_DDESHARE : GMEM_FIXED | GMEM_ZEROINIT,
                              sizeof header + table + header.biSizeImage);
    if (!dib)
        return nullptr;
    auto *block = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
    *block = header;
    HDC dc = GetDC(nullptr);
    // GetDIBits turns the indices of a palette-based bitmap into colours through the palette
    // selected in the DC, so it must be selected and realized before the read.
    HPALETTE old = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette)
        RealizePalette(dc);
    // The pixels land behind the header and the table, while GetDIBits fills the table itself
    // through the block's header.
    const bool read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(b.bmHeight),
                                reinterpret_cast<char *>(block) + sizeof header + table,
                                reinterpret_cast<BITMAPINFO *>(block), DIB_RGB_COLORS) != 0;
    if (read && screen_is_24_bit(dc))
        block->biClrUsed = 0;
    GlobalUnlock(dib);
    // The old palette goes back before the DC is released, which leaves the caller free to delete
    // the one it passed.
    if (old)
        SelectPalette(dc, old, FALSE);
    ReleaseDC(nullptr, dc);
    if (!read) {
        GlobalFree(dib);
        return nullptr;
    }
    return dib;
}

void __ddb_to_dib(HBITMAP bitmap, HPALETTE palette, HGLOBAL *dib)
{
    // Only a palette made here is deleted afterwards; one that was passed in stays the caller's.
    HPALETTE own = palette ? nullptr : __get_system_palette();
    *dib = BitmapToDIB(bitmap, palette ? palette : own, 0);
    if (own)
        DeleteObject(own);
}

// The palette of the DIB's colour table; the DIB is left as it is.
HPALETTE CreateDIBPalette(HGLOBAL dib)
{
    const void *block = dib ? GlobalLock(dib) : nullptr;
    if (!block)
        return nullptr;
    HPALETTE made = nullptr;
    // The block is checked against its allocated size before its table is read; a block that does
    // not fit counts as having no entries and gives a null palette.
    const bool fits = packed_dib::fits(block, GlobalSize(dib));
    const uint32_t entries = fits ? packed_dib::colour_entries(block) : 0;
    // palNumEntries is a 16-bit field, hence the upper limit of 65535.
    if (entries > 0 && entries <= 65535) {
        auto *palette = static_cast<LOGPALETTE *>(
            HeapAlloc(GetProcessHeap(), 0, sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY)));
        if (!palette) {
            GlobalUnlock(dib);
            DIBError(5);
        }
        palette->palVersion = 0x300;
        palette->palNumEntries = static_cast<WORD>(entries);
        const auto *table = static_cast<const uint8_t *>(block) + packed_dib::read_information(block).header_size;
        const size_t step = packed_dib::read_information(block).header_size == packed_dib::kCoreHeader ? 3 : 4;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t *q = table + i * step;  // blue, green, red
            // A table stores blue first and a palette red first: the bytes 10, 20, 30 become red
            // 30, green 20, blue 10.
            palette->palPalEntry[i] = {q[2], q[1], q[0], 0};
        }
        made = CreatePalette(palette);
        HeapFree(GetProcessHeap(), 0, palette);
        if (!made) {
            GlobalUnlock(dib);
            DIBError(5);
        }
    }
    GlobalUnlock(dib);
    return made;
}

// Both corners belong to the rectangle: x1 = 10 and x2 = 19 copy 10 columns.
int __graphics_to_clipboard(int x1, int y1, int x2, int y2)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    HDC memory = CreateCompatibleDC(s.hdc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(s.hdc, x2 - x1 + 1, y2 - y1 + 1) : nullptr;
    // Each step runs only if the one before it succeeded, so the clean-up undoes exactly what was
    // made.
    HGDIOBJ old = bitmap ? SelectObject(memory, bitmap) : nullptr;
    const bool copied = old && BitBlt(memory, 0, 0, x2 - x1 + 1, y2 - y1 + 1, s.hdc, x1, y1, SRCCOPY);
    // The bitmap must leave the memory DC before it can be handed to the clipboard or deleted.
    if (old)
        SelectObject(memory, old);
    if (memory)
        DeleteDC(memory);
    if (!copied) {
        if (bitmap)
            DeleteObject(bitmap);
        return 0;
    }
    // Taken while the clipboard is still closed, because making the palette runs a message-loop
    // pass.
    HPALETTE palette = __get_system_palette();
    if (!OpenClipboard(nullptr)) {
        DeleteObject(bitmap);
        if (palette)
            DeleteObject(palette);
        return 0;
    }
    EmptyClipboard();
    // The clipboard takes over the bitmap and the palette, so neither is deleted after this point.
    SetClipboardData(CF_BITMAP, bitmap);
    if (palette)
        SetClipboardData(CF_PALETTE, palette);
    CloseClipboard();
    return 1;
}

// The system palette copy runs a message-loop pass: it is taken before the
// clipboard is opened, and used when the clipboard has no palette.
int __clipboard_to_screen_block(HGLOBAL *dib)
{
    HPALETTE own = __get_system_palette();
    int result = 0;
    if (OpenClipboard(nullptr)) {
        if (auto *bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
            // Handles got from the clipboard remain its property; they are used while it is open
            // and not deleted here.
            auto *palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
            *dib = BitmapToDIB(bitmap, palette ? palette : own, 0);
            result = 1;
        }
        CloseClipboard();
    }
    if (own)
        DeleteObject(own);
    return result;
}

int __metafile_to_clipboard()
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    if (!OpenClipboard(nullptr))
        return 0;
    if (!s.metafile_dc) {
        CloseClipboard();
        return 0;
    }
    if (!restart_recording(s)) {
        CloseClipboard();
        __lumipane_error("insufficient memory");
    }
    // Without a file name the metafile is kept in memory. A printer surface lends its own DC as
    // the reference device; otherwise the display serves.
    HDC picture = CreateEnhMetaFileA(s.type == kPrinterDevice ? s.hdc : nullptr, nullptr, nullptr,
                                     kMetafileDescription);
    if (!picture) {
        CloseClipboard();
        return 0;
    }
    play_recordings(s, picture);
    HENHMETAFILE emf = CloseEnhMetaFile(picture);
    // Emptied only once the new picture is finished, so the earlier failures leave the old
    // contents in place.
    EmptyClipboard();
    SetClipboardData(CF_ENHMETAFILE, emf);
    CloseClipboard();
    return 1;
}

int __play_clipboard_metafile(int colour)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    if (!OpenClipboard(nullptr))
        return 0;
    auto *emf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    if (!emf) {
        CloseClipboard();
        return 0;
    }
    if (s.type == kRegionDevice && s.metafile_dc) {
        // The recording is wiped and the whole area painted in the colour, so
        // that the picture becomes the recording's.
        wipe_metafiles();
        int32_t w = s.width, h = s.height;
        if (s.metafiles) {
            w = s.metafiles->width;
            h = s.metafiles->height;
        }
        // The two lines add the last row and column to the filled area: for 100 by 50 they run
        // along row 49 and column 99.
        __win_fill_rectangle_l(0, 0, w - 2, h - 2, colour);
        __win_draw_line_l(0, h - 1, w - 1, h - 1, colour);
        __win_draw_line_l(w - 1, 0, w - 1, h - 1, colour);
        if (__close_metafile(s.id))
            create_new_metafile(&s);
        // Tested again because the recording was closed and perhaps reopened just above.
        if (s.metafile_dc) {
            RECT all = {0, 0, s.width - 1, s.height - 1};
            PlayEnhMetaFile(s.metafile_dc, emf, &all);
            mark_recorded(s);
        }
    }
    // The surface itself is drawn on whether or not there is a recording. The handle is valid only
    // while the clipboard is open, so closing comes last.
    RECT all = {0, 0, s.width - 1, s.height - 1};
    PlayEnhMetaFile(s.hdc, emf, &all);
    CloseClipboard();
    mark_changed(s);
    return 1;
}

}  // extern "C"
