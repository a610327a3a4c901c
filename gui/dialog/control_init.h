// Showing the program's values in a window's controls, the settings they
// save, and bubble help (control_init.cpp).
#pragma once

#include "format_scan.h"
#include "window_records.h"

#include <cstdint>

#include <windows.h>

// Sets one control from its variable; first at the window's first fill.
void initialise_control(void *window_handle, window_control *control, int first);
// %ss: 1 when it acted on the code.
int do_settings_code(char **format, char **arguments, const format_code &code);

// Every control of the current window from its variable (first: the first
// fill, which also reads the settings file and selects the edit boxes' text).
void initialise_controls(void *window_handle, int first);
// WM_SETTEXT unless the window's whole text already equals text but for
// trailing blanks (force: always); the result of the last message.
intptr_t set_edit_text(void *window, const char *text, int force);
void set_edit_box_selection(void *window, int32_t start, int32_t end);
// Keeps item index (1-based) of a list box equal to text (null: deletes
// every item from index on).
void add_listbox_item(void *list_box, const char *text, int32_t index);
void re_draw_caption(fancy_window *window);
// The settings file: 1 when a value was read and shown; the value written
// when the window is destroyed, while its save switch is non-zero.
int select_data(window_control *control);
void save_information(window_control *control);

// The edit box whose typed text the window procedure has just stored: a
// refresh leaves it alone.
extern window_control *edit_in_progress;
// Set by the update of an editable drop-down list's text: its next refresh
// sets only the text.
extern int32_t drop_down_text_only;

// Bubble help: the thread mouse hook razad installs for a window that has
// help texts, and the timer procedure of the bubble's delay.
constexpr uint32_t kBubbleTimer = 44;
constexpr uint32_t kShowBubbleMessage = 0x400 + 3;
// The control whose help the bubble shows or is about to show (null: none).
extern window_control *wanted_control;
LRESULT CALLBACK mouse_handler(int code, WPARAM wparam, LPARAM lparam);
void CALLBACK help_bubble_timer(HWND window, UINT message, UINT_PTR id, DWORD time);
// Registers the routines above in the seams of the window procedure and the call-backs.
void start_control_initialisation();
