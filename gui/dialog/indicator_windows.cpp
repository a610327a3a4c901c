// The window procedures of the library-drawn bar (%br, "BrennoxBar") and
// LED (%ld, "BrennoxLed"): each shows its control's variable.
#include "indicator_codes.h"

#include "control_drawing.h"
#include "gui_startup.h"
#include "layout.h"
#include "option_records.h"
#include "window_records.h"
#include "gui/core/gui_core.h"

#include <windows.h>

namespace {

// Draws two small controls, a progress bar and an indicator light, from the variable each control
// points to. Both window procedures first build a control_message, which finds the control and
// makes its window current until the procedure returns. WM_PAINT then goes through paint_window to
// paint_bar or paint_led, which read the variable afresh, so a new value shows only after a
// repaint. The light also runs a timer that flips a dark flag read by its painter.
constexpr UINT_PTR kBlinkTimer = 46;
// One phase in milliseconds: the dark flag flips every 500 ms, so a full lit and dark cycle takes
// about a second.
constexpr UINT kBlinkPeriod = 500;

// The control of the window (stored at WM_CREATE), its window current while
// the message is handled.
struct control_message {
    window_control *control;
    fancy_window *saved;
    control_message(HWND window, UINT message) : saved(current_window)
    {
        // Storing comes before obtain_item so that the creation message can already find its
        // control; the size test guards against a class without room for a pointer in its extra
        // window bytes.
        if (message == WM_CREATE && GetClassLongA(window, GCL_CBWNDEXTRA) >= static_cast<DWORD>(sizeof(LONG_PTR)))
            SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(creating_control));
        control = obtain_item(window);
        if (control && control->window)
            current_window = control->window;
    }
    ~control_message() { current_window = saved; }
};

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    RECT r = {left, top, right, bottom};
    // RECT excludes its right and bottom edges, so an empty or inverted area, as at 0 percent,
    // paints nothing.
    if (right > left && bottom > top)
        FillRect(dc, &r, __get_brush(colour));
}

// The two-pixel gaps between blocks, from the edge the bar fills from.
void cut_blocks(HDC dc, const RECT &f, bool vertical, bool reversed, COLORREF background)
{
    // A horizontal bar repeats 10 pixels of block and 2 of gap: with start 2 and end 50 the gaps
    // begin at 12, 24, 36 and 48.
    const int block = vertical ? 14 : 10, pitch = block + 2;
    const int start = vertical ? f.top : f.left, end = vertical ? f.bottom : f.right;
    auto gap = [&](int at) {
        if (vertical)
            fill(dc, f.left, at, f.right, at + 2, background);
        else
            fill(dc, at, f.top, at + 2, f.bottom, background);
    };
    if (!reversed) {
        for (int at = start + block; at < end; at += pitch)
            gap(at);
    } else {
        // Counting back from the end keeps a whole block at the filling edge. Beyond the filled
        // part the gaps repaint background with background, and stopping above 0 spares the
        // border's first column or row.
        for (int at = end - pitch; at > 0; at -= pitch)
            gap(at);
    }
}

void paint_bar(window_control *c, HDC target, const RECT &client)
{
    const int width = client.right - client.left, height = client.bottom - client.top;
    HDC dc = CreateCompatibleDC(target);
    // The bitmap is made from target because a fresh memory DC would give a monochrome one; sides
    // are at least 1 even for an empty client area.
    HBITMAP picture = CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1);
    HGDIOBJ old_picture = SelectObject(dc, picture);
    double f = c->variable ? *static_cast<const double *>(c->variable) : 0.0;
    if (!(f > 0.0))
        f = 0.0;  // below 0, and not a number
    if (f > 1.0)
        f = 1.0;
    const COLORREF background = c->background;
    const COLORREF colour = static_cast<COLORREF>(reinterpret_cast<uintptr_t>(c->associated));
    const bool vertical = (c->flags & control_flag::kVertical) != 0;
    const bool reversed = (c->option_flags & option_flag::kReversed) != 0;
    const bool blocks = (c->options & control_option::kNotSmooth) != 0;
    const bool percentage = (c->option_flags & option_flag::kPercentage) != 0;
    fill(dc, 0, 0, width, height, background);
    RECT r = {0, 0, width, height};
    if (!(c->options & control_option::kNoBorder)) {
        // LineTo leaves out its end pixel, so each corner is drawn by the next line, and the last
        // stops at the point where the first began.
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right - 1, r.top);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.left, r.bottom - 1);
        LineTo(dc, r.left, r.top);
        InflateRect(&r, -1, -1);
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    RECT filled = r;
    // With a border and width 102, r spans 1 to 101 and w is 100: at 0.25 the filled part is 1 to
    // 26, or 76 to 101 when reversed.
    if (!vertical && !reversed)
        filled.right = r.left + static_cast<int>(w * f);
    else if (!vertical)
        filled.left = r.left + static_cast<int>(w * (1.0 - f));
    else if (!reversed)
        filled.bottom = r.top + static_cast<int>(h * f);
    else
        filled.top = r.top + static_cast<int>(h * (1.0 - f));
    if (!percentage) {
        if (blocks)
            InflateRect(&filled, -1, -1);
        fill(dc, filled.left, filled.top, filled.right, filled.bottom, colour);
        if (blocks)
            cut_blocks(dc, filled, vertical, reversed, background);
    } else {
        const int percent = static_cast<int>(f * 100);  // 0 to 100
        char text[8], *p = text;
        if (percent >= 100)
            *p++ = '1';
        if (percent >= 10)
            *p++ = static_cast<char>('0' + percent / 10 % 10);
        *p++ = static_cast<char>('0' + percent % 10);
        *p++ = '%';
        *p = '\0';
        SetTextColor(dc, colour);
        SetBkColor(dc, background);
        DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER);
        fill(dc, filled.left, filled.top, filled.right, filled.bottom, colour);
        // The text is drawn again in swapped colours, clipped to the filled part, so a digit
        // crossing the edge changes colour exactly there.
        IntersectClipRect(dc, filled.left, filled.top, filled.right, filled.bottom);
        SetTextColor(dc, background);
        SetBkColor(dc, colour);
        DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER);
        SelectClipRgn(dc, nullptr);
    }
    BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old_picture);
    DeleteObject(picture);
    DeleteDC(dc);
}

void paint_led(window_control *c, HDC dc, const RECT &client)
{
    fill(dc, client.left, client.top, client.right, client.bottom, c->background);
    COLORREF colour = c->variable ? static_cast<COLORREF>(*static_cast<const int32_t *>(c->variable)) : 0;
    if ((c->more_flags & control_flag::kLedBlinking) && (c->more_flags & control_flag::kLedDark))
        colour = 0;
    if (c->led_shape == 1)
        Draw3DSqrLed(dc, 0, 0, 18, 13, 1, colour);
    else
        Draw3DLed(dc, 0, 0, 16, 16, 1, colour);
}

template <void (*paint)(window_control *, HDC, const RECT &)>
void paint_window(HWND window, window_control *c)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // Without a control nothing is drawn, but BeginPaint and EndPaint still validate the window;
    // otherwise WM_PAINT would keep coming.
    if (c && dc)
        paint(c, dc, client);
    EndPaint(window, &ps);
}

}  // namespace

LRESULT CALLBACK progress_bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    control_message m(window, message);
    if (message == WM_PAINT)
        paint_window<paint_bar>(window, m.control);
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK led_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    control_message m(window, message);
    window_control *c = m.control;
    const bool blinking = c && (c->more_flags & control_flag::kLedBlinking);
    switch (message) {
    case WM_CREATE:
        if (blinking)
            SetTimer(window, kBlinkTimer, kBlinkPeriod, nullptr);
        break;
    case WM_DESTROY:
        if (blinking)
            KillTimer(window, kBlinkTimer);
        break;
    case WM_TIMER:
        if (c && wparam == kBlinkTimer) {
            c->more_flags ^= control_flag::kLedDark;
            re_draw_window(window, 0);
        }
        break;
    case WM_PAINT:
        paint_window<paint_led>(window, c);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
