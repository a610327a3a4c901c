// PCX files as packed DIBs in global memory: the reader (a file, or the
// memory source that create_image sets), the writer of a DIB or a bitmap,
// and their Fortran entries. The codec itself is pcx_codec.h's.
#include "picture_files.h"
#include "pcx_codec.h"
#include "bmp_files.h"
#include "surfaces.h"
#include "graphics.h"
#include "gui/core/gui_core.h"
#include "include/stdlib.h"

#include <cstring>
#include <new>

namespace {

// Converts between PCX bytes and packed DIBs in movable global memory. Reading goes through
// pcx_to_bmp, which gathers the whole input in memory, lets the codec parse the header and decode
// into a locked block, and hands the block out only when decoding succeeded. Writing goes through
// __export_pcx, which turns a bitmap into a DIB first, and bmp_to_pcx, which builds the complete
// PCX data before the output file is opened. The memory source is state shared by all readers: it
// must be set before a read with a null file name and stays in force until it is set again.
const uint8_t *memory_source;
size_t memory_source_size;

// GetObjectType gives 0 for a handle that is no GDI object, so a global memory handle takes the
// DIB path in __export_pcx.
bool is_bitmap(HANDLE handle) { return handle && GetObjectType(handle) == OBJ_BITMAP; }

// A DIB of 16 or 32 bits (or any bmp_files.h reads) goes to the writer as
// red, green, blue rows.
void layout_rgb_row(const void *context, int32_t r, uint8_t *out)
{
    // The context is the local layout of bmp_to_pcx, so this callback may run only while that
    // function is still encoding.
    const auto &picture = *static_cast<const bmp::layout *>(context);
    bmp::row_to_rgb(picture, r, 0, picture.width, out);
}

}  // namespace

void set_pcx_memory_source(const void *data, size_t size)
{
    // Only the pointer is kept: the caller's data must stay alive until another source is set.
    // Null clears the source and forces the size to 0.
    memory_source = static_cast<const uint8_t *>(data);
    memory_source_size = data ? size : 0;
}

// A copy of a CHARACTER value at its length (trailing blanks kept), from malloc.
char *fortran_file_name(const char *value, int length)
{
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    auto *name = static_cast<char *>(malloc(n + 1));
    if (!name)
        __lumipane_error("insufficient memory");
    if (n)
        memcpy(name, value, n);
    name[n] = 0;
    return name;
}

extern "C" {

void pcx_to_bmp(const char *file, HGLOBAL &dib, long &size, short &err)
{
    // Cleared first, so each failing return leaves a null handle and size 0. On success the caller
    // owns the unlocked block.
    dib = nullptr;
    size = 0;
    uint8_t *owned = nullptr;
    const uint8_t *data;
    size_t length;
    if (file) {
        FILE *f = fopen(file, "rb");
        if (!f) {
            err = 10;
            return;
        }
        const long whole = fsize(f);
        // An empty file is no memory error: owned stays null, length becomes 0 and read_header
        // judges it.
        owned = static_cast<uint8_t *>(whole > 0 ? malloc(static_cast<size_t>(whole)) : nullptr);
        if (whole > 0 && !owned) {
            fclose(f);
            err = 4;
            return;
        }
        // The length is what fread delivered, so after a short read the codec sees only bytes that
        // were filled.
        length = whole > 0 ? fread(owned, 1, static_cast<size_t>(whole), f) : 0;
        fclose(f);
        data = owned;
    } else {
        if (!memory_source) {
            err = 10;
            return;
        }
        data = memory_source;
        length = memory_source_size;
    }
    pcx::layout picture{};
    int e = pcx::read_header(data, length, &picture);
    if (e == pcx::kOk) {
        // The size goes back as a long, 32 bits on Windows, hence the limit. GHND memory is
        // movable and must be locked to get a pointer.
        HGLOBAL made = picture.dib_size <= 0x7FFFFFFF ? GlobalAlloc(GHND, static_cast<SIZE_T>(picture.dib_size))
                                                      : nullptr;
        auto *block = made ? static_cast<uint8_t *>(GlobalLock(made)) : nullptr;
        if (!block) {
            if (made)
                GlobalFree(made);
            e = pcx::kMemory;
        } else {
            e = pcx::decode(data, length, picture, block);
            GlobalUnlock(made);
            if (e == pcx::kOk) {
                dib = made;
                size = static_cast<long>(picture.dib_size);
            } else {
                GlobalFree(made);
            }
        }
    }
    // owned is null when the memory source was read, so the source itself is not freed.
    free(owned);
    err = static_cast<short>(e);
}

HGLOBAL __import_pcx(const char *file, int *err)
{
    HGLOBAL dib = nullptr;
    long size = 0;
    short e = 0;
    pcx_to_bmp(file, dib, size, e);
    *err = e;
    return dib;
}

void bmp_to_pcx(const void *dib, const BITMAPFILEHEADER *header, uint8_t *&buffer, long &size, short &err)
{
    buffer = nullptr;
    size = 0;
    bmp::layout picture{};
    // Both header fields count from the start of a BMP file, but dib starts after the file header.
    // With 256 colours, bfOffBits 14 + 40 + 1024 = 1078 becomes 1064. The comparisons come first
    // because the unsigned subtractions would wrap.
    if (!dib || header->bfSize <= bmp::kFileHeader || header->bfOffBits < bmp::kFileHeader ||
        bmp::read_dib(dib, header->bfSize - bmp::kFileHeader, header->bfOffBits - bmp::kFileHeader, &picture) !=
            bmp::kOk) {
        err = pcx::kNoDib;
        return;
    }
    uint8_t table[256 * 4] = {};
    pcx::source s{};
    s.width = picture.width;
    s.height = picture.height;
    s.top_down = picture.top_down;
    s.rows = picture.pixels;
    s.row_bytes = picture.row_bytes;
    // Compression 0 is BI_RGB, whose index rows can be handed to the encoder as they are stored.
    const bool indexed = picture.compression == 0 && (picture.bits == 1 || picture.bits == 4 || picture.bits == 8);
    if (indexed) {
        s.bits = picture.bits;
        s.colour_count = picture.colour_count < 256 ? picture.colour_count : 256;
        // Source entries are entry_size bytes apart, those of the table always 4, so three colour
        // bytes are copied and the fourth stays 0.
        for (uint32_t i = 0; i < s.colour_count; ++i)
            memcpy(table + i * 4, picture.table + i * picture.entry_size, 3);
        s.table = table;
    } else {
        // 24 bits, and 16 and 32 bits made into 24.
        s.bits = 24;
        s.rgb_row = layout_rgb_row;
        s.context = &picture;
    }
    const uint64_t limit = pcx::encoded_limit(s), room = pcx::line_room(s);
    if (!limit) {
        err = pcx::kNoDib;
        return;
    }
    // One block holds the output, at most limit bytes, and the encoder's work space behind it. The
    // nothrow form turns a failed allocation into an error code instead of an exception.
    auto *out = limit + room < 0x7FFFFFFF ? static_cast<uint8_t *>(operator new(limit + room, std::nothrow)) : nullptr;
    if (!out) {
        err = pcx::kMemory;
        return;
    }
    size = static_cast<long>(pcx::encode(s, out + limit, out));
    buffer = out;
    err = 0;
}

void __export_pcx(HGLOBAL dib, const char *file, int *err)
{
    if (!dib) {
        *err = pcx::kNoDib;
        return;
    }
    if (is_bitmap(dib)) {
        // A bitmap (a screen block made by CREATE_SCREEN_BLOCK#, a surface's
        // own) is written through a DIB of it and its surface's palette.
        GRAPHICS_CONTROL_BLOCK *owner = __get_graphics_object_by_ddb(static_cast<int>(reinterpret_cast<intptr_t>(dib)));
        HGLOBAL made = nullptr;
        __ddb_to_dib(static_cast<HBITMAP>(dib), owner ? owner->palette : nullptr, &made);
        if (!made) {
            *err = pcx::kMemory;
            return;
        }
        // This recurses once only, since made is global memory and not a bitmap. The temporary DIB
        // is freed whatever the result.
        __export_pcx(made, file, err);
        GlobalFree(made);
        return;
    }
    BITMAPFILEHEADER header{};
    get_bmpheader(dib, &header);
    const void *block = header.bfSize ? GlobalLock(dib) : nullptr;
    if (!block) {
        *err = pcx::kNoDib;
        return;
    }
    uint8_t *bytes = nullptr;
    long size = 0;
    short e = 0;
    bmp_to_pcx(block, &header, bytes, size, e);
    GlobalUnlock(dib);
    if (e) {
        *err = e;
        return;
    }
    // The file is opened after encoding has succeeded, so a failed conversion leaves an existing
    // file untouched.
    FILE *f = fopen(file, "wb");
    if (!f) {
        operator delete(bytes);
        *err = 1;
        return;
    }
    bool written = fwrite(bytes, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    // fclose stands first in the condition so that it runs even after a short write; it can also
    // report a failure to flush buffered data.
    written = fclose(f) == 0 && written;
    operator delete(bytes);
    *err = written ? 0 : 3;
}

void __win_pcx_to_screen_block(const char *file, int32_t *handle, void *, int16_t *err, int length)
{
    char *name = fortran_file_name(file, length);
    int e = 0;
    *handle = static_cast<int32_t>(reinterpret_cast<uintptr_t>(__import_pcx(name, &e)));
    free(name);
    *err = static_cast<int16_t>(e);
}

void __win_screen_block_to_pcx(const char *file, const int32_t *handle, int16_t *err, int length)
{
    char *name = fortran_file_name(file, length);
    int e = 0;
    // Going through uint32_t keeps a handle value with its top bit set from being sign-extended
    // when pointers are wider.
    __export_pcx(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(static_cast<uint32_t>(*handle))), name, &e);
    free(name);
    *err = static_cast<int16_t>(e);
}

// The C forms of the entries that take a file name: its strlen as the hidden length.
void screen_block_to_pcx(const char *file, const int32_t *handle, int16_t *err)
{
    __win_screen_block_to_pcx(file, handle, err, static_cast<int>(strlen(file)));
}

void pcx_to_screen_block(const char *file, int32_t *handle, void *rgb, int16_t *err)
{
    // rgb is passed along, but the PCX entry leaves that parameter unnamed and unused; the picture
    // comes back only as a handle.
    __win_pcx_to_screen_block(file, handle, rgb, err, static_cast<int>(strlen(file)));
}

void bmp_to_screen_block(const char *file, int32_t *handle, void *rgb, int16_t *err)
{
    __win_bmp_to_screen_block(file, handle, rgb, err, static_cast<int>(strlen(file)));
}

void screen_block_to_bmp(const char *file, const int32_t *handle, int16_t *err)
{
    __win_screen_block_to_bmp(file, handle, err, static_cast<int>(strlen(file)));
}

}  // extern "C"
