// The bubble window's procedure (bubble_help.h): its size, place and
// painting as a balloon or a tip, and the mouse passed on to the control
// beneath it.
#include "bubble_help.h"
#include "callbacks.h"
#include "control_init.h"
#include "format_codes.h"
#include "gui_startup.h"
#include "help_rules.h"
#include "option_records.h"
#include "window_records.h"
#include "gui/core/gui_core.h"

#include <cstdlib>
#include <cstring>

// Runs the help bubble as a small state machine driven by two private messages. The show message
// makes show take the text of wanted_control, choose tip or balloon, work out size and place, and
// put the window up; the hide message takes it down and forgets the control. Painting happens
// later, from the text, size, place and style that show left in the file's variables, so these
// must be set before the window is invalidated. wanted_control is set elsewhere and may outlive
// its control, so it is checked against the window list before it is read.
int32_t bubble_shown;

namespace {

constexpr control_type kButtonBar = 31;
constexpr UINT kHide = WM_USER + 2, kShow = WM_USER + 3;

// What the bubble shows now.
char *shown_text;
bubble_size size;
// For a balloon this also holds the spike's position, which paint_balloon needs again for the
// outline and the text.
bubble_place place;
bool as_tip, left_aligned;
bool showing_now;  // a show is running (it runs one pass of the loop)

COLORREF info_text_colour()
{
    // The colour is read at the first call and kept for the rest of the run.
    static const COLORREF colour = GetSysColor(COLOR_INFOTEXT);
    return colour;
}
COLORREF info_background_colour()
{
    static const COLORREF colour = GetSysColor(COLOR_INFOBK);
    return colour;
}

// The control is still one of a listed window's.
bool control_is_live(const window_control *control)
{
    // Addresses alone are compared and the control itself is not read, so a pointer to a control
    // that is gone may be passed.
    for (fancy_window *w = window_list; w; w = w->next)
        for (window_control *c = w->first_control; c; c = c->next)
            if (c == control)
                return true;
    return false;
}

HWND handle(const window_control *c) { return c ? static_cast<HWND>(c->control_window) : nullptr; }

void repaint_now(HWND window)
{
    // RDW_UPDATENOW paints before the call returns, so the area is up to date when the caller goes
    // on.
    if (window && IsWindow(window))
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void keep_text(const char *text)
{
    // The old copy is freed before the new text is read, so text must not point into shown_text. A
    // copy is kept because repaints come after show has returned.
    free(shown_text);
    shown_text = nullptr;
    if (!text)
        return;
    shown_text = static_cast<char *>(malloc(strlen(text) + 1));
    if (shown_text)
        strcpy(shown_text, text);
}

// The help text and the target rectangle on the screen: a button bar's
// first hovered entry's, else the control's own.
const char *help_and_target(const window_control *c, bubble_rect &target)
{
    RECT r{};
    GetWindowRect(handle(c), &r);
    target = {r.left, r.top, r.right, r.bottom};
    if (c->type != kButtonBar || !c->type_record)
        return c->help;
    const auto *bar = static_cast<const button_bar *>(c->type_record);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(handle(c), &p);
    for (int32_t i = 0; i < bar->count; ++i) {
        const button_bar_entry &e = bar->entries[i];
        // The entries' bounds are in client pixels and include all four edges, so on an edge
        // shared by two entries the earlier one wins.
        if (p.x >= e.left && p.x <= e.right && p.y >= e.top && p.y <= e.bottom) {
            // The entry's bounds are moved by the bar's screen position: a bar at 200 with an
            // entry from 24 to 48 gives a target from 224 to 248.
            target = {r.left + e.left, r.top + e.top, r.left + e.right, r.top + e.bottom};
            return e.help;
        }
    }
    return c->help;
}

bubble_size measured_tip(const char *text)
{
    HDC dc = screen_dc ? screen_dc : GetDC(nullptr);
    // Measuring must use the same font as paint_tip, or the text would not fit the window sized
    // here.
    HGDIOBJ previous = startup.tooltip_font ? SelectObject(dc, startup.tooltip_font) : nullptr;
    RECT r = {0, 0, 1000, 1000};
    DrawTextA(dc, text, -1, &r, DT_CALCRECT);
    if (previous)
        SelectObject(dc, previous);
    // The shared screen_dc stays open; a DC fetched here is released.
    if (dc != screen_dc)
        ReleaseDC(nullptr, dc);
    return tip_size(r.right - r.left, r.bottom - r.top);
}

void hide(HWND bubble)
{
    bubble_hide_requested = 0;
    // The bubble goes first, so that the control beneath it is repainted with nothing covering it.
    ShowWindow(bubble, SW_HIDE);
    if (wanted_control && control_is_live(wanted_control))
        repaint_now(handle(wanted_control));
    wanted_control = nullptr;
    bubble_shown = 0;
}

void show(HWND bubble)
{
    window_control *c = wanted_control;
    // showing_now stops a second show message, handled during the yield below, from starting a
    // nested show.
    if (showing_now || !c || !control_is_live(c) || !handle(c) || !c->window)
        return;
    const fancy_window *w = c->window;
    bubble_rect target;
    const char *text = help_and_target(c, target);
    // An empty help text ends the call before any stored state changes.
    if (!text || !*text)
        return;
    keep_text(text);
    as_tip = (w->flags & window_flag::kTooltips) != 0;
    left_aligned = (w->option_flags & window_option::kTipsLeftAligned) != 0;
    if (as_tip) {
        size = measured_tip(shown_text);
        POINT cursor;
        GetCursorPos(&cursor);
        RECT desktop;
        GetWindowRect(GetDesktopWindow(), &desktop);
        place = tip_place(target, size, (w->option_flags & window_option::kTipsAtCursor) != 0, cursor.x, cursor.y,
                          desktop.right, desktop.bottom);
    } else {
        int32_t characters = c->help_width, lines = c->help_height;
        // help_width and help_height describe the control's own help, so the text of a button bar
        // entry has to be measured here.
        if (text != c->help)
            text_size(text, characters, lines);
        const LONG units = GetDialogBaseUnits();
        size = balloon_size(characters, lines, LOWORD(units), HIWORD(units));
        HWND owner = static_cast<HWND>(w->window);
        // Without an owner window the origin and the outer size stay zero.
        POINT origin = {0, 0};
        RECT outer{};
        if (owner) {
            ClientToScreen(owner, &origin);
            GetWindowRect(owner, &outer);
        }
        place = balloon_place(target, size, origin.x, origin.y, outer.right - outer.left, outer.bottom - outer.top);
    }

    showing_now = true;
    // The old bubble is hidden and the control repainted before the new one appears, so no remains
    // of the old one are left on the screen.
    ShowWindow(bubble, SW_HIDE);
    repaint_now(handle(c));
    __temporary_yield();
    showing_now = false;
    // Messages handled during the yield may have changed the wanted control or destroyed the
    // bubble; the prepared place is then out of date and nothing is shown.
    if (wanted_control != c || !IsWindow(bubble))
        return;
    if (place.x < 0)
        place.x = 0;
    // The bubble goes on top without taking the focus from the user's window, and its old pixels
    // are not copied to the new place.
    SetWindowPos(bubble, HWND_TOPMOST, place.x, place.y, size.width, size.height,
                 SWP_NOACTIVATE | SWP_NOCOPYBITS);
    InvalidateRect(bubble, nullptr, TRUE);
    ShowWindow(bubble, SW_SHOWNOACTIVATE);
    bubble_shown = 1;
}

void paint_balloon(HDC dc)
{
    bubble_point corners[kBalloonCorners];
    balloon_outline(size, place.spike_left, place.spike_top, corners);
    POINT points[kBalloonCorners];
    for (int i = 0; i < kBalloonCorners; ++i)
        points[i] = {corners[i].x, corners[i].y};
    HPEN pen = CreatePen(PS_SOLID, 2, info_text_colour());
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, __get_brush(info_background_colour()));
    Polygon(dc, points, kBalloonCorners);
    // Both old objects go back before the pen is deleted. The brush comes from __get_brush and is
    // not deleted here.
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    const bubble_rect t = balloon_text_rect(size, place.spike_left, place.spike_top);
    RECT r = {t.left, t.top, t.right, t.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, info_text_colour());
    DrawTextA(dc, shown_text, -1, &r, left_aligned ? DT_LEFT : DT_CENTER);
}

void paint_tip(HWND bubble, HDC dc)
{
    RECT r;
    GetClientRect(bubble, &r);
    FillRect(dc, &r, __get_brush(info_background_colour()));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ previous = startup.tooltip_font ? SelectObject(dc, startup.tooltip_font) : nullptr;
    SetTextColor(dc, info_text_colour());
    SetBkColor(dc, info_background_colour());
    // The rectangle shrinks after the fill and the frame are drawn, so the margins apply to the
    // text alone.
    InflateRect(&r, -kTipMarginX, -kTipMarginY);
    DrawTextA(dc, shown_text, -1, &r, left_aligned ? DT_LEFT : DT_CENTER);
    if (previous)
        SelectObject(dc, previous);
}

void paint(HWND bubble)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(bubble, &ps);
    if (dc && shown_text) {
        if (as_tip)
            paint_tip(bubble, dc);
        else
            paint_balloon(dc);
    }
    // EndPaint runs even when there is nothing to draw; without the pair the area would stay
    // invalid and WM_PAINT would keep coming.
    EndPaint(bubble, &ps);
}

// The messages of the mouse over the bubble go on to the control beneath.
bool passes_on(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_SETCURSOR || message == WM_LBUTTONDOWN ||
           message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK;
}

void *help_bubble_window() { return bubble_help_window; }

}  // namespace

LRESULT CALLBACK bubble_help_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_NCCREATE:
        // The handle is recorded at the first stage of creation, and the message still goes on to
        // DefWindowProcA, whose answer lets the creation continue.
        bubble_help_window = window;
        break;
    case WM_DESTROY:
        // A handle that belongs to another bubble window is left alone.
        if (bubble_help_window == window)
            bubble_help_window = nullptr;
        bubble_shown = 0;
        break;
    case kShow:
        show(window);
        return 0;
    case kHide:
        hide(window);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND: {
        // The class has no brush: the room outside the balloon's outline
        // takes the info background too.
        RECT r;
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, __get_brush(info_background_colour()));
        return 1;
    }
    default:
        if (passes_on(message)) {
            // The message is posted, so the control handles it after this procedure has returned.
            // If the control is gone or disabled, the message is dropped.
            if (wanted_control && control_is_live(wanted_control)) {
                HWND target = handle(wanted_control);
                if (target && IsWindowEnabled(target))
                    PostMessageA(target, message, wparam, lparam);
            }
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

void start_bubble_help()
{
    if (!callback_hooks.help_bubble_window)
        callback_hooks.help_bubble_window = help_bubble_window;
}
