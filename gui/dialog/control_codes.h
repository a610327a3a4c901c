// The actions of the format-code groups that make controls and bind keys:
// each returns 1 when it acted on the code, 0 for a code it does not know.
#pragma once

#include "format_scan.h"

int do_button_code(char **format, char **arguments, const format_code &code);    // button_codes.cpp
int do_list_code(char **format, char **arguments, const format_code &code);      // list_codes.cpp
int do_callback_code(char **format, char **arguments, const format_code &code);  // callback_codes.cpp

// The number the next %bt or %tt takes; 1 for every new window (button_codes.cpp).
extern int32_t button_number_counter;
// For a radio variable that changed: the other members of its gang cleared
// (or, in a gang whose set member stays set, the variable set again), the
// tool-bar buttons of those members redrawn and the window's controls
// refreshed from their variables.
void gang_check(void *window_handle, int32_t *variable);
// The column widths and row heights of the button bar being made, with their
// counts, while its SIZE_ADJUST call-back runs (null and 0 otherwise).
extern int32_t *bar_column_widths, *bar_row_heights;
extern int32_t bar_columns, bar_rows;
