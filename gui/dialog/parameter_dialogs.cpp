// A double click on a line of a parameter block (%pb): a user parameter runs
// its call-back; the others are edited in a small nested razad dialog next
// to the line, after which the line shows the parameter anew and the
// block's call-back runs with "ENUMERATED_PARAMETER".
#include "edit_checks.h"

#include "callbacks.h"
#include "control_values.h"
#include "dialog.h"
#include "fortran_bindings.h"
#include "razad_window.h"
#include "razad_winproc.h"
#include "recorder_lines.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kUser = 0, kDecimal = 1, kFloat = 2, kTextual = 3, kEnumerated = 4;

HWND handle(const window_control *c) { return static_cast<HWND>(c->control_window); }

// The list's call-back in the enumerated dialog: a chosen item (a double
// click) closes it. (It calls out, so it keeps the frame set-up that the
// check of call-back arguments looks for.)
int lb_exit() { return __lumipane_info("LISTBOX_ITEM_SELECTED") ? 0 : 1; }

// The line's parameter: the block's list walked that many steps.
parameter *parameter_at(window_control *block, LRESULT line)
{
    if (line < 0)
        return nullptr;
    auto *p = static_cast<parameter *>(block->items);
    for (LRESULT i = 0; p && i < line; ++i)
        p = p->next;
    return p;
}

// A textual parameter of a Fortran window is edited in a C copy of its own
// length and a NUL, copied back blank-padded.
struct text_copy {
    char *text = nullptr;
    int32_t length = 0;
    parameter *p;
    text_copy(parameter *line, bool wanted) : p(line)
    {
        if (!wanted)
            return;
        length = line->fortran_length > 0 ? line->fortran_length : 0;
        text = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
        confirm(text);
        copy_from_fstring(text, static_cast<const char *>(line->value), length);
    }
    ~text_copy()
    {
        if (text) {
            copy_to_fstring(static_cast<char *>(p->value), text, length);
            free(text);
        }
    }
    text_copy(const text_copy &) = delete;
    text_copy &operator=(const text_copy &) = delete;
};

// The nested dialog of one parameter, from its first call to the one that
// creates it and returns when it closes.
void edit_in_dialog(parameter *p, bool fortran)
{
    const char *name = p->name ? p->name : "";
    // Kept until the dialog, made by the last call, has closed.
    text_copy copy(p, fortran && p->kind == kTextual);
    switch (p->kind) {
    case kDecimal:
        __razad__("*C*C*I", "%co[no_data_border]%ob%ws: %rd&", name, p->value);
        break;
    case kFloat:
        __razad__("*C*C*F", "%co[no_data_border]%ob%ws: %rf&", name, p->value);
        break;
    case kTextual:
        if (copy.text)
            __razad__("*C*C*CI", "%co[no_data_border]%ob%ws: %rs&", name, copy.text, copy.length + 1);
        else
            __razad__("*C*C*CI", "%co[no_data_border]%ob%ws: %rs&", name, p->value, p->fortran_length);
        break;
    default:
        __razad__("*C*CII**C*I*E", "%ob%ws:   %^*.*ls&", name, p->width, p->precision, p->choices, p->value,
                  lb_exit);
        break;
    }
    __razad__("*CII*C*C", "%`sp%ww[no_border,no_frame,volatile,casts_shadow]%ac[enter]%ac[esc]&", 10, 10, "EXIT",
              "EXIT");
    if (p->help)
        __razad__("*C*C", "\n\n%cn%ws%cb", p->help);
    else
        __razad__("*C", "%cb");
}

// The line shows the parameter anew, selected.
void rewrite_line(window_control *block, parameter *p, LRESULT line, bool fortran)
{
    HWND list = handle(block);
    char *text = describe_parameter(p, fortran);
    EnableWindow(list, TRUE);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text));
    // A list of single selection takes no LB_SETSEL: its current line instead.
    if (SendMessageA(list, LB_SETSEL, TRUE, line) == LB_ERR)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    free(text);
}

}  // namespace

command_outcome parameter_block_double_click(window_control *block)
{
    HWND list = handle(block);
    if (!list)
        return command_outcome::go_on;
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    parameter *p = parameter_at(block, line);
    if (!p)
        return command_outcome::go_on;
    get_lb_action_coordinates(block, static_cast<int>(line));
    fancy_window *const w = current_window;
    const bool fortran = w && (w->flags & window_flag::kFortranWindow);
    EnableWindow(list, FALSE);

    if (p->kind == kUser) {
        const int result = call_function(p->value, "USER_PARAMETER", 0, 1);
        if (result == 0)
            window_close();
        if (call_back_result_taken) {
            // The list is given back while its window stays.
            if (fancy_window_exists(w) && IsWindow(list))
                EnableWindow(list, TRUE);
            return command_outcome::return_now;
        }
        if (result == 1)
            refresh_controls(w ? w->window : nullptr);
    } else if (p->kind >= kDecimal && p->kind <= kEnumerated) {
        edit_in_dialog(p, fortran);
    }

    current_window = w;
    if (!fancy_window_exists(w))
        return command_outcome::return_now;
    rewrite_line(block, p, line, fortran);

    if (!block->callback)
        return command_outcome::go_on;
    get_action_coordinates(block, nullptr);
    const int result = call_function(block->callback, "ENUMERATED_PARAMETER", 0, 1);
    if (call_back_result_taken)
        return command_outcome::return_now;
    if (result == 1)
        refresh_controls(w->window);
    return result == 0 ? command_outcome::collect_close : command_outcome::go_on;
}
