// Helpers of the GUI core's GoogleTests (text_window_test.h).
#include "text_window_test.h"

namespace text_window_test {

namespace {

LRESULT CALLBACK plain_window(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(w, message, wparam, lparam);
}

}  // namespace

HWND test_parent()
{
    // The lambda runs on the first call only, so the class is registered once and later calls
    // return the same window.
    static HWND parent = [] {
        WNDCLASSA c{};
        c.lpfnWndProc = plain_window;
        c.hInstance = GetModuleHandleA(nullptr);
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        c.lpszClassName = "text window test parent";
        RegisterClassA(&c);
        return CreateWindowExA(0, c.lpszClassName, "text window tests", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                               nullptr, nullptr, c.hInstance, nullptr);
    }();
    return parent;
}

HWND create(int width, int height, bool bars)
{
    // The system owns the brush from GetSysColorBrush, so nobody has to delete it.
    return brox::call<HWND>("__create_embeded_window_x", test_parent(), bars ? 1 : 0, bars ? 1 : 0, 0, 0, width,
                            height, GetSysColorBrush(COLOR_WINDOW), GetSysColor(COLOR_WINDOW),
                            GetSysColor(COLOR_WINDOWTEXT), static_cast<HMENU>(nullptr));
}

HWND create_framed(const char *title, int x, int y, int width, int height)
{
    return brox::call<HWND>("__create_window", title, x, y, width, height);
}

void destroy(HWND window) { brox::call<void>("__destroy_window", window); }

void write(HWND window, const std::string &text)
{
    brox::call<void>("__win_coua", window, text.c_str(), static_cast<int>(text.size()));
}

std::string text(HWND window)
{
    // Without a buffer the call only reports the size, closing zero included.
    int size = brox::call<int>("__get_lumipane_text", window, static_cast<char *>(nullptr), 0);
    // A missing window gives 0 and an empty one gives 1, yet both come back as "". A test that
    // must tell them apart has to ask for the size itself.
    if (size <= 0)
        return "";
    // The '?' filling makes the check of the last byte fail if the library leaves out the closing
    // zero.
    std::string buffer(static_cast<size_t>(size), '?');
    EXPECT_EQ(brox::call<int>("__get_lumipane_text", window, buffer.data(), 1), size);
    EXPECT_EQ(buffer.back(), 0);
    buffer.pop_back();
    return buffer;
}

void write_numbered_lines(HWND window, int count)
{
    // No line feed follows the last number: a count of 3 writes "1\n2\n3", which makes three lines
    // and not a fourth, empty one.
    std::string all;
    for (int i = 1; i <= count; ++i)
        all += std::to_string(i) + (i < count ? "\n" : "");
    write(window, all);
}

void pump(int passes)
{
    for (int i = 0; i < passes; ++i) {
        brox::call<void>("__yield_program_control", 1);
        // The pause lets further messages arrive between passes; the default 5 passes sleep about
        // 50 ms.
        Sleep(10);
    }
}

std::string clipboard_text()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        // The clipboard owns this memory: it is copied while locked, then unlocked but not freed.
        if (auto *bytes = static_cast<const char *>(GlobalLock(data))) {
            text = bytes;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

font_cell fixed_font_cell(HWND window)
{
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // The device context gets its old font back before it is released.
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {metrics.tmAveCharWidth, metrics.tmHeight + metrics.tmExternalLeading};
}

picture client_picture(HWND window)
{
    picture p;
    RECT client;
    GetClientRect(window, &client);
    p.width = client.right;
    p.height = client.bottom;
    BITMAPINFO info{};
    // The negative height puts the top row first, and 32-bit rows have no padding, so pixel (x, y)
    // is at y * width + x as picture::at expects.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, p.width, p.height, dc, 0, 0, SRCCOPY);
    // GDI may still hold the copy in its batch, and the bits are read directly next.
    GdiFlush();
    const auto *words = static_cast<const unsigned *>(bits);
    p.pixels.assign(words, words + static_cast<size_t>(p.width) * p.height);
    // The top byte carries no colour and is cleared, so that pixels compare equal to 0x00RRGGBB
    // values.
    for (unsigned &pixel : p.pixels)
        pixel &= 0xFFFFFF;
    // A bitmap cannot be deleted while it is selected. Its bits go with it, which is why the
    // pixels were copied first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    return p;
}

// A COLORREF keeps red in its lowest byte: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000 here.
unsigned rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

}  // namespace text_window_test
