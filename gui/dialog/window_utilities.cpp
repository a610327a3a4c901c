// The small run-time services programs use around their razad windows:
// moving, sizing and locating windows, the current window's handle, keys
// bound while a window is open, its pop-up menu at the cursor, a control's
// blank state and text colour, the timer's interval, the display's facts and
// the mode switches.
#include "window_utilities.h"

#include "accelerator_bindings.h"
#include "callbacks.h"
#include "command_ids.h"
#include "control_init.h"
#include "control_rescaling.h"
#include "gui_startup.h"
#include "info_table.h"
#include "menu_grammar.h"
#include "message_filters.h"
#include "standard_names.h"
#include "gui/core/gui_core.h"

#include <cmath>

// These services act either on a window or control handle passed in or on current_window, and turn
// a handle into its record before touching any state. Moving, sizing and locating go straight to
// Windows. Accelerator calls stop at an error for an unknown window or key, while the control,
// timer and menu calls quietly return when they have nothing to work on. The display queries
// initialise the library first, because they read cells it fills.
int32_t popup_menu_flags = TPM_CENTERALIGN;
int32_t popup_menu_showing;

namespace {

// KillTimer and SetTimer must use the same number, or the old timer would keep running beside the
// new one.
constexpr UINT kTimerId = 45;

fancy_window *accelerator_window(HWND window)
{
    fancy_window *w = our_window(window);
    if (!w)
        __lumipane_error("Invalid window");
    return w;
}

uint32_t accelerator_key(const char *key)
{
    const int32_t code = char_from_name(key);
    // A code of 0 means the name gave no key.
    if (code == 0)
        __lumipane_error("Invalid accelerator key");
    return static_cast<uint32_t>(code);
}

void add_accelerator(HWND window, const char *key, void *callback, uint32_t message)
{
    // A null callback removes the key's binding; message plays no part in that.
    if (!callback) {
        __remove_accelerator(window, key);
        return;
    }
    fancy_window *w = accelerator_window(window);
    bind_accelerator(w, accelerator_key(key), message, callback);
}

// Whole milliseconds, truncated and held within an int; false for a NaN.
bool timer_milliseconds(double seconds, int32_t &ms)
{
    if (std::isnan(seconds))
        return false;
    const double value = seconds * 1000.0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. 0.0159 seconds gives 15.9 and is cut to 15; 3000000 seconds would be 3000000000
    // and is held at INT32_MAX.
    ms = value >= 2147483647.0 ? INT32_MAX : value <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(value);
    return true;
}

}  // namespace

extern "C" {

void __move_window(HWND window, int x, int y)
{
    // SWP_NOSIZE makes Windows ignore the two zero sizes.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void __resize_window(HWND window, int width, int height)
{
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void __get_window_location(HWND window, int *x, int *y, int *width, int *height)
{
    // Zeroed first, so a failed GetWindowRect reports zeros.
    RECT r{};
    GetWindowRect(window, &r);
    int left = r.left, top = r.top;
    // A child's position is given from the outer corner of its parent, frame included: a parent at
    // 100 and a child at 130 on the screen give 30. Other windows keep screen coordinates.
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) {
        RECT parent{};
        GetWindowRect(GetParent(window), &parent);
        left -= parent.left;
        top -= parent.top;
    }
    // A caller may pass null for a result it does not want.
    if (x)
        *x = left;
    if (y)
        *y = top;
    if (width)
        *width = r.right - r.left;
    if (height)
        *height = r.bottom - r.top;
}

HWND __related_window()
{
    fancy_window *w = current_window;
    if (!w || !(w->state_flags & window_flag::kBuilt))
        return nullptr;
    return static_cast<HWND>(w->window);
}

void __add_accelerator(HWND window, const char *key, void *callback)
{
    add_accelerator(window, key, callback, kAcceleratorCallMessage);
}

void __add_accelerator1(HWND window, const char *key, void *callback)
{
    add_accelerator(window, key, callback, kAcceleratorCallMessage1);
}

void __remove_accelerator(HWND window, const char *key)
{
    fancy_window *w = accelerator_window(window);
    unbind_accelerator(w, accelerator_key(key));
}

int __display_popup_menu()
{
    fancy_window *w = current_window;
    if (!w || !fancy_window_exists(w) || !w->window)
        return popup_menu_flags;
    // The ordinary pop-up menu wins when both slots are filled.
    void *popup = w->menu_records[kPopupSlot] ? w->menu_records[kPopupSlot] : w->menu_records[kEnhancedPopupSlot];
    if (!popup)
        return popup_menu_flags;
    POINT at{};
    GetCursorPos(&at);
    // Stored before the menu opens, so a callback run from the menu can already read where it
    // appeared.
    gui_value_cells.popup_x = at.x;
    gui_value_cells.popup_y = at.y;
    popup_menu_showing = 1;
    // The call returns only when the menu has gone, so popup_menu_showing stays 1 for the whole
    // time it is up.
    const int result = TrackPopupMenu(static_cast<HMENU>(popup), static_cast<UINT>(popup_menu_flags), at.x, at.y, 0,
                                      static_cast<HWND>(w->window), nullptr);
    popup_menu_showing = 0;
    return result;
}

// A handle that is no control of a built window is passed over.
void __unblank_control(HWND control_window)
{
    window_control *c = control_from_window(control_window);
    if (!c || !c->window)
        return;
    // Cleared before initialise_control, which would otherwise still find the control marked
    // blank.
    c->more_flags &= ~control_flag::kInitiallyBlank;
    initialise_control(c->window->window, c, 0);
}

void __set_control_text_colour(HWND control_window, COLORREF colour)
{
    window_control *c = control_from_window(control_window);
    if (!c)
        return;
    c->text_colour = colour;
    // The new colour appears at the next paint; TRUE has the background erased as well.
    InvalidateRect(control_window, nullptr, TRUE);
}

// The timer is set again on the chosen record's own window, where its
// WM_TIMER is handled, whichever handle named it.
void __change_timer_interval(HWND window, double seconds)
{
    fancy_window *w = our_window(window);
    // A window without a timer callback of its own gives way to the current window.
    if (!w || !w->timer_callback)
        w = current_window;
    if (!w || !w->timer_callback || !fancy_window_exists(w))
        return;
    int32_t ms = 0;
    // A NaN leaves the running timer and its stored interval as they were.
    if (!timer_milliseconds(seconds, ms))
        return;
    HWND own = static_cast<HWND>(w->window);
    KillTimer(own, kTimerId);
    w->timer_interval = ms;
    if (own)
        SetTimer(own, kTimerId, static_cast<UINT>(ms), nullptr);
}

int __high_colour_mode()
{
    __initialise_lumipane_plus();
    // Exactly 256 colours still gives 0; 65536 gives 1.
    return gui_value_cells.screen_num_colours > 256 ? 1 : 0;
}

int __get_display_bits()
{
    __initialise_lumipane_plus();
    HDC dc = screen_dc ? screen_dc : GetDC(nullptr);
    // Bits per pixel are counted per plane, so both are needed: 32 bits on 1 plane give 32, and 1
    // bit on 4 planes gives 4.
    const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    // Only a context borrowed here is released; the shared screen_dc must stay usable.
    if (dc != screen_dc)
        ReleaseDC(nullptr, dc);
    return bits;
}

int __windows_95_functionality()
{
    __initialise_lumipane_plus();
    return new_shell_flag;
}

void __use_old_lumipane_fonts()
{
    // A set instance counts as the library being in use already; otherwise the call changes
    // nothing.
    if (startup.instance)
        __lumipane_error("This routine must only be called before using Lumipane+");
}

void __set_qelto_mode() { qelto_mode = 1; }

}  // extern "C"
