// Re-scaling of a razad window's controls to a new client size, the attached
// scroll bars placed beside their control, the %gp position reports, and the
// format codes' support routines that need Windows.
#include "control_rescaling.h"
#include "format_support.h"
#include "gui_startup.h"
#include "info_table.h"
#include "layout.h"
#include "window_records.h"
#include "gui/core/gui_core.h"

#include <windows.h>

#include <cstring>

int32_t qelto_mode;

namespace {

constexpr control_type kListBox = 5, kPositionMarker = 14;

bool same(const control_rectangle &r, const window_control &c)
{
    return r.left == c.pixel_left && r.top == c.pixel_top && r.right == c.pixel_right && r.bottom == c.pixel_bottom;
}

// One pass of the message loop for messages up to 0xFF: the moved control
// repaints before the next one moves.
void paint_pass()
{
    uint32_t saved = set_lumipane_message_upper_limit(0xFF);
    __yield_program_control(1);
    set_lumipane_message_upper_limit(saved);
}

}  // namespace

// The marker's (left, top) on the screen; with the relative flag, less the
// screen position of the parent's client origin when the window has a parent.
void report_position(void *window, window_control *c)
{
    POINT p = {c->pixel_left, c->pixel_top};
    HWND h = static_cast<HWND>(window);
    if (h)
        ClientToScreen(h, &p);
    if (c->flags & control_flag::kRelativePosition)
        if (HWND parent = h ? GetParent(h) : nullptr) {
            POINT origin = {0, 0};
            ClientToScreen(parent, &origin);
            p.x -= origin.x;
            p.y -= origin.y;
        }
    if (auto *x = static_cast<int32_t *>(c->variable))
        *x = p.x;
    if (auto *y = static_cast<int32_t *>(c->second_variable))
        *y = p.y;
}

void re_size_scroll_bars(window_control *c)
{
    auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars);
    if (!bars)
        return;
    const int width = c->pixel_right - c->pixel_left + 1, height = c->pixel_bottom - c->pixel_top + 1;
    if (HWND v = static_cast<HWND>(bars->vertical.window))
        MoveWindow(v, c->pixel_right + 1, c->pixel_top, startup.v_scroll_width, height, TRUE);
    if (HWND h = static_cast<HWND>(bars->horizontal.window))
        MoveWindow(h, c->pixel_left, c->pixel_bottom + 1, width, startup.h_scroll_height, TRUE);
}

void set_scroll_position(window_control *c)
{
    auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars);
    if (!bars)
        return;
    bool changed = false;
    auto value = [](const int32_t *v) { return v ? *v : 0; };
    auto set = [&](attached_scroll_bar &bar, int32_t size) {
        HWND window = static_cast<HWND>(bar.window);
        if (!window)
            return;
        const int32_t range = value(bar.range), page = value(bar.page);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = range;
        info.nPage = page > 0 ? static_cast<UINT>(page) : 0;
        info.nPos = value(bar.position);
        SetScrollInfo(window, SB_CTL, &info, TRUE);
        // A page that covers the whole range leaves nothing to scroll.
        const bool hide = page > range;
        const int32_t room = hide ? size : 0;
        // The bar's own style: a bar made before its window shows is not yet visible.
        const bool shown = (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
        if (hide == shown) {
            ShowWindow(window, hide ? SW_HIDE : SW_SHOW);
            changed = true;
        }
        if (bar.room != room)
            changed = true;
        bar.room = room;
    };
    set(bars->vertical, startup.v_scroll_width_units);
    set(bars->horizontal, startup.h_scroll_height_units);
    if (!changed || !c->window || !c->window->window)
        return;
    fancy_window *saved = current_window;
    current_window = c->window;
    RECT client;
    GetClientRect(static_cast<HWND>(c->window->window), &client);
    re_scale_window(client.right - client.left, client.bottom - client.top);
    current_window = saved;
}

void re_scale_window(int32_t width, int32_t height)
{
    fancy_window *w = current_window;
    if (!w)
        return;
    const int32_t dx = width - w->client_width, dy = height - w->client_height;
    const int32_t h_unit = gui_value_cells.pixels_per_h_unit, v_unit = gui_value_cells.pixels_per_v_unit;
    for (window_control *c = w->first_control; c; c = c->next) {
        auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars);
        const control_rectangle r =
            rescaled_rectangle(*c, dx, dy, h_unit, v_unit, bars ? bars->vertical.room : 0,
                               bars ? bars->horizontal.room : 0);
        if (!same(r, *c)) {
            c->pixel_left = r.left;
            c->pixel_top = r.top;
            c->pixel_right = r.right;
            c->pixel_bottom = r.bottom;
            if (HWND control = static_cast<HWND>(c->control_window)) {
                if (!(c->type == kListBox && bars)) {
                    MoveWindow(control, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, TRUE);
                    if (!qelto_mode)
                        paint_pass();
                    if (bars)
                        re_size_scroll_bars(c);
                }
            }
        }
        if (c->type == kPositionMarker)
            report_position(w->window, c);
    }
}

void *get_text_array_font()
{
    fancy_window *w = current_window;
    // A window font is one the format chose (%fn and the other font codes).
    if (!w || !(w->flags & window_flag::kNonSystemFont) || !w->current_font)
        return GetStockObject(SYSTEM_FIXED_FONT);
    TEXTMETRICA metrics{};
    get_font_metric(static_cast<HFONT>(w->current_font), &metrics);
    // TMPF_FIXED_PITCH is set for a font of variable pitch.
    if (!(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH))
        return w->current_font;
    LOGFONTA f;
    static_assert(sizeof f == sizeof w->font, "LOGFONTA");
    memcpy(&f, &w->font, sizeof f);
    memset(f.lfFaceName, 0, sizeof f.lfFaceName);
    strcpy(f.lfFaceName, "FIXEDSYS");
    return __get_font(&f);
}

int hypertext_scroll_function()
{
    if (fancy_window *w = current_window)
        if (w->hypertext && w->hypertext->control_window)
            re_draw_window(w->hypertext->control_window, 1);
    return 2;
}
