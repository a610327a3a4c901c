// The razad call's process-wide state as the rest of the dialog builder sees
// it (razad_entry.cpp).
#pragma once

#include <cstdint>

// Set while the razad entry creates a window (read by the editor control and
// the playback of user input).
extern int32_t razad_window_creating;
// Set by the selection-box control just before it calls __razad__: the next
// window becomes a modeless child bound to this variable.
extern int32_t *pending_child_variable;
// Set once a razad call has made a window; __set_max_dialog_size refuses then.
extern int32_t razad_used;

struct fancy_window;
// Removes the window's hover-help mouse hook, if it has one.
void remove_mouse_hook(fancy_window *window);
// The window's post-close call-back (%`cc), if it has one, with "WINDOW_CLOSED".
void run_post_close_callback(fancy_window *window);

extern "C" {
// The current window's clean-up: its post-close call-back with "WINDOW_CLOSED",
// the record destroyed, the previous window current again.
void cleanup_razad();
}
