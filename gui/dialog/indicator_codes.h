// What the picture and indicator codes share between their files.
#pragma once

struct window_control;

// %fi: the picture of the file (read in binary) into the control's text,
// freed with the window, its size in pixels; false when the file cannot be
// opened.
bool read_picture_file(const char *name, window_control *control, int &width, int &height);

// Start-up's part: the attached scroll bars' creation and their scroll
// messages in the seams of control creation and the window procedure.
void start_attached_scroll_bars();

// The window procedures of "BrennoxBar" and "BrennoxLed" (indicator_windows.cpp).
#include <windows.h>
LRESULT CALLBACK progress_bar_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK led_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
