// Where the mouse is, relative to a control or a razad window, and moving
// the cursor; the mouse interface of the DOS-era graphics library, answered
// from the current graphics region (its window procedure records the
// mouse). The entries of that interface that do nothing lead to `noth`
// (graphics).
#include "callbacks.h"
#include "command_ids.h"
#include "graphics/graphics.h"
#include "gui/core/gui_core.h"
#include "include/brox/graphics.h"

#include <windows.h>

namespace {

// The current graphics surface after one pass of the message loop, so that
// its mouse fields are current; without one the routine stops.
GRAPHICS_CONTROL_BLOCK &current_region()
{
    __temporary_yield();
    auto *const *cell = reinterpret_cast<GRAPHICS_CONTROL_BLOCK *const *>(graphics_hook_table[0]);
    GRAPHICS_CONTROL_BLOCK *s = cell ? *cell : nullptr;
    if (!s)
        __lumipane_error("No graphics window open");
    return *s;
}

// A point of the window's client area to the screen, and the cursor there.
void put_cursor(HWND window, int x, int y)
{
    POINT p = {x, y};
    if (window)
        ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
}

}  // namespace

extern "C" {

void __get_mouse_info(int32_t *x, int32_t *y, int32_t *flags)
{
    *x = callback_information.graphics_mouse_x;
    *y = callback_information.graphics_mouse_y;
    *flags = callback_information.graphics_mouse_flags;
}

// The control window under the mouse (or under its parent), with the mouse
// position from that window's top-left corner, borders included.
void __get_mouse_control_position(HWND *window, int32_t *x, int32_t *y)
{
    *window = nullptr;
    *x = *y = 0;
    POINT p;
    if (!GetCursorPos(&p))
        return;
    HWND under = WindowFromPoint(p);
    window_control *c = under ? control_from_window(under) : nullptr;
    if (!c && under)
        c = control_from_window(GetParent(under));
    if (!c || !c->control_window)
        return;
    RECT r;
    *window = static_cast<HWND>(c->control_window);
    GetWindowRect(*window, &r);
    *x = p.x - r.left;
    *y = p.y - r.top;
}

// The razad window under the mouse (up through the parents), with the mouse
// position in its client area.
void __get_mouse_window_position(HWND *window, int32_t *x, int32_t *y)
{
    *window = nullptr;
    *x = *y = 0;
    POINT p;
    if (!GetCursorPos(&p))
        return;
    for (HWND h = WindowFromPoint(p); h; h = GetParent(h))
        if (fancy_window_from_handle(h)) {
            ScreenToClient(h, &p);
            *window = h;
            *x = p.x;
            *y = p.y;
            return;
        }
}

// (x, y) in the window's client area, or on the screen without a window.
void __set_mouse_cursor_position(HWND window, int32_t x, int32_t y) { put_cursor(window, x, y); }

void __get_mouse_position(int16_t *x, int16_t *y, int16_t *buttons)
{
    const GRAPHICS_CONTROL_BLOCK &s = current_region();
    *x = static_cast<int16_t>(s.mouse_x);
    *y = static_cast<int16_t>(s.mouse_y);
    *buttons = static_cast<int16_t>(s.mouse_buttons);
}

// Presses of button 0 (left), 1 (right) or 2 (middle) since the last call.
void __get_mouse_button_press_count(const int16_t *button, int16_t *count)
{
    current_region();
    if (*button < 0 || *button > 2)
        return;
    int32_t &presses = callback_information.press_counts[*button];
    *count = static_cast<int16_t>(presses);
    presses = 0;
}

void __set_mouse_interrupt_mask(const int16_t *mask)
{
    current_region();
    callback_information.mouse_event_mask = static_cast<uint16_t>(*mask);
}

void __get_mouse_event_mask(int16_t *mask)
{
    current_region();
    *mask = static_cast<int16_t>(callback_information.mouse_event_mask);
}

void __set_mouse_position(const int16_t *x, const int16_t *y)
{
    const GRAPHICS_CONTROL_BLOCK &s = current_region();
    put_cursor(static_cast<HWND>(s.hwnd), *x, *y);
}

// The cursor to the region's client origin; the status is not written.
void __mouse_soft_reset(int16_t *)
{
    const GRAPHICS_CONTROL_BLOCK &s = current_region();
    put_cursor(static_cast<HWND>(s.hwnd), 0, 0);
}

}  // extern "C"
