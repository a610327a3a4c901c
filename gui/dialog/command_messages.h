// What the command handling of a razad window (command_messages.cpp) shares
// with the parts that act on its commands: the reasons it gives call-backs,
// the open drop-down list, and the routines of parts that come later, each
// null-safe. Pure: no Windows header.
#pragma once

#include "window_records.h"

#include <cstdint>

// The reasons a command gives the call-back it runs (CALL_BACK_REASON).
namespace command_reason {
constexpr const char *kButtonPress = "BUTTON_PRESS";
constexpr const char *kMouseLeftClick = "MOUSE_LEFT_CLICK";
constexpr const char *kItemSelected = "ITEM_SELECTED";
constexpr const char *kItemDoubleClicked = "ITEM_DOUBLE_CLICKED";
constexpr const char *kDropDown = "DROPDOWN";
constexpr const char *kCloseUp = "CLOSEUP";
constexpr const char *kStringChange = "STRING_CHANGE";
}  // namespace command_reason

// What a control's handling of a command leaves to the control scan: go on
// with the next control, go on and close the window at the end, or return
// at once (the call-back's result was taken; the window may be gone).
enum class command_outcome { go_on, collect_close, return_now };

// Each may be null: the step is then skipped (a notification returns what
// the system's default handling gives).
struct command_seams {
    // The edit boxes' commands (types 3, 4, 20, 40) with their typed-text checks.
    command_outcome (*edit_box_command)(window_control *control, int code);
    // A double click in a parameter block (type 26).
    command_outcome (*parameter_block_double_click)(window_control *control);
    // WM_NOTIFY of a list view (49) and a branch view (50): the message's result.
    intptr_t (*process_listview_notify)(window_control *control, const void *header);
    intptr_t (*process_branchview_notify)(window_control *control, const void *header);
    // WM_NOTIFY of a date-time picker (55) and a month calendar (56).
    void (*datetime_event)(window_control *control, int code);
    void (*monthcal_event)(window_control *control, int code);
};
extern command_seams command_hooks;

// The command of the restore button that a maximised MDI child puts on its
// parent's menu bar.
constexpr int kMdiRestoreCommand = 0xF00;

// The drop-down list shown open (its CBN_DROPDOWN came, its CBN_CLOSEUP not
// yet), null when none.
extern window_control *open_drop_down_list;

// WM_SETREDRAW(on) to every MDI child of the frame, repainted when on.
void set_mdi_redraw_status(fancy_window *frame, int on);
