/*
 * Captures a window into an uncompressed bitmap file. brox_screenshot checks the window and builds
 * the path, makes the window repaint, copies its pixels through a memory bitmap and converts them
 * to 24-bit rows, which write_all puts behind the two BMP headers. The GDI objects and the pixel
 * buffer are released at the end whether or not the file was written.
 */
#include "screenshot.h"

#include <windows.h>

static int write_all(HANDLE file, const void *data, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, data, size, &written, NULL) && written == size;
}

int brox_screenshot(void *window, const char *name)
{
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("BROX_SCREENSHOT_DIR", path, sizeof path);
    RECT r;
    /* The 6 covers the backslash, ".bmp" and the terminator, so the three appends below stay
       within path. */
    if (!window || n == 0 || n + lstrlenA(name) + 6 > sizeof path || !GetWindowRect((HWND)window, &r))
        return 0;
    CreateDirectoryA(path, NULL);
    lstrcatA(path, "\\");
    lstrcatA(path, name);
    lstrcatA(path, ".bmp");

    /* Let the window finish painting before the screen is read. */
    RedrawWindow((HWND)window, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();

    int width = r.right - r.left, height = r.bottom - r.top;
    /* BMP rows are padded to four bytes: a width of 5 gives 15 bytes of colour, rounded up to 16. */
    int stride = (width * 3 + 3) & ~3;
    DWORD pixels_size = (DWORD)stride * (DWORD)height;
    /* The window's own pixels, frame included: what it painted, whether or
     * not the display has shown it yet or another window covers it. */
    HDC source = GetWindowDC((HWND)window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    /* GetDIBits requires that the bitmap is not selected into a device context. */
    SelectObject(memory, old);

    BITMAPINFOHEADER info = {sizeof info, width, height, 1, 24, BI_RGB, pixels_size, 0, 0, 0, 0};
    void *pixels = HeapAlloc(GetProcessHeap(), 0, pixels_size);
    int ok = pixels && GetDIBits(memory, bitmap, 0, (UINT)height, pixels, (BITMAPINFO *)&info, DIB_RGB_COLORS);
    if (ok) {
        BITMAPFILEHEADER head = {0x4D42, (DWORD)(sizeof head + sizeof info) + pixels_size, 0, 0,
                                 (DWORD)(sizeof head + sizeof info)};
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        ok = file != INVALID_HANDLE_VALUE && write_all(file, &head, sizeof head) &&
             write_all(file, &info, sizeof info) && write_all(file, pixels, pixels_size);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    if (pixels) HeapFree(GetProcessHeap(), 0, pixels);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC((HWND)window, source);
    return ok;
}
