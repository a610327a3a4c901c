// Call-back arguments of razad calls and the standard actions that a name
// in their place stands for.
#pragma once

#include "callbacks.h"
#include "standard_names.h"

// Takes the next razad argument as a call-back: null (none), a function of
// the program, a standard action, or a thunk_block (callbacks.h) binding an
// action to its data. An action's own arguments follow it on the cursor, in
// the order of its entry. what ends the message for a name that is no
// action ("should be a button call-back function").
void *get_callback_function(char **arguments, const char *what);

// The function of an action that takes no data (CUT, COPY, PASTE, EXIT,
// ...); null for one bound to its data through a thunk.
int (*standard_action_function(standard_action_id id))();

// The SOUND action: plays the sound resource named by the current thunk
// (resource_sounds.cpp).
int play_sound_action();

// Set while CUT writes a plain edit control's text back, so that the
// control's change notification gets through a running call-back.
extern int32_t edit_change_permitted;

// The machinery of later parts that some actions hand their work to; each
// may be null, and the action then finds nothing to act on: no active
// editor, no MDI child, no hypertext page, a dialog cancelled, no printer.
struct standard_action_seams {
    void *(*active_editor)();                          // the active editor control's record, or null
    // The editor's part of CUT, COPY, PASTE (kind 2), SELECT_ALL and the
    // EDIT_ actions; returns the action's result.
    int (*editor_action)(standard_action_id action, void *editor, thunk_block *thunk);
    int (*hypertext_action)(standard_action_id action, fancy_window *window);   // PREVIOUS_TEXT, TEXT_HISTORY
    int (*arrange_mdi_children)(standard_action_id action, fancy_window *window);  // CASCADE and the tiles
    // PRINT_ABORT, PRINTER_SELECT, PRINTER_SETUP and the printer openings.
    int (*printer_action)(standard_action_id action, thunk_block *thunk);
    int (*file_dialog)(thunk_block *thunk);            // FILE_OPENR, FILE_OPENW
    int (*copy_graphics_selection)();                  // COPY from a graphics region
    // A nested razad call of format with one string argument (ABOUT,
    // CONFIRM_EXIT, TEXT, the missing help file): its result.
    int (*message_window)(const char *format, const char *text);
};
extern standard_action_seams standard_action_hooks;
