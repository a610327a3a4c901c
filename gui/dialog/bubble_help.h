// The bubble window ("BrennoxBubbleHelp"): one pop-up for the program that
// shows the help text of the control the mouse hook wants (control_init.cpp),
// as a balloon (%bh) or a tip (%th) (bubble_help.cpp).
#pragma once

#include <cstdint>

#include <windows.h>

// WM_USER+3 shows the bubble for the hook's wanted control; WM_USER+2 hides it.
LRESULT CALLBACK bubble_help_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Non-zero while the bubble shows.
extern int32_t bubble_shown;
// Fills the call-backs' seam that finds the bubble (a seam already set is kept).
void start_bubble_help();
