// What the GUI core's text-window files share: the window list, the class
// settings and the routines of one file that another calls.
#pragma once

#include "gui_core.h"
#include "text_window_records.h"

#include <windows.h>

// ---- The window list and its settings (text_windows.cpp) --------------------------
extern window_info *text_window_list;  // newest first
extern HWND main_text_window;          // the first text window, until it is destroyed
// The request of the write path (text_window_io.cpp) that __add_window_line
// leave the repaint to it; cleared by every added line.
extern bool caller_repaints_request;

extern "C" {

window_info *find_window(HWND window);
void __delete_windows_objects(window_info *record);
// Frees what the record holds and the record itself, once it is unlinked.
void free_window_record(window_info *record);

// ---- Class, painting and scrolling (text_window_procedure.cpp, text_window_painting.cpp)
ATOM initialise_window_class(HINSTANCE instance);
LRESULT CALLBACK main_windows_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void paint_window(HWND window, HDC dc, int incremental);
void adjust_caret(window_info *record, int hide);
void set_vert_scroll_bar(window_info *record, int position, int forced);
void scrollv(window_info *record, int lines, int bar_update, int absolute);
void scrollh(window_info *record, int columns, int bar_update);
int get_window_scroll_position(window_info *record, int bar);
void clipData(window_info *record);
void menuClipping(window_info *record, int on);
void __coua_process_line(window_info *record);

}

constexpr const char *kTextWindowClass = "BrennoxClass";
constexpr UINT kClipboardMenuItem = 218;

// The class colours: the brush text windows are filled with, the text
// colour of descriptor 1 and the background of text; set by
// __set_lumipane_window_colour, else from the system colours.
struct text_window_colours {
    HBRUSH brush;
    COLORREF text;
    COLORREF background;
    bool chosen;  // __set_lumipane_window_colour was called
};
extern text_window_colours class_colours;
HBRUSH class_brush();
COLORREF default_text_colour();
COLORREF text_background_colour();

// ---- The message loop (message_loop.cpp) ------------------------------------------
// The deferred vertical bars are set when the countdown runs out.
void start_bar_countdown();
// The module instance of window creation, menus and dialogs, and the show
// command of the first text window, as the loop's first pass recorded them.
HINSTANCE module_instance();
int first_window_show_command();
// Between the passes of a wait: returns as soon as a message is queued, or
// after a few milliseconds.
void wait_between_passes();

// ---- The selection drag (text_window_painting.cpp) --------------------------------
// Set while a mouse move repaints an embedded window with its selection.
extern bool selection_drag;
// Set by WM_SIZE; the next paint sets the vertical bar and clears it.
extern bool size_changed;
