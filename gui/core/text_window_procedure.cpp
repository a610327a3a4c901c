// The text window class and its window procedure: call-backs, keys, focus
// and the caret, scrolling and the vertical bar, the mouse selection of
// embedded windows, destruction, and the copies of a window's text.
#include "text_windows_internal.h"
#include "line_store.h"
#include "scroll_arithmetic.h"
#include "runtime/core/runtime.h"
#include "include/stdlib.h"

using namespace text_window;

// Answers the messages of text windows and offers entry points for scrolling, the bars, the caret
// and copies of the text. main_windows_procedure looks up the window's record, lets a matching
// call-back act first and, unless that returns 0, hands the message to built_in. Scrolling changes
// the view in the record and invalidates the window, so the drawing follows with WM_PAINT;
// dragging paints at once instead, because that paint records the selected text. WM_DESTROY frees
// the record, so nothing may use it afterwards.
text_window_colours class_colours;

extern "C" uint32_t call_with_four_words(void *function, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);

namespace {

// The caret is a flat bar: paint_window gives caret_y as the bottom of the last line, so it lies
// under the text.
constexpr int kCaretWidth = 9, kCaretHeight = 3;
constexpr UINT kCaretBlink = 500;
constexpr int kFarAway = 1000000;
constexpr int kDragMargin = 10;

// The built-in handling of a scroll request: how far and how the bar follows.
enum class amount { nothing, back_one, on_one, back_page, on_page, track, to_first, to_last };
struct scroll_request {
    amount how;
    int bar_update;  // 0 leave the bar, 1 set it, 2 set it and repaint
    bool absolute;
};

// By request code, SB_LINEUP (0) to SB_BOTTOM (7).
constexpr scroll_request vertical_requests[] = {
    {amount::back_one, 1, false}, {amount::on_one, 1, false}, {amount::back_page, 1, false},
    {amount::on_page, 1, false},  {amount::track, 2, true},   {amount::track, 0, true},
    {amount::to_first, 1, true},  {amount::to_last, 1, false},
};
// scrollh has no absolute form, so that flag is false throughout. SB_TOP does nothing here.
// Releasing the thumb (4) sets the bar and repaints, while tracking it (5) leaves the bar alone.
constexpr scroll_request horizontal_requests[] = {
    {amount::back_one, 1, false}, {amount::on_one, 1, false}, {amount::back_page, 1, false},
    {amount::on_page, 1, false},  {amount::track, 2, false},  {amount::track, 0, false},
    {amount::nothing, 0, false},  {amount::to_last, 1, false},
};

// Negative steps go towards the start. The 1 of to_first is a line number, since its table entry
// is absolute; the 1 of on_one is a step.
int distance(const window_info &w, amount how, int page, int track)
{
    switch (how) {
    case amount::back_one: return -1;
    case amount::on_one: return 1;
    case amount::back_page: return -page;
    case amount::on_page: return page;
    case amount::track: return track;
    case amount::to_first: return 1;
    case amount::to_last: return kFarAway;
    case amount::nothing: break;
    }
    return 0;
}

void vertical_scroll(window_info &w, unsigned request)
{
    // SB_ENDSCROLL (8) lies beyond the table and ends here.
    if (request >= sizeof vertical_requests / sizeof vertical_requests[0])
        return;
    const scroll_request &r = vertical_requests[request];
    int track = r.how == amount::track ? get_window_scroll_position(&w, SB_VERT) : 0;
    scrollv(&w, distance(w, r.how, w.lines_in_view, track), r.bar_update, r.absolute);
}

void horizontal_scroll(window_info &w, unsigned request)
{
    if (request >= sizeof horizontal_requests / sizeof horizontal_requests[0])
        return;
    const scroll_request &r = horizontal_requests[request];
    if (r.how == amount::nothing)
        return;
    // The thumb gives a column but scrollh takes a step: with the thumb at 30 and first_column 12,
    // the step is 18.
    int track = r.how == amount::track ? get_window_scroll_position(&w, SB_HORZ) - w.first_column : 0;
    scrollh(&w, distance(w, r.how, w.horizontal_page, track), r.bar_update);
}

// The first call-back for the message, newest first: C call-backs take the
// words, Fortran call-backs their addresses (and may change them). False
// when it returned 0: nothing more of the message is handled.
bool run_callback(window_info &w, HWND &window, UINT &message, WPARAM &wparam, LPARAM &lparam)
{
    // Older call-backs for the same message are not tried. After the call neither c nor w is
    // touched, as the call-back may have destroyed the window and its record.
    for (window_callback *c = w.callbacks; c; c = c->next) {
        if (c->message != message)
            continue;
        uint32_t result;
        // These are the addresses of main_windows_procedure's own parameters, so a change made by
        // a Fortran call-back reaches the second lookup and built_in.
        if (c->flags & kFortranCallback)
            result = call_with_four_words(c->function, reinterpret_cast<uintptr_t>(&window),
                                          reinterpret_cast<uintptr_t>(&message), reinterpret_cast<uintptr_t>(&wparam),
                                          reinterpret_cast<uintptr_t>(&lparam));
        else
            result = call_with_four_words(c->function, reinterpret_cast<uintptr_t>(window), message & 0xFFFF,
                                          wparam, static_cast<uintptr_t>(lparam));
        return result != 0;
    }
    return true;
}

// Clears both forms of the selection: the points that painting draws from, and the start line that
// __get_selected_lumipane_text tests. The caret is shared by the thread's windows, so it is
// destroyed, not kept for the next focus.
void lose_focus(window_info &w)
{
    w.flags_a &= ~kHasFocus;
    w.anchor_x = w.anchor_y = w.end_x = w.end_y = kNoPoint;
    w.selection_start_line = w.selection_end_line = nullptr;
    if (w.flags_a & kCaretExists) {
        HideCaret(static_cast<HWND>(w.window));
        DestroyCaret();
        w.flags_a &= ~kCaretExists;
    }
}

// A line added without a repaint is not in view yet: the view first goes
// back to the lines on the screen, then the point is taken.
void start_selection(window_info &w, int x, int y)
{
    if (w.flags_b & kUpdateDue) {
        w.flags_b &= ~kUpdateDue;
        scrollv(&w, -1, 1, 0);
    }
    // Both points start out equal. Until a drag is painted there is no start line, so a plain
    // click leaves nothing to copy.
    w.anchor_x = w.end_x = x;
    w.anchor_y = w.end_y = y;
    w.selection_start_line = w.selection_end_line = nullptr;
    w.selection_start_position = w.selection_end_position = nullptr;
}

void drag_selection(window_info &w, int x, int y)
{
    HWND window = static_cast<HWND>(w.window);
    // In a window 300 high, y above 290 moves the view one line on and y below 10 one line back,
    // once for each call.
    if (w.flags_b & kVerticalBar) {
        if (y > w.client_height - kDragMargin)
            scrollv(&w, 1, 1, 0);
        else if (y < kDragMargin)
            scrollv(&w, -1, 1, 0);
    }
    w.end_x = x;
    w.end_y = y;
    // Paints directly, not through InvalidateRect, because selection_drag must be set during this
    // very paint and clear for others, which show the selection without recording it.
    HDC dc = GetDC(window);
    selection_drag = true;
    paint_window(window, dc, 0);
    selection_drag = false;
    ReleaseDC(window, dc);
}

void destroyed(HWND window, window_info *w)
{
    if (default_window_cell == window)
        default_window_cell = nullptr;
    __delete_windows_objects(w);
    if (window == main_text_window)
        main_text_window = nullptr;
    else if (main_text_window)
        SetWindowPos(main_text_window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Following the address of each link lets the first record be removed like any other. The
    // record must leave the list before it is freed, or the list would lead to released memory.
    for (window_info **link = &text_window_list; *link; link = &(*link)->next)
        if (*link == w) {
            *link = w->next;
            break;
        }
    free_window_record(w);
}

LRESULT built_in(window_info &w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The halves are signed: 0xFFFB is -5, not 65531.
    int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
    bool embedded = w.flags_a & kEmbedded;
    switch (message) {
    case WM_COMMAND:
        w.last_command = LOWORD(wparam);
        w.flags_a |= kEvent;
        return 0;
    case WM_CLOSE:
        w.last_command = LOWORD(wparam);
        w.flags_a |= kEvent;
        // The default handling of WM_CLOSE destroys the window, which sends WM_DESTROY inside this
        // call. The event is therefore noted first, and w may be gone on return.
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_SYSCOMMAND:
        if (wparam == kClipboardMenuItem) {
            clipData(&w);
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_SETFOCUS:
        w.flags_a |= kHasFocus;
        adjust_caret(&w, 0);
        return 0;
    case WM_KILLFOCUS:
        lose_focus(w);
        return 0;
    case WM_CHAR:
        // While this one-character buffer is full, further keys are dropped. Enter arrives as a
        // carriage return and is kept as a newline.
        if (!w.typed_character)
            w.typed_character = wparam == '\r' ? '\n' : static_cast<uint8_t>(wparam);
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using Tab, Enter and the arrow keys for itself.
        return DLGC_WANTALLKEYS;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (!embedded)
            return 0;
        SetBkColor(reinterpret_cast<HDC>(wparam), w.background_colour);
        SetTextColor(reinterpret_cast<HDC>(wparam), w.text_colour);
        return reinterpret_cast<LRESULT>(w.brush);
    case WM_MOUSEMOVE:
        if (embedded && (wparam & MK_LBUTTON))
            drag_selection(w, x, y);
        return 0;
    case WM_RBUTTONDOWN:
        if (w.popup_menu) {
            RECT r;
            GetWindowRect(window, &r);
            // The chosen command goes to the parent as WM_COMMAND, so it does not set last_command
            // here.
            TrackPopupMenu(static_cast<HMENU>(w.popup_menu), TPM_CENTERALIGN, r.left + x, r.top + y, 0,
                           GetParent(window), nullptr);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        if (embedded)
            start_selection(w, x, y);
        return 0;
    case WM_PAINT: {
        if (w.client_height == -1 || w.client_width == -1) {
            RECT client;
            GetClientRect(window, &client);
            w.client_width = client.right;
            w.client_height = client.bottom;
        }
        // A full paint follows, after which paint_window may again try the one-line scroll.
        w.flags_a &= ~kFullRepaint;
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        paint_window(window, dc, 0);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SIZE:
        w.client_height = HIWORD(lparam);
        w.client_width = LOWORD(lparam);
        // Makes the next paint set the vertical bar, after it has counted the lines in view. The
        // two calls below have a step of 0, but update 2 invalidates the window even if nothing
        // moves.
        size_changed = true;
        scrollv(&w, 0, 2, 0);
        scrollh(&w, 0, 2);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_VSCROLL:
        vertical_scroll(w, LOWORD(wparam));
        return 0;
    case WM_HSCROLL:
        horizontal_scroll(w, LOWORD(wparam));
        return 0;
    case WM_DESTROY:
        destroyed(window, &w);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

}  // namespace

HBRUSH class_brush()
{
    if (!class_colours.brush)
        class_colours.brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    return class_colours.brush;
}

COLORREF default_text_colour() { return class_colours.chosen ? class_colours.text : GetSysColor(COLOR_WINDOWTEXT); }

COLORREF text_background_colour()
{
    return class_colours.chosen ? class_colours.background : GetSysColor(COLOR_WINDOW);
}

extern "C" {

ATOM initialise_window_class(HINSTANCE instance)
{
    WNDCLASSA c{};
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = main_windows_procedure;
    c.hInstance = instance;
    c.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The class keeps the brush in force at this moment. A later __set_lumipane_window_colour
    // changes what class_brush returns, but not this background.
    c.hbrBackground = class_brush();
    c.lpszClassName = kTextWindowClass;
    return RegisterClassA(&c);
}

LRESULT CALLBACK main_windows_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    window_info *w = find_window(window);
    if (!w)
        return DefWindowProcA(window, message, wparam, lparam);
    if (!run_callback(*w, window, message, wparam, lparam))
        return 0;
    // A call-back may have destroyed the window, or changed the handle.
    w = find_window(window);
    if (!w)
        return DefWindowProcA(window, message, wparam, lparam);
    return built_in(*w, window, message, wparam, lparam);
}

void scrollv(window_info *w, int lines, int bar_update, int absolute)
{
    bool moved = scrolling::scroll_vertical(*w, lines, absolute);
    if (!moved && bar_update != 2)
        return;
    if ((w->flags_b & kVerticalBar) && bar_update)
        set_vert_scroll_bar(w, scrolling::top_line_number(*w), 1);
    // Nothing is erased beforehand: the old picture stays until paint_window draws over it.
    InvalidateRect(static_cast<HWND>(w->window), nullptr, FALSE);
}

void scrollh(window_info *w, int columns, int bar_update)
{
    bool changed = scrolling::scroll_horizontal(*w, columns);
    if (!changed && bar_update != 2)
        return;
    if ((w->flags_b & kHorizontalBar) && bar_update)
        SetScrollPos(static_cast<HWND>(w->window), SB_HORZ, w->first_column, TRUE);
    InvalidateRect(static_cast<HWND>(w->window), nullptr, FALSE);
}

void set_vert_scroll_bar(window_info *w, int position, int forced)
{
    // The cast relies on scroll_settings having the fields of SCROLLINFO in the same order and
    // sizes. On false the bar is left as it is and a countdown starts instead.
    if (scrolling::prepare_vertical_bar(*w, position, forced))
        SetScrollInfo(static_cast<HWND>(w->window), SB_VERT, reinterpret_cast<SCROLLINFO *>(&w->vertical_bar), TRUE);
    else
        start_bar_countdown();
}

int get_window_scroll_position(window_info *w, int bar)
{
    // Scroll messages carry only 16 bits of thumb position; this asks the system for all 32.
    SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(static_cast<HWND>(w->window), bar, &info);
    return info.nTrackPos;
}

void adjust_caret(window_info *w, int hide)
{
    // Creating a caret destroys the one the thread already has, so a window without the focus must
    // leave it alone.
    if (!(w->flags_a & kHasFocus))
        return;
    HWND window = static_cast<HWND>(w->window);
    if (!hide && (w->flags_a & kWaitingForKey)) {
        if (!(w->flags_a & kCaretExists)) {
            CreateCaret(window, nullptr, kCaretWidth, kCaretHeight);
            SetCaretBlinkTime(kCaretBlink);
            w->flags_a |= kCaretExists;
        }
        SetCaretPos(w->caret_x, w->caret_y);
        ShowCaret(window);
    } else if (w->flags_a & kCaretExists) {
        DestroyCaret();
        w->flags_a &= ~kCaretExists;
    }
}

int held_typed_character(HWND window)
{
    window_info *w = find_window(window);
    // The character stays in the buffer. 0 means that none is held, -1 that the handle has no
    // record.
    return w ? w->typed_character : -1;
}

// The result counts the closing NUL. With copy 0 nothing is written, so a caller can size its
// buffer first and then call again; 0 means that the window has no record.
int __get_lumipane_text(HWND window, char *buffer, int copy)
{
    window_info *w = find_window(window);
    if (!w)
        return 0;
    return static_cast<int>(line_store::window_text(*w, copy ? buffer : nullptr, false)) + 1;
}

// With test_only the result merely says that a selection exists: it points to a static byte and
// must not be freed. Otherwise the text is in a malloc block that the caller owns.
char *__get_selected_lumipane_text(HWND window, int test_only)
{
    window_info *w = find_window(window);
    if (!w || !w->selection_start_line)
        return nullptr;
    if (test_only) {
        static char selection_exists[1];
        return selection_exists;
    }
    auto *text = static_cast<char *>(malloc(line_store::selected_text(*w, nullptr) + 1));
    if (!text)
        runtime_error<199>();
    line_store::selected_text(*w, text);
    return text;
}

void __set_lumipane_window_colour(COLORREF brush, COLORREF text, COLORREF background)
{
    class_colours.brush = CreateSolidBrush(brush);
    class_colours.text = text;
    class_colours.background = background;
    // From now on the default text and background colours are these, not the system's.
    class_colours.chosen = true;
}

void __fill_rect(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush ? brush : class_brush());
}

}
