// A surface shown in a window and saved (surface_window.h).
#include "surface_window.h"
#include "screenshot.h"
#include "graphics/surfaces.h"

namespace {

// Shows a surface's bitmap in a window with a client area of the same size and takes a screenshot
// after painting. The surface pointer reaches the window procedure through the window's user data.
// The procedure copies the pixels and then sets a window property, which the waiting loop polls
// alongside the message queue. The surface must stay alive until show_and_save has destroyed the
// window.
LRESULT CALLBACK show_surface(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window, &paint);
        auto *s = reinterpret_cast<GRAPHICS_CONTROL_BLOCK *>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (s)
            BitBlt(target, 0, 0, s->width, s->height, s->hdc, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        SetPropA(window, "painted", reinterpret_cast<HANDLE>(1));
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

shown_surface show_and_save(GRAPHICS_CONTROL_BLOCK *s, const char *class_name, const char *caption,
                            const char *screenshot, int x, int y)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = show_surface;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = class_name;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    RECT frame = {0, 0, s->width, s->height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowA(class_name, caption, WS_OVERLAPPEDWINDOW, x, y, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return {false, 0};
    // Must precede ShowWindow: the first WM_PAINT reads this pointer and would mark the window
    // painted without copying anything.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG message;
    DWORD start = GetTickCount();
    // Unsigned subtraction keeps the limit right even if the tick count wraps.
    while (!GetPropA(window, "painted") && GetTickCount() - start < 10000)
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    const shown_surface result = {GetPropA(window, "painted") != nullptr, brox_screenshot(window, screenshot)};
    RemovePropA(window, "painted");
    DestroyWindow(window);
    return result;
}
