// The razad window procedure's private messages (WM_USER + n, posted by the
// rest of the library to get work done on the GUI thread), activation and
// focus, the mouse and keys, the cursor and dropped files.
#include "razad_winproc.h"

#include "callbacks.h"
#include "gui_startup.h"
#include "info_table.h"
#include "gui/core/gui_core.h"

#include <cstdlib>
#include <cstring>

namespace {

// Handles the part of a razad window's traffic that is neither painting nor command handling: work
// posted to the GUI thread, focus changes, mouse and keys, the cursor and dropped files. Each
// handler does its own step and then normally hands the message on to DefWindowProcA; an early
// return means the message is fully answered, or that a call-back has taken the result and the
// window must not be touched again. Optional features are reached through hook pointers, which are
// tested before use. Call-backs read their details from shared state such as callback_information
// and the info table, so that state is filled in before call_function runs.
constexpr control_type kMdiFrame = 21;
constexpr control_type kTabControl = 52;
// One size serves as the accepted file length, the bytes read and the bytes written back, so the
// three stay in step.
constexpr size_t kTextMessageSize = 256;
const char kUnreadableMessage[] = "Lumipane+ ERROR:Unable to read message.";

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }

// Shared by the icons of all windows: while one icon's call-back runs, an icon message for another
// window is dropped too.
int32_t notify_icon_busy;

// Accepts null and controls whose window is not built yet, so the focus search can pass
// initial_focus without testing it first.
bool enabled(const window_control *c)
{
    return c && c->control_window && IsWindowEnabled(static_cast<HWND>(c->control_window));
}

// Nothing happens unless the hook says that this buffer reports this direction of change; a
// missing hook counts as a no.
void editor_focus(void *edit_buffer, int gaining)
{
    const razad_window_seams &h = razad_window_hooks;
    if (!edit_buffer || !h.editor_reports_focus || !h.editor_reports_focus(edit_buffer, gaining))
        return;
    int32_t &cell = gaining ? callback_information.gaining_focus : callback_information.losing_focus;
    if (h.set_editor_hook_focus)
        h.set_editor_hook_focus(edit_buffer, 0);
    // The cell is 1 only while the edit function runs, which lets code called from there tell a
    // focus change from other calls. The hook's focus is set to 0 before and back to 1 after, so
    // the steps must stay paired.
    cell = 1;
    if (h.call_edit_function)
        h.call_edit_function(edit_buffer, 0, 0, gaining ? "GAINING_FOCUS" : "LOSING_FOCUS");
    cell = 0;
    if (h.set_editor_hook_focus)
        h.set_editor_hook_focus(edit_buffer, 1);
}

// The text message of another program: 256 bytes of a temporary file named
// by its number, answered in the same file. The number may come from any
// program, so only an existing file of exactly one block is read and
// answered. The buffer keeps a byte for the NUL, so a message of 256
// characters without one arrives whole.
void receive_text_message(fancy_window *w, WPARAM number)
{
    char directory[MAX_PATH + 1] = "";
    char name[MAX_PATH + 1] = "";
    GetTempPathA(256, directory);
    // With a nonzero number GetTempFileNameA only builds the name and creates nothing, so the same
    // directory and number lead to the same path.
    GetTempFileNameA(directory, "LPN", static_cast<UINT>(number), name);
    HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file of any other size is closed and then treated exactly like one that could not be
    // opened: the call-back still runs, with the error text as its message, but no answer is
    // written.
    if (file != INVALID_HANDLE_VALUE && GetFileSize(file, nullptr) != kTextMessageSize) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    char message[kTextMessageSize + 1] = "";
    if (file != INVALID_HANDLE_VALUE) {
        DWORD got = 0;
        if (!ReadFile(file, message, kTextMessageSize, &got, nullptr))
            got = 0;
        message[got] = 0;
    } else {
        memcpy(message, kUnreadableMessage, sizeof kUnreadableMessage);
    }
    // Zero filled, because all 256 bytes are written back whatever length of answer is put in.
    char reply[kTextMessageSize] = "";
    // The call-back's answer goes through this pointer into a local array, so the pointer is valid
    // only during the call and is cleared before returning.
    text_message_reply = reply;
    info_set_string("message_text", message);
    call_function(w->message_callback, "USER_MESSAGE", 0, 0);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD put = 0;
        // The read left the file position at the end of the block; without going back to the start
        // the answer would be appended, making a file of 512 bytes.
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        WriteFile(file, reply, kTextMessageSize, &put, nullptr);
        CloseHandle(file);
    }
    text_message_reply = nullptr;
}

// The notify icon's mouse message as a call-back, guarded against re-entry.
LRESULT notify_icon_event(fancy_window *w, HWND window, LPARAM lparam)
{
    if (notify_icon_busy)
        return 0;
    // Set before the call-back because one that runs a message loop can bring the next icon
    // message here. Every path after this point must reach the reset below, or the icon would stay
    // silent.
    notify_icon_busy = 1;
    const char *reason = procedure_hooks.translate_mouse_event
                             ? procedure_hooks.translate_mouse_event(static_cast<uint32_t>(lparam))
                             : nullptr;
    const int r = call_function(w->notify_icon_callback, reason ? reason : "", 0, 0);
    // A result of 1 refreshes the controls, 0 asks the window to close and other values do
    // nothing. The close is posted, so the window still exists when this function returns.
    if (!call_back_result_taken) {
        if (r == 1)
            refresh_controls(nullptr);
        else if (r == 0)
            PostMessageA(window, WM_CLOSE, 0, 0);
    }
    notify_icon_busy = 0;
    return 1;
}

// A graphics control's event with the usual follow-up: the result taken is
// checked before any close, since a call-back may have destroyed the window.
bool graphics_action(WPARAM wparam)
{
    auto *c = reinterpret_cast<window_control *>(wparam);
    if (!c)
        return false;
    get_action_coordinates(c, nullptr);
    call_function(c->callback, graphics_event_reason ? graphics_event_reason : "", 0, 0);
    // True tells the caller to return at once without using the window.
    return follow_up();
}

// The call-back is taken out of the window before it is called, so a second start-up message, even
// one handled while the call-back is still running, finds nothing to do. The window's top left
// corner is given as the action position.
void start_up_call_back(fancy_window *w, HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    callback_information.action_x = r.left;
    callback_information.action_y = r.top;
    void *callback = w->startup_callback;
    w->startup_callback = nullptr;
    call_function(callback, "WINDOW_STARTUP", 0, 0);
}

// The first OpenGL block of a control of this window (or, not mine, of another).
opengl_block *opengl_block_of(HWND window, bool mine)
{
    for (opengl_block *b = opengl_blocks; b; b = b->next) {
        // A block with no control window counts as not mine. The search for another window's block
        // also requires entry_state 7, the value WM_SETFOCUS stores, so blocks without the focus
        // are passed over.
        const bool is_mine = b->control_window && GetParent(static_cast<HWND>(b->control_window)) == window;
        if (is_mine == mine && (mine || b->entry_state == 7))
            return b;
    }
    return nullptr;
}

// The call-back receives the address of a local copy, which is valid only until it returns.
void call_with_flag(void *callback, int value)
{
    if (callback)
        reinterpret_cast<void (*)(int *)>(callback)(&value);
}

}  // namespace

// CB_SHOWDROPDOWN FALSE to the drop-down list the window holds open.
void close_open_drop_down(fancy_window *w)
{
    window_control *list = w->open_drop_down;
    // Forgotten before the message is sent: SendMessageA returns only after the list has handled
    // it, and anything that comes back here meanwhile must not close the list again.
    w->open_drop_down = nullptr;
    if (list && list->control_window)
        SendMessageA(static_cast<HWND>(list->control_window), CB_SHOWDROPDOWN, FALSE, 0);
}

// This list and the cases of private_message hold the same numbers; a new message has to be added
// to both. The subtraction is unsigned, so a message below WM_USER wraps to a huge value and ends
// in the default.
bool is_private_message(UINT message)
{
    switch (message - WM_USER) {
    case 4: case 5: case 6: case 9: case 0xB: case 0xC: case 0xF: case 0x10: case 0x11: case 0x12: case 0x18:
    case 0x19: case 0x1A: case 0x1C: case 0x21: case 0x22: case 0x23: case 0x24:
        return true;
    default:
        return false;
    }
}

LRESULT private_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const razad_window_seams &h = razad_window_hooks;
    auto *control = reinterpret_cast<window_control *>(lparam);
    switch (message - WM_USER) {
    case 4:
        if (h.check_active_children)
            h.check_active_children(w);
        editor_focus(reinterpret_cast<void *>(lparam), 1);
        break;
    case 9:
        editor_focus(reinterpret_cast<void *>(lparam), 0);
        break;
    case 5:
        call_function(reinterpret_cast<void *>(lparam), "ACCELERATOR", 0, 0);
        if (follow_up())
            return 0;
        break;
    // Differs from case 5 in that follow_up is left out: only a taken result is looked at, and the
    // call-back's return value has no further effect here.
    case 0x19:
        call_function(reinterpret_cast<void *>(lparam), "ACCELERATOR", 0, 0);
        if (call_back_result_taken)
            return 0;
        break;
    case 6:
        if (w->startup_callback) {
            start_up_call_back(w, window);
            if (follow_up())
                return 0;
        }
        break;
    case 0xB:
        if (!control)
            break;
        // A tab control is handled by its hook in this procedure. For other types the same message
        // number is passed on to the control's own window, with lparam cleared.
        if (control->type == kTabControl) {
            if (h.tabcontrol_event)
                h.tabcontrol_event(control, message, wparam);
        } else if (control->control_window) {
            PostMessageA(static_cast<HWND>(control->control_window), message, wparam, 0);
        }
        break;
    case 0xC:
        if (h.super_maximise_window)
            h.super_maximise_window(w);
        break;
    case 0xF:
        if (w->message_callback)
            receive_text_message(w, wparam);
        break;
    case 0x10:
        if (procedure_hooks.perform_pending_calls)
            procedure_hooks.perform_pending_calls();
        break;
    case 0x11:
        if (h.dohalt)
            h.dohalt(window);
        break;
    case 0x12:
        // The text goes through "%s", so a percent sign inside it is not read as a format.
        if (deferred_error)
            __lumipane_error("%s", deferred_error);
        break;
    case 0x18:
        if (h.change_topmost_mdi_child)
            h.change_topmost_mdi_child(w);
        return 0;
    case 0x1A:
        notify_icon_event(w, window, lparam);
        // The function's own return value is ignored; what matters is whether the call-back took
        // the result, as the window may then be gone.
        if (call_back_result_taken)
            return 0;
        break;
    case 0x1C:
        if (control && control->control_window)
            SendMessageA(static_cast<HWND>(control->control_window), message, 0, 0);
        break;
    case 0x21:
        if (graphics_action(wparam))
            return 0;
        break;
    case 0x22:
        if (control && h.set_listview_column_widths)
            h.set_listview_column_widths(control, static_cast<int>(wparam));
        break;
    case 0x23:
        if (control && h.listview_redraw)
            h.listview_redraw(control);
        break;
    case 0x24:
        if (graphics_selecting_control && h.draw_graphics_selection)
            h.draw_graphics_selection(nullptr, graphics_selecting_control);
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT focus_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            // The capture is given up only if it belongs to one of this window's controls, so that
            // another window's capture is left alone.
            HWND capture = GetCapture();
            if (capture && get_item(w, capture))
                ReleaseCapture();
            if (has(w->frame_flags, window_flag::kVolatile)) {
                // The flag is cleared before the close is posted, so a further deactivation while
                // the window is closing does not post a second WM_CLOSE.
                w->frame_flags &= ~window_flag::kVolatile;
                PostMessageA(window, WM_CLOSE, 0, 0);
            }
        }
        if (HWND bubble = help_bubble())
            PostMessageA(bubble, kHideBubbleMessage, 0, 0);
        if (opengl_block *b = opengl_block_of(window, true)) {
            // The high word of wparam is nonzero when the window is minimised. The call-back is
            // told only of changes: activating a window already marked 1 calls nothing.
            const int32_t visible = HIWORD(wparam) == 0 && !IsIconic(window) ? 1 : 0;
            if (visible != b->visibility_state) {
                b->visibility_state = visible;
                call_with_flag(b->visibility_callback, visible);
            }
        }
        break;
    case WM_SETFOCUS: {
        if (opengl_block *b = opengl_block_of(window, true)) {
            if (b->entry_state != 7)
                call_with_flag(b->entry_callback, 1);
            b->entry_state = 7;
        }
        // The search begins at initial_focus when that is enabled and runs to the end of the list
        // without wrapping round, so controls before it are not tried. An MDI frame qualifies only
        // while it has a child.
        window_control *start = enabled(w->initial_focus) ? w->initial_focus : w->first_control;
        for (window_control *c = start; c; c = c->next) {
            const bool candidate = has(c->flags, control_flag::kCanTakeFocus) ||
                                   (c->type == kMdiFrame && w->first_mdi_child);
            if (!candidate || !enabled(c))
                continue;
            if (callback_hooks.adjust_grey_controls)
                callback_hooks.adjust_grey_controls(w);
            set_focus_on_control(c);
            // Focus is now on the control, so DefWindowProcA is left out; it is reached only when
            // no control qualifies.
            return 0;
        }
        break;
    }
    case WM_KILLFOCUS:
        if (razad_window_hooks.check_active_children)
            razad_window_hooks.check_active_children(w);
        if (opengl_block *b = opengl_block_of(window, false)) {
            call_with_flag(b->entry_callback, 0);
            b->entry_state = 8;
        }
        break;
    case WM_CHILDACTIVATE: {
        HWND focus = GetFocus();
        // Focus already on a descendant is kept; taking it would pull the user out of the control
        // in use.
        if (!focus || !IsChild(window, focus))
            SetFocus(window);
        break;
    }
    case WM_NCLBUTTONDOWN:
        if (has(w->flags, window_flag::kChildWindow))
            SetFocus(window);
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT mouse_or_key_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const razad_window_seams &h = razad_window_hooks;
    const bool follows_mouse = has(w->flags, window_flag::kFollowsMouse);
    const bool screen_saver = has(w->frame_flags, window_flag::kScreenSaver);
    switch (message) {
    case WM_MOUSEMOVE:
        if (follows_mouse) {
            POINT now;
            RECT r;
            GetCursorPos(&now);
            GetWindowRect(window, &r);
            // The window moves by as much as the cursor has since the last message. With the left
            // edge at 100 and the cursor going from 50 to 57, the new edge is 107.
            // follow_mouse_position must therefore hold the last position handled, and is updated
            // after the move.
            SetWindowPos(window, nullptr, r.left + now.x - follow_mouse_position.x,
                         r.top + now.y - follow_mouse_position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            follow_mouse_position = now;
        }
        if (screen_saver)
            window_close();
        // The branch view is asked first, and the list view gets the move only if that hook is
        // missing or returns false, so one drag is not handled twice. The left button release
        // follows the same order.
        if (!(h.process_branchview_MouseMove && h.process_branchview_MouseMove(lparam)) &&
            h.process_listview_MouseMove)
            h.process_listview_MouseMove(lparam);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (follows_mouse) {
            // Releasing a button ends the following. The close is posted, not sent, so the window
            // is still valid for the rest of this case.
            PostMessageA(window, WM_CLOSE, 0, 0);
            ShowCursor(TRUE);
            ReleaseCapture();
        }
        if (message == WM_LBUTTONUP) {
            if (!(h.process_branchview_LButtonUp && h.process_branchview_LButtonUp(lparam)) &&
                h.process_listview_LButtonUp)
                h.process_listview_LButtonUp(lparam);
            break;
        }
        // Only the right button gets here; its release then closes an open drop-down list and
        // settles the focus just as a left press does.
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        close_open_drop_down(w);
        // An open selection box keeps the focus in preference to the window, and the window does
        // not take it even if the box has no control window.
        if (w->selection_box) {
            if (w->selection_box->control_window)
                SetFocus(static_cast<HWND>(w->selection_box->control_window));
        } else if (has(w->flags, window_flag::kChildWindow)) {
            SetFocus(window);
        }
        break;
    case WM_RBUTTONDOWN:
    case WM_CONTEXTMENU:
        if (h.display_popup_menu)
            h.display_popup_menu(w, window, lparam);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (screen_saver)
            window_close();
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT set_cursor_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The wait cursor goes before everything else, including the borders, since the hit-test code
    // is not looked at yet. Returning 1 stops Windows from setting another cursor.
    if (waiting_cursor_on) {
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
        return 1;
    }
    if (LOWORD(lparam) == HTCLIENT) {
        window_control *selecting = graphics_selecting_control;
        // The pointer is over something other than the control being selected in, so
        // private_message is asked to call draw_graphics_selection. Posting it keeps the drawing
        // out of the cursor handling.
        if (selecting && reinterpret_cast<HWND>(wparam) != selecting->control_window)
            PostMessageA(window, WM_USER + 0x24, 0, 0);
        if (has(w->frame_flags, window_flag::kScreenSaver) || selecting) {
            SetCursor(nullptr);
            return 1;
        }
        for (cursor_association *a = cursor_associations; a; a = a->next) {
            // An association belongs to its control if it has one, otherwise to its window. A null
            // owner is skipped, so one that is not built yet cannot match.
            const void *owner = a->control ? a->control->control_window : a->window ? a->window->window : nullptr;
            if (!owner || owner != reinterpret_cast<void *>(wparam))
                continue;
            int32_t i = a->index ? *a->index : 0;
            if (i == 0 || a->count < 1) {
                SetCursor(nullptr);
            } else {
                // Cursors are numbered from 1 and the index is brought into range. With a count of
                // 3, an index of 5 gives cursor 3 and -2 gives cursor 1, while 0 was handled above
                // and hides the cursor.
                i = i < 1 ? 1 : i > a->count ? a->count : i;
                SetCursor(static_cast<HCURSOR>(a->cursors[i]));
            }
            return 1;
        }
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Each dropped file in turn to the drop call-back; a name is read at its
// full length. A call-back that destroyed the window ends the loop.
LRESULT drop_files_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!w->drop_callback)
        return DefWindowProcA(window, message, wparam, lparam);
    HDROP drop = reinterpret_cast<HDROP>(wparam);
    RECT r;
    GetWindowRect(window, &r);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT n = shell_drag_query_file(drop, 0xFFFFFFFF, nullptr, 0);
    info_set_integer("DROPPED_COUNT", static_cast<int32_t>(n));
    for (UINT i = 0; i < n; ++i) {
        const UINT length = shell_drag_query_file(drop, i, nullptr, 0);
        // The length reported does not include the NUL, hence the extra byte here and in the size
        // passed to the second query.
        char *name = static_cast<char *>(malloc(length + 1));
        confirm(name);
        const UINT got = shell_drag_query_file(drop, i, name, length + 1);
        name[got <= length ? got : length] = 0;
        POINT p{};
        shell_drag_query_point(drop, &p);
        callback_information.action_x = r.left + p.x;
        callback_information.action_y = r.top + p.y;
        info_set_string("DROPPED_FILE", name);
        free(name);
        // Counts from 1, so for three files the call-back sees 1, 2 and 3 against a DROPPED_COUNT
        // of 3.
        info_set_integer("DROPPED_CURRENT", static_cast<int32_t>(i + 1));
        const int result = call_function(w->drop_callback, "DROPPED_FILE", 0, 0);
        if (call_back_result_taken) {
            // The drop handle is released on this path as well, and nothing after it uses the
            // window, which the call-back may have destroyed.
            shell_drag_finish(drop);
            return 0;
        }
        if (result == 1)
            refresh_controls(window);
    }
    shell_drag_finish(drop);
    SetFocus(window);
    SetForegroundWindow(window);
    return 0;
}
