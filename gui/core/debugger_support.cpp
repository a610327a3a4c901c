// What the suite's debugger uses of the GUI core: a hook procedure that
// reports message records, the values its stubs compute (debugger_stubs.S)
// and the subclassing that reports every message of a window it watches.
#include "gui_core.h"
#include "libc/libc.h"

#include <windows.h>

#include <new>

namespace {

// A window watched for the debugger and the procedure it had before.
struct hooked_window {
    hooked_window *next;
    HWND window;
    WNDPROC previous;
};
hooked_window *hooked_windows;

hooked_window *find_hooked(HWND window)
{
    for (hooked_window *h = hooked_windows; h; h = h->next)
        if (h->window == window)
            return h;
    return nullptr;
}

void forget_hooked(HWND window)
{
    for (hooked_window **at = &hooked_windows; *at; at = &(*at)->next)
        if ((*at)->window == window) {
            hooked_window *gone = *at;
            *at = gone->next;
            operator delete(gone);
            return;
        }
}

}  // namespace

extern "C" {

LRESULT CALLBACK __debug_message_hook(int code, WPARAM wparam, LPARAM lparam)
{
    (void)code;
    (void)wparam;
    const auto *record = reinterpret_cast<const uint32_t *>(lparam);
    if (record && record[0]) {
        char line[64];
        format_bounded_args(line, sizeof line, "DRUVE32 Message %8.8X %8.8X %8.8X %8.8X", record[0], record[1],
                            record[2], record[3]);
        OutputDebugStringA(line);
    }
    return 0;
}

LRESULT CALLBACK debugger_hook_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    char line[96];
    format_bounded_args(line, sizeof line, "DRUVE32 Hooked-message %s",
                        __display_wm_message(window, message, wparam, lparam));
    OutputDebugStringA(line);
    hooked_window *hooked = find_hooked(window);
    WNDPROC previous = hooked ? hooked->previous : nullptr;
    if (message == WM_NCDESTROY)
        forget_hooked(window);
    return previous ? CallWindowProcA(previous, window, message, wparam, lparam)
                    : DefWindowProcA(window, message, wparam, lparam);
}

// The stubs' values (the stubs themselves are in debugger_stubs.S).
HWND debugger_window_under_cursor()
{
    POINT at;
    return GetCursorPos(&at) ? WindowFromPoint(at) : nullptr;
}

DWORD debugger_last_error() { return GetLastError(); }

HWND debugger_focus() { return GetFocus(); }

// A window is watched once: watching it again keeps the procedure it had.
HWND debugger_hook_window(HWND window)
{
    if (!IsWindow(window) || find_hooked(window))
        return window;
    auto *hooked = static_cast<hooked_window *>(operator new(sizeof(hooked_window), std::nothrow));
    if (!hooked)
        return nullptr;
    *hooked = {hooked_windows, window, nullptr};
    hooked_windows = hooked;
    hooked->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(debugger_hook_window_proc)));
    if (!hooked->previous) {
        forget_hooked(window);
        return nullptr;
    }
    return window;
}

}
