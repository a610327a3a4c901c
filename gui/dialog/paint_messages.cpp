// The painting of a razad window and the colours of its controls.
#include "window_messages.h"
#include "gui/core/gui_core.h"

LRESULT paint_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ERASEBKGND: {  // the client area in the window's background colour (the class has no brush)
        RECT r;
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, __get_brush(w->background));
        return 1;
    }
    case WM_PAINT:  // a start-up call-back still pending runs next
        if (w->startup_callback)
            PostMessageA(window, WM_USER + 6, 0, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
