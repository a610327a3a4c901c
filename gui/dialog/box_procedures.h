// The window procedures of the property sheet and the MDI frame
// (property_sheet.cpp, mdi_windows.cpp), which start-up registers, and the
// box cells' painter (box_frames.cpp).
#pragma once

#include "box_windows.h"

#include <windows.h>

// One message of a custom control's window: its control (bound from the
// creating control at the window's first message), the current window the
// control's own while the handler runs and restored after.
using control_handler = LRESULT (*)(window_control *control, HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam);
LRESULT control_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, control_handler handler);
LRESULT CALLBACK property_sheet_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK mdi_frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Fills the triangle in the colour, without an outline (the previous pen
// kept, the brush left selected); the box frames' mitres.
void triangle(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, COLORREF colour);
// Start-up: the box cells' painter in paint_hooks (box_frames.cpp).
void start_box_frames();


