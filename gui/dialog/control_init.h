// Showing the program's values in a window's controls, the settings they
// save, and bubble help (control_init.cpp).
#pragma once

#include "format_scan.h"
#include "window_records.h"

// Sets one control from its variable; first at the window's first fill.
void initialise_control(void *window_handle, window_control *control, int first);
// %ss: 1 when it acted on the code.
int do_settings_code(char **format, char **arguments, const format_code &code);
