// Image records: picture data in memory (JPEG, BMP, PCX) made into records,
// drawn, measured and destroyed; named images drawn on the current surface;
// the current surface written to a file in the format its extension names.
#include "include/stdlib.h"
#include "include/string.h"
#include "image_records.h"
#include "bmp_files.h"
#include "picture_files.h"
#include "graphics.h"
#include "surfaces.h"
#include "gui/core/gui_core.h"

#include <windows.h>

extern "C" {
HPALETTE __get_system_palette();
HPALETTE __dib_to_ddb(HGLOBAL dib, HBITMAP *bitmap, int attach);
int __ddb_paint(int x, int y, HBITMAP bitmap, int rop);
}

namespace {

// A BMP file's picture as a bitmap made with CreateDIBitmap on the desktop's
// context: every form the reader takes (any header, table, bit count or row
// order) is turned into 4-byte rows first. Null when the file cannot be read.
HBITMAP bitmap_of_bmp_file(const void *data, unsigned long size)
{
    bmp::layout picture{};
    if (bmp::read_file(data, size, &picture) != bmp::kOk)
        return nullptr;
    // The product is taken in 64 bits and capped before the cast to size_t: a 40000 by 40000
    // picture needs 6,400,000,000 bytes, which would wrap to 2,105,032,704 in 32 bits and give a
    // buffer far too small for the rows written below.
    const uint64_t bytes = static_cast<uint64_t>(picture.width) * static_cast<uint64_t>(picture.height) * 4;
    auto *pixels = bytes <= 0x7FFFFFFF ? static_cast<uint8_t *>(malloc(static_cast<size_t>(bytes))) : nullptr;
    if (!pixels)
        return nullptr;
    // Rows are packed at width * 4 bytes in the order row 0 downwards, which is what the negative
    // height in fill_bmp_header declares.
    for (int32_t r = 0; r < picture.height; ++r)
        bmp::row_to_bgrx(picture, r, 0, picture.width, pixels + static_cast<size_t>(r) * picture.width * 4);
    BITMAPV4HEADER header;
    fill_bmp_header(&header, picture.width, picture.height);
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    // CBM_INIT copies the rows into the new bitmap, so the buffer can be freed straight
    // afterwards.
    HBITMAP bitmap = CreateDIBitmap(dc, reinterpret_cast<BITMAPINFOHEADER *>(&header), CBM_INIT, pixels,
                                    reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS);
    ReleaseDC(desktop, dc);
    free(pixels);
    return bitmap;
}

// PCX data through the PCX reader, which is given their length: a bitmap of
// the DIB (its palette goes to the current surface when there is one). Null
// when the data cannot be read.
HBITMAP bitmap_of_pcx_data(const void *data, unsigned long size)
{
    // The importer is given no file name and reads this source instead. The source is cleared
    // right after the call, so that no pointer to the caller's data stays behind.
    set_pcx_memory_source(data, size);
    int err = 0;
    HGLOBAL dib = __import_pcx(nullptr, &err);
    set_pcx_memory_source(nullptr, 0);
    if (!dib)
        return nullptr;
    const bool attached = current_surface && current_surface->hdc;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = __dib_to_ddb(dib, &bitmap, 1);
    // With a surface attached the palette belongs to it and must survive; without one nobody else
    // holds the handle, so it is deleted here.
    if (palette && !attached)
        DeleteObject(palette);
    GlobalFree(dib);
    return bitmap;
}

// Frees only what came from malloc or calloc. For BMP and PCX, pixels is a GDI handle that must
// never reach free, so destroy_image deletes it before calling this.
void free_record(image_record *image)
{
    if (image->type == kImageJpeg)
        free(image->pixels);
    free(image);
}

// One constant table serves all records from create_image, so a record points to it and never
// frees it.
const image_operations kOperations = {free_record};

// A null bitmap gives 0 and leaves both outputs as they were, so callers can pass on a failed load
// without a test of their own.
int bitmap_width_height(HBITMAP bitmap, int32_t *width, int32_t *height)
{
    BITMAP b{};
    if (!bitmap || !GetObjectA(bitmap, sizeof b, &b))
        return 0;
    *width = b.bmWidth;
    *height = b.bmHeight;
    return 1;
}

}  // namespace

void blit_bitmap(void *dc, int x, int y, void *bitmap, int width, int height)
{
    HDC target = static_cast<HDC>(dc);
    HDC memory = CreateCompatibleDC(target);
    if (!memory)
        return;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(target, x, y, width, height, memory, 0, 0, SRCCOPY);
    // The old bitmap goes back before the context is deleted: GDI will not delete a bitmap that is
    // still selected into a context, and destroy_image has to delete this one later.
    SelectObject(memory, old);
    DeleteDC(memory);
}

namespace {

int draw_jpeg(HDC dc, int x, int y, const image_record &image)
{
    BITMAPV4HEADER header;
    fill_bmp_header(&header, image.width, image.height);
    // SetDIBitsToDevice returns the number of scan lines set, so 0 lines counts as not drawn.
    return SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(image.width), static_cast<DWORD>(image.height), 0, 0, 0,
                             static_cast<UINT>(image.height), image.pixels, reinterpret_cast<BITMAPINFO *>(&header),
                             DIB_RGB_COLORS) != 0;
}

// The writer of the current surface that an extension names, or null.
using surface_writer = void (*)(const char *file, int *err);
surface_writer writer_for(const char *file)
{
    // "wmf" shares the writer of "emf", so such a file holds an enhanced metafile too.
    static const struct {
        const char *extension;
        surface_writer writer;
    } kWriters[] = {
        {"bmp", __write_graphics_to_bmp}, {"pcx", __write_graphics_to_pcx}, {"emf", __write_graphics_to_emf},
        {"wmf", __write_graphics_to_emf}, {"jpg", write_graphics_to_jpg},   {"jpeg", write_graphics_to_jpg},
    };
    // Only the text after the last dot counts, in any case: "plot.v2.JPG" gives "JPG" and finds
    // the jpg writer.
    const char *dot = strrchr(file, '.');
    if (!dot)
        return nullptr;
    for (const auto &w : kWriters)
        if (stricmp(dot + 1, w.extension) == 0)
            return w.writer;
    return nullptr;
}

}  // namespace

extern "C" {

void fill_bmp_header(BITMAPV4HEADER *header, int32_t width, int32_t height)
{
    *header = {};
    header->bV4Size = sizeof(BITMAPV4HEADER);
    header->bV4Width = width;
    // A negative height means rows run top to bottom: a 100 by 50 picture gets -50. All users of
    // this header keep their rows in that order.
    header->bV4Height = -height;
    header->bV4Planes = 1;
    header->bV4BitCount = 32;
    header->bV4V4Compression = BI_BITFIELDS;
    // The masks apply to a little-endian 32-bit pixel, so the bytes in memory are blue, green, red
    // and the fourth byte.
    header->bV4RedMask = 0xFF0000;
    header->bV4GreenMask = 0xFF00;
    header->bV4BlueMask = 0xFF;
    header->bV4AlphaMask = 0xFF000000u;
}

// The surface's own bitmap comes first, then the one selected into a memory context. Other
// contexts, such as a window's or a printer's, give null. The handle stays the surface's, and
// callers must not delete it.
HBITMAP __bitmap_of_GCB(GRAPHICS_CONTROL_BLOCK *surface)
{
    if (!surface)
        return nullptr;
    if (surface->bitmap)
        return surface->bitmap;
    return surface->hdc && GetObjectType(surface->hdc) == OBJ_MEMDC
               ? static_cast<HBITMAP>(GetCurrentObject(surface->hdc, OBJ_BITMAP))
               : nullptr;
}

image_record *create_image(const void *data, unsigned long size)
{
    if (!data)
        return nullptr;
    auto *image = static_cast<image_record *>(calloc(1, sizeof(image_record)));
    if (!image)
        __lumipane_error("insufficient memory");
    image->operations = &kOperations;
    image->data_size = static_cast<uint32_t>(size);
    image->type = bmp::image_kind(data, size);
    if (image->type == kImageJpeg) {
        jpeg_picture_fields picture{};
        jpeg_decode_picture(data, static_cast<uint32_t>(size), &picture);
        image->width = picture.width;
        image->height = picture.height;
        image->pixel_count = picture.pixel_count;
        image->pixels = picture.pixels;
        return image;
    }
    // Any kind other than JPEG and BMP is tried as PCX; if that reader refuses the data, the
    // bitmap is null and the record is dropped below.
    HBITMAP bitmap = image->type == kImageBmp ? bitmap_of_bmp_file(data, size) : bitmap_of_pcx_data(data, size);
    if (!bitmap_width_height(bitmap, &image->width, &image->height)) {
        // The bitmap is not yet in the record, and free_record would not delete it, so it is
        // deleted separately.
        if (bitmap)
            DeleteObject(bitmap);
        image->operations->destroy(image);
        return nullptr;
    }
    image->pixels = bitmap;
    return image;
}

image_record *Load_Image(HMODULE module, const char *name)
{
    HRSRC found = FindResourceA(module, name, "IMAGE");
    if (!found)
        return nullptr;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void *data = loaded ? LockResource(loaded) : nullptr;
    // Resource memory needs no release, and the record keeps no pointer into it.
    return data ? create_image(data, size) : nullptr;
}

int draw_image(HDC dc, int x, int y, const image_record *image)
{
    if (!image || image->width == 0 || image->height == 0)
        return 0;
    switch (image->type) {
    case kImageJpeg:
        return draw_jpeg(dc, x, y, *image);
    case kImageBmp:
    case kImagePcx:
        blit_bitmap(dc, x, y, static_cast<HBITMAP>(image->pixels), image->width, image->height);
        return 1;
    default:
        return 0;
    }
}

void size_image(const image_record *image, int32_t &width, int32_t &height)
{
    width = image ? image->width : 0;
    height = image ? image->height : 0;
}

void destroy_image(image_record *image)
{
    if (!image)
        return;
    // The handle goes first, while the record still exists; operations then free the record, with
    // the pixels of a JPEG.
    if (image->type == kImageBmp || image->type == kImagePcx) {
        if (image->pixels)
            DeleteObject(static_cast<HGDIOBJ>(image->pixels));
        image->pixels = nullptr;
    }
    image->operations->destroy(image);
}

int __import_image(const char *name, int x, int y)
{
    start_gui();
    // The record comes from the cache hook and is not destroyed here. No hook or no such image
    // gives 0.
    auto *image = image_cache_hook ? static_cast<image_record *>(image_cache_hook(name, 1)) : nullptr;
    if (!image)
        return 0;
    if (image->type == kImageBmp || image->type == kImagePcx)
        return __ddb_paint(x, y, static_cast<HBITMAP>(image->pixels), 0) != 0;
    if (image->type != kImageJpeg)
        return 0;
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    const int drawn = draw_jpeg(s.hdc, x, y, *image);
    __update_rectangle(&s, x, y, x + image->width, y + image->height);
    return drawn;
}

int __export_image(const char *file)
{
    // Starts as a failure, so a null name or an unknown extension returns 0 without a writer being
    // run.
    int err = 3;
    if (surface_writer writer = file ? writer_for(file) : nullptr)
        writer(file, &err);
    return err == 0;
}

// The current surface's picture as a DIB, written by the exporter.
static void write_current_surface(const char *file, int *err, void (*exporter)(HGLOBAL, const char *, int *))
{
    *err = 1;
    HBITMAP bitmap = __bitmap_of_GCB(current_surface);
    if (!bitmap)
        return;
    HGLOBAL dib = nullptr;
    __ddb_to_dib(bitmap, current_surface->palette, &dib);
    if (!dib)
        return;
    exporter(dib, file, err);
    GlobalFree(dib);
}

void __write_graphics_to_bmp(const char *file, int *err) { write_current_surface(file, err, __export_bmp); }

void __write_graphics_to_pcx(const char *file, int *err) { write_current_surface(file, err, __export_pcx); }

void __write_graphics_to_emf(const char *file, int *err)
{
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    *err = 1;
    if (!s.metafile_dc)
        return;
    if (!restart_recording(s))
        __lumipane_error("insufficient memory");
    // A printer surface lends its own context as the reference for the picture's size and
    // resolution; null means the display.
    HDC picture = CreateEnhMetaFileA(s.type == kPrinterDevice ? s.hdc : nullptr, file, nullptr, kMetafileDescription);
    if (!picture)
        return;
    *err = play_recordings(s, picture) ? 0 : 3;
    // The metafile is closed even when playing failed. DeleteEnhMetaFile releases only the handle;
    // the file on disk stays.
    if (HENHMETAFILE emf = CloseEnhMetaFile(picture))
        DeleteEnhMetaFile(emf);
    else
        *err = 3;
}

void write_graphics_to_jpg(const char *file, int *err)
{
    *err = 1;
    GRAPHICS_CONTROL_BLOCK *s = current_surface;
    HBITMAP bitmap = __bitmap_of_GCB(s);
    int32_t width = 0, height = 0;
    // With no current surface the bitmap is null and this returns, so s is not null from here on.
    if (!bitmap_width_height(bitmap, &width, &height) || width <= 0 || height <= 0)
        return;
    auto *pixels = static_cast<uint8_t *>(malloc(static_cast<size_t>(width) * height * 4));
    if (!pixels)
        __lumipane_error("insufficient memory");
    // own is set only when the palette was made here, which keeps the surface's palette from being
    // deleted below.
    HPALETTE palette = s->palette, own = nullptr;
    if (!palette)
        palette = own = __get_system_palette();
    HDC screen = GetDC(nullptr);
    // The palette is in the context before GetDIBits, which uses it to turn the palette indices of
    // a device-dependent bitmap into colours.
    HPALETTE old = palette ? SelectPalette(screen, palette, FALSE) : nullptr;
    if (palette)
        RealizePalette(screen);
    BITMAPV4HEADER header;
    fill_bmp_header(&header, width, height);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels,
                                reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS);
    // The old palette is put back first, so that own is no longer selected when it is deleted.
    if (palette)
        SelectPalette(screen, old, FALSE);
    if (own)
        DeleteObject(own);
    ReleaseDC(nullptr, screen);
    // With no lines read, err stays 1; 3 means that the pixels were read but the file was not
    // written.
    if (lines > 0)
        *err = jpeg_write_file(file, width, height, pixels) ? 0 : 3;
    free(pixels);
}

}
