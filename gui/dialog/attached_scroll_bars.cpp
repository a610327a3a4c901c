// The scroll bars %hx and %vx attach to a control: made beside it when the
// controls are created, and the scroll messages they send to the window.
#include "indicator_codes.h"

#include "callbacks.h"
#include "common_controls.h"
#include "control_rescaling.h"
#include "gui_startup.h"
#include "razad_window.h"
#include "razad_winproc.h"
#include "window_geometry.h"
#include "window_records.h"
#include "gui/core/gui_core.h"

#include <windows.h>

namespace {

constexpr control_type kListBox = 5, kTrackBar = 54;
constexpr int kBarId = 3500;

HWND make_bar(window_control *c, bool horizontal, int x, int y, int width, int height)
{
    return CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | (horizontal ? SBS_HORZ : SBS_VERT), x, y,
                           width, height, static_cast<HWND>(c->window->window),
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kBarId)), startup.instance, nullptr);
}

// The bars in the parent's client area: below the control and one pixel
// wider, right of it and one pixel taller (a list box's a pixel above and
// below that).
void create_scroll_bars(window_control *c)
{
    auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars);
    if (!bars || !c->window || !c->window->window)
        return;
    const int width = c->pixel_right - c->pixel_left + 1, height = c->pixel_bottom - c->pixel_top + 1;
    if (bars->horizontal.position && !bars->horizontal.window)
        bars->horizontal.window =
            make_bar(c, true, c->pixel_left, c->pixel_bottom + 1, width + 1, startup.h_scroll_height);
    if (bars->vertical.position && !bars->vertical.window) {
        const int above = c->type == kListBox ? 1 : 0;
        bars->vertical.window = make_bar(c, false, c->pixel_right + 1, c->pixel_top - above, startup.v_scroll_width,
                                         height + 1 + 2 * above);
    }
    set_scroll_position(c);
}

window_control *control_of_bar(fancy_window *w, HWND bar, bool &horizontal)
{
    for (window_control *c = w->first_control; c; c = c->next)
        if (auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars)) {
            if (bars->horizontal.window == bar || bars->vertical.window == bar) {
                horizontal = bars->horizontal.window == bar;
                return c;
            }
        }
    return nullptr;
}

// The position moves like the window's own bars' (0 .. range - 1); the bar
// follows and its "SCROLL" call-back runs, INTERMEDIATE_SCROLL 1 while the
// thumb is dragged.
int handle_control_scrolls(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    fancy_window *w = current_window;
    HWND window = reinterpret_cast<HWND>(lparam);
    if (!w || !window || (message != WM_HSCROLL && message != WM_VSCROLL))
        return 0;
    // A track bar's own scroll messages move its variable.
    for (window_control *t = w->first_control; t; t = t->next)
        if (t->type == kTrackBar && t->control_window == window) {
            track_bar_event(t);
            return 1;
        }
    bool horizontal = false;
    window_control *c = control_of_bar(w, window, horizontal);
    if (!c || c->type == kTrackBar)
        return 0;
    auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars);
    attached_scroll_bar &bar = horizontal ? bars->horizontal : bars->vertical;
    const uint32_t request = LOWORD(wparam);
    if (request == SB_ENDSCROLL || !bar.position)
        return 1;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if (!GetScrollInfo(window, SB_CTL, &info))
        info.nTrackPos = HIWORD(wparam);
    const int32_t range = bar.range ? *bar.range : 0, page = bar.page ? *bar.page : 0;
    *bar.position = scrolled_position(request, *bar.position, page, range, info.nTrackPos);
    set_scroll_position(c);
    if (void *callback = horizontal ? bars->horizontal_callback : bars->vertical_callback) {
        callback_information.intermediate_scroll = request == SB_THUMBTRACK;
        const uint32_t saved = set_lumipane_message_upper_limit(0xFF);
        if (call_function(callback, "SCROLL", 0, 0) == 0 && !call_back_result_taken)
            window_close();
        set_lumipane_message_upper_limit(saved);
        callback_information.intermediate_scroll = 0;
        follow_up();
    }
    return 1;
}

}  // namespace

void start_attached_scroll_bars()
{
    create_scroll_bars_hook = create_scroll_bars;
    geometry_hooks.handle_control_scrolls = handle_control_scrolls;
}
