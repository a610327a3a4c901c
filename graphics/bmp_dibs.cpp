// BMP files as packed DIBs in global memory: the import list (each DIB read
// keeps where its file put the pixels and its length, so that it is written
// back exactly and turned into one bitmap once), the reader, the writer of
// a DIB or a bitmap, and the Fortran entries of screen blocks. The reading
// and the file headers are bmp_files.h's.
#include "picture_files.h"
#include "bmp_files.h"
#include "graphics.h"
#include "gui/core/gui_core.h"
#include "include/stdlib.h"

#include <cstring>

namespace {

import_record *import_list;

bool is_bitmap(HANDLE handle) { return handle && GetObjectType(handle) == OBJ_BITMAP; }

// The record of a DIB that is still the one it was made for: the block as
// long and its header's sizes and bit count the same.
import_record *current_record(HGLOBAL dib, const uint8_t *block)
{
    import_record *r = lookup_import(dib, 0);
    if (r && (GlobalSize(dib) < r->size || memcmp(block, r->header, sizeof r->header) != 0))
        return nullptr;
    return r;
}

void keep_record(HGLOBAL dib, const uint8_t *block, size_t bits_offset, size_t size, HBITMAP bitmap)
{
    import_record *r = lookup_import(dib, 1);
    r->bits_offset = static_cast<uint32_t>(bits_offset);
    r->size = static_cast<uint32_t>(size);
    memcpy(r->header, block, sizeof r->header);
    r->bitmap = bitmap;
}

}  // namespace

void fortran_name(const char *value, int length, char *buffer, size_t room)
{
    size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    while (n > 0 && value[n - 1] == ' ')
        --n;
    if (n >= room)
        n = room - 1;
    memcpy(buffer, value, n);
    buffer[n] = 0;
}

extern "C" {

long fsize(FILE *file)
{
    fseek(file, 0, SEEK_END);
    const long length = ftell(file);
    fseek(file, 0, SEEK_SET);
    return length;
}

import_record *lookup_import(HGLOBAL dib, int make)
{
    import_record *r = import_list;
    while (r && r->dib != dib)
        r = r->next;
    if (!make)
        return r;
    if (!r) {
        r = static_cast<import_record *>(calloc(1, sizeof *r));
        if (!r)
            __lumipane_error("insufficient memory");
        r->next = import_list;
        import_list = r;
    }
    // A handle used again for a new DIB: its old bitmap is not this one's.
    r->dib = dib;
    r->bitmap = nullptr;
    r->bits_offset = 0;
    r->size = 0;
    return r;
}

HGLOBAL __import_bmp(const char *file, int *err)
{
    FILE *f = fopen(file, "rb");
    if (!f) {
        *err = 10;
        return nullptr;
    }
    const long length = fsize(f);
    uint8_t header[bmp::kFileHeader];
    if (length < static_cast<long>(sizeof header) || fread(header, 1, sizeof header, f) != sizeof header) {
        fclose(f);
        *err = 2;
        return nullptr;
    }
    if ((header[0] & 0xDF) != 'B' || (header[1] & 0xDF) != 'M') {
        fclose(f);
        *err = 5;
        return nullptr;
    }
    const size_t size = static_cast<size_t>(length) - sizeof header;
    uint32_t off_bits;
    memcpy(&off_bits, header + 10, 4);
    HGLOBAL dib = GlobalAlloc(GHND, size ? size : 1);
    if (!dib) {
        fclose(f);
        *err = 4;
        return nullptr;
    }
    auto *block = static_cast<uint8_t *>(GlobalLock(dib));
    const bool read = fread(block, 1, size, f) == size;
    fclose(f);
    bmp::layout picture;
    const bool readable =
        read && off_bits >= bmp::kFileHeader &&
        bmp::read_dib(block, size, off_bits - bmp::kFileHeader, &picture) == bmp::kOk;
    if (readable)
        keep_record(dib, block, off_bits - bmp::kFileHeader, size, nullptr);
    GlobalUnlock(dib);
    if (!readable) {
        GlobalFree(dib);
        *err = 2;
        return nullptr;
    }
    *err = 0;
    return dib;
}

HBITMAP __bmp_conv(HGLOBAL dib)
{
    auto *block = static_cast<const uint8_t *>(dib && GlobalSize(dib) >= 16 ? GlobalLock(dib) : nullptr);
    if (!block)
        return nullptr;
    import_record *record = current_record(dib, block);
    if (record && record->bitmap) {
        GlobalUnlock(dib);
        return record->bitmap;
    }
    size_t offset = 0, size = 0;
    if (record) {
        offset = record->bits_offset;
        size = record->size;
    } else {
        // Not read from a file: the pixels follow the header, masks and table.
        uint32_t off_bits = 0, file_size = 0;
        if (!bmp::file_header_of(block, GlobalSize(dib), &off_bits, &file_size)) {
            GlobalUnlock(dib);
            return nullptr;
        }
        offset = off_bits - bmp::kFileHeader;
        size = file_size - bmp::kFileHeader;
    }
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    HBITMAP bitmap = CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER *>(block), CBM_INIT, block + offset,
                                    reinterpret_cast<const BITMAPINFO *>(block), DIB_RGB_COLORS);
    ReleaseDC(desktop, dc);
    if (record)
        record->bitmap = bitmap;
    else
        keep_record(dib, block, offset, size, bitmap);
    GlobalUnlock(dib);
    return bitmap;
}

// An imported DIB keeps its file's offset and length; any other has them
// from its header, masks and table and its rows; 0 and 0 when the DIB does
// not fit in its block.
void get_bmpheader(HGLOBAL dib, BITMAPFILEHEADER *header)
{
    header->bfSize = header->bfOffBits = 0;
    const auto *block = static_cast<const uint8_t *>(dib && GlobalSize(dib) >= 16 ? GlobalLock(dib) : nullptr);
    if (!block)
        return;
    uint32_t off_bits = 0, file_size = 0;
    if (const import_record *record = current_record(dib, block)) {
        header->bfOffBits = record->bits_offset + bmp::kFileHeader;
        header->bfSize = record->size + bmp::kFileHeader;
    } else if (bmp::file_header_of(block, GlobalSize(dib), &off_bits, &file_size)) {
        header->bfOffBits = off_bits;
        header->bfSize = file_size;
    }
    GlobalUnlock(dib);
}

void __export_bmp(HANDLE handle, const char *file, int *err)
{
    const void *block = !is_bitmap(handle) && handle ? GlobalLock(handle) : nullptr;
    if (!block) {
        __export_real_bmp(file, static_cast<HBITMAP>(handle), err);
        return;
    }
    BITMAPFILEHEADER header{};
    get_bmpheader(handle, &header);
    if (header.bfSize < bmp::kFileHeader) {
        GlobalUnlock(handle);
        *err = 3;  // nothing readable to write
        return;
    }
    FILE *f = fopen(file, "wb");
    if (!f) {
        GlobalUnlock(handle);
        *err = 1;
        return;
    }
    uint8_t head[bmp::kFileHeader];
    bmp::put_file_header(head, header.bfSize, header.bfOffBits);
    const size_t body = header.bfSize - bmp::kFileHeader;
    bool written = fwrite(head, 1, sizeof head, f) == sizeof head && fwrite(block, 1, body, f) == body;
    written = fclose(f) == 0 && written;
    GlobalUnlock(handle);
    *err = written ? 0 : 3;
}

void __export_real_bmp(const char *file, HBITMAP bitmap, int *err)
{
    if (gui_start_hook)
        gui_start_hook();
    BITMAP b{};
    if (!is_bitmap(bitmap) || !GetObjectA(bitmap, sizeof b, &b) || b.bmWidth < 1 || b.bmHeight < 1)
        __lumipane_error("Invalid handle passed to EXPORT_BMP@");
    const int width = b.bmWidth, height = b.bmHeight;
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    const uint64_t bytes = static_cast<uint64_t>(row) * height + static_cast<uint64_t>(width) * height * 3;
    auto *lines = static_cast<uint8_t *>(bytes < 0x7FFFFFFF ? malloc(row * height) : nullptr);
    auto *rgb = static_cast<uint8_t *>(lines ? malloc(static_cast<size_t>(width) * height * 3) : nullptr);
    if (!rgb) {
        free(lines);
        *err = 4;
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    const int got = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), lines, &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (got != height)
        memset(lines, 0, row * height);
    // Scan line height-1-k (counted from the bottom) is row k, blue and red swapped.
    for (int k = 0; k < height; ++k) {
        const uint8_t *s = lines + static_cast<size_t>(height - 1 - k) * row;
        uint8_t *t = rgb + static_cast<size_t>(k) * width * 3;
        for (int x = 0; x < width; ++x, s += 3, t += 3) {
            t[0] = s[2];
            t[1] = s[1];
            t[2] = s[0];
        }
    }
    free(lines);
    __put_dib_block(file, rgb, width, height, 0, 0, width, height, 24, err);
    free(rgb);
}

void __win_bmp_to_screen_block(const char *file, int32_t *handle, void *, int16_t *err, int length)
{
    char name[MAX_PATH + 1];
    fortran_name(file, length, name, sizeof name);
    int e = 0;
    *handle = static_cast<int32_t>(reinterpret_cast<uintptr_t>(__import_bmp(name, &e)));
    *err = static_cast<int16_t>(e);
}

void __win_screen_block_to_bmp(const char *file, const int32_t *handle, int16_t *err, int length)
{
    char name[MAX_PATH + 1];
    fortran_name(file, length, name, sizeof name);
    int e = 0;
    __export_bmp(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(static_cast<uint32_t>(*handle))), name, &e);
    *err = static_cast<int16_t>(e);
}

}
