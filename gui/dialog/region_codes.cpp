// Placeholder until its codes are built.
#include "window_codes.h"

int do_region_code(char **, char **, const format_code &) { return 0; }
