// Command ids, lookups from handles to records, grey and check states, and
// the small services the dialog builder shares (command_ids.cpp, pure;
// grey_states.cpp).
#pragma once

#include "window_records.h"

#include <cstdint>

int32_t get_id();            // the lowest free id of 4000..23999, marked used
void free_id(int32_t id);
fancy_window *fancy_window_from_handle(void *window_handle);  // null when none
window_control *control_from_window(void *window_handle);     // among the controls of every built window
// Re-applies the check and grey states of the current window's menu items
// and controls from their variables and grey checks.
void adjust_grey_controls(fancy_window *window);
// The grey checks of the standard clipboard and history items: non-zero
// when the item is grey.
int selection_grey_check(fancy_window *window);
int clipboard_grey_check(fancy_window *window);
int undo_grey_check(fancy_window *window);
int previous_text_grey_check(fancy_window *window);
// The grey check a call-back takes when it is the routine of CUT, COPY,
// PASTE, EDIT_UNDO or PREVIOUS_TEXT; null for any other (grey_states.cpp).
int (*standard_grey_check(const void *callback))(fancy_window *);

// ---- The pure rules (command_ids.cpp) -------------------------------------------
// The grey state of an item or control: 1 grey, 0 enabled, -1 left alone.
// With a grey check its answer decides, and the grey variable, if any, is
// set to match (0 grey, 1 enabled); without one a grey variable of 0 makes
// it grey.
int grey_state(int32_t *grey_variable, int (*grey_check)(fancy_window *), fancy_window *window);

// What the grey checks ask of kinds that come later; each may be null (the
// answer beside it).
struct grey_check_seams {
    int (*editor_has_selection)(void *editor);   // a selected range or selection mode 2 or 3; null: none
    int (*editor_can_undo)(void *editor);        // null: nothing to undo
    int (*graphics_selection_shown)();           // the current surface shows a selection; null: none
    int (*hypertext_history_empty)(window_control *hypertext);  // null: empty
};
extern grey_check_seams grey_check_hooks;

// ---- The Windows side (grey_states.cpp) -----------------------------------------
// Non-zero when the focused window has something selected to cut or copy.
int test_selection();
// The kind of the focused window for the clipboard actions: 1 plain edit
// control, 2 editor control (or an active one), 3 text window, 4 graphics
// region, 0 none.
int get_clipboard_client();
// The height of the DC's font with its external leading.
int font_depth(void *dc);
// -1 when the clipboard cannot be opened or has nothing of the format; the
// text's length for CF_TEXT; 0 for another format it holds.
int clipboard_size(uint32_t format);
// Fills the seams of the window procedure, the call-backs and the filters
// with the routines here and of the window update (at GUI start-up).
void start_command_ids();

extern "C" {
[[noreturn]] void heap_exhausted();
void __set_highlighted(void *window_handle);
void __set_control_visibility(void *window_handle, int visible);
void __use_windows95_font();
}
