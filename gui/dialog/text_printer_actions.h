// The text and HTML printer openings of the standard actions
// (text_printer_actions.cpp).
#pragma once

#include "callbacks.h"
#include "standard_names.h"

// PRINTER_OPEN, PRINTER_OPEN1, HTML_PRINTER_OPEN and HTML_PRINTER_OPEN1:
// the call-back's result, or 1 when no document was started.
int open_text_printer(standard_action_id action, thunk_block *thunk);
// PRINT_ABORT's part for these documents: the abort flag set and the
// document opened last aborted.
void abort_text_printing();
