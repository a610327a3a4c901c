// The razad window procedure and what its Windows-side parts share: control
// creation at WM_CREATE and the window routines of the controls' services.
#pragma once

#include "procedure_seams.h"
#include "window_records.h"

#include <windows.h>

LRESULT CALLBACK razad_winproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A %mg call-back's choice of what the procedure returns for the hooked message.
void set_mg_return_value(int value);

// WM_CREATE's control creation for the current window (its handle already in
// the record): a child window for every control in list order, the initial
// focus and the first fill of the controls. True when the first-candidate rule
// chose a control (the window is then marked *focus candidate found*).
bool create_controls(fancy_window *window);

// SetFocus on the control's window without the change counting as user input;
// returns the previous focus window.
HWND set_focus_on_control(window_control *control);
// ACTION_X and ACTION_Y of the block (the current one when null): the control
// window's left and top in screen pixels; for a list item, that item's.
void get_action_coordinates(window_control *control, parameter_set *block);
void get_lb_action_coordinates(window_control *control, int item);
// Makes the scroll bars that %hx and %vx attach to a control; null until they are built.
extern void (*create_scroll_bars_hook)(window_control *control);

// The thread of the first razad window made (the hover-help mouse hook's).
extern DWORD razad_window_thread;
