// The geometry of a razad window: its size, position and own scroll bars.
#include "window_messages.h"
#include "callbacks.h"
#include "control_rescaling.h"
#include "format_codes.h"
#include "message_filters.h"
#include "razad_arguments.h"
#include "razad_winproc.h"
#include "window_geometry.h"
#include "gui/core/gui_core.h"

// Handles the size, move, position and scroll messages of a window, with geometry_message choosing
// the handler. The handlers update the window record and the program's variables, and nearly all
// paths end in DefWindowProcA. Movement call-backs are queued through defer_movement, whereas
// scroll call-backs run at once and can make on_scroll return early. The variables on_size fills
// are those do_size_code stored while the window was built.
geometry_seams geometry_hooks;
// The desktop's window DC, kept between messages and replaced by on_size.
void *desktop_dc;
// While this is non-zero, on_position_changed does not report a new topmost MDI child.
int32_t razad_maximising;

namespace {

constexpr control_type kPositionMarker = 14;
constexpr uint32_t kShadowFollowMessage = WM_USER + 7;
// Stored as both width and height of a maximised window in place of its measured size.
constexpr int32_t kMaximisedSize = 0x7FFFFFFF;

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }

void follow_with_shadow(fancy_window *w)
{
    // Posted rather than sent, so the shadow window acts on it from the queue and not in the
    // middle of this handler.
    if (w->shadow_window)
        PostMessageA(static_cast<HWND>(w->shadow_window), kShadowFollowMessage, 0, 0);
}

// The move and re-size call-backs run later, from the queue.
void defer_movement(void *callback)
{
    if (!callback)
        return;
    if (pending_call *call = defer_call_back(nullptr, "WINDOW_MOVEMENT"))
        call->callback = callback;
}

LRESULT on_size(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    close_open_drop_down(w);
    // Sizes that arrive while the window is still being built get default handling only: no
    // variables are written and no call-back is queued.
    if (!has(w->state_flags, window_flag::kBuilt))
        return DefWindowProcA(window, WM_SIZE, wparam, lparam);
    w->state_flags |= window_flag::kRepaintAll;
    w->last_size_type = static_cast<int32_t>(wparam);
    const bool mdi_child = has(w->flags, window_flag::kMdiChild);
    // The first size, sent while the window is made, is never recorded.
    if (procedure_hooks.record_line && has(w->state_flags, window_flag::kSizeSeen) &&
        (mdi_child || !has(w->flags, window_flag::kChildWindow)))
        procedure_hooks.record_line("<RESIZE,%s,%d,%d>\n", __control_name_from_handle(window),
                                    static_cast<int>(wparam), static_cast<int>(lparam));
    w->state_flags |= window_flag::kSizeSeen;

    // A maximised MDI child measures its frame's MDI area.
    HWND measured = window;
    if (mdi_child && wparam == SIZE_MAXIMIZED && w->parent && w->parent->mdi_frame &&
        w->parent->mdi_frame->control_window)
        measured = static_cast<HWND>(w->parent->mdi_frame->control_window);
    follow_with_shadow(w);
    RECT outer;
    GetWindowRect(measured, &outer);
    int32_t width = outer.right - outer.left, height = outer.bottom - outer.top;
    // Queued before the size variables are written, which is harmless because the call-back runs
    // later and then finds the new values.
    defer_movement(w->resize_callback);
    // An ordinary size reports the outer rectangle, such as 300 by 200, and a minimised window
    // reports 1 by 1.
    if (wparam == SIZE_MINIMIZED) {
        width = height = 1;
        w->state_flags &= ~window_flag::kMaximised;
    } else if (wparam == SIZE_MAXIMIZED) {
        width = height = kMaximisedSize;
        w->state_flags |= window_flag::kMaximised;
    }
    if (w->size_variables[0])
        *w->size_variables[0] = width;
    if (w->size_variables[1])
        *w->size_variables[1] = height;

    HWND desktop = GetDesktopWindow();
    // The previous DC must be released before its handle is overwritten, or it would leak at each
    // size message.
    if (desktop_dc)
        ReleaseDC(desktop, static_cast<HDC>(desktop_dc));
    desktop_dc = GetWindowDC(desktop);

    if (mdi_child && geometry_hooks.maximise_mdi) {
        // The hook is called just when the message and the recorded state disagree, whether the
        // child is being maximised or leaving that state.
        const bool maximised = LOWORD(wparam) == SIZE_MAXIMIZED;
        if (maximised != has(w->state_flags, window_flag::kMdiMaximised))
            geometry_hooks.maximise_mdi(w, maximised);
    }
    // The controls follow the client size; a minimised window keeps them.
    if (wparam != SIZE_MINIMIZED && has(w->state_flags, window_flag::kControlsCreated)) {
        // Controls are laid out in the client area, so this measures it afresh instead of using
        // the outer width and height from above.
        RECT client;
        GetClientRect(measured, &client);
        re_scale_window(client.right - client.left, client.bottom - client.top);
    }
    InvalidateRect(window, nullptr, FALSE);
    return DefWindowProcA(window, WM_SIZE, wparam, lparam);
}

LRESULT on_move(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    close_open_drop_down(w);
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == kPositionMarker)
            report_position(w->window, c);
    defer_movement(w->move_callback);
    return DefWindowProcA(window, WM_MOVE, wparam, lparam);
}

LRESULT on_position_changing(fancy_window *w, HWND window, LPARAM lparam)
{
    auto *position = reinterpret_cast<WINDOWPOS *>(lparam);
    if (position && has(w->frame_flags, window_flag::kSuperMaximise) && !(position->flags & SWP_NOSIZE)) {
        // Cleared before the menu and caption come back, so that a position message sent by those
        // calls does not enter this branch again.
        w->frame_flags &= ~window_flag::kSuperMaximise;
        if (void *bar = w->menus[0] ? w->menus[0] : w->menus[1])
            SetMenu(window, static_cast<HMENU>(bar));
        if (has(w->frame_flags, window_flag::kCaption))
            SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_CAPTION);
    }
    // Windows applies the structure after this message, so adding the two flags here cancels both
    // the move and the re-size.
    if (position && has(w->flags, window_flag::kFixedPlace))
        position->flags |= SWP_NOMOVE | SWP_NOSIZE;
    return DefWindowProcA(window, WM_WINDOWPOSCHANGING, 0, lparam);
}

LRESULT on_position_changed(fancy_window *w, HWND window, LPARAM lparam)
{
    auto *position = reinterpret_cast<WINDOWPOS *>(lparam);
    // A null hwndInsertAfter is HWND_TOP, meaning the child came to the front, but it counts only
    // when SWP_NOZORDER is clear.
    if (position && has(w->flags, window_flag::kMdiChild) && !position->hwndInsertAfter &&
        !(position->flags & SWP_NOZORDER) && !razad_maximising && w->parent &&
        razad_window_hooks.change_topmost_mdi_child)
        razad_window_hooks.change_topmost_mdi_child(w->parent);
    // The default handling is what sends WM_SIZE and WM_MOVE, so on_size and on_move run inside
    // this call and the shadow is told after them.
    const LRESULT result = DefWindowProcA(window, WM_WINDOWPOSCHANGED, 0, lparam);
    follow_with_shadow(w);
    return result;
}

// The "SCROLL" call-back of a window bar, taking only messages up to 0xFF
// while it runs: true when the handler must return at once.
bool run_scroll_callback(void *callback)
{
    const uint32_t saved = set_lumipane_message_upper_limit(0xFF);
    // A result of 0 closes the window unless call_back_result_taken is set. The old message limit
    // is put back in either case, before follow_up runs.
    if (call_function(callback, "SCROLL", 0, 0) == 0 && !call_back_result_taken)
        window_close();
    set_lumipane_message_upper_limit(saved);
    return follow_up();
}

LRESULT on_scroll(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A bar of its own sends no window handle; the others are controls' bars.
    if (lparam) {
        if (geometry_hooks.handle_control_scrolls)
            geometry_hooks.handle_control_scrolls(message, wparam, lparam);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    const bool horizontal = message == WM_HSCROLL;
    int32_t *position = horizontal ? w->h_scroll_position : w->v_scroll_position;
    const pointed_value *values = horizontal ? w->h_scroll_values : w->v_scroll_values;
    void *callback = horizontal ? w->h_scroll_callback : w->v_scroll_callback;
    // With this flag the call-back runs at each scroll request; without it, once, when
    // SB_ENDSCROLL arrives.
    const bool every_step =
        has(w->frame_flags, horizontal ? window_flag::kHorizontalThumbCalls : window_flag::kVerticalThumbCalls);
    const int bar = horizontal ? SB_HORZ : SB_VERT;
    if (!position)
        return DefWindowProcA(window, message, wparam, lparam);
    const uint32_t request = LOWORD(wparam);
    if (request == SB_ENDSCROLL) {
        if (!every_step && run_scroll_callback(callback))
            return 0;
        return DefWindowProcA(window, message, wparam, lparam);
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    // The message carries just 16 bits of the thumb position, so 70000 would arrive as 4464.
    // GetScrollInfo gives the full value and the message word is the fallback.
    if (!GetScrollInfo(window, bar, &info))
        info.nTrackPos = HIWORD(wparam);
    // A missing range counts as 0, which holds the position at 0; a missing page counts as 0, so
    // page requests do not move it.
    const int32_t range = values[0].pointer ? *values[0].pointer : 0;
    const int32_t page = values[1].pointer ? *values[1].pointer : 0;
    *position = scrolled_position(request, *position, page, range, info.nTrackPos);
    // During a drag the user is holding the thumb, so the bar is set from the position only for
    // the other requests.
    if (request != SB_THUMBTRACK)
        SetScrollPos(window, bar, *position, TRUE);
    if (every_step && run_scroll_callback(callback))
        return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

int32_t scrolled_position(uint32_t request, int32_t p, int32_t page, int32_t range, int32_t track)
{
    // Worked in 64 bits so that a step from either end of the int32_t range cannot overflow. The
    // vertical request codes have the same values as the horizontal ones named here, so one switch
    // serves both bars.
    int64_t v = p;
    switch (request) {
    case SB_LINELEFT: v = int64_t(p) - 1; break;
    case SB_LINERIGHT: v = int64_t(p) + 1; break;
    case SB_PAGELEFT: v = int64_t(p) - page; break;
    case SB_PAGERIGHT: v = int64_t(p) + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: v = track; break;
    case SB_LEFT: v = 0; break;
    default: break;
    }
    // The upper limit comes first so that an empty range still ends at 0: range 0 gives -1, which
    // the next test raises. With range 100, a page of 10 from 95 gives 105 and is held to 99.
    if (v >= range)
        v = int64_t(range) - 1;
    if (v < 0)
        v = 0;
    return static_cast<int32_t>(v);
}

LRESULT geometry_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_SIZE: return on_size(w, window, wparam, lparam);
    case WM_MOVE: return on_move(w, window, wparam, lparam);
    case WM_WINDOWPOSCHANGING: return on_position_changing(w, window, lparam);
    case WM_WINDOWPOSCHANGED: return on_position_changed(w, window, lparam);
    case WM_HSCROLL:
    case WM_VSCROLL: return on_scroll(w, window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

int do_size_code(char **, char **arguments, const format_code &code)
{
    if (code.code != code_of('s', 'z'))
        return 0;
    // The arguments are taken in order, width pointer first and height pointer second, matching
    // the indexes on_size writes to.
    current_window->size_variables[0] = user_int_pointer(arguments);
    current_window->size_variables[1] = user_int_pointer(arguments);
    return 1;
}
