// The menus of a razad window: their commands, WM_INITMENU, WM_MENUSELECT and
// WM_MENUCHAR.
#include "window_messages.h"
#include "menus.h"

bool menu_command(fancy_window *, HWND, WPARAM, LPARAM) { return false; }

LRESULT menu_message(fancy_window *, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(window, message, wparam, lparam);
}

int do_menu_code(char **, char **, const format_code &) { return 0; }
