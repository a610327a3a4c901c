// The list group's format codes (control_codes.h).
#include "control_codes.h"

int do_list_code(char **, char **, const format_code &) { return 0; }
