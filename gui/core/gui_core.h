// GUI windows core as the rest of the library sees it: text windows, the
// message loop and its hook cells, the standard I/O window and the fatal
// GUI error.
#pragma once

#include <windows.h>

#include <cstdint>

// The file dialogs' name arithmetic (force_validfilename, getoffsets_tofilename, ...).
#include "file_names.h"

struct FILE;
struct window_info;
struct window_line;

extern "C" {

// Window that standard output goes to in GUI mode; 0 until it is created.
extern void *default_window_cell;

// ---- Hook cells of the message loop, the error path and program end ---------------
// Each is called only when set. The pre-filter consumes a message by
// returning non-zero.
extern int (*pre_filter_hook)(MSG *message);
extern void (*post_filter_hook)(MSG *message);
extern void (*idle_hook)();
extern void (*playback_hook)();            // set while recorded input is played back
extern void (*graphics_update_hook)();
extern void (*razad_cleanup_hook)();       // the clean-up of an open razad window
extern void (*passive_error_hook)(const char *text);
extern void (*graphics_exit_hook)();       // __winexit calls these three in turn
extern void (*gui_exit_hook)();
extern void (*graphics_final_exit_hook)();
// The keyboard ring of the dialog builder's keyboard queue: both point at its first slot.
constexpr int kKeyboardRingSlots = 200;
extern int32_t *keyboard_ring_head;
extern int32_t *keyboard_ring_tail;

// Static initialiser: razad clean-up hook, graphics-update hook, keyboard ring cells.
void gui_hook_initialiser();

// ---- The message loop ---------------------------------------------------------------
// One run of the loop. Mode 1 handles the waiting messages and returns;
// mode 0 never returns; mode 2 returns at a WM_QUIT, which modes 0, 1 and 3
// end the program with (exit code 0); mode 3 waits for a message once.
void __yield_program_control(int mode);
// __yield_program_control(1): the pass every wait of the library is made of.
void __temporary_yield();
// Functions called after every message handled, newest first.
void __register_message_loop_hook(void (*hook)());
// Dialogs whose messages go through IsDialogMessage; each is listed once.
void __register_modeless_dialog_box(HWND dialog);
void __unregister_modeless_dialog_box(HWND dialog);
// Messages above n stay queued (0: none do); returns the previous limit.
uint32_t set_lumipane_message_upper_limit(uint32_t n);
// Trace bits: 0x1 the loop, 0x2 the pre-filter, 0x4 the razad window procedure.
void __set_message_loop_debug(int32_t bits);
extern int32_t loop_trace_bits;
const char *__translate_wm_message(uint32_t message);
// The module instance of the GUI library's window classes and resources.
void *__windows_instance();

// The call-stack record a debugger reads: the frame of the code that entered
// the message loop and the return address into it. The loop and the razad
// entry keep the record they replace (in *previous, on their own stack) and
// put it back when they leave.
struct callstack_record {
    void *frame;
    void *return_address;
};
extern callstack_record current_callstack;
void __preserve_callstack(callstack_record *previous);
void __restore_callstack(const callstack_record *previous);
// Around a call-back: the dispatcher's saved frame pointer and return address
// (the two words below frame, the address of its first argument) become the
// record's pair while it runs, and are put back after.
void __fake_stack_for_debugger(void *frame);
void __remove_faked_stack(void *frame);

// SLEEP#: waits the given seconds, one message-loop pass at a time.
void sleep_seconds(const float *seconds);
// SLEEP1#: sleeps the given seconds (whole milliseconds), serving no message.
void sleep_without_messages(const float *seconds);

// ---- Dialog boxes, debugger support, accessors (modal_dialogs.cpp, debugger_support.cpp, accessors.cpp)
// A modal dialog from the program's template, owned by the text window (or
// by none); procedure(&dialog, &message, &wparam, &lparam) runs it.
INT_PTR __make_dialog_box(HWND text_window, const char *template_name, void *procedure);
INT_PTR CALLBACK __dialog_handler(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK __debug_message_hook(int code, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK debugger_hook_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
HWND debugger_window_under_cursor();
DWORD debugger_last_error();
HWND debugger_focus();
HWND debugger_hook_window(HWND window);
void __debugger_stub_get_fs_info();
void __debugger_stub_get_cursor();
void __debugger_stub_get_last_error();
void __debugger_stub_get_focus();
void __debugger_stub_hook_window();
int __lumipane_version();
void __get_lpcmdline(char *buffer);
uint32_t __hiword(uint32_t x);
uint16_t __loword(uint32_t x);
uint8_t __hibyte(uint16_t x);
uint8_t __lobyte(uint32_t x);

// ---- Cursors, bitmaps and icons from file images; snapshots (images_from_memory.cpp, window_snapshot.cpp)
// A bad cursor or bitmap image is a fatal GUI error; 0 when GDI cannot make it.
HCURSOR __create_cursor(const uint8_t *image);
HBITMAP __create_bitmap(const uint8_t *image);
HICON __create_icon(const uint8_t *image);
int __save_window_region(FILE *stream, HDC dc, int x, int y, int width, int height);

// ---- Text windows -----------------------------------------------------------------
HWND __create_window(const char *title, int x, int y, int width, int height);
HWND __create_embeded_window_x(HWND parent, int h_bar, int v_bar, int x, int y, int width, int height, HBRUSH brush,
                               COLORREF background, COLORREF text, HMENU popup);
void __clear_window(HWND window);    // 0: the default text window
void __destroy_window(HWND window);
void __add_window_line(HWND window, const char *text);
void __add_window_callback(HWND window, uint32_t message, void *function);
void __add_fortran_window_callback(HWND window, uint32_t message, void *function);
void __attach_menu(HWND window, const char *menu, void *function);
void __attach_fortran_menu(HWND window, const char *menu, void *function);
void __add_window_menu(HWND window, HMENU menu);
// Appends a descriptor; returns its number (0 for no text window).
int __add_text_descriptor(HWND window, HFONT font, COLORREF colour);
void setMaxLines(HWND window, int n);
void setAllMaxLines(int n);
void __set_win_escape(HWND window, int character);
void __set_window_update_flag(HWND window, int on);
uint32_t __set_lumipane_style(uint32_t style);
void set_default_font(HFONT font);
void set_default_to_fixed_font();
void set_default_to_proportional_font();
HFONT __get_fixed_font();
HWND __get_window_handle(HWND window);
HWND __identify_window_handle(HWND window);
window_line *__prevOfLastLine(window_line *line);
HDC __get_graphics_dc(HWND window);
HBITMAP __get_graphics_bitmap(HWND window);
// 1 + the sum of (line length + 2); copy: the lines with CR LF and a NUL into buffer.
int __get_lumipane_text(HWND window, char *buffer, int copy);
// The selected text in a block from malloc (the caller frees it); null
// without a selection; test_only: an empty static text when there is one.
char *__get_selected_lumipane_text(HWND window, int test_only);
// The character a text window holds for its reader (0: none); -1 for a
// window that is not a text window.
int held_typed_character(HWND window);
void __clip_window_data(HWND window);
void __allow_clipping(HWND window, int on);
void __set_lumipane_window_colour(COLORREF brush, COLORREF text, COLORREF background);
void __fill_rect(HDC dc, int left, int top, int right, int bottom, HBRUSH brush);

// ---- Text window I/O and the default window ----------------------------------------
// Writes count characters (LF ends a line, CR is ignored, a line keeps 255).
void __win_coua(HWND window, const char *text, int count);
// The next __win_coua leaves out its final window update when its text does
// not end with a line feed (a one-shot flag).
void __win_coua_f();
void __update_window(HWND window);
// Formats into 300 characters (a longer text is cut at 299) and writes it.
void __win_printf(HWND window, const char *format, ...);
// One character typed into the window (Return gives LF); 0 on a menu
// command or close request. A window that is gone ends the program.
int __win_getchar(HWND window);
// One typed line, NUL-terminated, at most 255 characters; at a menu command
// or close request the escape character, "menu " and the command number
// follow what was typed: buffer takes 267 bytes.
void __win_getline(HWND window, char *buffer);
// The same into a buffer of capacity bytes (at least 1).
void read_window_line(HWND window, char *buffer, int capacity);
// A message box titled " " of the text formatted into 300 characters (cut at 299).
int __mprintf(const char *format, ...);
// The fatal GUI error: run-time error 359 with the text formatted into
// 3,072 characters (cut at 3,071). An error while one is reported ends the
// program with exit code 1.
[[noreturn]] void __lumipane_error(const char *format, ...);
// Non-zero while the fatal GUI error is being reported.
int lumipane_error_in_progress();
// The default text window, made on first use; a console program is told
// with a message box and aborted.
HWND get_default_window();
HWND __create_default_window();
HWND __set_default_window(HWND *address);
void __enable_winexit();
// At exit: waits until the user has closed every text window.
void __winexit();
// Cursors and bitmaps __winexit destroys.
void record_gdi_object(HANDLE object, int is_cursor);

// ---- The font, brush and pen caches (gdi_caches.cpp) --------------------------------
// One GDI object per description for the program's life. A font or brush
// entry or a brush or pen that cannot be made is fatal ("Windows resources
// exhausted - program terminated"); a font CreateFontIndirect cannot make
// is kept as null.
struct font_cache_entry {
    font_cache_entry *next;
    HFONT font;
    TEXTMETRICA metrics;     // measured in the shared screen DC
    LOGFONTA description;    // its face name NUL-filled
};
struct brush_cache_entry {
    brush_cache_entry *next;
    HBRUSH brush;
    COLORREF colour;
};
struct pen_cache_entry {
    pen_cache_entry *next;
    HPEN pen;
    int32_t style, width;
    COLORREF colour;
};
// The entry of the font __get_font returned last.
extern font_cache_entry *current_font_entry;
// The shared screen DC and the new-shell flag (Windows 4 on), set by GUI start-up.
extern HDC screen_dc;
extern int32_t new_shell_flag;
// The face name is NUL-filled in place after at most 31 characters.
HFONT __get_font(LOGFONTA *description);
HBRUSH __get_brush(COLORREF colour);
HPEN __get_pen(int style, int width, COLORREF colour);
void get_font_metric(HFONT font, TEXTMETRICA *metrics);
// A copy italic, underlined (the height times 0.9, truncated) or bold (700,
// 900 before Windows 4), of width 0, through __get_font.
HFONT adjust_font(const LOGFONTA *description, int italic, int underline, int bold);
// The fields of SYSTEM_FONT's LOGFONT, one per address (null ones passed over).
void get_system_font(int *height, int *width, int *escapement, int *orientation, int *weight, int *italic,
                     int *underline, int *strike_out, int *char_set, int *out_precision, int *clip_precision,
                     int *quality, int *pitch_and_family, char *face_name);
// Deletes every cached object and empties the caches (exit_cleanup).
void release_gdi_caches();

// Output and closing of special streams (kinds 1 to 3 in the flags' top byte).
int __output_to_special_stream(FILE *stream, const char *text, int count);
void __close_special_stream(FILE *stream);

// ---- Text and HTML printer jobs (printer_output.cpp) ------------------------------
// One open job: a printer context with a document and a page started.
struct printer_job {
    printer_job *next;
    HDC dc;
    int32_t line_height;   // the context font's height + external leading
    int32_t page_height;   // VERTRES
    int32_t page_width;    // HORZRES
    int32_t y;             // top of the current line; 0 at the top of a page
    int32_t number;        // the Fortran unit, or 1000 for a C stream
};
// The open jobs, newest first.
extern printer_job *printer_jobs;
// A job of that number on the context, at the head of the list.
printer_job *open_printer_job(HDC dc, int number);
// Text at the job's current line: LF and FF move down a line and to a new
// page, CR is ignored; lines are not wrapped. Fatal for an unknown job.
int print_job_string(int number, const char *text, int count);   // print_string
void __pr_printf(int number, const char *format, ...);
void __fortran_print_string(int number, const char *text, int length);
void __pr_close(int number);
// HTML text collected for the job, laid out by html_display at its close.
int __print_html_string(int number, const char *text, int count);
void __fortran_print_html_string(int number, const char *text, int length);
void __html_pr_close(int number);
// Program exit: the open HTML job printed, every other job ended; unknown
// jobs are ignored from then on.
void close_printer_jobs_at_exit();
// The hypertext renderer (filled by the GUI controls; null: nothing is laid
// out), given the printer context, no window or control, the collected text
// and its length, and the y to start at; and the context it prints on while
// an HTML job closes.
extern int (*html_display_hook)(HDC dc, HWND window, void *control, const char *text, int length, int y);
extern HDC hypertext_printer_dc;

// ---- System services, in small versions ------------------------------------------
// printf to the serial port chosen by set_rs232_comm_stream (2 by default);
// the text is cut at 2,047 characters; nothing when the port cannot be opened.
int rs232_printf(const char *format, ...);
void set_rs232_comm_stream(int port);
// The first length bytes of data onto the clipboard in the format (text gets
// a NUL); 0 for no data, a length below 1 or a clipboard that cannot be opened.
int __copy_to_clipboard(const void *data, int length, int format);
// At most length bytes of the clipboard's data of the format, no more than
// the data holds; 0 when the clipboard cannot be opened or has no such data.
int __copy_from_clipboard(void *buffer, int length, int format);

}

// The message text of a message, as the loop's trace writes it, in a buffer of its own.
const char *__display_wm_message(const MSG *message);
const char *__display_wm_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Start-up: registers the text windows and the message pump with the layers below.
void start_gui_core();
