// Menus: the menu codes %mn, %pm and %sm, the menu grammar and the menu
// routines (menus.cpp, menu_messages.cpp).
#pragma once

#include "format_scan.h"

// %mn, %pm and %sm: 1 when it acted on the code.
int do_menu_code(char **format, char **arguments, const format_code &code);
