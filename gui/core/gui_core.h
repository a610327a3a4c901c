// GUI windows core as the rest of the library sees it.
#pragma once

#include <cstdint>

struct FILE;

extern "C" {

// Window that standard output goes to in GUI mode; 0 until it is created.
extern void *default_window_cell;

// Static initialiser: razad clean-up hook, graphics-update hook, keyboard ring cells.
void gui_hook_initialiser();

// One pass of the message pump (mode 1: handle every waiting message and return).
void __yield_program_control(int mode);

// SLEEP#: waits the given seconds, one message-loop pass at a time.
void sleep_seconds(const float *seconds);

// ---- Text windows behind the C library's standard streams and descriptors ----
// The default text window "Output"; returns its handle.
void *__create_default_window();
// Makes *cell the default window and stores it in the stdin, stdout and
// stderr records; returns the previous default window.
void *__set_default_window(void **cell);
// A text window for wopen; 0 when it could not be made.
void *__create_window(const char *title, int x, int y, int width, int height);
// Writes count characters (LF ends a line, CR is ignored); takes them all.
void __win_coua(void *window, const char *text, int count);
// The next __win_coua leaves out its final window update when its text does
// not end with a line feed (a one-shot flag).
void __win_coua_f();
// One character typed into the window (Return gives LF); 0 on a menu
// command or close request.
int __win_getchar(void *window);
// One typed line into buffer, NUL-terminated, at most 255 characters.
void __win_getline(void *window, char *buffer);
// Output and closing of special streams (kinds 1 to 3 in the flags' top byte).
int __output_to_special_stream(FILE *stream, const char *text, int count);
void __close_special_stream(FILE *stream);

// ---- Support of the file dialogs ----------------------------------------------
// The module instance of the GUI library's window classes and resources.
void *__windows_instance();
// Tidies a file dialog's initial name in place.
void force_validfilename(char *name);
// Offsets of the file-name part (after the last backslash or colon) and of
// its extension within a path, 0 when absent.
void getoffsets_tofilename(const char *path, int *name_offset, int *extension_offset);

}

// Start-up: registers the text windows and the message pump with the layers below.
void start_gui_core();
