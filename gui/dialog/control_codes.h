// The actions of the format-code groups that make controls and bind keys:
// each returns 1 when it acted on the code, 0 for a code it does not know.
#pragma once

#include "format_scan.h"

int do_button_code(char **format, char **arguments, const format_code &code);    // button_codes.cpp
int do_list_code(char **format, char **arguments, const format_code &code);      // list_codes.cpp
int do_callback_code(char **format, char **arguments, const format_code &code);  // callback_codes.cpp
