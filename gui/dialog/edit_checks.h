// The window procedure's handling of the edit boxes' typed text and of a
// double click in a parameter block (edit_checks.cpp, parameter_dialogs.cpp).
#pragma once

#include "command_messages.h"

// A command of a %rd, %rf, %rs or %re box (types 3, 4, 20, 40).
command_outcome edit_box_command(window_control *control, int code);
// LBN_DBLCLK in a %pb block (type 26): the nested dialog of the line.
command_outcome parameter_block_double_click(window_control *block);
// Fills the two seams of command_hooks (a seam already set is kept).
void start_edit_checks();
