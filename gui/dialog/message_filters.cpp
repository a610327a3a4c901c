// The message loop's filters: the pre-filter (recorder, keyboard queue,
// trace, input bookkeeping, accelerators up the chain of child windows,
// dialog navigation), the post-filter (cursor and focus monitors, deferred
// calls), the idle hook, the loop hook (graphics update, edit boxes, the
// design grid), the monitors and the busy cursor.
#include "message_filters.h"
#include "callbacks.h"
#include "dialog.h"
#include "gui_startup.h"
#include "info_table.h"
#include "key_codes.h"
#include "procedure_seams.h"
#include "region_codes.h"
#include "gui/core/gui_core.h"
#include "graphics/graphics.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

#include <new>

// Sits on both sides of the message loop's dispatch. The pre-filter may consume a message or
// rewrite it into an accelerator's command, and the post-filter then reports changes of cursor
// window and focus and runs the deferred calls. Idle monitors run only after input, which
// input_seen carries from the pre-filter to the idle hook. Call-backs and monitors get their data
// through the global callback_information, so it is filled before each run and reset or restored
// afterwards. start_message_filters connects the routines to the seams through which other code
// reaches them.
filter_seams filter_hooks;
int32_t input_seen;
int32_t last_character;
fancy_window *accelerator_target;
void *pending_plot_refresh;
int32_t edit_box_update_pending;
int32_t design_grid_on;

namespace {

monitor_node *cursor_monitors, *focus_monitors, *idle_monitors;
HWND last_cursor_window, last_focus_window;

// GetKeyState keeps the toggle state in the lowest bit. Masking it makes a key that is toggled but
// not held, with a value of 1, count as up.
bool key_down(int key) { return (GetKeyState(key) & ~1) != 0; }
// Existence is tested before the flags are read, since a remembered window may have gone
// meanwhile.
bool built(const fancy_window *w) { return w && fancy_window_exists(w) && (w->state_flags & window_flag::kBuilt); }
HWND handle_of(const fancy_window *w) { return static_cast<HWND>(w->window); }

void adjust_grey_controls()
{
    if (callback_hooks.adjust_grey_controls && current_window)
        callback_hooks.adjust_grey_controls(current_window);
}

// Step 6 of the pre-filter: true when the message is consumed.
bool input_bookkeeping(const MSG *m)
{
    switch (m->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        input_seen = 1;
        accelerator_target = nullptr;
        // Under the busy cursor button messages are swallowed, though they still count as input
        // for the idle monitors.
        if (waiting_cursor_on)
            return true;
        if (bubble_help_window && IsWindowVisible(bubble_help_window))
            PostMessageA(bubble_help_window, kHideBubbleMessage, 0, 0);
        return false;
    case WM_LBUTTONUP:
        input_seen = 1;
        if (waiting_cursor_on)
            return true;
        adjust_grey_controls();
        return false;
    case WM_RBUTTONUP:
        input_seen = 1;
        return waiting_cursor_on != 0;
    case WM_KEYUP:
        input_seen = 1;
        adjust_grey_controls();
        // Releasing Alt ends the redirection of keys to the window whose menu was in use.
        if (m->wParam == VK_MENU)
            accelerator_target = nullptr;
        return false;
    case WM_CHAR:
        input_seen = 1;
        last_character = static_cast<int32_t>(m->wParam);
        return false;
    case WM_SYSKEYDOWN:
        input_seen = 1;
        // Bits 16 to 23 of lParam hold the scan code, and 0x44 is F10: an lParam of 0x00440001
        // gives 0x44.
        return f10_trapped && ((m->lParam >> 16) & 0xFF) == 0x44;
    case WM_SYSKEYUP:
        accelerator_target = nullptr;
        return false;
    default:
        return false;
    }
}

bool is_child_record(const fancy_window *w)
{
    return (w->flags & (window_flag::kChildWindow | window_flag::kPropertyPage)) != 0;
}

// Step 7 past the key code: the accelerator target, then the walk up from
// the message's own razad window. 1 consumed, 0 dispatch now, -1 go on to
// dialog navigation.
int deliver_accelerator(MSG *m, uint32_t k)
{
    // While a menu is in use, its window gets the key and no accelerator is looked up. A target
    // that has gone leaves the message's own window in place.
    if (accelerator_target) {
        if (fancy_window_exists(accelerator_target))
            m->hwnd = handle_of(accelerator_target);
        return -1;
    }
    fancy_window *const first = our_window(m->hwnd);
    // The innermost window's accelerators win over its parents'. The walk goes up only from child
    // windows and property pages, so it ends at the first independent window.
    for (fancy_window *w = first; w && fancy_window_exists(w);) {
        // On a property page Tab moves between controls, so the page gets it before any
        // accelerator is compared.
        if ((w->flags & window_flag::kPropertyPage) && m->message == WM_KEYDOWN && m->wParam == VK_TAB &&
            IsDialogMessageA(handle_of(w), m))
            return 1;
        for (accelerator_entry *a = w->accelerators; a; a = a->next) {
            if (stored_accelerator_key(a->key) != k)
                continue;
            // An entry for a character message leaves the message as it is, to be handled as an
            // ordinary key.
            if (a->message == WM_SYSCHAR || a->message == WM_CHAR)
                return -1;
            // The key message becomes the accelerator's own: its command goes in wParam and its
            // call-back in lParam, addressed to the window that defined it.
            m->hwnd = handle_of(w);
            m->message = a->message;
            m->wParam = a->command;
            m->lParam = reinterpret_cast<LPARAM>(a->callback);
            // For the message's own window the usual navigation step follows. For a parent the
            // navigation is tried here, on that parent alone, and the message is otherwise
            // dispatched at once.
            if (w == first)
                return -1;
            if ((w->state_flags & window_flag::kFocusCandidateFound) && IsDialogMessageA(handle_of(w), m))
                return 1;
            return 0;
        }
        w = is_child_record(w) ? w->parent : nullptr;
    }
    return -1;
}

// Step 8: the windows marked for dialog-style navigation.
bool dialog_navigation(MSG *m)
{
    const HWND focus = GetFocus();
    for (fancy_window *w = window_list; w; w = w->next) {
        // A marked window that itself has the focus is passed over, so its keys reach it as
        // ordinary messages.
        if (!(w->state_flags & window_flag::kFocusCandidateFound) || !w->window || handle_of(w) == focus)
            continue;
        if (IsDialogMessageA(handle_of(w), m))
            return true;
    }
    return false;
}

void line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The %gd grid on one window, in its window rectangle's size.
void draw_design_grid(const fancy_window *w)
{
    const int u = gui_value_cells.pixels_per_h_unit, v = gui_value_cells.pixels_per_v_unit;
    // With a unit of 0 the loops below would never advance.
    if (u <= 0 || v <= 0)
        return;
    const int width = w->right - w->x, height = w->bottom - w->y;
    // Margins count quarters of a horizontal and eighths of a vertical unit: a left margin of 6
    // with 8 pixels per unit gives 48 / 4 = 12 pixels.
    const int x0 = w->margins[0] * u / 4, y0 = w->margins[1] * v / 8;
    // Comes to exactly u, so the ticks stand one unit apart, kGridSubdivision of them to each
    // vertical line.
    const int tick = kGridSubdivision * u / kGridSubdivision;
    HDC dc = GetDC(handle_of(w));
    if (!dc)
        return;
    for (int x = x0; x < width; x += kGridSubdivision * u)
        line(dc, x, y0, x, height);
    for (int y = y0; y < height; y += v) {
        line(dc, x0, y, width, y);
        // LineTo leaves out its end point, so a tick covers the rows from y - 2 to y + 1.
        for (int x = x0; x < width; x += tick)
            line(dc, x, y - 2, x, y + 2);
    }
    ReleaseDC(handle_of(w), dc);
}

const char *seam_mouse_reason(uint32_t message) { return translate_mouse_event(message); }

}  // namespace

void add_monitor(monitor_node *&list, void (*function)())
{
    __initialise_lumipane_plus();
    auto *node = static_cast<monitor_node *>(operator new(sizeof(monitor_node), std::nothrow));
    confirm(node);
    *node = {list, function};
    // New monitors go in at the head, so the one added last runs first.
    list = node;
}

void remove_monitor(monitor_node *&list, void (*function)())
{
    // Following the links and not the nodes lets the head be unlinked like any other node. Only
    // the first match goes, so a function added twice must be removed twice.
    for (monitor_node **link = &list; *link; link = &(*link)->next)
        if ((*link)->function == function) {
            monitor_node *gone = *link;
            *link = gone->next;
            operator delete(gone);
            return;
        }
}

void run_monitors(const monitor_node *list)
{
    for (const monitor_node *m = list; m; m = m->next)
        m->function();
}

fancy_window *our_window(HWND window)
{
    for (HWND h = window; h;) {
        if (fancy_window *w = window_of_handle(h))
            return w;
        // For a window without WS_CHILD, GetParent may return its owner, which does not contain
        // it, so the search stops there.
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
            return nullptr;
        h = GetParent(h);
    }
    return nullptr;
}

int pre_message_loop_filter(MSG *m)
{
    // The recorder comes first, so it gets the message before a later step can redirect or rewrite
    // it.
    if (recorder_file)
        record_message(m);
    if (m->message == WM_PAINT)
        return 0;
    keyboard_filter(m);
    if ((loop_trace_bits & 0x2) && m->message != WM_TIMER)
        rs232_printf("Pre: %s\n", __display_wm_message(m));
    // VK_CANCEL is Ctrl+Break; under a debugger it stops the program at this breakpoint.
    if (__debugged && m->message == WM_KEYDOWN && m->wParam == VK_CANCEL)
        __asm__ volatile("int3");
    if (input_bookkeeping(m))
        return 1;
    const modifier_keys keys{key_down(VK_SHIFT), key_down(VK_CONTROL)};
    const int32_t k = accelerator_key_code(m->message, static_cast<uint32_t>(m->wParam),
                                           static_cast<uint32_t>(m->lParam), keys);
    // A negative code means that the message is no accelerator key. After a result of -1 the
    // message, perhaps rewritten by now, still goes through dialog navigation.
    if (k >= 0) {
        const int delivered = deliver_accelerator(m, static_cast<uint32_t>(k));
        if (delivered >= 0)
            return delivered;
    }
    return dialog_navigation(m) ? 1 : 0;
}

void post_message_loop_filter(MSG *m)
{
    // Monitors run only when the mouse enters another window, not on each move. The handle is in
    // callback_information only while they run.
    if (cursor_monitors && m->message == WM_MOUSEMOVE && m->hwnd != last_cursor_window) {
        last_cursor_window = m->hwnd;
        callback_information.cursor_window = static_cast<int32_t>(reinterpret_cast<intptr_t>(m->hwnd));
        run_monitors(cursor_monitors);
        callback_information.cursor_window = 0;
    }
    if (focus_monitors) {
        // The focus is compared after each message, because it can change without a message that
        // passes through this loop.
        const HWND focus = GetFocus();
        if (focus != last_focus_window) {
            last_focus_window = focus;
            callback_information.focussed_window = static_cast<int32_t>(reinterpret_cast<intptr_t>(focus));
            run_monitors(focus_monitors);
            callback_information.focussed_window = 0;
        }
    }
    if ((m->message == WM_LBUTTONDOWN || m->message == WM_SETFOCUS) && filter_hooks.check_active_children)
        filter_hooks.check_active_children();
    // Deferred calls run here, once the message that may have queued them has been handled.
    perform_pending_calls();
}

void lumipane_idle()
{
    if (!input_seen)
        return;
    // Cleared before the monitors run, so they run once for each spell of input and not again on
    // every idle pass.
    input_seen = 0;
    run_monitors(idle_monitors);
}

void message_loop_hook()
{
    __perform_graphics_update();
    if (edit_box_update_pending && filter_hooks.update_edit_boxes)
        filter_hooks.update_edit_boxes();
    if (!design_grid_on)
        return;
    for (fancy_window *w = window_list; w; w = w->next)
        if ((w->state_flags & window_flag::kBuilt) && (w->flags & window_flag::kGridDisplay) && w->window)
            draw_design_grid(w);
}

void perform_pending_calls()
{
    while (pending_call *node = pending_calls) {
        // Saved because this can run inside another call-back, whose own information must be back
        // in place afterwards.
        const parameter_set saved = callback_information;
        // The node leaves the queue before its call-back runs, so a nested run of this loop cannot
        // make the same call twice.
        pending_calls = node->next;
        callback_information = *node;
        operator delete(node);
        fancy_window *const w = callback_information.window;
        // The window may have closed since the call was queued; the call is then dropped and only
        // its URL freed.
        if (built(w) && !(w->state_flags & window_flag::kClosing)) {
            fancy_window *const previous = current_window;
            current_window = w;
            const int result = call_function(callback_information.callback, callback_information.reason, 0, 0);
            current_window = previous;
            // When the earlier current window is null or has gone, the loop ends here, and calls
            // still queued wait for the next run.
            if (!built(previous))
                return;
            // A URL the call-back did not take goes with its call.
            if (callback_information.url_name != saved.url_name)
                free(callback_information.url_name);
            // Read before the restore below overwrites it, as the refresh still needs to know
            // which control caused the call.
            const window_control *const control = callback_information.control;
            callback_information = saved;
            if (!call_back_result_taken) {
                // The close is posted and not done here, so the window still exists while the rest
                // of the queue is worked through.
                if (result == 0)
                    PostMessageA(handle_of(w), WM_CLOSE, 0, 0);
                else if (result == 1 && callback_hooks.initialise_controls)
                    callback_hooks.initialise_controls(control ? control->control_window : nullptr, 1);
            }
            continue;
        }
        if (callback_information.url_name != saved.url_name)
            free(callback_information.url_name);
        callback_information = saved;
    }
}

void start_message_filters()
{
    start_keyboard_ring();
    // A seam set before start-up (a test's stand-in) is kept.
    if (!procedure_hooks.perform_pending_calls)
        procedure_hooks.perform_pending_calls = perform_pending_calls;
    if (!procedure_hooks.record_line)
        procedure_hooks.record_line = record_line;
    if (!procedure_hooks.translate_mouse_event)
        procedure_hooks.translate_mouse_event = seam_mouse_reason;
    if (!callback_hooks.perform_graphics_update)
        callback_hooks.perform_graphics_update = __perform_graphics_update;
    if (!filter_hooks.paint_dirty_regions)
        filter_hooks.paint_dirty_regions = paint_dirty_regions;
    // The message loop runs it whenever its queue is empty.
    if (!graphics_update_hook)
        graphics_update_hook = __perform_graphics_update;
}

extern "C" {

void __perform_graphics_update()
{
    if (filter_hooks.paint_dirty_regions)
        filter_hooks.paint_dirty_regions();
    if (void *field = pending_plot_refresh) {
        // Cleared before the update, so that a refresh requested during it is kept for the next
        // pass.
        pending_plot_refresh = nullptr;
        if (filter_hooks.window_update)
            filter_hooks.window_update(field);
    }
}

void __add_cursor_monitor(void (*function)()) { add_monitor(cursor_monitors, function); }
void __add_focus_monitor(void (*function)()) { add_monitor(focus_monitors, function); }
void __add_idle_monitor(void (*function)()) { add_monitor(idle_monitors, function); }
void __remove_cursor_monitor(void (*function)()) { remove_monitor(cursor_monitors, function); }
void __remove_focus_monitor(void (*function)()) { remove_monitor(focus_monitors, function); }
void __remove_idle_monitor(void (*function)()) { remove_monitor(idle_monitors, function); }

void __set_cursor_waiting(int on)
{
    __temporary_yield();
    if (on) {
        // Besides the cursor's shape, this flag makes the pre-filter swallow mouse buttons until
        // it is cleared.
        waiting_cursor_on = 1;
        SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
        return;
    }
    waiting_cursor_on = 0;
    if (current_surface_selection_mode())
        SetCursor(startup.cross_hair);
    POINT at;
    // Setting the cursor to where it already is makes Windows ask the window below for its cursor
    // again, which replaces the busy shape without waiting for a mouse move.
    if (GetCursorPos(&at))
        SetCursorPos(at.x, at.y);
}

}
