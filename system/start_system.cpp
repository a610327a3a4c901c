// The system layers' start: the text-mode windows' defaults, the console
// layer and the key reader of getch.
#include "system.h"

void start_system()
{
    set_window_defaults();
    __InitialiseConsole();
    start_console_keys();
}
