// The commands of a razad window: WM_COMMAND (the permission of a running
// call-back, the MDI frame's system commands and restore item, Enter for an
// editor, the menus through menu_command, then the control scan by the
// table of control types), WM_SYSCOMMAND and WM_NOTIFY.
#include "command_messages.h"

#include "callbacks.h"
#include "control_codes.h"
#include "razad_window.h"
#include "razad_winproc.h"
#include "standard_actions.h"
#include "window_messages.h"
#include "window_update.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

command_seams command_hooks;
window_control *open_drop_down_list;

namespace {

constexpr control_type kDrawnButton = 22, kToolBarButton = 8, kRadioControl = 10, kListBox = 5,
                       kDropDownList = 6, kMultiSelection = 32, kEditableDropDown = 43, kParameterBlock = 26,
                       kListView = 49, kBranchView = 50, kTabControl = 52, kDateTimePicker = 55,
                       kMonthCalendar = 56;
constexpr int kPushButton = 1;
constexpr UINT kSelectionItemMessage = WM_USER + 0x17;

bool has(uint32_t word, uint32_t flag) { return (word & flag) != 0; }
HWND handle(void *window) { return static_cast<HWND>(window); }

// One WM_COMMAND as the control scan sees it.
struct command {
    fancy_window *w;
    HWND window;
    int id, code;
    HWND from;          // the control's window, or null for menus and accelerators
    HWND focus_before;  // the focus when the command came
};

bool controls_created(const command &c) { return has(c.w->state_flags, window_flag::kControlsCreated); }

// A control's call-back as a user action, with ACTION_X and ACTION_Y set
// from the control unless the caller set them already.
int run_call_back(window_control *c, const char *reason, bool place_set = false)
{
    if (!place_set)
        get_action_coordinates(c, nullptr);
    return call_function(c->callback, reason, 0, 1);
}

// After a control's call-back: the result taken ends the handling at once;
// a result of 1 refreshes the controls; where the table collects, 0 closes
// the window once the scan is over.
command_outcome after_call_back(const command &c, int result, bool collect)
{
    if (call_back_result_taken)
        return command_outcome::return_now;
    if (result == 1)
        refresh_controls(c.window);
    return collect && result == 0 ? command_outcome::collect_close : command_outcome::go_on;
}

// The other controls bound to the variable show its new value.
void update_other_controls(window_control *c, void *variable)
{
    if (variable)
        careful_window_update(c, variable);
}

int32_t button_number(const window_control *c)
{
    const auto *record = static_cast<const button_record *>(c->type_record);
    return record ? record->number : 0;
}

// ---- The rows of the control table --------------------------------------------------

// %bt and %tt: the focus visits the button (an edit box that checks its value
// on losing the focus checks it first); a call-back's non-zero result keeps
// the window; without one, or after 0, the button closes the window and its
// number becomes the result unless one is set already.
command_outcome push_button(command &c, window_control *control)
{
    if (HWND button = handle(control->control_window)) {
        SetFocus(button);
        SetFocus(c.focus_before);
    }
    if (control->callback) {
        const int result = run_call_back(control, command_reason::kButtonPress);
        if (result != 0)
            return after_call_back(c, result, false);
        if (call_back_result_taken)
            return command_outcome::return_now;
    }
    if (c.w->result == 0)
        c.w->result = button_number(control);
    return command_outcome::collect_close;
}

// A tool-bar button acts only through its call-back; a result of 0 makes its
// number the window's result, whatever was there, and closes the window.
command_outcome tool_bar_button(command &c, window_control *control)
{
    if (!control->callback || c.code != BN_CLICKED)
        return command_outcome::go_on;
    const int result = run_call_back(control, command_reason::kButtonPress);
    if (result != 0)
        return after_call_back(c, result, false);
    if (call_back_result_taken)
        return command_outcome::return_now;
    c.w->result = button_number(control);
    return command_outcome::collect_close;
}

// %rb: the variable toggles, the button shows it, its gang follows; the
// call-back never closes the window.
command_outcome radio_or_check(command &c, window_control *control)
{
    auto *variable = static_cast<int32_t *>(control->variable);
    if (!controls_created(c) || c.code != BN_CLICKED || !variable)
        return command_outcome::go_on;
    *variable = *variable == 0 ? 1 : 0;
    SendMessageA(handle(control->control_window), BM_SETCHECK, static_cast<WPARAM>(*variable), 0);
    gang_check(c.w->window, variable);
    if (!control->callback)
        return command_outcome::go_on;
    callback_information.latest_variable = static_cast<int32_t>(reinterpret_cast<intptr_t>(variable));
    return after_call_back(c, run_call_back(control, command_reason::kButtonPress), false);
}

// %si, %ic, %bm, %im, %fi: a click.
command_outcome picture(command &c, window_control *control)
{
    if (!control->callback)
        return command_outcome::go_on;
    return after_call_back(c, run_call_back(control, command_reason::kMouseLeftClick), true);
}

// Owner-drawn and graphics regions: the event their procedure stored.
command_outcome graphics_region(command &c, window_control *control)
{
    if (!control->callback)
        return command_outcome::go_on;
    const char *reason = graphics_event_reason ? graphics_event_reason : "";
    return after_call_back(c, run_call_back(control, reason), false);
}

// A text of a selection box's item window tells the selection box which
// item was clicked (lParam 0) or double-clicked (1).
command_outcome selection_item_text(command &c, window_control *)
{
    window_control *box = c.w->selection_box;
    if (!has(c.w->flags, window_flag::kSelectionBoxItems) || !box || !box->control_window ||
        (c.code != STN_CLICKED && c.code != STN_DBLCLK))
        return command_outcome::go_on;
    PostMessageA(handle(box->control_window), kSelectionItemMessage, static_cast<WPARAM>(c.w->selection_item),
                 c.code == STN_DBLCLK ? 1 : 0);
    return command_outcome::go_on;
}

// The selection or double click of a list or drop-down list: the reason,
// LISTBOX_ITEM_SELECTED 1 during a double click's call-back.
int run_selection_call_back(window_control *control, bool double_click, bool place_set)
{
    if (double_click)
        callback_information.listbox_item_selected = 1;
    const int result = run_call_back(
        control, double_click ? command_reason::kItemDoubleClicked : command_reason::kItemSelected, place_set);
    callback_information.listbox_item_selected = 0;
    return result;
}

// %lb: the variable is the selected item's number from 1, 0 for none.
command_outcome list_box(command &c, window_control *control)
{
    const LRESULT selected = SendMessageA(handle(control->control_window), LB_GETCURSEL, 0, 0);
    const int32_t now = selected == LB_ERR ? 0 : static_cast<int32_t>(selected) + 1;
    auto *variable = static_cast<int32_t *>(control->variable);
    const int32_t before = variable ? *variable : 0;
    if (variable)
        *variable = now;
    command_outcome outcome = command_outcome::go_on;
    const bool double_click = c.code == LBN_DBLCLK;
    if (controls_created(c) && control->callback && (double_click || now != before)) {
        get_lb_action_coordinates(control, now - 1);
        outcome = after_call_back(c, run_selection_call_back(control, double_click, true), true);
        if (outcome == command_outcome::return_now)
            return outcome;
    }
    update_other_controls(control, variable);
    return outcome;
}

// %ms: one int of the array per item, 1 for a selected one.
command_outcome multi_selection(command &c, window_control *control)
{
    HWND list = handle(control->control_window);
    if (!controls_created(c) || c.code != LBN_SELCHANGE || !list || !IsWindow(list))
        return command_outcome::go_on;
    auto *states = static_cast<int32_t *>(control->variable);
    bool changed = false;
    int item = 0;
    for (;; ++item) {
        const LRESULT selected = SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(item), 0);
        if (selected == LB_ERR)
            break;
        const int32_t state = selected > 0 ? 1 : 0;
        if (states) {
            changed |= states[item] != state;
            states[item] = state;
        }
    }
    command_outcome outcome = command_outcome::go_on;
    if (changed && control->callback) {
        get_lb_action_coordinates(control, item);
        outcome = after_call_back(c, run_call_back(control, command_reason::kItemSelected, true), true);
        if (outcome == command_outcome::return_now)
            return outcome;
    }
    update_other_controls(control, states);
    return outcome;
}

// The list of a drop-down opening or closing; reported to the call-back
// (its result ignored) with the extended option.
command_outcome drop_down_opened_or_closed(command &c, window_control *control)
{
    const bool opened = c.code == CBN_DROPDOWN;
    open_drop_down_list = opened ? control : nullptr;
    c.w->open_drop_down = opened ? control : nullptr;
    if (!has(control->options, control_option::kExtended) || !control->callback)
        return command_outcome::go_on;
    run_call_back(control, opened ? command_reason::kDropDown : command_reason::kCloseUp);
    return call_back_result_taken ? command_outcome::return_now : command_outcome::go_on;
}

// %`lb: a selection is kept in the variable; no selection leaves it.
command_outcome drop_down_list(command &c, window_control *control)
{
    if (c.code == CBN_DROPDOWN || c.code == CBN_CLOSEUP)
        return drop_down_opened_or_closed(c, control);
    const LRESULT selected = SendMessageA(handle(control->control_window), CB_GETCURSEL, 0, 0);
    auto *variable = static_cast<int32_t *>(control->variable);
    const int32_t before = variable ? *variable : 0;
    if (selected != CB_ERR && variable)
        *variable = static_cast<int32_t>(selected) + 1;
    const bool changed = variable && *variable != before;
    const bool double_click = c.code == CBN_DBLCLK;
    command_outcome outcome = command_outcome::go_on;
    if (control->callback && (double_click || changed) && controls_created(c)) {
        outcome = after_call_back(c, run_selection_call_back(control, double_click, false), true);
        if (outcome == command_outcome::return_now)
            return outcome;
    }
    update_other_controls(control, variable);
    return outcome;
}

// The text an editable drop-down now holds: the selected item unless the
// edit field is being typed in, else the edit field's text; at most limit
// characters.
char *editable_text(HWND combo, LRESULT selected, int code, size_t limit)
{
    if (selected != CB_ERR && code != CBN_EDITUPDATE) {
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
        if (length != CB_ERR) {
            char *item = static_cast<char *>(malloc(static_cast<size_t>(length) + 1));
            confirm(item);
            const LRESULT got = SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                                             reinterpret_cast<LPARAM>(item));
            item[got == CB_ERR ? 0 : (static_cast<size_t>(got) < limit ? got : static_cast<LRESULT>(limit))] = 0;
            return item;
        }
    }
    char *text = static_cast<char *>(malloc(limit + 1));
    confirm(text);
    const LRESULT got = SendMessageA(combo, WM_GETTEXT, limit + 1, reinterpret_cast<LPARAM>(text));
    text[got < 0 ? 0 : (static_cast<size_t>(got) < limit ? got : static_cast<LRESULT>(limit))] = 0;
    return text;
}

// %el: EDITABLE_LISTBOX_INDEX and the string variable follow the control;
// a changed text is reported. A Fortran variable is blank-padded to its
// length; a C one holds at most its length limit less the NUL.
command_outcome editable_drop_down(command &c, window_control *control)
{
    if (c.code == CBN_DROPDOWN || c.code == CBN_CLOSEUP)
        return drop_down_opened_or_closed(c, control);
    HWND combo = handle(control->control_window);
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    callback_information.editable_listbox_index = selected == CB_ERR ? 0 : static_cast<int32_t>(selected) + 1;
    char *variable = control->text;
    const bool fortran = has(c.w->flags, window_flag::kFortranWindow);
    const double limit = control->upper_limit;
    const size_t length = limit <= 0 ? 0 : static_cast<size_t>(limit);
    const size_t room = fortran || length == 0 ? length : length - 1;
    if (!variable || length == 0)
        return command_outcome::go_on;
    char *text = editable_text(combo, selected, c.code, room);
    char *old = static_cast<char *>(malloc(length));
    confirm(old);
    memcpy(old, variable, length);
    const size_t n = strlen(text);
    memcpy(variable, text, n);
    if (fortran)
        memset(variable + n, ' ', length - n);
    else
        variable[n] = 0;
    const bool changed = fortran ? memcmp(old, variable, length) != 0 : strncmp(old, variable, length) != 0;
    free(old);
    free(text);
    command_outcome outcome = command_outcome::go_on;
    if (control->callback && changed) {
        outcome = after_call_back(c, run_call_back(control, command_reason::kStringChange), true);
        if (outcome == command_outcome::return_now)
            return outcome;
    }
    update_other_controls(control, variable);
    return outcome;
}

command_outcome edit_box(command &c, window_control *control)
{
    return command_hooks.edit_box_command ? command_hooks.edit_box_command(control, c.code)
                                          : command_outcome::go_on;
}

command_outcome parameter_block(command &c, window_control *control)
{
    if (c.code != LBN_DBLCLK || !command_hooks.parameter_block_double_click)
        return command_outcome::go_on;
    return command_hooks.parameter_block_double_click(control);
}

// What each type of control does with a command that names it.
struct command_row {
    control_type type;
    command_outcome (*act)(command &, window_control *);
};
constexpr command_row kCommandRows[] = {
    {kPushButton, push_button},
    {kDrawnButton, push_button},
    {kToolBarButton, tool_bar_button},
    {kRadioControl, radio_or_check},
    {2, picture},
    {16, picture},
    {19, picture},
    {46, picture},
    {12, graphics_region},
    {33, graphics_region},
    {47, graphics_region},
    {kStaticText, selection_item_text},
    {kListBox, list_box},
    {kMultiSelection, multi_selection},
    {kDropDownList, drop_down_list},
    {kEditableDropDown, editable_drop_down},
    {3, edit_box},
    {4, edit_box},
    {20, edit_box},
    {40, edit_box},
    {kParameterBlock, parameter_block},
};

command_outcome act_on(command &c, window_control *control)
{
    for (const command_row &row : kCommandRows)
        if (row.type == control->type)
            return row.act(c, control);
    return command_outcome::go_on;
}

// A control that checks its value on losing the focus takes only the
// notifications of the focus leaving it (an editable drop-down also those of
// its list opening and closing).
bool takes_part(const window_control *control, int code)
{
    if (!has(control->flags, control_flag::kCheckOnFocusLoss))
        return true;
    if (control->type == kEditableDropDown)
        return code == CBN_KILLFOCUS || code == CBN_CLOSEUP || code == CBN_DROPDOWN;
    return code == EN_KILLFOCUS;
}

// The control's own command, or Enter (IDOK) for an enabled default button.
bool names_control(const command &c, const window_control *control)
{
    if (c.from && control->control_window == c.from)
        return true;
    return c.id == IDOK && has(control->flags, control_flag::kDefaultButton) &&
           (!control->grey_variable || *control->grey_variable != 0);
}

// Commands reach a window whose call-back runs only with its permission or
// through the one-shot bypass, which any command that passes clears.
bool command_permitted(fancy_window *w)
{
    if (has(w->state_flags, window_flag::kCallBackRunning) &&
        !has(w->state_flags, window_flag::kAnotherCallBackPermitted) && !edit_change_permitted)
        return false;
    edit_change_permitted = 0;
    return true;
}

// The MDI child that the MDI code shows maximised in the frame, or null.
fancy_window *maximised_mdi_child(fancy_window *frame)
{
    for (fancy_window *child = frame->first_mdi_child; child; child = child->next_mdi_child)
        if (has(child->flags, window_flag::kMdiChild) && has(child->state_flags, window_flag::kMdiMaximised) &&
            child->window)
            return child;
    return nullptr;
}

// The first MDI child from this one on in its frame's chain (which holds
// the frame's other child windows too).
fancy_window *next_mdi_child(fancy_window *from)
{
    while (from && !has(from->flags, window_flag::kMdiChild))
        from = from->next_mdi_child;
    return from;
}

LRESULT on_command(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    command c{w, window, LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam), GetFocus()};
    if (!command_permitted(w))
        return DefWindowProcA(window, WM_COMMAND, wparam, lparam);
    if (fancy_window *child = maximised_mdi_child(w)) {
        if ((c.id & 0xF000) == 0xF000) {
            PostMessageA(handle(child->window), WM_SYSCOMMAND, wparam, lparam);
            return DefWindowProcA(window, WM_COMMAND, wparam, lparam);
        }
        // The restore item the MDI code puts on the frame's menu bar.
        if (c.id == kMdiRestoreCommand) {
            set_mdi_redraw_status(w, 0);
            ShowWindow(handle(child->window), SW_SHOWNORMAL);
            return DefWindowProcA(window, WM_COMMAND, wparam, lparam);
        }
    }
    if (c.id == IDOK && c.focus_before) {
        window_control *focussed = get_item(w, c.focus_before);
        if (focussed && focussed->type == kEditor) {
            SendMessageA(c.focus_before, WM_KEYDOWN, VK_RETURN, 0);
            return DefWindowProcA(window, WM_COMMAND, wparam, lparam);
        }
    }
    if (c.code == 0 && menu_command(w, window, wparam, lparam))
        return 0;

    bool close = false;
    for (window_control *control = w->first_control; control && !has(w->state_flags, window_flag::kClosing);
         control = control->next) {
        if (!takes_part(control, c.code) || !names_control(c, control))
            continue;
        if (has(control->more_flags, control_flag::kBeingUpdated))
            break;
        switch (act_on(c, control)) {
        case command_outcome::return_now:
            return 0;
        case command_outcome::collect_close:
            close = true;
            break;
        case command_outcome::go_on:
            break;
        }
    }
    if (close)
        window_close();
    return DefWindowProcA(window, WM_COMMAND, wparam, lparam);
}

LRESULT on_system_command(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    const WPARAM system = wparam & 0xFFF0;
    if (system == SC_NEXTWINDOW) {
        if (has(w->flags, window_flag::kMdiChild)) {
            fancy_window *next = next_mdi_child(w->next_mdi_child);
            if (!next && w->parent)
                next = next_mdi_child(w->parent->first_mdi_child);
            if (next && next != w && next->window) {
                BringWindowToTop(handle(next->window));
                SetFocus(handle(next->window));
            }
        }
        return 0;
    }
    if (system == SC_MAXIMIZE && has(w->flags, window_flag::kMdiChild) &&
        !has(w->state_flags, window_flag::kMdiMaximised))
        set_mdi_redraw_status(w->parent, 0);
    if (system == SC_SCREENSAVE && has(w->frame_flags, window_flag::kScreenSaver | window_flag::kNoScreenSaver))
        return 0;
    // The items that %sm put in the system menu: below 0x1000 as commands;
    // pool ids from 0x1000 up, below the system's own, as menu items.
    if ((wparam & 0xF000) == 0)
        return on_command(w, window, wparam, 0);
    if ((wparam & 0xF000) != 0xF000 && wparam <= 0xFFFF) {
        if (command_permitted(w) && menu_command(w, window, wparam, 0))
            return 0;
    }
    return DefWindowProcA(window, WM_SYSCOMMAND, wparam, lparam);
}

// The first control whose window, or whose window's child, notifies decides.
LRESULT on_notify(fancy_window *w, HWND window, WPARAM wparam, LPARAM lparam)
{
    const auto *header = reinterpret_cast<const NMHDR *>(lparam);
    if (!header)
        return DefWindowProcA(window, WM_NOTIFY, wparam, lparam);
    HWND from = header->hwndFrom;
    HWND parent = from ? GetParent(from) : nullptr;
    for (window_control *c = w->first_control; c; c = c->next) {
        if (!c->control_window || (c->control_window != from && c->control_window != parent))
            continue;
        const int code = static_cast<int>(header->code);
        switch (c->type) {
        case kListView:
            if (command_hooks.process_listview_notify)
                return command_hooks.process_listview_notify(c, header);
            break;
        case kBranchView:
            if (command_hooks.process_branchview_notify)
                return command_hooks.process_branchview_notify(c, header);
            break;
        case kTabControl:
            if (razad_window_hooks.tabcontrol_event)
                razad_window_hooks.tabcontrol_event(c, static_cast<uint32_t>(header->code), 0);
            return 0;
        case kDateTimePicker:
            if (command_hooks.datetime_event)
                command_hooks.datetime_event(c, code);
            return 0;
        case kMonthCalendar:
            if (command_hooks.monthcal_event)
                command_hooks.monthcal_event(c, code);
            return 0;
        default:
            break;
        }
        break;
    }
    return DefWindowProcA(window, WM_NOTIFY, wparam, lparam);
}

}  // namespace

void set_mdi_redraw_status(fancy_window *frame, int on)
{
    if (!frame)
        return;
    for (fancy_window *child = frame->first_mdi_child; child; child = child->next_mdi_child) {
        HWND h = handle(child->window);
        if (!has(child->flags, window_flag::kMdiChild) || !h || !IsWindow(h))
            continue;
        SendMessageA(h, WM_SETREDRAW, on ? TRUE : FALSE, 0);
        if (on)
            RedrawWindow(h, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
}

LRESULT command_message(fancy_window *w, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_COMMAND:
        return on_command(w, window, wparam, lparam);
    case WM_SYSCOMMAND:
        return on_system_command(w, window, wparam, lparam);
    case WM_NOTIFY:
        return on_notify(w, window, wparam, lparam);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
