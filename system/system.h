// System utilities, console and sound as the rest of the library sees it
// (the utility routines the lower layers call are in system/base/base.h).
#pragma once

#include "system/utility/utility.h"

#include <cstdint>

extern "C" {

// Console layer: set up once near the end of start-up; flushed at detach.
void __InitialiseConsole();
void FreeConsoleInstance();

// Text-mode window package defaults, set once by start-up.
void set_window_defaults();

// Fortran-callable utility routines (arguments by reference, CHARACTER
// lengths after the explicit arguments).

// GET_KEY1#: the next key code, or 0 when no key is waiting; does not wait.
void GET_KEY1(short *code);

}

// Start-up: the text-mode windows' defaults and the console layer.
void start_system();
