// GUI controls as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// Static initialiser: the three hooks from the hypertext renderer to the store.
void hypertext_hooks_initialiser();

// ---- Edit boxes, by their information block (TAG_EDIT_INFO) ----------------
// Moves the caret to the end of the text, so that records are appended.
void __edit_move_bof(void *info);
// Inserts a NUL-ended text at the caret.
void __insert_edit_string(void *info, const char *text);

}

// Start-up: registers the edit-box append with Fortran I/O.
void start_gui_controls();
// The hypertext renderer joins the GUI core's HTML printer jobs.
void start_html_display();
