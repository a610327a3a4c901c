// Provisional console layer and text-mode window defaults: start-up calls them
// at their steps; the console layer itself replaces this file.
#include "system.h"

extern "C" {

void __InitialiseConsole() {}
void FreeConsoleInstance() {}
void set_window_defaults() {}

}

void start_system()
{
    set_window_defaults();
    __InitialiseConsole();
}
