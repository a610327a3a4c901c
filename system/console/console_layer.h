// The console layer as the rest of the library sees it: start-up and detach,
// and the key reader that the C library's getch registers.
#pragma once

#include <cstddef>

extern "C" {

// Set up once near the end of start-up; flushed at detach.
void __InitialiseConsole();
void FreeConsoleInstance();

// The next console key code (console_input.h); 0 without waiting when none.
int __get_key(int wait);

}

// Start-up: the C library's getch and getche take their keys from GET_KEY#.
void start_console_keys();
