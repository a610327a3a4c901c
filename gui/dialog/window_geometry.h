// The window's size variables and geometry codes (geometry_messages.cpp).
#pragma once

#include "format_scan.h"

// %sz: 1 when it acted on the code.
int do_size_code(char **format, char **arguments, const format_code &code);
