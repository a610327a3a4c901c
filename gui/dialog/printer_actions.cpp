// The printer actions of the standard call-backs that draw through a
// printer surface: PRINTER_SELECT, PRINTER_SETUP, GPRINTER_OPEN,
// GPRINTER_OPEN1 and PRINT_ABORT; and what the graphics library's printer
// routines take from the dialog builder (owner windows, the document name,
// the PRINTER_ cells).
#include "printer_actions.h"
#include "callbacks.h"
#include "dialog.h"
#include "info_table.h"
#include "standard_actions.h"
#include "text_printer_actions.h"
#include "window_records.h"
#include "window_utilities.h"
#include "graphics/graphics.h"

#include <cstddef>
#include <cstring>

namespace {

static_assert(offsetof(gui_values, printer_selection) - offsetof(gui_values, printer_copies) ==
                  offsetof(printer_dialog_cells, selection),
              "the PRINTER_ cells in the order of printer_dialog_cells");

// A printer surface on dc under the next identifier; the call-back draws on
// it; the hook table's printer close ends the printing.
int print_through_surface(void *dc, thunk_block *thunk)
{
    if (!dc)
        return 1;
    const int id = *reinterpret_cast<int32_t *>(graphics_hook_table[2]);
    ++*reinterpret_cast<int32_t *>(graphics_hook_table[2]);
    if (!open_printer_gb(dc, id, nullptr))
        return 1;
    char reason[sizeof callback_reason_text];
    memcpy(reason, callback_reason_text, sizeof reason);
    const int result = call_function(reinterpret_cast<void *>(thunk->word(8)), reason, 0, 0);
    reinterpret_cast<int (*)(int)>(graphics_hook_table[9])(id);
    return result;
}

int printer_action(standard_action_id action, thunk_block *thunk)
{
    void *dc = nullptr;
    switch (action) {
    case kActionPrinterSelect:
        __call_printdlg(&dc, 2);
        return 1;
    case kActionPrinterSetup:
        __call_printdlg(&dc, 3);
        return 1;
    case kActionGprinterOpen:
        return __call_printdlg(&dc, 1) ? print_through_surface(dc, thunk) : 1;
    case kActionGprinterOpen1:
        return print_through_surface(__open_printer_dc(1), thunk);
    case kActionPrintAbort:
        abort_printing();
        abort_text_printing();
        return 0;
    case kActionPrinterOpen:
    case kActionPrinterOpen1:
    case kActionHtmlPrinterOpen:
    case kActionHtmlPrinterOpen1:
        return open_text_printer(action, thunk);
    default:
        return 1;
    }
}

void *callback_window() { return callback_owner_window ? callback_owner_window->window : nullptr; }
void *related_window() { return __related_window(); }
const char *document_name() { return __lumipane_string("PRINTER_DOCUMENT"); }

}  // namespace

void start_printer_actions()
{
    if (!standard_action_hooks.printer_action)
        standard_action_hooks.printer_action = printer_action;
    printer_gui_hooks.callback_window = callback_window;
    printer_gui_hooks.related_window = related_window;
    printer_gui_hooks.document_name = document_name;
    printer_gui_hooks.cells = reinterpret_cast<printer_dialog_cells *>(&gui_value_cells.printer_copies);
    gui_value_cells.printer_default_min_page = 1;
    gui_value_cells.printer_default_max_page = 32767;
    gui_value_cells.printer_default_from_page = 1;
    gui_value_cells.printer_default_to_page = 1;
}
