// The C library's conversions and errno that the edit boxes' pure rules ask
// for (edit_check_rules.h): the library's own.
#include "edit_check_rules.h"

#include "libc/libc.h"

long convert_long(const char *text, char **end) { return strtol(text, end, 10); }
double convert_double(const char *text, char **end) { return strtod(text, end); }
int conversion_error() { return get_errno(); }
void clear_conversion_error() { set_errno(0); }
