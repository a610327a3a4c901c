// What the razad window procedure runs of other parts of the dialog builder
// that come later or start separately: each seam may be null (the step is
// then skipped) and is filled by its owner when that owner starts. Pure.
#pragma once

#include "window_records.h"

#include <cstdint>

struct window_procedure_seams {
    void (*perform_pending_calls)();                          // drains the deferred calls, oldest first
    void (*record_line)(const char *format, ...);             // a line of the open recorder file; nothing when closed
    const char *(*translate_mouse_event)(uint32_t message);   // the reason text of a mouse message
};
extern window_procedure_seams procedure_hooks;

// The busy flag of __set_cursor_waiting: the waiting cursor is on.
extern int32_t waiting_cursor_on;

// ---- The later parts' routines that the window procedure runs ----------------------
// Each may be null: the step is then skipped, or a seam that answers gives
// the plain answer named beside it.
struct razad_window_seams {
    void (*save_information)(window_control *control);                 // %sv settings of a control
    int32_t (*get_id)();                                                // a command id; null: 1
    void (*destroy_all_menus)(void *window);
    void (*discard_fortran_bindings)(fancy_window *window);
    int (*tabcontrol_event)(window_control *control, uint32_t message, uintptr_t parameter);
    void (*CreateTooltips)(fancy_window *window);
    void (*check_active_children)(fancy_window *window);
    // True when the editor reports the focus change (its hook_focus flag, or
    // gaining and the extended option); null: no report.
    int (*editor_reports_focus)(void *edit_buffer, int gaining);
    void (*set_editor_hook_focus)(void *edit_buffer, int on);
    int (*call_edit_function)(void *edit_buffer, int key, int extra, const char *reason);
    void (*super_maximise_window)(fancy_window *window);
    void (*dohalt)(void *window);
    void (*change_topmost_mdi_child)(fancy_window *window);
    void (*maximise_mdi_menu)(fancy_window *frame, fancy_window *window, int maximise);
    void (*flip_topmost_mdi_child)(fancy_window *frame, fancy_window *child);
    void (*adjust_mdi_system_menu)(fancy_window *window);
    void (*copy_system_menu)(fancy_window *window);
    void (*set_listview_column_widths)(window_control *control, int columns);
    void (*listview_redraw)(window_control *control);
    void (*draw_graphics_selection)(void *dc, window_control *control);
    // The drags of list and branch views: true when the message was taken.
    int (*process_branchview_MouseMove)(intptr_t lparam);
    int (*process_listview_MouseMove)(intptr_t lparam);
    int (*process_branchview_LButtonUp)(intptr_t lparam);
    int (*process_listview_LButtonUp)(intptr_t lparam);
    void (*display_popup_menu)(fancy_window *window, void *window_handle, intptr_t lparam);
    // Clears the current help record when it is the window's; true then.
    int (*release_help_record)(fancy_window *window);
    // The five GDI images of each button of a button block (control type 31).
    void (*delete_button_images)(window_control *control);
};
extern razad_window_seams razad_window_hooks;

// One %mg message hook of a window, in list order.
struct message_hook {
    message_hook *next;
    uint32_t message;
    void *callback;
};

// One %og control's entry and visibility call-backs; states 7 entered, 8 left.
struct opengl_block {
    opengl_block *next;
    void *control_window;
    void *entry_callback;
    int32_t entry_state;
    void *visibility_callback;
    int32_t visibility_state;
    // What %og fills in (region_codes.cpp).
    int32_t serial;               // from the process-wide counter
    uint32_t pixel_format;        // pixel_format (option_records.h)
    int32_t is_static;
    int32_t *variable;            // %`og
    void *callback;
    void *menu_record;
    void *popup_menu;
    int32_t chosen_menu_item;     // -1 when none
    int32_t display_state;        // 3 at first
};
extern opengl_block *opengl_blocks;

// The graphics control whose selection is in progress (null when none), and
// the reason text the graphics procedure stored with its last event.
extern window_control *graphics_selecting_control;
extern const char *graphics_event_reason;
// The 256-byte reply of the text message being handled; null outside.
extern char *text_message_reply;
