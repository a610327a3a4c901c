// The window procedures of the property sheet and the MDI frame
// (property_sheet.cpp, mdi_windows.cpp), which start-up registers.
#pragma once

#include "box_windows.h"

#include <windows.h>

// The control of a custom control's window, bound from the creating control
// at its first message.
window_control *bind_control_window(HWND window, UINT message);
LRESULT CALLBACK property_sheet_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK mdi_frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The window procedure of a class these files run, or null.
WNDPROC box_window_procedure(const char *class_name);

