// The razad window procedure's frame: the record of the message's window,
// the %mg message hooks, the follow-up of call-backs, and the window's life
// from WM_CREATE through the close protocol to WM_DESTROY.
#include "razad_winproc.h"

#include "callbacks.h"
#include "control_creation.h"
#include "dialog.h"
#include "gui_startup.h"
#include "info_table.h"
#include "razad_entry.h"
#include "window_messages.h"
#include "window_utilities.h"
#include "gui/core/gui_core.h"

#include <cstdlib>
#include <cstring>

// Takes the messages of the razad windows, finds the record that belongs to the handle, and lets a
// hook or the handler for that kind of message answer. razad_winproc points current_window at the
// record while the message runs; run_message_hooks has the first say, then dispatch chooses a
// handler, with DefWindowProcA as the fallback. Call-backs answer through callback_result and
// call_back_result_taken, which must be read before another call-back runs. on_create stores the
// handle and builds the controls, on_close decides whether the window may go, and on_destroy
// undoes the set-up. A record without the kBuilt flag gets default handling only, so the flag must
// be set before WM_CREATE arrives.
razad_window_seams razad_window_hooks;
opengl_block *opengl_blocks;
window_control *graphics_selecting_control;
const char *graphics_event_reason;
char *text_message_reply;
DWORD razad_window_thread;
POINT follow_mouse_position;

namespace {

// Kept until a hook ends a message and then set back to 0, so a call-back that chooses nothing
// makes the procedure return 0.
int32_t mg_return_value;

// The shell procedure of that name, looked up once.
template <typename F>
F shell_procedure(const char *name, void *&cell)
{
    // The cell belongs to the calling wrapper, one for each shell function. If it is still null
    // after the lookup, the next call tries again, and the wrappers test the pointer before they
    // use it.
    if (!cell)
        get_proc_address(name, "shell32", &cell);
    return reinterpret_cast<F>(cell);
}

// SetTimer, KillTimer and the WM_TIMER test must all use this number; a timer with another number
// goes to the default handling.
constexpr UINT kTimerId = 45;
constexpr UINT kNotifyIconMessage = WM_USER + 0x1A;
constexpr UINT kSuperMaximiseMessage = WM_USER + 0xC;
constexpr UINT kDropPageMessage = WM_USER + 8;
constexpr UINT kTopmostMdiChildMessage = WM_USER + 0x18;
constexpr int kShadowIdentifier = 0x1FF;
constexpr control_type kOpenglControl = 41;
constexpr control_type kButtonBlock = 31;
constexpr control_type kTabControl = 52;

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }

// A handle the record holds that names a real window (a child still waiting
// for its parent holds -1).
HWND real_window(void *handle)
{
    // One null answer covers an empty, waiting or already destroyed window, so callers can test
    // and use the handle in a single condition.
    HWND h = static_cast<HWND>(handle);
    return h && h != reinterpret_cast<HWND>(-1) && IsWindow(h) ? h : nullptr;
}

// The first record of the message's window; at WM_CREATE the record whose
// window is still being made (handle 0; the list is newest first).
fancy_window *record_of(HWND window, UINT message)
{
    // WM_CREATE arrives before the creating call has returned, and on_create is what stores the
    // handle, so a search by handle would find nothing yet.
    if (message != WM_CREATE)
        return window_of_handle(window);
    for (fancy_window *w = window_list; w; w = w->next)
        if (!w->window)
            return w;
    return nullptr;
}

// The notify icon's block of 88 bytes (the first Windows form).
NOTIFYICONDATAA notify_data(fancy_window *w, HWND window)
{
    NOTIFYICONDATAA data{};
    // The shell tells the versions of this structure apart by its size. The first form has a tip
    // field of 64 bytes, which is why on_create cuts the tip at 63 characters and a closing zero.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = window;
    data.uID = static_cast<UINT>(w->notify_icon_id);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kNotifyIconMessage;
    data.hIcon = static_cast<HICON>(w->notify_icon);
    return data;
}
static_assert(NOTIFYICONDATAA_V1_SIZE == 88, "the notify icon's block");

// The %mg hooks of the message: a result of 3 goes on to the next hook and
// in the end to the message's own handling (false); any other ends it with
// the value the call-back chose (true).
bool run_message_hooks(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT *result)
{
    for (message_hook *h = static_cast<message_hook *>(w->message_hooks); h;) {
        // Read before the call-back runs, so that h itself is not read again afterwards.
        message_hook *const next = h->next;
        if (h->message != message) {
            h = next;
            continue;
        }
        callback_information.message_wparam = static_cast<int32_t>(wparam);
        callback_information.message_lparam = static_cast<int32_t>(lparam);
        callback_information.message_hwnd = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
        call_function(h->callback, "MESSAGE_HOOK", 0, 0);
        callback_information.message_wparam = callback_information.message_lparam = 0;
        callback_information.message_hwnd = 0;
        *result = 0;
        // The window and its record may be gone by now, so the message ends with 0 and w is not
        // touched.
        if (call_back_result_taken)
            return true;
        // A copy, because the close or the refresh below may run another call-back that changes
        // callback_result. A result of 0 closes the window and 1 refreshes it, and both end the
        // message; 2 does neither but still ends it; only 3 moves on to the next hook.
        const int r = callback_result;
        if (r == 0)
            window_close();
        else if (r == 1)
            refresh_controls(window);
        if (r != 3) {
            *result = mg_return_value;
            mg_return_value = 0;
            return true;
        }
        h = next;
    }
    return false;
}

// A child window gets a disabled sibling under the same parent, and there the menu argument of
// CreateWindowExA carries the child identifier. A top-level window gets a disabled popup in the
// tool window style, which keeps it off the taskbar. Only the size is taken from the window; the
// shadow starts at 0, 0.
void make_shadow(fancy_window *w, HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    const bool child = has(w->flags, window_flag::kChildWindow);
    HWND shadow = CreateWindowExA(child ? 0 : WS_EX_TOOLWINDOW, "BrennoxShadow", "",
                                  child ? WS_CHILD | WS_CLIPSIBLINGS | WS_DISABLED : WS_POPUP | WS_DISABLED, 0, 0,
                                  r.right - r.left, r.bottom - r.top, child ? GetParent(window) : nullptr,
                                  child ? reinterpret_cast<HMENU>(static_cast<intptr_t>(kShadowIdentifier)) : nullptr,
                                  startup.instance, nullptr);
    w->shadow_window = shadow;
    if (shadow)
        ShowWindow(shadow, SW_SHOWNORMAL);
}

// Scroll range and position of a window scroll bar from its variables.
void set_window_scroll_bar(HWND window, int bar, const int32_t *range, const int32_t *position)
{
    // The variable holds a count, so 10 gives positions 0 to 9. Without a variable the range is 0
    // to 0, which makes Windows hide the bar. Only the second call redraws.
    SetScrollRange(window, bar, 0, range ? *range - 1 : 0, FALSE);
    SetScrollPos(window, bar, position ? *position : 0, TRUE);
}

// Runs while the creating call is still in progress. The handle goes into the record before
// create_controls, whose work needs it there.
LRESULT on_create(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    if (has(w->flags, window_flag::kFollowsMouse)) {
        // With the capture set, mouse messages reach this window even when the pointer is outside
        // it. The position read here is the starting point for the later moves.
        SetCapture(window);
        ShowCursor(FALSE);
        GetCursorPos(&follow_mouse_position);
    }
    if (procedure_hooks.record_line)
        procedure_hooks.record_line("<AWAIT,MAIN/%d>\n", w->number);
    // Window handles have only 32 significant bits, even in a 64-bit process, so the variable can
    // hold the whole value.
    if (w->handle_variable)
        *w->handle_variable = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
    shuffle_boxes(w);
    if (w->drop_callback)
        shell_drag_accept_files(window, TRUE);
    // Read before create_controls moves the focus; on_close gives the focus back to this window.
    w->focus_before = GetFocus();
    if (has(w->frame_flags, window_flag::kInactive))
        EnableWindow(window, FALSE);
    if (has(w->frame_flags, window_flag::kCastsShadow))
        make_shadow(w, window);
    callback_information.latest_formatted_window = static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
    w->window = window;
    // SetMenu replaces the menu of the window, so menus[1] wins when both are present.
    if (w->menus[0])
        SetMenu(window, static_cast<HMENU>(w->menus[0]));
    if (w->menus[1])
        SetMenu(window, static_cast<HMENU>(w->menus[1]));
    if (!razad_window_thread)
        razad_window_thread = GetWindowThreadProcessId(window, nullptr);
    if (has(w->flags, window_flag::kChildWindow) && w->parent) {
        w->next_mdi_child = w->parent->first_mdi_child;
        w->parent->first_mdi_child = w;
    }
    // on_close enables this window again.
    if (HWND other = real_window(w->window_to_disable))
        EnableWindow(other, FALSE);
    // A dialog frame is modal towards every other top-level razad window.
    if (has(w->flags, window_flag::kDialogFrame) && !has(w->flags, window_flag::kChildWindow))
        for (fancy_window *o = window_list; o; o = o->next) {
            HWND other = real_window(o->window);
            // A window that another dialog already disabled stays with that dialog. If dialog A
            // has disabled main window M and dialog B then opens, B takes only A; closing B
            // enables A again, while M waits until A closes.
            if (o == w || o->disabling_window || has(o->flags, window_flag::kChildWindow) || !other)
                continue;
            o->disabling_window = window;
            EnableWindow(other, FALSE);
        }

    if (create_controls(w))
        w->state_flags |= window_flag::kFocusCandidateFound;
    // Set only after create_controls has returned, so messages sent to this window while its
    // controls are being made still find the flag clear.
    w->state_flags |= window_flag::kControlsCreated;
    if (has(w->flags, window_flag::kMdiChild) && has(w->frame_flags, window_flag::kSystemMenu) &&
        razad_window_hooks.adjust_mdi_system_menu)
        razad_window_hooks.adjust_mdi_system_menu(w);
    if (w->menu_records[4] && razad_window_hooks.copy_system_menu)
        razad_window_hooks.copy_system_menu(w);
    if (callback_hooks.adjust_grey_controls)
        callback_hooks.adjust_grey_controls(w);

    // The range variable is the first of the pair, the position the bar's own.
    if (has(w->frame_flags, window_flag::kHorizontalScroll))
        set_window_scroll_bar(window, SB_HORZ, w->h_scroll_values[0].pointer, w->h_scroll_position);
    if (has(w->frame_flags, window_flag::kVerticalScroll))
        set_window_scroll_bar(window, SB_VERT, w->v_scroll_values[0].pointer, w->v_scroll_position);
    // Measured after the scroll bars are set, because showing or hiding a bar changes the client
    // area.
    RECT client;
    GetClientRect(window, &client);
    w->client_width = client.right - client.left;
    w->client_height = client.bottom - client.top;
    if (w->timer_callback)
        SetTimer(window, kTimerId, static_cast<UINT>(w->timer_interval), nullptr);
    // Posted and not sent, so it is handled from the message queue after the creation work here is
    // done.
    if (has(w->frame_flags, window_flag::kSuperMaximise))
        PostMessageA(window, kSuperMaximiseMessage, 0, 0);
    if (w->notify_icon) {
        // Without the hook the icon gets identifier 1. The record keeps the number because
        // NIM_DELETE must name the same icon.
        w->notify_icon_id = razad_window_hooks.get_id ? razad_window_hooks.get_id() : 1;
        NOTIFYICONDATAA data = notify_data(w, window);
        if (w->notify_icon_tip)
            strncpy(data.szTip, w->notify_icon_tip, 63);
        // strncpy writes no closing zero when the tip has 63 characters or more.
        data.szTip[63] = 0;
        shell_notify_icon(NIM_ADD, &data);
    }
    if (has(w->flags, window_flag::kHelpPresent) && has(w->flags, window_flag::kTooltips) && w->tooltip_style &&
        razad_window_hooks.CreateTooltips)
        razad_window_hooks.CreateTooltips(w);
    return DefWindowProcA(window, WM_CREATE, wparam, lparam);
}

// Each return of 0 leaves the window open for now; the calls of DefWindowProcA are what destroy
// it.
LRESULT on_close(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    // When the program is ending, neither the focused edit box nor the close call-back is asked.
    if (startup.program_exit)
        return DefWindowProcA(window, WM_CLOSE, wparam, lparam);
    // An edit box that checks its value when it loses the focus may keep it.
    HWND focus = GetFocus();
    window_control *focussed = focus ? get_item(w, focus) : nullptr;
    if (focussed && has(focussed->flags, control_flag::kCheckOnFocusLoss)) {
        // Taking the focus away makes the edit box check its value during this call. If it has the
        // focus again afterwards, the close is given up.
        SetFocus(nullptr);
        if (GetFocus() == focus)
            return 0;
    }
    // A property page does not close alone: the request is passed to its parent. Once the parent
    // is closing itself, the page goes through the normal steps below.
    if (has(w->flags, window_flag::kPropertyPage) && w->parent && fancy_window_exists(w->parent) &&
        !has(w->parent->state_flags, window_flag::kClosing)) {
        if (HWND parent = real_window(w->parent->window))
            PostMessageA(parent, WM_CLOSE, 0, 0);
        return 0;
    }
    if (!has(w->state_flags, window_flag::kClosing)) {
        // Set before the call-back, so a second WM_CLOSE that arrives while it runs does not ask
        // again but goes on to the closing steps.
        w->state_flags |= window_flag::kClosing;
        if (w->close_callback) {
            call_function(w->close_callback, "WINDOW_CLOSE", 0, 0);
            // The record may no longer exist, so the closing flag is left as it is.
            if (call_back_result_taken)
                return 0;
            if (callback_result != 0) {
                // Any result but 0 keeps the window open. Clearing the flag lets the next WM_CLOSE
                // ask the call-back again.
                w->state_flags &= ~window_flag::kClosing;
                return 0;
            }
        }
    }
    if (HWND bubble = help_bubble())
        PostMessageA(bubble, kHideBubbleMessage, 0, 0);
    HWND restore = real_window(w->focus_before);
    // The other windows are enabled while this one still exists. If they were still disabled when
    // it is destroyed, Windows could activate a window of another program.
    if (HWND other = real_window(w->window_to_disable))
        EnableWindow(other, TRUE);
    if (has(w->flags, window_flag::kDialogFrame))
        for (fancy_window *o = window_list; o; o = o->next) {
            if (o->disabling_window != window)
                continue;
            o->disabling_window = nullptr;
            if (HWND other = real_window(o->window)) {
                EnableWindow(other, TRUE);
                // When the window that had the focus before is gone, the first window enabled here
                // takes its place.
                if (!restore)
                    restore = other;
            }
        }
    focus = GetFocus();
    // The focus moves only if it is in this window or one of its children, so a focus elsewhere is
    // left alone.
    if (focus && (focus == window || IsChild(window, focus)))
        SetFocus(restore);
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->type == kOpenglControl && c->control_window)
            SendMessageA(static_cast<HWND>(c->control_window), WM_CLOSE, 0, 0);
    // The default answer to WM_CLOSE is DestroyWindow, so on_destroy runs inside this call. It may
    // delete the record, and w must not be used afterwards.
    return DefWindowProcA(window, WM_CLOSE, wparam, lparam);
}

// A parent receives WM_DESTROY before its children are destroyed, so the control windows still
// exist here. The hooks run first, then the window goes, and the control record last.
void free_controls(fancy_window *w)
{
    for (window_control *c = w->first_control; c;) {
        window_control *const next = c->next;
        // Cleared so that the global does not point at a deleted control.
        if (c == graphics_selecting_control)
            graphics_selecting_control = nullptr;
        if (razad_window_hooks.save_information)
            razad_window_hooks.save_information(c);
        if (c->type == kButtonBlock && razad_window_hooks.delete_button_images)
            razad_window_hooks.delete_button_images(c);
        if (c->control_window)
            delete_cursor_association(c->control_window);
        if (c->type == kTabControl && razad_window_hooks.tabcontrol_event)
            razad_window_hooks.tabcontrol_event(c, kDropPageMessage, reinterpret_cast<uintptr_t>(w));
        if (c->control_window && IsWindow(static_cast<HWND>(c->control_window)))
            DestroyWindow(static_cast<HWND>(c->control_window));
        operator delete(c);
        c = next;
    }
    w->first_control = w->last_control = nullptr;
    w->initial_focus = nullptr;
}

// Takes the MDI child out of its frame's chain.
void unlink_mdi_child(fancy_window *w)
{
    fancy_window *frame = w->parent;
    if (!frame || !fancy_window_exists(frame))
        return;
    // Walking over the links instead of the records makes the head no special case. In a chain A,
    // B, C, removing B stores C in A's link; removing A stores B in the frame's first_mdi_child. A
    // record that is not in the chain changes nothing there.
    for (fancy_window **link = &frame->first_mdi_child; *link; link = &(*link)->next_mdi_child)
        if (*link == w) {
            *link = w->next_mdi_child;
            break;
        }
    w->next_mdi_child = nullptr;
    if (!frame->first_mdi_child) {
        if (razad_window_hooks.maximise_mdi_menu)
            razad_window_hooks.maximise_mdi_menu(frame, w, 0);
        if (razad_window_hooks.flip_topmost_mdi_child)
            razad_window_hooks.flip_topmost_mdi_child(frame, nullptr);
    } else if (HWND frame_window = real_window(frame->window)) {
        // Other children remain. The frame gets this from its queue, after the destruction in
        // progress, rather than in the middle of it.
        PostMessageA(frame_window, kTopmostMdiChildMessage, 0, 0);
    }
}

// The order matters: everything that reads the record comes before destroy_fancy_window, and the
// final DefWindowProcA call uses only the message's own arguments.
LRESULT on_destroy(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    if (HWND cover = real_window(w->companion_window)) {
        release_cover(w);
        PostMessageA(cover, WM_CLOSE, 0, 0);
    }
    if (w->notify_icon) {
        NOTIFYICONDATAA data = notify_data(w, window);
        shell_notify_icon(NIM_DELETE, &data);
    }
    if (razad_window_hooks.release_help_record && razad_window_hooks.release_help_record(w))
        if (HWND bubble = help_bubble())
            PostMessageA(bubble, kHideBubbleMessage, 0, 0);
    if (w->drop_callback)
        shell_drag_accept_files(window, FALSE);
    if (w->timer_callback)
        KillTimer(window, kTimerId);
    if (has(w->flags, window_flag::kPropertyPage) && w->page_control && w->page_control->control_window)
        PostMessageA(static_cast<HWND>(w->page_control->control_window), kDropPageMessage, 0,
                     reinterpret_cast<LPARAM>(w));
    free_message_hooks(w);
    if (HWND shadow = real_window(w->shadow_window))
        DestroyWindow(shadow);
    w->shadow_window = nullptr;
    if (has(w->state_flags, window_flag::kHelpOpened))
        WinHelpA(window, nullptr, HELP_QUIT, 0);
    // From here on razad_winproc gives this window's messages to DefWindowProcA, so those caused
    // by destroying the controls do not reach the hooks or handlers of a half-dismantled record.
    w->state_flags &= ~window_flag::kBuilt;
    remove_mouse_hook(w);
    // Windows destroys a menu that is still attached together with its window. Detaching it first
    // leaves that to destroy_all_menus.
    SetMenu(window, nullptr);
    if (razad_window_hooks.destroy_all_menus)
        razad_window_hooks.destroy_all_menus(window);
    delete_cursor_association(window);
    if (has(w->flags, window_flag::kMdiChild))
        unlink_mdi_child(w);
    free_accelerators(w);
    // The controls save their settings from texts freed with the window.
    free_controls(w);
    while (freed_block *node = w->freed_blocks) {
        // The list head moves on before the node is deleted. The block and its node are released
        // in different ways, so a block must come from malloc and a node from operator new.
        w->freed_blocks = node->next;
        free(node->block);
        operator delete(node);
    }
    // A class cannot be unregistered while a window of it exists, and this one still does, so the
    // class is only marked.
    if (w->own_class)
        static_cast<registered_class *>(w->own_class)->flags |= kToBeUnregistered;
    if (has(w->flags, window_flag::kFortranWindow) && razad_window_hooks.discard_fortran_bindings)
        razad_window_hooks.discard_fortran_bindings(w);
    // Stored before the record can be destroyed below, since the result is kept in it.
    if (w->control_variable)
        *w->control_variable = w->result;
    // A modeless window's record goes with it; a modal one's stays for its razad call.
    if (has(w->flags, window_flag::kHasControlVariable)) {
        // A window that outlives its razad call has no clean-up of its own.
        run_post_close_callback(w);
        destroy_fancy_window(w);
        // The record is gone; razad_winproc puts the earlier window back once this message is
        // finished.
        current_window = nullptr;
    }
    return DefWindowProcA(window, WM_DESTROY, wparam, lparam);
}

// A case that returns has answered the message; one that breaks leaves it to DefWindowProcA at the
// end.
LRESULT dispatch(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        return on_create(w, window, wparam, lparam);
    case WM_CLOSE:
        return on_close(w, window, wparam, lparam);
    case WM_DESTROY:
        return on_destroy(w, window, wparam, lparam);
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_NOTIFY:
        return command_message(w, window, message, wparam, lparam);
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUCHAR:
        return menu_message(w, window, message, wparam, lparam);
    case WM_SIZE:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return geometry_message(w, window, message, wparam, lparam);
    case WM_ERASEBKGND:
    case WM_PAINT:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        return paint_message(w, window, message, wparam, lparam);
    case WM_QUERYENDSESSION:
        if (!w->shutdown_callback)
            break;
        call_function(w->shutdown_callback, "QUERY_SHUTDOWN", 0, 0);
        // A call-back result of 0 returns 1, which lets the Windows session end; any other result
        // returns 0 and refuses.
        return callback_result == 0 ? 1 : 0;
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CHILDACTIVATE:
    case WM_NCLBUTTONDOWN:
        return focus_message(w, window, message, wparam, lparam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_CONTEXTMENU:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return mouse_or_key_message(w, window, message, wparam, lparam);
    case WM_SETCURSOR:
        return set_cursor_message(w, window, message, wparam, lparam);
    case WM_GETDLGCODE:
        // Asks the dialog keyboard handling to pass every key to this window, including Tab and
        // the arrows.
        return DLGC_WANTALLKEYS;
    case WM_HELP:
        if (has(w->flags, window_flag::kContextHelp))
            if (HWND bubble = help_bubble())
                PostMessageA(bubble, WM_USER + 3, 0, 0);
        break;
    case WM_TIMER:
        if (wparam != kTimerId || !w->timer_callback)
            break;
        call_function(w->timer_callback, "TIMER", 0, 0);
        // True means the window may be gone, so w is not used again.
        if (follow_up())
            return 0;
        break;
    case WM_DROPFILES:
        return drop_files_message(w, window, message, wparam, lparam);
    default:
        // Only messages that no case above names get this far.
        if (is_private_message(message))
            return private_message(w, window, message, wparam, lparam);
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

// Must come straight after call_function, because the next call-back overwrites the results it
// reads. Results other than 0 and 1 need no action, and the handler then carries on.
bool follow_up()
{
    if (call_back_result_taken)
        return true;
    if (callback_result == 0)
        window_close();
    else if (callback_result == 1)
        refresh_controls(current_window ? current_window->window : nullptr);
    return false;
}

void refresh_controls(void *window_handle)
{
    if (callback_hooks.initialise_controls)
        callback_hooks.initialise_controls(window_handle, 0);
}

// When the hook is set its answer counts, even a null one; bubble_help_window is used only without
// it.
HWND help_bubble()
{
    if (callback_hooks.help_bubble_window)
        return static_cast<HWND>(callback_hooks.help_bubble_window());
    return bubble_help_window;
}

void shell_drag_accept_files(HWND window, BOOL accept)
{
    static void *cell;
    if (auto f = shell_procedure<void(WINAPI *)(HWND, BOOL)>("DragAcceptFiles", cell))
        f(window, accept);
}

UINT shell_drag_query_file(HDROP drop, UINT file, char *name, UINT size)
{
    static void *cell;
    auto f = shell_procedure<UINT(WINAPI *)(HDROP, UINT, char *, UINT)>("DragQueryFileA", cell);
    // With the function missing, a caller that asks for the number of files is told 0.
    return f ? f(drop, file, name, size) : 0;
}

void shell_drag_query_point(HDROP drop, POINT *point)
{
    static void *cell;
    if (auto f = shell_procedure<BOOL(WINAPI *)(HDROP, POINT *)>("DragQueryPoint", cell))
        f(drop, point);
}

void shell_drag_finish(HDROP drop)
{
    static void *cell;
    if (auto f = shell_procedure<void(WINAPI *)(HDROP)>("DragFinish", cell))
        f(drop);
}

void shell_notify_icon(DWORD action, NOTIFYICONDATAA *data)
{
    static void *cell;
    if (auto f = shell_procedure<BOOL(WINAPI *)(DWORD, NOTIFYICONDATAA *)>("Shell_NotifyIconA", cell))
        f(action, data);
}

void set_mg_return_value(int value) { mg_return_value = value; }

// Windows calls this again from within itself whenever a handler sends a message. Each level keeps
// the earlier current_window in its own local, so the levels unwind in order.
LRESULT CALLBACK razad_winproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    fancy_window *const saved = current_window;
    // The newest window stands in until a record is found, and stays current for messages that get
    // only the default handling.
    current_window = window_list;
    // WM_TIMER is left out, so a running timer does not fill the trace.
    if ((loop_trace_bits & 4) && message != WM_TIMER)
        rs232_printf("Razad_winproc: %s\n", __display_wm_message(window, message, wparam, lparam));
    LRESULT result;
    fancy_window *w = record_of(window, message);
    if (!w || !has(w->state_flags, window_flag::kBuilt)) {
        result = DefWindowProcA(window, message, wparam, lparam);
    } else {
        current_window = w;
        // The hooks set result only when they end the message; otherwise dispatch supplies it.
        if (!run_message_hooks(w, window, message, wparam, lparam, &result))
            result = dispatch(w, window, message, wparam, lparam);
    }
    // The window current before the message, unless the message destroyed its record.
    current_window = fancy_window_listed(saved) ? saved : nullptr;
    return result;
}
