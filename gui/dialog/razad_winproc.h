// What the two files of the razad window procedure share: the follow-up of
// a call-back, the refresh, the help bubble and the handlers of the
// messages that razad_winproc_messages.cpp answers.
#pragma once

#include "razad_window.h"

#include <shellapi.h>

// The follow-up rule of a call-back just run by call_function: true when the
// handler must return 0 at once (the result was taken; the window may be
// gone); otherwise a result of 0 closes the window and 1 refreshes it.
bool follow_up();
// Every control of the window refreshed from its variable (null: all windows).
void refresh_controls(void *window_handle);
// CB_SHOWDROPDOWN FALSE to the drop-down list the window holds open.
void close_open_drop_down(fancy_window *w);
// The hover-help window, null when none is in use.
HWND help_bubble();

// Private messages (WM_USER + n); the rest of the procedure's small messages.
LRESULT private_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT focus_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT mouse_or_key_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT set_cursor_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT drop_files_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
bool is_private_message(UINT message);

// The shell's calls, bound from the system's shell32 when first needed (the
// library does not load it at start): nothing happens, 0, when it is missing.
void shell_drag_accept_files(HWND window, BOOL accept);
UINT shell_drag_query_file(HDROP drop, UINT file, char *name, UINT size);
void shell_drag_query_point(HDROP drop, POINT *point);
void shell_drag_finish(HDROP drop);
void shell_notify_icon(DWORD action, NOTIFYICONDATAA *data);

// The cursor position a window that follows the mouse moves by.
extern POINT follow_mouse_position;
