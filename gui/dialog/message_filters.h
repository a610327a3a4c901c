// The message loop's filters and what they share: the keyboard queue, the
// recorder and the player, the monitors, the deferred calls and the
// seams of parts that come later.
#pragma once

#include "window_records.h"

#include <windows.h>

#include <cstdint>

struct FILE;

// What the filters run of parts that come later; each may be null.
struct filter_seams {
    void (*paint_dirty_regions)();      // repaints the graphics regions marked dirty
    int (*window_update)(void *variable);
    void (*update_edit_boxes)();
    void (*check_active_children)();
};
extern filter_seams filter_hooks;

// Cells of the filters.
extern int32_t input_seen;
extern int32_t last_character;
extern fancy_window *accelerator_target;
extern int32_t f10_trapped;
// The address of the drawing-context field of a %pl control whose first
// plot was drawn while its window was built; the graphics update hands it
// to window_update once.
extern void *pending_plot_refresh;
extern int32_t edit_box_update_pending;
extern int32_t design_grid_on;
constexpr int32_t kGridSubdivision = 10;

// A list of monitor functions, newest first; a function may be added more
// than once, and removing one never added does nothing. Adding one starts
// the GUI (its filters run the monitors).
struct monitor_node {
    monitor_node *next;
    void (*function)();
};
void add_monitor(monitor_node *&list, void (*function)());
void remove_monitor(monitor_node *&list, void (*function)());
void run_monitors(const monitor_node *list);

// The razad window of a handle or of its nearest razad ancestor through WS_CHILD windows.
extern "C" fancy_window *our_window(HWND window);

// ---- The keyboard queue (keyboard_queue.cpp) ----
void keyboard_filter(const MSG *message);
void put_char(int32_t code);
int32_t get_char();
// The ring emptied; the start only empties a ring not used yet.
void reset_keyboard_ring();
void start_keyboard_ring();

// ---- The recorder (recorder.cpp) ----
extern FILE *recorder_file;
void record_message(const MSG *message);
void record_line(const char *format, ...);
// The razad window of that number that has its window, or null.
fancy_window *window_numbered(int32_t number);
// The name of a window or control, or "UNKNOWN" (never fatal) when unknown_allowed.
const char *recorder_name_of(HWND window, bool unknown_allowed);

// ---- The player (playback.cpp) ----
extern FILE *playback_file;
extern int32_t menu_replay;
// The numbers of the last MOUSE_EDIT_SELECT or MOUSE_TEXT_ARRAY_SELECT line
// played, for the control that anticipated it.
extern int32_t played_selection[2];
void playback_input();
extern "C" {
void close_playback_file();
void obtain_anticipated_playback_input(const char *event, HWND window);
const char *__control_name_from_handle(HWND window);
HWND __handle_from_control_name(const char *name);
void __stop_lumipane_recorder();
}
const char *translate_mouse_event(uint32_t message);

// Fills the dialog builder's seams of the filters, the recorder and the
// player that are still null.
void start_message_filters();

int pre_message_loop_filter(MSG *message);
void post_message_loop_filter(MSG *message);
void lumipane_idle();
void message_loop_hook();
void perform_pending_calls();
extern "C" void __perform_graphics_update();
