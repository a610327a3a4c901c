// Command ids, lookups from handles to records, grey and check states, and
// the small services the dialog builder shares (command_ids.cpp).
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
