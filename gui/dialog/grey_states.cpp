// Grey and check states from the program's variables and the grey checks,
// the checks of the standard clipboard and history items, and the small
// exported services of the dialog builder.
#include "command_ids.h"

#include "callbacks.h"
#include "font_codes.h"
#include "fortran_bindings.h"
#include "gui_startup.h"
#include "message_filters.h"
#include "procedure_seams.h"
#include "standard_actions.h"
#include "window_update.h"
#include "gui/core/gui_core.h"

#include <windows.h>

#include <initializer_list>

// Keeps menus, controls and button bars greyed, checked or visible in step with the program's
// state. adjust_grey_controls works from a window up through its parents and asks grey_state or an
// entry's own grey check for each item. The standard checks answer nonzero for grey and rest on
// get_clipboard_client, which sorts out what kind of window has the focus. Questions about
// editors, graphics selections and hypertext go through hooks, and an empty hook counts as nothing
// selected or nothing to undo. start_command_ids puts the routines into the hook tables at
// start-up.
grey_check_seams grey_check_hooks;

namespace {

constexpr control_type kEditControlTypes[] = {3, 4, 20, 40};
constexpr control_type kButtonBar = 31;

bool is_edit_box(const window_control *c)
{
    for (control_type t : kEditControlTypes)
        if (c->type == t)
            return true;
    return false;
}

// Compares without regard to case, so the system's "Edit" class matches "edit". A null window
// gives false.
bool window_class_is(HWND window, const char *name)
{
    char text[64] = "";
    return window && GetClassNameA(window, text, sizeof text) && lstrcmpiA(text, name) == 0;
}

void *active_editor() { return standard_action_hooks.active_editor ? standard_action_hooks.active_editor() : nullptr; }

// The menu items' check and grey states, by position; true when a grey state
// differs from the one applied before (the menu bar is then redrawn). While
// a maximised MDI child's system menu is merged into the bar, its icon takes
// the first place.
bool adjust_menus(fancy_window *w)
{
    HMENU bar = w->window ? GetMenu(static_cast<HWND>(w->window)) : nullptr;
    const UINT offset = w->state_flags & window_flag::kMdiMenuMerged ? 1 : 0;
    bool changed = false;
    for (menu_info *m = w->menu_list; m; m = m->next) {
        if (!m->menu || m->position < 0)
            continue;
        HMENU menu = static_cast<HMENU>(m->menu);
        // Only items directly on the bar are shifted: with the merged system menu, position 2
        // becomes 3 on the bar but stays 2 in a drop-down menu.
        const UINT position = static_cast<UINT>(m->position) + (menu == bar ? offset : 0);
        if (m->check_variable)
            CheckMenuItem(menu, position, MF_BYPOSITION | (*m->check_variable ? MF_CHECKED : MF_UNCHECKED));
        const int grey = grey_state(m->grey_variable, m->grey_check, w);
        // A negative answer means there is no grey state to apply, so the item is left enabled or
        // grey as it is.
        if (grey < 0)
            continue;
        EnableMenuItem(menu, position, MF_BYPOSITION | (grey ? MF_GRAYED : MF_ENABLED));
        // Compared before last_grey_state is overwritten. Only grey changes count, so a new check
        // mark alone does not redraw the bar.
        changed |= grey != m->last_grey_state;
        m->last_grey_state = grey;
    }
    return changed;
}

// The controls' states; a disabled control with the focus gives it to its window.
void adjust_controls(fancy_window *w)
{
    for (window_control *c = w->first_control; c; c = c->next) {
        HWND control = static_cast<HWND>(c->control_window);
        if (c->type == kButtonBar) {
            auto *bar = static_cast<button_bar *>(c->type_record);
            bool changed = false;
            // A null record ends the loop at once, so a button bar without its data is passed
            // over.
            for (int32_t i = 0; bar && i < bar->count; ++i) {
                button_bar_entry &e = bar->entries[i];
                if (!e.grey_check)
                    continue;
                // Made exactly 0 or 1, so that a check returning 5 after 1 does not look like a
                // change.
                const int32_t grey = e.grey_check(w) != 0;
                changed |= grey != e.grey;
                e.grey = grey;
            }
            // The entries are not windows of their own, so the bar is repainted as a whole, and
            // only when an entry's state moved.
            if (changed && control)
                InvalidateRect(control, nullptr, FALSE);
            continue;
        }
        const int grey = grey_state(c->grey_variable, c->grey_check, w);
        if (grey < 0 || !control)
            continue;
        // Done before the control is disabled: a disabled window that keeps the focus would leave
        // the keyboard without a receiver.
        if (grey && GetFocus() == control && w->window)
            SetFocus(static_cast<HWND>(w->window));
        EnableWindow(control, grey ? FALSE : TRUE);
    }
}

void show_control(window_control *c, bool visible)
{
    const int command = visible ? SW_SHOW : SW_HIDE;
    // The flag is set even when the control has no window yet, and it is also what stops the
    // recursion below.
    if (visible)
        c->more_flags &= ~control_flag::kHidden;
    else
        c->more_flags |= control_flag::kHidden;
    if (c->control_window)
        ShowWindow(static_cast<HWND>(c->control_window), command);
    if (auto *bars = static_cast<attached_scroll_bars *>(c->scroll_bars)) {
        for (const attached_scroll_bar *bar : {&bars->horizontal, &bars->vertical})
            if (bar->window)
                ShowWindow(static_cast<HWND>(bar->window), command);
    }
    // The companion of an edit box is its spin control, and the spin
    // control's is the box: each is shown or hidden once.
    constexpr control_type kParameterBlock = 26;
    if (c->type != kParameterBlock)
        if (auto *companion = static_cast<window_control *>(c->associated))
            if (((companion->more_flags & control_flag::kHidden) != 0) == visible)
                show_control(companion, visible);
}

}  // namespace

void adjust_grey_controls(fancy_window *window)
{
    // A null window means the current one. The walk climbs only while the window is a child, so it
    // ends with the first window that is not embedded in another.
    for (fancy_window *w = window ? window : current_window; w; w = w->parent) {
        // Existence is tested before any field is read, as the pointer may outlive its window.
        if (!fancy_window_exists(w) || (w->state_flags & window_flag::kClosing))
            return;
        if (adjust_menus(w) && w->window)
            DrawMenuBar(static_cast<HWND>(w->window));
        adjust_controls(w);
        if (!(w->flags & window_flag::kChildWindow))
            return;
    }
}

// ---- The grey checks ----------------------------------------------------------------
int test_selection()
{
    HWND focus = GetFocus();
    // Nonzero when there is something to cut or copy; each kind of window is asked in its own way.
    switch (get_clipboard_client()) {
    case 1: {
        DWORD start = 0, end = 0;
        SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // EM_GETSEL gives equal ends for a bare caret: 4 and 4 is no selection, 4 and 9 is five
        // characters.
        return start != end;
    }
    case 2: {
        // Kind 2 is also returned when the focus is elsewhere but an editor is active, so the
        // editor is asked for and not taken from the focus.
        void *e = active_editor();
        return e && grey_check_hooks.editor_has_selection && grey_check_hooks.editor_has_selection(e);
    }
    case 3:
        return __get_selected_lumipane_text(focus, 1) != nullptr;
    case 4:
        return grey_check_hooks.graphics_selection_shown && grey_check_hooks.graphics_selection_shown();
    default:
        return 0;
    }
}

// The answer is turned round, since a grey check returns nonzero to grey the item.
int selection_grey_check(fancy_window *) { return !test_selection(); }

int (*standard_grey_check(const void *callback))(fancy_window *)
{
    static const struct {
        standard_action_id action;
        int (*check)(fancy_window *);
    } kChecks[] = {{kActionCut, selection_grey_check},
                   {kActionCopy, selection_grey_check},
                   {kActionPaste, clipboard_grey_check},
                   {kActionEditUndo, undo_grey_check},
                   {kActionPreviousText, previous_text_grey_check}};
    // Returns the check that belongs to a standard action's address. A null or unknown call-back
    // gives null, so the caller has no automatic check for it.
    if (callback)
        for (const auto &c : kChecks)
            if (callback == plain_action_address(c.action))
                return c.check;
    return nullptr;
}

int clipboard_grey_check(fancy_window *)
{
    if (!IsClipboardFormatAvailable(CF_TEXT))
        return 1;
    return get_clipboard_client() == 4 && !IsClipboardFormatAvailable(CF_BITMAP) && !IsClipboardFormatAvailable(CF_DIB);
}

int undo_grey_check(fancy_window *)
{
    void *e = active_editor();
    // Grey if any link is missing: no active editor, no hook, or nothing to undo.
    return !e || !grey_check_hooks.editor_can_undo || !grey_check_hooks.editor_can_undo(e);
}

int previous_text_grey_check(fancy_window *window)
{
    // A null window falls back on the current one; without a window or a hypertext control in it
    // the item is grey.
    fancy_window *w = window ? window : current_window;
    window_control *h = w ? w->hypertext : nullptr;
    return !h || !grey_check_hooks.hypertext_history_empty || grey_check_hooks.hypertext_history_empty(h);
}

int get_clipboard_client()
{
    HWND focus = GetFocus();
    static const struct {
        const char *name;
        int kind;
    } kClasses[] = {{"edit", 1}, {"BrennoxEdit", 2}, {"BrennoxClass", 3}, {"BrennoxGraphics", 4}};
    for (const auto &c : kClasses)
        if (window_class_is(focus, c.name))
            return c.kind;
    // For example, with the focus on a button while an editor is active the result is 2, so cut
    // and copy still go to the editor. Without one it is 0.
    return active_editor() ? 2 : 0;
}

// ---- Small services -----------------------------------------------------------------
int font_depth(void *dc)
{
    // Zeroed first, so a call that fails gives a depth of 0.
    TEXTMETRICA metrics{};
    GetTextMetricsA(static_cast<HDC>(dc), &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

// Gives -1 when the clipboard cannot be opened or lacks the format, and 0 for data other than
// CF_TEXT that is present. Text gives its length without the terminating zero.
int clipboard_size(uint32_t format)
{
    if (!OpenClipboard(nullptr))
        return -1;
    int size = -1;
    if (HANDLE data = GetClipboardData(format)) {
        size = 0;
        if (format == CF_TEXT) {
            if (const char *text = static_cast<const char *>(GlobalLock(data))) {
                const size_t held = GlobalSize(data);
                size_t n = 0;
                // Bounded by the size of the memory block, so text without a terminating zero does
                // not run past its end.
                while (n < held && text[n])
                    ++n;
                size = static_cast<int>(n);
                GlobalUnlock(data);
            }
        }
    }
    // Must follow each successful OpenClipboard, or other programs stay locked out. The data
    // handle belongs to the clipboard and is not freed.
    CloseClipboard();
    return size;
}

extern "C" {

void heap_exhausted() { __lumipane_error("'razad' has run out of heap memory"); }

void __set_highlighted(void *window_handle)
{
    window_control *c = control_from_window(window_handle);
    // The code after this test uses the control's window, so it relies on __lumipane_error not
    // returning.
    if (!c || !is_edit_box(c))
        __lumipane_error("Invalid control handle");
    HWND edit = static_cast<HWND>(window_handle);
    SetFocus(edit);
    // From 0 to -1 selects the whole text.
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

void __set_control_visibility(void *window_handle, int visible)
{
    // The handle may be a whole window or a control. A window is simply shown or hidden, without
    // the hidden flag and the companion handling of show_control.
    if (fancy_window *w = fancy_window_from_handle(window_handle)) {
        if (w->window)
            ShowWindow(static_cast<HWND>(w->window), visible ? SW_SHOW : SW_HIDE);
        return;
    }
    window_control *c = control_from_window(window_handle);
    if (!c)
        __lumipane_error("Invalid control handle");
    show_control(c, visible != 0);
    // Erases and repaints the parent, so a hidden control leaves no image behind.
    if (c->window && c->window->window)
        InvalidateRect(static_cast<HWND>(c->window->window), nullptr, TRUE);
}

void __use_windows95_font()
{
    // Comes first because start-up sets new_shell_flag itself; a later first start would overwrite
    // the value set below.
    __initialise_lumipane_plus();
    // The low byte of GetVersion is the major version.
    if (LOBYTE(LOWORD(GetVersion())) >= 4) {
        new_shell_flag = 1;
        windows95_font_switch = 1;
    }
}

}

// ---- Start-up -----------------------------------------------------------------------
// A seam a test filled before start-up keeps its own routine.
void start_command_ids()
{
    if (!razad_window_hooks.get_id)
        razad_window_hooks.get_id = get_id;
    if (!razad_window_hooks.discard_fortran_bindings)
        razad_window_hooks.discard_fortran_bindings = discard_fortran_bindings;
    // Call-back code reaches the grey states through this hook.
    if (!callback_hooks.adjust_grey_controls)
        callback_hooks.adjust_grey_controls = adjust_grey_controls;
    if (!filter_hooks.window_update)
        filter_hooks.window_update = __window_update;
}
