// The layout's Windows side (layout.h): the text measurer over the library's
// measuring device context, the scroll-bar sizes in units, re_draw_window.
#include "gui_startup.h"
#include "info_table.h"
#include "layout.h"
#include "gui/core/gui_core.h"
#include "libc/libc.h"

namespace {

// The measuring device context with a font selected for the time of a measurement.
struct measuring_dc {
    HDC dc;
    bool own;
    HGDIOBJ previous = nullptr;
    // Borrows a screen context when the shared screen_dc is not set. own records that case, so the
    // destructor gives back a borrowed context and leaves the shared one alone.
    explicit measuring_dc(void *font) : dc(screen_dc), own(!screen_dc)
    {
        if (own)
            dc = GetDC(nullptr);
        HGDIOBJ chosen = font ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(startup.default_font);
        if (chosen && dc)
            previous = SelectObject(dc, chosen);
    }
    ~measuring_dc()
    {
        // The old font goes back before the release; previous stays null when no font was
        // selected, and then there is nothing to restore.
        if (previous)
            SelectObject(dc, previous);
        if (own && dc)
            ReleaseDC(nullptr, dc);
    }
};

int32_t text_width_pixels(window_control *control, const char *text)
{
    // The control's own font comes first, then the current window's; a null result makes
    // measuring_dc select the default font.
    void *font = control ? control->font : current_window ? current_window->current_font : nullptr;
    measuring_dc m(font);
    SIZE size{};
    if (!m.dc || !GetTextExtentPoint32A(m.dc, text, static_cast<int>(strlen(text)), &size))
        return 0;
    return size.cx;
}

void text_size_pixels(void *font, const char *text, int32_t &width, int32_t &height)
{
    measuring_dc m(font);
    RECT r = {0, 0, 1000, 1000};
    // Zeroed ahead of the call, so a failed measurement gives 0 by 0. DT_CALCRECT draws nothing
    // and resizes r to fit the text.
    width = height = 0;
    if (!m.dc || !DrawTextA(m.dc, text, -1, &r, DT_CALCRECT))
        return;
    width = r.right - r.left;
    height = r.bottom - r.top;
}

int32_t descent_pixels(void *font)
{
    measuring_dc m(font);
    TEXTMETRICA metrics{};
    if (!m.dc || !GetTextMetricsA(m.dc, &metrics))
        return 0;
    return metrics.tmDescent;
}

int32_t unit_pixels_x() { return gui_value_cells.pixels_per_h_unit; }
int32_t unit_pixels_y() { return gui_value_cells.pixels_per_v_unit; }

}  // namespace

text_measurer layout_measurer = {text_width_pixels, text_size_pixels, descent_pixels, unit_pixels_x, unit_pixels_y};

int32_t scroll_bar_units(int vertical)
{
    return vertical ? units_from_pixels_x(GetSystemMetrics(SM_CXVSCROLL))
                    : units_from_pixels_y(GetSystemMetrics(SM_CYHSCROLL));
}

void re_draw_window(void *window, int no_update)
{
    HWND w = static_cast<HWND>(window);
    InvalidateRect(w, nullptr, FALSE);
    // InvalidateRect merely marks the area, keeping its background; UpdateWindow paints at once,
    // while a nonzero no_update leaves that to the next WM_PAINT.
    if (!no_update)
        UpdateWindow(w);
}
