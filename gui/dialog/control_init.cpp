// Showing the program's values in a window's controls, and their settings.
#include "control_init.h"

void initialise_control(void *, window_control *, int) {}

int do_settings_code(char **, char **, const format_code &) { return 0; }
