// Re-scaling of a razad window's controls and the support routines of the
// format codes that need Windows.
#pragma once

#include "window_records.h"

#include <cstdint>

// The IDE mode: no message-loop pass after each moved control.
extern int32_t qelto_mode;

// Every control of the current window to its rectangle for the new client
// size: moved (MoveWindow, repainting) when it changed, except list boxes
// with attached bars, each move followed by a pass of the loop for messages
// up to 0xFF outside the IDE mode; %gp markers report their position.
void re_scale_window(int32_t width, int32_t height);
// A %gp marker's (left, top) in the client area of window into its two
// variables: on the screen, or with the relative flag (the grave accent) in
// the client area of the window's parent when it has one.
void report_position(void *window, window_control *marker);
// The attached bars of a control beside its pixel rectangle again.
void re_size_scroll_bars(window_control *control);
// The attached bars' range, page and position from their variables; a bar
// whose page covers its range is hidden and leaves its room to the control;
// when a bar was shown or hidden, the control's window is re-scaled.
void set_scroll_position(window_control *control);
// The font of a text array: the window's own when of fixed pitch, a FIXEDSYS
// copy of a window font of variable pitch, else the system's fixed font.
void *get_text_array_font();
// The scroll call-back of a hypertext window: its control redrawn; 2.
int hypertext_scroll_function();
