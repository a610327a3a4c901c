// GUI windows core as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// Window that standard output goes to in GUI mode; 0 until it is created.
extern void *default_window_cell;

// Static initialiser: razad clean-up hook, graphics-update hook, keyboard ring cells.
void gui_hook_initialiser();

// __yield_program_control: one pass of the message pump (mode 1: handle every
// waiting message and return).
void yield_program_control(int mode);

// SLEEP#: waits the given seconds, one message-loop pass at a time.
void sleep_seconds(const float *seconds);

}
