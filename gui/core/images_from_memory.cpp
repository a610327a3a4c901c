// Cursors, bitmaps and icons made from file images in memory (resources or
// data of the program). Cursors and bitmaps made here are destroyed at
// program end (record_gdi_object); icons are not.
#include "text_windows_internal.h"
#include "image_layouts.h"
#include "runtime/core/runtime.h"

#include <windows.h>

#include <cstdint>
#include <new>

using namespace image_layouts;

namespace {

// The images carry no size: their checks are bounded by the address space.
size_t rest_of_memory(const void *image) { return SIZE_MAX - reinterpret_cast<uintptr_t>(image); }

uint8_t *work_buffer(size_t bytes)
{
    auto *buffer = static_cast<uint8_t *>(operator new(bytes, std::nothrow));
    if (!buffer)
        runtime_error<199>();
    return buffer;
}

}  // namespace

extern "C" {

HCURSOR __create_cursor(const uint8_t *image)
{
    cursor_layout layout;
    if (!read_cursor(image, rest_of_memory(image), layout))
        __lumipane_error("Invalid cursor passed to create_cursor");
    uint8_t and_rows[kCursorMaskBytes], xor_rows[kCursorMaskBytes];
    flip_rows(image + layout.and_offset, kCursorRowBytes, and_rows, kCursorRowBytes, kCursorRowBytes, kCursorSide);
    flip_rows(image + layout.xor_offset, kCursorRowBytes, xor_rows, kCursorRowBytes, kCursorRowBytes, kCursorSide);
    HCURSOR cursor =
        CreateCursor(module_instance(), layout.hot_x, layout.hot_y, kCursorSide, kCursorSide, and_rows, xor_rows);
    if (cursor)
        record_gdi_object(cursor, 1);
    return cursor;
}

HBITMAP __create_bitmap(const uint8_t *image)
{
    bitmap_layout layout;
    switch (read_bitmap(image, rest_of_memory(image), layout)) {
    case bitmap_verdict::not_a_bitmap:
        __lumipane_error("Invalid bitmap passed to create_bitmap");
    case bitmap_verdict::bad_header:
        return nullptr;  // as CreateDIBitmap fails
    case bitmap_verdict::usable:
        break;
    }
    const auto *info = reinterpret_cast<const BITMAPINFO *>(image + layout.info_offset);
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    HBITMAP bitmap =
        CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, image + layout.bits_offset, info, DIB_RGB_COLORS);
    ReleaseDC(desktop, dc);
    if (bitmap)
        record_gdi_object(bitmap, 0);
    return bitmap;
}

// The rows are turned top-down into buffers of CreateIcon's row padding.
// A header that does not describe an image within reach gives no icon.
HICON __create_icon(const uint8_t *image)
{
    icon_layout layout;
    if (!read_icon(image, rest_of_memory(image), layout))
        return nullptr;
    const size_t side = static_cast<size_t>(layout.side);
    const size_t xor_bytes = (side * static_cast<size_t>(layout.bit_count) + 7) / 8;
    const size_t and_bytes = (side + 7) / 8;
    uint8_t *xor_rows = work_buffer(layout.xor_work_row_bytes * side);
    uint8_t *and_rows = work_buffer(layout.and_work_row_bytes * side);
    flip_rows(image + layout.xor_offset, layout.xor_row_bytes, xor_rows, layout.xor_work_row_bytes, xor_bytes,
              layout.side);
    flip_rows(image + layout.and_offset, layout.and_row_bytes, and_rows, layout.and_work_row_bytes, and_bytes,
              layout.side);
    HICON icon = CreateIcon(module_instance(), layout.side, layout.side, 1, static_cast<BYTE>(layout.bit_count),
                            and_rows, xor_rows);
    operator delete(xor_rows);
    operator delete(and_rows);
    return icon;
}

}
