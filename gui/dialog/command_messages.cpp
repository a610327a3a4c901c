// The commands of a razad window: WM_COMMAND, WM_SYSCOMMAND and WM_NOTIFY.
#include "window_messages.h"

LRESULT command_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND && menu_command(w, window, wparam, lparam))
        return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}
