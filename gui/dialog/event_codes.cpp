// Placeholder until its codes are built.
#include "window_codes.h"

int do_event_code(char **, char **, const format_code &) { return 0; }
