// System utilities, console and sound as the rest of the library sees it.
#pragma once

extern "C" {

// Console layer: set up once near the end of start-up; flushed at detach.
void __InitialiseConsole();
void FreeConsoleInstance();

// Text-mode window package defaults, set once by start-up.
void set_window_defaults();

// The library clock: seconds since it was reset.
void reset_library_clock();
void DCLOCK(double *seconds);

// GET_KEY1#: the next key code, or 0 when no key is waiting; does not wait.
void GET_KEY1(short *code);

}
