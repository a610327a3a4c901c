// GUI windows core as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// Window that standard output goes to in GUI mode; 0 until it is created.
extern void *default_window_cell;

// Static initialiser: razad clean-up hook, graphics-update hook, keyboard ring cells.
void gui_hook_initialiser();

}
