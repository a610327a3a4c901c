// The screenshot helper writes what stands on the screen: a window painted
// in one colour comes back as a BMP of its size in that colour.
#include "screenshot.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

LRESULT CALLBACK paint_red(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region; without it WM_PAINT would keep coming and the
        // message loop in the test would not end.
        HDC dc = BeginPaint(window, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT r;
        GetClientRect(window, &r);
        FillRect(dc, &r, red);
        DeleteObject(red);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, w, l);
}

TEST(Screenshot, WindowComesBackAsBmpOfItsColour)
{
    char folder[MAX_PATH];
    ASSERT_NE(GetEnvironmentVariableA("BROX_SCREENSHOT_DIR", folder, sizeof folder), 0u)
        << "run through ./run test, which names the screenshot folder";
    WNDCLASSA c = {};
    c.lpfnWndProc = paint_red;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "ScreenshotProbe";
    RegisterClassA(&c);
    // WS_POPUP alone has no frame, so the window rectangle is all client area: the file must be
    // exactly 64 by 48 and red throughout.
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "ScreenshotProbe", "probe", WS_POPUP | WS_VISIBLE, 100, 100, 64,
                                  48, nullptr, nullptr, c.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    for (MSG m; PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessageA(&m);
    Sleep(100);
    ASSERT_EQ(brox_screenshot(window, "screenshot_probe"), 1);
    DestroyWindow(window);

    std::string path = std::string(folder) + "\\screenshot_probe.bmp";
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // 54 header bytes (14 + 40), then 48 rows of 64 * 3 = 192 bytes, already a multiple of four
    // and so without padding: 9270 bytes in all.
    std::vector<unsigned char> bmp(54 + 64 * 3 * 48);
    ASSERT_EQ(std::fread(bmp.data(), 1, bmp.size(), f), bmp.size());
    std::fclose(f);
    EXPECT_EQ(bmp[0], 'B');
    // Offsets 18 and 22 hold the width and height, since the info header starts at byte 14.
    EXPECT_EQ(*reinterpret_cast<int32_t *>(&bmp[18]), 64);
    EXPECT_EQ(*reinterpret_cast<int32_t *>(&bmp[22]), 48);
    // Row 24, column 32 is pixel 1568, at byte 54 + 4704 = 4758.
    const unsigned char *middle = &bmp[54 + (24 * 64 + 32) * 3];  // blue, green, red
    EXPECT_EQ(middle[0], 0);
    EXPECT_EQ(middle[1], 0);
    EXPECT_EQ(middle[2], 255);
}

}  // namespace
