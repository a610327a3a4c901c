// Blocks of pixels read from and written to a device context, 3 bytes a
// pixel in the order red, green, blue, through one row of 2,048 pixels: a
// top-down DIB section in a memory context. Rows wider than the row buffer
// are moved in pieces of its width.
#include "surfaces.h"
#include "graphics.h"
#include "gui/core/gui_core.h"

namespace {

constexpr int kRowPixels = 2048;

struct pixel_row {
    HDC context;
    HBITMAP bitmap;
    uint8_t *bits;  // blue, green, red triples
};
pixel_row row;

// A row header for the row buffer and SetDIBitsToDevice: n pixels, 24 bits, top-down.
BITMAPINFO row_header(int n)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = n;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The row buffer, made at its first use; null bits when it cannot be made.
pixel_row &row_buffer()
{
    if (row.bits)
        return row;
    HDC screen = screen_context();
    const BITMAPINFO info = row_header(kRowPixels);
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC context = bitmap ? CreateCompatibleDC(screen) : nullptr;
    release_screen_context(screen);
    if (!context) {
        if (bitmap)
            DeleteObject(bitmap);
        return row;
    }
    SelectObject(context, bitmap);
    row = {context, bitmap, static_cast<uint8_t *>(bits)};
    return row;
}

bool many_colours()
{
    HDC screen = screen_context();
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    release_screen_context(screen);
    return bits > 8;
}

}  // namespace

extern "C" {

void read_pixels(void *context, int x, int y, int width, int height, int stride, uint8_t *buffer)
{
    HDC dc = static_cast<HDC>(context);
    if (!dc || !buffer || width <= 0 || height <= 0)
        return;
    const pixel_row &r = row_buffer();
    const bool by_rows = r.bits && many_colours();
    for (int line = 0; line < height; ++line) {
        uint8_t *out = buffer + static_cast<size_t>(line) * stride * 3;
        for (int start = 0; start < width; start += kRowPixels) {
            const int n = width - start < kRowPixels ? width - start : kRowPixels;
            uint8_t *o = out + static_cast<size_t>(start) * 3;
            if (by_rows && n >= 2) {
                BitBlt(r.context, 0, 0, n, 1, dc, x + start, y + line, SRCCOPY);
                GdiFlush();
                for (int i = 0; i < n; ++i) {
                    o[3 * i] = r.bits[3 * i + 2];
                    o[3 * i + 1] = r.bits[3 * i + 1];
                    o[3 * i + 2] = r.bits[3 * i];
                }
                continue;
            }
            for (int i = 0; i < n; ++i) {
                const COLORREF c = GetPixel(dc, x + start + i, y + line);
                o[3 * i] = GetRValue(c);
                o[3 * i + 1] = GetGValue(c);
                o[3 * i + 2] = GetBValue(c);
            }
        }
    }
}

void write_pixels(void *context, int x, int y, int width, int height, int stride, const uint8_t *buffer)
{
    HDC dc = static_cast<HDC>(context);
    if (!dc || !buffer || width <= 0 || height <= 0)
        return;
    const pixel_row &r = row_buffer();
    for (int line = 0; line < height; ++line) {
        const uint8_t *in = buffer + static_cast<size_t>(line) * stride * 3;
        for (int start = 0; start < width; start += kRowPixels) {
            const int n = width - start < kRowPixels ? width - start : kRowPixels;
            const uint8_t *p = in + static_cast<size_t>(start) * 3;
            if (!r.bits) {
                for (int i = 0; i < n; ++i)
                    SetPixel(dc, x + start + i, y + line, RGB(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
                continue;
            }
            GdiFlush();
            for (int i = 0; i < n; ++i) {
                r.bits[3 * i] = p[3 * i + 2];
                r.bits[3 * i + 1] = p[3 * i + 1];
                r.bits[3 * i + 2] = p[3 * i];
            }
            const BITMAPINFO info = row_header(n);
            SetDIBitsToDevice(dc, x + start, y + line, static_cast<DWORD>(n), 1, 0, 0, 0, 1, r.bits, &info,
                              DIB_RGB_COLORS);
        }
    }
}

// A block of the current surface into a buffer of buffer_width by
// buffer_height pixels at (buffer_x, buffer_y). A negative corner on either
// side shrinks the block rather than reaching outside the surface or before
// the buffer.
void __recover_dib_block(int x, int y, uint8_t *buffer, int buffer_width, int buffer_height, int buffer_x,
                         int buffer_y, int width, int height, int, int, int *status)
{
    start_gui();
    if (status)
        *status = 0;
    GRAPHICS_CONTROL_BLOCK &s = drawing_surface();
    auto take_negative = [&](int &a, int &b, int &extent) {
        const int cut = a < 0 ? -a : 0;
        const int cut2 = b < 0 ? -b : 0;
        const int most = cut > cut2 ? cut : cut2;
        a += most;
        b += most;
        extent -= most;
    };
    take_negative(x, buffer_x, width);
    take_negative(y, buffer_y, height);
    auto least = [](int a, int b, int c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); };
    const int w = least(s.width - x, width, buffer_width - buffer_x);
    const int h = least(s.height - y, height, buffer_height - buffer_y);
    if (w > 0 && h > 0 && buffer)
        read_pixels(s.hdc, x, y, w, h, buffer_width,
                    buffer + (static_cast<size_t>(buffer_y) * buffer_width + buffer_x) * 3);
}

}  // extern "C"
