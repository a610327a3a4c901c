// The callback group's format codes (control_codes.h).
#include "control_codes.h"

int do_callback_code(char **, char **, const format_code &) { return 0; }
