// The razad window procedure's message groups, each in a file of its own.
// Each returns the message's result, calling DefWindowProcA itself for what
// it leaves to the system.
#pragma once

#include "window_records.h"

#include <windows.h>

// WM_COMMAND, WM_SYSCOMMAND and WM_NOTIFY (command_messages.cpp).
LRESULT command_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// WM_INITMENU, WM_MENUSELECT and WM_MENUCHAR (menu_messages.cpp).
LRESULT menu_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The menu steps of WM_COMMAND (and WM_SYSCOMMAND's pool ids): true when the
// command was a menu item's and was taken (menu_messages.cpp).
bool menu_command(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam);
// WM_SIZE, WM_MOVE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED and the
// window's own WM_HSCROLL and WM_VSCROLL (geometry_messages.cpp).
LRESULT geometry_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// WM_ERASEBKGND, WM_PAINT, WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC,
// WM_MEASUREITEM and WM_DRAWITEM (paint_messages.cpp).
LRESULT paint_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
