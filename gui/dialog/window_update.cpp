// __window_update: every control of every open razad window bound to a
// variable shows its value again; the Fortran form and the careful form.
#include "window_update.h"

#include "callbacks.h"
#include "command_ids.h"
#include "control_init.h"
#include "control_rescaling.h"
#include "fortran_bindings.h"
#include "layout.h"
#include "list_codes.h"
#include "gui/core/gui_core.h"
#include "include/brox/graphics.h"

#include <windows.h>
#include <commctrl.h>

namespace {

// An update walks window_list, asks the rules which controls of a built window are bound to the
// address, and sends each match by its type to a redraw, a text change, a hook or
// initialise_control. Editors that show the variable come before the windows.
// careful_window_update takes the same path, but first marks one control to be passed over and
// leaves a one-shot flag that __window_update takes at entry. The current window, the call stack
// record and the message limit are changed for the walk and put back at its end.
constexpr control_type kGraphicsRegionType = 33;

// A graphics region reached by an update is painted whole.
void mark_region_changed(void *surface)
{
    auto *s = static_cast<GRAPHICS_CONTROL_BLOCK *>(surface);
    s->dirty |= 1;
    s->flags |= BROX_SURFACE_CHANGED;
}

// Set by careful_window_update for the update it asks: no final pass.
bool careful_update_pending;

template <class Seam, class... Arguments>
void run(Seam seam, Arguments... arguments)
{
    // A hook that is still null makes the call do nothing, so callers need no test of their own.
    if (seam)
        seam(arguments...);
}

void refresh_control(fancy_window *w, window_control *c, void *address)
{
    HWND control = static_cast<HWND>(c->control_window);
    switch (refresh_of(c->type)) {
    case refresh_kind::nothing:
        break;
    case refresh_kind::redraw_unless_drawing:
        if (graphics_region_nesting)
            break;
        [[fallthrough]];
    case refresh_kind::redraw:
    case refresh_kind::tree_view:
        if (control)
            re_draw_window(control, 0);
        break;
    case refresh_kind::set_text:
        if (control)
            SetWindowTextA(control, c->text ? c->text : "");
        break;
    case refresh_kind::list_view:
        run(window_update_hooks.initialise_listview_control, c);
        break;
    case refresh_kind::branch_view: {
        const auto *b = static_cast<const branchview *>(c->type_record);
        // An update of the selection variable runs only the selection hook; the string, the item
        // states or a missing record lead to the initialise hook.
        if (b && b->selection == address)
            run(window_update_hooks.branchview_set_selection, c);
        else
            run(window_update_hooks.initialise_branchview_control, c);
        break;
    }
    case refresh_kind::progress_bar:
        run(window_update_hooks.initialise_progress_bar, c);
        break;
    case refresh_kind::track_bar:
        run(window_update_hooks.initialise_track_bar, c);
        break;
    case refresh_kind::date_time:
        run(window_update_hooks.date_time_event, c, uint32_t{0x400});
        break;
    case refresh_kind::initialise:
        if (control)
            initialise_control(w->window, c, 0);
        break;
    }
}

// Step 3 for one window; false when the window was closed by its %lw variable.
bool update_window(fancy_window *w, void *address)
{
    // -1 stands for no identifier. In a Fortran window the variable is read as a 32-bit integer,
    // so four readable bytes must lie at address: a 7 can match a drawing region whose items field
    // is 7, while a 0 becomes -1 and matches none.
    int32_t identifier = -1;
    if (address && (w->flags & window_flag::kFortranWindow)) {
        identifier = *static_cast<const int32_t *>(address);
        if (identifier == 0)
            identifier = -1;
    }
    // A control variable of -1 keeps the window open; 0 or 5 closes it. This comes before the test
    // for a built window, and the false result keeps the caller from using w afterwards.
    if (address && address == w->control_variable && *w->control_variable >= 0) {
        window_close();
        return false;
    }
    // Still true, so the caller goes on to adjust_grey_controls for this window.
    if (!(w->state_flags & window_flag::kBuilt) || !w->window || (w->state_flags & window_flag::kClosing))
        return true;
    HWND window = static_cast<HWND>(w->window);
    if (!address) {
        re_draw_window(window, 0);
        return true;
    }
    if (address == w->caption)
        re_draw_caption(w);
    // The window's user data holds its tooltip handle; a non-zero switch activates the tooltip and
    // 0 silences it.
    if (address == w->bubble_switch)
        if (HWND tooltip = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            SendMessageA(tooltip, TTM_ACTIVATE, static_cast<WPARAM>(*w->bubble_switch), 0);
    for (window_control *c = w->first_control; c; c = c->next) {
        // The mark shields the control's attached scroll bars as well as its contents.
        if (c->more_flags & control_flag::kBeingUpdated)
            continue;
        if (scroll_bars_show_variable(c, address))
            set_scroll_position(c);
        if (control_shows_variable(c, address, identifier)) {
            // Set ahead of refresh_control, because type 43 ends in initialise_control, which then
            // runs with the cell already set.
            if (c->type == kEditableDropDownType && address == c->text)
                drop_down_text_only = 1;
            // The surface is marked before the redraw that refresh_control asks for this type.
            if (c->type == kGraphicsRegionType && c->type_record)
                mark_region_changed(c->type_record);
            refresh_control(w, c, address);
        }
    }
    return true;
}

void update_copy(void *copy) { __window_update(copy); }

}  // namespace

int careful_window_update(window_control *control, void *address)
{
    // If an outer call already marked this control, the inner call must leave the mark in place
    // when it returns, or the rest of the outer walk would refresh the control.
    const uint32_t was_updated = control ? control->more_flags & control_flag::kBeingUpdated : 0;
    if (control)
        control->more_flags |= control_flag::kBeingUpdated;
    ++careful_update_nesting;
    careful_update_pending = true;
    const int result = __window_update(address);
    --careful_update_nesting;
    if (control && !was_updated)
        control->more_flags &= ~control_flag::kBeingUpdated;
    return result;
}

extern "C" {

int __window_update(void *address)
{
    // Taken and cleared at once, so an update started from inside this walk counts as an ordinary
    // one and makes its own final pass.
    const bool careful = careful_update_pending;
    careful_update_pending = false;
    const uint32_t limit = set_lumipane_message_upper_limit(0xFF);
    callstack_record mark;
    __preserve_callstack(&mark);
    fancy_window *const saved = current_window;
    if (address && window_update_hooks.edit_refresh)
        for (edit_buffer *e = editor_list; e; e = e->next)
            if (editor_shows_variable(e, address))
                window_update_hooks.edit_refresh(e);
    for (fancy_window *w = window_list; w;) {
        // Read before the update, since w may be closed during it.
        fancy_window *next = w->next;
        current_window = w;
        if (update_window(w, address))
            adjust_grey_controls(w);
        w = next;
    }
    current_window = saved;
    __restore_callstack(&mark);
    if (!careful)
        __temporary_yield();
    // Put back after the yield, so the yield too runs under the limit 0xFF.
    set_lumipane_message_upper_limit(limit);
    return 0;
}

int __window_update_f(void *address)
{
    // update_copy runs a whole update for a copy, so controls bound to it are refreshed before
    // those bound to address itself.
    refresh_fortran_copies(address, update_copy);
    return __window_update(address);
}

}
