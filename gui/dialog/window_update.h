// Refreshing the controls bound to a program variable (window_update.cpp)
// and the rules that pick the controls and what each does (the pure
// window_update_rules.cpp).
#pragma once

#include "window_records.h"

#include <cstdint>

struct edit_buffer;

// ---- The pure rules ---------------------------------------------------------------
// Whether an update of address reaches the control: its text, its variable
// or its items field, the drawing context of a %dw or %pl region (the
// identifier value, -1 for none), the variables its type record holds.
bool control_shows_variable(const window_control *control, const void *address, int32_t identifier);
// Whether address is one of the six variables of the control's attached
// scroll bars.
bool scroll_bars_show_variable(const window_control *control, const void *address);

// What a control bound to the updated variable does, by its type.
enum class refresh_kind {
    nothing,
    redraw,
    redraw_unless_drawing,  // not while the region's own procedure is drawing
    set_text,
    tree_view,
    list_view,
    branch_view,
    progress_bar,
    track_bar,
    date_time,              // the date-time picker and the month calendar
    initialise,             // initialise_control
};
refresh_kind refresh_of(control_type type);

constexpr control_type kEditableDropDownType = 43, kBranchViewType = 50;

// Whether an update of address reaches the editor: its buffer record, its
// text or its control's text.
bool editor_shows_variable(const edit_buffer *editor, const void *address);

// ---- Cells --------------------------------------------------------------------------
// Set when an update reaches an editable drop-down by its text.
extern int32_t drop_down_text_changed;
// The nesting of the graphics regions' window procedure: while it is inside
// its own handling their windows are not redrawn by an update.
extern int32_t graphics_region_nesting;
// Raised by careful_window_update while it runs.
extern int32_t careful_update_nesting;

// The routines of the kinds that come later; each may be null (nothing is
// done for the kind).
struct window_update_seams {
    void (*edit_refresh)(edit_buffer *editor);                   // the editor shows its buffer again
    void (*initialise_listview_control)(window_control *control);
    void (*branchview_set_selection)(window_control *control);
    void (*initialise_branchview_control)(window_control *control);
    void (*initialise_progress_bar)(window_control *control);
    void (*initialise_track_bar)(window_control *control);
    void (*date_time_event)(window_control *control, uint32_t message);  // 0x400: refresh from the variable
    void (*re_draw_caption)(fancy_window *window);
};
extern window_update_seams window_update_hooks;

// ---- The update ---------------------------------------------------------------------
// The update of the variable, with the control marked as being updated (so
// that it is not refreshed from the value it wrote) and without the final
// message-loop pass.
int careful_window_update(window_control *control, void *address);

extern "C" {
// Refreshes every control of every open razad window bound to address;
// address 0 redraws every open razad window.
int __window_update(void *address);
// The Fortran form: the C copies bound to the variable are refreshed first.
int __window_update_f(void *address);
}
