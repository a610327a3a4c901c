// The run-time services around open razad windows (window_utilities.cpp,
// colour_dialog.cpp, frozen_windows.cpp); include/brox/gui.h gives their
// calling sequences.
#pragma once

#include "window_records.h"

#include <windows.h>

#include <cstdint>

// The flags __display_popup_menu shows the pop-up menu with (TPM_CENTERALIGN),
// and the mark that it is showing one.
extern int32_t popup_menu_flags;
extern int32_t popup_menu_showing;
// The colour chooser's sixteen custom colours, filled on its first use.
extern COLORREF custom_colours[16];

// The cover of a frozen window is let go with the window: its control
// variable, kept in the frozen window's record, becomes the cover's own.
void release_cover(fancy_window *frozen);

extern "C" {
void __move_window(HWND window, int x, int y);
void __resize_window(HWND window, int width, int height);
void __get_window_location(HWND window, int *x, int *y, int *width, int *height);
HWND __related_window();
void __add_accelerator(HWND window, const char *key, void *callback);
void __add_accelerator1(HWND window, const char *key, void *callback);
void __remove_accelerator(HWND window, const char *key);
int __display_popup_menu();
int __choose_colour_with_default(COLORREF colour);
int __choose_colour();
void __unblank_control(HWND control_window);
void __set_control_text_colour(HWND control_window, COLORREF colour);
void __freeze_window_contents(HWND window);
void __unfreeze_window_contents(HWND window);
void __change_timer_interval(HWND window, double seconds);
int __high_colour_mode();
int __get_display_bits();
int __windows_95_functionality();
void __use_old_lumipane_fonts();
void __set_qelto_mode();
}
