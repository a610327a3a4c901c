// A rectangle of a device context written to a stream as a 24-bit BMP file:
// the rectangle is read once into a bottom-up DIB section, whose rows have
// the file's layout, and written row by row.
#include "gui_core.h"
#include "image_layouts.h"
#include "include/stdio.h"
#include "include/string.h"

#include <windows.h>

using namespace image_layouts;

namespace {

size_t written(const void *data, size_t count, FILE *stream)
{
    size_t n = fwrite(data, 1, count, stream);
    if (n == 0)
        __lumipane_error("Unable to write file");
    return n;
}

}  // namespace

extern "C" {

// Non-zero (the count of the last write) when the file was written; 0, with
// nothing written, for an empty or oversized rectangle or a DC it cannot read.
int __save_window_region(FILE *stream, HDC dc, int x, int y, int width, int height)
{
    snapshot_layout layout;
    if (!snapshot_sizes(width, height, layout))
        return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = section ? CreateCompatibleDC(dc) : nullptr;
    if (!memory) {
        if (section)
            DeleteObject(section);
        return 0;
    }
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, dc, x, y, SRCCOPY);
    GdiFlush();
    SelectObject(memory, previous);
    DeleteDC(memory);

    uint8_t header[kSnapshotHeaderBytes];
    snapshot_header(layout, width, height, header);
    size_t last = written(header, sizeof header, stream);
    // Row 0 of a bottom-up section is the rectangle's bottom row.
    auto *rows = static_cast<uint8_t *>(bits);
    const size_t pixels = 3 * static_cast<size_t>(width);
    for (int row = 0; row < height; ++row) {
        uint8_t *at = rows + static_cast<size_t>(row) * layout.row_bytes;
        memset(at + pixels, 0, layout.row_bytes - pixels);
        last = written(at, layout.row_bytes, stream);
    }
    DeleteObject(section);
    return static_cast<int>(last);
}

}
