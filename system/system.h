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

// MAKE_CSTRING#: a CHARACTER value without its trailing blanks into buffer.
void make_cstring(const char *value, char *buffer, const int *length);

}
