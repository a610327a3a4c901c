/* broxlibc: the windowing and dialog library. */
#ifndef BROX_GUI_H
#define BROX_GUI_H

#include "abi.h"

BROX_BEGIN_C

/* The C razad entry: a descriptor of the arguments' types (its first group,
 * "*C", describes the format), the format, the arguments. A format ending in
 * '&' continues the same window in the next call and returns -1; otherwise
 * the window is shown and the call returns its result when it closes: the
 * number of the button that closed it, or the negated result of a call-back. */
int __razad__(const char *descriptor, const char *format, ...);
/* The same without a descriptor (no argument is checked); __window_printf
 * is the same entry. */
int __razad(const char *format, ...);
int __window_printf(const char *format, ...);
/* RAZAD#, the Fortran form: the count n of the addresses that follow (the
 * format's included) by value, the n addresses (the format's first), then
 * the hidden lengths of the CHARACTER arguments in order (the format's
 * first). The format's trailing blanks are not part of it. */
int RAZAD(int count, char *format, ...) BROX_NAME("RAZAD#");
/* WINDOW_PRINTF##: a descriptor as for __razad__ (a C string), the count n
 * of the words from the format on (the format's included) by value, the
 * format's address, the further arguments' addresses, then the hidden
 * lengths of the format and of the further CHARACTER arguments in order. */
int WINDOW_PRINTF(const char *descriptor, int count, char *format, ...) BROX_NAME("WINDOW_PRINTF##");

/* Pre-packed arguments for the next razad call, which takes them as its
 * argument list (a call with a descriptor of its own then stops with
 * "Arguments already supplied to this razad call"). get_aux_arg_pointer
 * appends size bytes with the type letters and returns the slot to fill. */
void __add_razad_integer(int value);
void __add_razad_integer_ptr(int *value);
void __add_razad_float(double value);
void __add_razad_float_ptr(double *value);
void __add_razad_character(char *text, int length);
void ADD_RAZAD_CHARACTER(char *text, int length) BROX_NAME("ADD_RAZAD_CHARACTER#");
void __add_razad_character_ptr(char *text);
void __add_razad_character_ptr_ptr(char **text);
void __add_razad_function_ptr(void *function);
void *get_aux_arg_pointer(int size, const char *letters);
/* The layout's grid in layout units (1280 by 1280), before the first razad
 * call only. */
void __set_max_dialog_size(int width, int height);
/* The next razad window is built but not created (the call returns 0); a
 * fatal GUI error meanwhile cleans the window up and passes its text to
 * hook before the program ends. */
void __set_passive_razad(void (*hook)(const char *text));
/* The current razad window's clean-up. */
void cleanup_razad(void);
void SET_OLD_RESIZE_MECHANISM(void) BROX_NAME("SET_OLD_RESIZE_MECHANISM#");
/* A browser event as a deferred call of call_back for the current window:
 * kind 1 "URL_CHANGE", 2 "BROWSER_CLOSE", 3 "LUMIPANE_PROTOCOL" (1 and 3
 * keep a copy of url for URL_NAME); other kinds do nothing. */
void __flag_browser_action(const char *url, int (*call_back)(void), int kind);
/* The current window, or the razad window of handle, accepts further
 * commands while its call-back runs. */
void __permit_another_callback(void);
void __permit_callback_in_window(void *handle);
void __test(void);

/* Menus of open razad windows. The enhanced menu (%`mn) or enhanced popup
 * menu (%`pm) of window (null: the current razad window) rebuilt from a new
 * definition. An item appended to a menu of a razad window, with its grey
 * and check variables (either may be null) and call-back; a null or empty
 * text appends a separator. The item added to menu last removed. */
void __replace_enhanced_menu(void *window, const char *definition);
void __replace_enhanced_popup_menu(void *window, const char *definition);
void __add_menu_item(void *menu, const char *text, int *grey, int *check, int (*call_back)(void));
void __remove_menu_item(void *menu);
/* The items of menus that %di windows took from menu resources, by the
 * dialog ids the format gave them. __insert_menu_item: before the item of
 * reference_id, the item of id (text, cut at a tab, at most 80 characters,
 * replaces its text; a key name after the tab becomes its accelerator), or
 * with id 0 a separator; id equal to reference_id changes that item in
 * place. __delete_menu_item: the item of id, or with with_separator the
 * item just before it (nothing for a first item); non-zero when deleted. */
void __insert_menu_item(const char *text, int id, int reference_id);
int __delete_menu_item(int id, int with_separator);

/* The procedure of a module found by name (already loaded, else loaded now;
 * retried with "32" appended), stored in *result and returned; null when
 * there is none. */
void *get_proc_address(const char *procedure, const char *module, void **result);

/* Every control of every open razad window that shows the variable at
 * address shows its value again; 0 redraws every open razad window. The
 * Fortran form (WINDOW_UPDATE#) first refreshes the copies of a CHARACTER
 * variable that controls show. */
int __window_update(void *address);
int WINDOW_UPDATE(void *address) BROX_NAME("WINDOW_UPDATE#");
/* The keyboard focus and the whole text selected for an edit box of a razad
 * window; showing or hiding a razad window or one of its controls (with its
 * scroll bars and companion). Another handle is fatal "Invalid control
 * handle". */
void __set_highlighted(void *handle);
void __set_control_visibility(void *handle, int visible);
/* Razad windows use the system's GUI font (Windows 4 and later). */
void __use_windows95_font(void);
/* Fatal: "'razad' has run out of heap memory". */
BROX_NORETURN void heap_exhausted(void);
/* The Windows tooltip of a control of a razad window in tooltip mode gets
 * the text: non-zero when the control has a tool, 0 when it has none or its
 * window has no tooltips. */
int __set_tooltip_text(void *control_window, const char *text);

/* ---- Text windows: scrolling windows of lines, the standard I/O of a
 * windowed program. Handles are window handles; a handle that names no text
 * window is passed over (0 or null). Inside a line, the escape character
 * ('@' unless set), 't' and one or two digits select a font and colour
 * descriptor from that point; escape escape is one escape; escape and any
 * other character show nothing. */
void *__create_window(const char *title, int x, int y, int width, int height);
void *__create_embeded_window_x(void *parent, int h_bar, int v_bar, int x, int y, int width, int height,
                                void *brush, unsigned background, unsigned text, void *popup_menu);
void __clear_window(void *window);   /* 0: the default text window */
void __destroy_window(void *window);
/* Descriptor number of the new font and colour (COLORREF), from 2. */
int __add_text_descriptor(void *window, void *font, unsigned colour);
void __add_window_callback(void *window, unsigned message, void *function);
void __add_fortran_window_callback(void *window, unsigned message, void *function);
void setMaxLines(void *window, int n);   /* at least 50; trims at once */
void setAllMaxLines(int n);
void __set_win_escape(void *window, int character);
void __set_window_update_flag(void *window, int on);
unsigned __set_lumipane_style(unsigned style);
void __allow_clipping(void *window, int on);  /* "Copy to Clipboard" in the system menu */
void __clip_window_data(void *window);
/* 1 + the sum of (line length + 2); with copy the lines, each ended by CR
 * LF, and a NUL go into buffer. */
int __get_lumipane_text(void *window, char *buffer, int copy);
/* The mouse selection of an embedded window in a block to free(), lines
 * joined by CR LF; null without one. */
char *__get_selected_lumipane_text(void *window, int test_only);

/* Writing and reading: LF ends a line, CR is ignored, a line keeps 255
 * characters. __win_printf formats into 300 characters: a longer text is cut
 * at 299. */
void __win_coua(void *window, const char *text, int count);
void __win_printf(void *window, const char *format, ...);
/* A typed character, Return as LF; 0 for a menu command or close request. */
int __win_getchar(void *window);
/* A typed line of at most 255 characters; at a menu command or close request
 * the escape character, "menu " and the command number follow: buffer
 * takes 267 bytes. A window closed while it is read from ends the program. */
void __win_getline(void *window, char *buffer);
/* The default text window "Output" (made on first use) of a windowed program. */
void *get_default_window(void);
/* A message box titled " "; the text formatted into 300 characters, cut at 299. */
int __mprintf(const char *format, ...);
/* Fatal: run-time error 359 with the text, formatted into 3,072 characters
 * and cut at 3,071. */
BROX_NORETURN void __lumipane_error(const char *format, ...);

/* ---- The message loop: mode 1 handles the waiting messages and returns;
 * mode 2 returns at a WM_QUIT, which the other modes end the program with. */
void __yield_program_control(int mode);
unsigned set_lumipane_message_upper_limit(unsigned n);
void __register_modeless_dialog_box(void *dialog);
void __unregister_modeless_dialog_box(void *dialog);
const char *__translate_wm_message(unsigned message);

/* ---- GUI start-up and the named information table. Start-up runs once, on
 * the first GUI call; names are compared without regard to case, and a read
 * of a name not known (or of another type, or of 100 characters or more) is
 * a fatal GUI error. */
void __initialise_lumipane_plus(void);
void exit_cleanup(void);
void *__movie_playing(void);
int __lumipane_info(const char *name);
char *__lumipane_string(const char *name);

/* Short texts between programs: the text (at most 255 characters) to the
 * razad window of that class, whose %rm call-back may answer with
 * __reply_to_text_message; the reply (room for 256) is filled. 1 when a
 * reply came back (perhaps empty), 0 without a receiver or a file. */
int __send_text_message(const char *class_name, const char *text, char *reply);
void __reply_to_text_message(const char *text);
double __lumipane_float(const char *name);
void __set_lumipane_info(const char *name, int value);
void __set_lumipane_float(const char *name, double value);
void __set_lumipane_string(const char *name, const char *text);

/* ---- The message loop's monitors and the busy cursor: a monitor takes no
 * arguments and runs, newest first, with CURSOR_WINDOW, FOCUSSED_WINDOW or
 * KEYBOARD_KEY set to its event (0 again after); a cursor monitor when the
 * mouse enters another window, a focus monitor when the focus moves, an
 * idle monitor once after each burst of input. A function may be added
 * more than once; removing one never added does nothing. */
void __add_cursor_monitor(void (*function)(void));
void __add_focus_monitor(void (*function)(void));
void __add_idle_monitor(void (*function)(void));
void __remove_cursor_monitor(void (*function)(void));
void __remove_focus_monitor(void (*function)(void));
void __remove_idle_monitor(void (*function)(void));
/* On: mouse clicks are swallowed (still recorded) under the waiting cursor. */
void __set_cursor_waiting(int on);
/* Repaints the graphics regions marked for it and a pending plot. */
void __perform_graphics_update(void);
/* One pass of the message loop. */
void __temporary_yield(void);

/* ---- Graphics icons: an icon or bitmap resource shown on the current
 * surface's region at the position in the variables x and y (an icon of
 * size 0 is 32 pixels; a bitmap has its own size), painted over the
 * drawing whenever the region is painted. A name that is neither is fatal:
 * "%s is neither an icon nor a bitmap resource". Null without a surface. */
void *__add_graphics_icon(const char *resource, int *x, int *y, int width, int height);
/* The icon taken off its region, which is repainted; an unknown one is ignored. */
void __remove_graphics_icon(void *icon);

/* ---- The keyboard queue: every key typed in the program's windows becomes
 * a code (a character 1-255, with 0x200 for Ctrl; F1-F10 315-324, F11 389,
 * F12 390, Shift (scan + 25) | 0x100, Ctrl scan | 0x400, other keys
 * scan | 0x100) in a ring of 199, or goes to the keyboard monitors. A code
 * offered to a full ring is dropped. */
int __get_wkey(void);                  /* waits for a code */
int GET_WKEY(void) BROX_NAME("GET_WKEY#");
int __get_wkey1(void);                 /* 0 when none waits */
int GET_WKEY1(void) BROX_NAME("GET_WKEY1#");
int __wkey_waiting(void);
int WKEY_WAITING(void) BROX_NAME("WKEY_WAITING#");
/* Queues *code (unsigned 16 bits; 0 queues nothing); *status becomes 0. */
void __feed_wkeyboard(short *code, short *status);
void FEED_WKEYBOARD(short *code, short *status) BROX_NAME("FEED_WKEYBOARD#");
void __flush_wkeyboard(void);
void FLUSH_WKEYBOARD(void) BROX_NAME("FLUSH_WKEYBOARD#");
void __add_keyboard_monitor(void (*function)(void));
void __remove_keyboard_monitor(void (*function)(void));
/* Key 1 (F10): *on non-zero keeps Alt+F10 from the menu bar (its code is still queued). */
void __trap_special_funkey(int *key, int *on);
void TRAP_SPECIAL_FUNKEY(int *key, int *on) BROX_NAME("TRAP_SPECIAL_FUNKEY#");

/* ---- Recording and playback of user input: a text file, one event a line
 * ("<KEYDOWN,MAIN/0,13>", "<LEFT_MOUSE_DOWN,WS001/0,10,20,1>", ...), windows
 * named "MAIN/" and their number, controls by their code's two letters, a
 * three-digit count and "/" their window's number. Starting either while it
 * runs closes the old file first. */
void __start_lumipane_recorder(const char *file_name);
void __stop_lumipane_recorder(void);
void __start_lumipane_playback(const char *file_name);
/* The function runs when the playback ends. */
void __start_lumipane_playback1(const char *file_name, void (*at_end)(void));
/* 1 recording, else 2 playing back, else 0. */
int __get_record_playback_status(void);
/* The recorder's name of a window or control (a static buffer); a window of
 * no razad window is a fatal GUI error. */
const char *__control_name_from_handle(void *window);
void *__handle_from_control_name(const char *name);
/* The Fortran form: the result area and its length, then the handle. */
void CONTROL_NAME_FROM_HANDLE(char *result, int length, void *window) BROX_NAME("CONTROL_NAME_FROM_HANDLE#");
/* A negative n waits while any modeless razad window is open. */
void __wait_for_window_to_close(int n);

/* ---- The font, brush and pen caches: one GDI object per description for
 * the program's life (a LOGFONTA's face name is NUL-filled in place). */
void *__get_font(void *logfont);
void *__get_brush(unsigned colour);
void *__get_pen(int style, int width, unsigned colour);

/* ---- Text pictures, one letter a pixel row after row from the top: a 32 x 32
 * icon of "-rgybmclwRGYBMCW" ('-' transparent) and a 16-colour bitmap of
 * "-rgybmcwlRGYBMCW" ('-' black); any other letter, and the letters past the
 * picture's end, count as '-'. They are kept until removed or the program
 * ends. A video window plays a file, one at a time. */
void *__make_icon(const char *picture);
void __remove_icon(void *icon);
void *__make_bitmap(const char *picture, int width, int height);
void __remove_bitmap(void *bitmap);
void __show_movie(const char *file, int play);
void *__movie_playing(void);

/* ---- The mouse. Where it is: the control or razad window under it (null,
 * 0, 0 when none) and the position from the control window's top-left
 * corner or in the razad window's client area; the cursor moved to a point
 * of a window's client area (or of the screen without a window). The
 * DOS-era interface reads the current graphics region ("No graphics window
 * open" without one); button 0 is the left, 1 the right, 2 the middle. */
void __get_mouse_info(int *x, int *y, int *flags);
void __get_mouse_control_position(void **window, int *x, int *y);
void __get_mouse_window_position(void **window, int *x, int *y);
void __set_mouse_cursor_position(void *window, int x, int y);
void GET_MOUSE_POSITION(short *x, short *y, short *buttons) BROX_NAME("GET_MOUSE_POSITION#");
void GET_MOUSE_BUTTON_PRESS_COUNT(const short *button, short *count) BROX_NAME("GET_MOUSE_BUTTON_PRESS_COUNT#");
void SET_MOUSE_INTERRUPT_MASK(const short *mask) BROX_NAME("SET_MOUSE_INTERRUPT_MASK#");
void GET_MOUSE_EVENT_MASK(short *mask) BROX_NAME("GET_MOUSE_EVENT_MASK#");
void SET_MOUSE_POSITION(const short *x, const short *y) BROX_NAME("SET_MOUSE_POSITION#");
void MOUSE_SOFT_RESET(short *status) BROX_NAME("MOUSE_SOFT_RESET#");

/* ---- Window utilities at run time. Moving and sizing keep the Z order and
 * do not activate; a location is the window rectangle, a child's origin
 * relative to its parent's window rectangle. __related_window is the current
 * razad window while it is open, else null. (our_window and
 * window_from_control_variable give the library's record of a razad window:
 * that of a handle or of its nearest razad ancestor through child windows,
 * and that of a modeless window's control variable.) */
void __move_window(void *window, int x, int y);
void __resize_window(void *window, int width, int height);
void __get_window_location(void *window, int *x, int *y, int *width, int *height);
void *__related_window(void);
/* A key bound to a call-back in an open razad window (or the razad window of
 * a child window), run with the reason "ACCELERATOR"; a second binding of a
 * key replaces the first, a null call-back removes it, removing an unbound
 * key does nothing. Fatal: "Invalid window", "Invalid accelerator key". */
void __add_accelerator(void *window, const char *key, int (*call_back)(void));
void __add_accelerator1(void *window, const char *key, int (*call_back)(void));
void __remove_accelerator(void *window, const char *key);
/* The current razad window's pop-up menu at the cursor (POPUP_X, POPUP_Y
 * set); without one the flags it would have used. */
int __display_popup_menu(void);
/* The colour dialog, fully open at the colour (black), its custom colours
 * kept between calls: the colour chosen, -1 when cancelled. */
int __choose_colour_with_default(unsigned colour);
int __choose_colour(void);
/* A control of an open razad window shown from its variable again after
 * initially_blank, or drawn with a new text colour; other handles are
 * passed over. */
void __unblank_control(void *control);
void __set_control_text_colour(void *control, unsigned colour);
/* A razad window's client area covered by a topmost window that keeps the
 * picture as it is (one cover at most), and uncovered. */
void __freeze_window_contents(void *window);
void __unfreeze_window_contents(void *window);
/* The interval of a razad window's timer call-back (%dl), in seconds. */
void __change_timer_interval(void *window, double seconds);
/* The screen: more than 256 colours; bits per pixel; the new shell. */
int __high_colour_mode(void);
int __get_display_bits(void);
int __windows_95_functionality(void);
/* Before the GUI starts only; after, fatal "This routine must only be
 * called before using Lumipane+". */
void __use_old_lumipane_fonts(void);
/* Re-scaling a window's controls runs no pass of the message loop. */
void __set_qelto_mode(void);
void __set_old_resize_mechanism(void);

/* ---- File-name dialogs and file search. get_file_name: the open dialog, or
 * the save dialog when save is non-zero; name holds the name first shown and
 * receives the chosen one (at most 500 bytes of length are used); filter is
 * a list of description and pattern pairs (null: all files); the dialog
 * starts in initial_directory when it is given, else where the last dialog
 * was accepted (the current directory at first); FILTER_ITEM_SELECTED gets
 * the filter index. The current directory is left as it was. */
int get_file_name(void *owner, const char *title, char *name, int length, const char *filter,
                  const char *initial_directory, int must_exist, int save);
/* Filters "description (pattern)" of pairs until the first null description;
 * the open dialog when must_exist, else the save dialog: name (room for 261
 * bytes) when chosen, else null with name empty. */
char *__get_filtered_file(const char *title, char *name, const char *directory, const char **descriptions,
                          const char **patterns, int must_exist);
void GET_FILTERED_FILE(const char *title, char *name, const char *directory, const char *descriptions,
                       const char *patterns, const int *count, const int *must_exist, int title_length,
                       int name_length, int directory_length, int description_length, int pattern_length)
    BROX_NAME("GET_FILTERED_FILE#");
/* A multiple selection: next 0 opens the dialog and gives the first full
 * path, next 1 each further one; 0 when none is left or the path does not
 * fit length bytes (the same path is then given to the next call). */
int get_multiple_file_names(void *owner, const char *title, char *name, int length, const char *filter,
                            const char *initial_directory, int next);
/* The next file dialog, of either kind, starts in directory. */
void __set_open_dialog_path(const char *directory);
/* Searches the tree under directory, each directory before its contents:
 * call_back runs for each directory (CHECKING_DIRECTORY) and for each entry
 * named file_name, case ignored (FILE_FOUND), with FIND_FILE_CALLBACK_REASON
 * naming which; its result 1 stops the search, which then returns 1. */
int find_file_at(char *directory, const char *file_name, int (*call_back)(void));
/* A file dialog's initial name tidied (trailing blanks, then a final "\" or
 * ":", a ":" before a final "\" with it), and the offsets of its name part
 * and extension (0 when absent). */
void force_validfilename(char *name);
void getoffsets_tofilename(const char *path, int *name_offset, int *extension_offset);
/* ---- Modal dialogs, sleeping, debugger support and accessors. A dialog
 * from the program's template name, owned by the text window given (or by
 * none); its procedure gets the addresses of the dialog, the message, wParam
 * and lParam; the result is DialogBoxParam's. */
int __make_dialog_box(void *text_window, const char *template_name,
                      int (*procedure)(void **dialog, unsigned *message, unsigned *wparam, long *lparam));
/* SLEEP#: the seconds, serving the program's windows meanwhile; SLEEP1#:
 * the seconds (whole milliseconds), serving nothing. */
void SLEEP(const float *seconds) BROX_NAME("SLEEP#");
void SLEEP1(const float *seconds) BROX_NAME("SLEEP1#");
/* A hook procedure for the debugger: a record at lparam whose first word is
 * not 0 is reported as "DRUVE32 Message" and its first four words. */
long BROX_STDCALL __debug_message_hook(int code, unsigned wparam, long lparam) BROX_NAME("__debug_message_hook");
/* The debugger's stubs, entered by the debugger only. */
void __debugger_stub_get_fs_info(void);
void __debugger_stub_get_cursor(void);
void __debugger_stub_get_last_error(void);
void __debugger_stub_get_focus(void);
void __debugger_stub_hook_window(void);
/* The module instance of the GUI library's window classes and resources. */
void *__windows_instance(void);
int __lumipane_version(void);
/* The command line into buffer, which must take all of it. */
void __get_lpcmdline(char *buffer);
unsigned __hiword(unsigned x);
unsigned short __loword(unsigned x);
unsigned char __hibyte(unsigned short x);
unsigned char __lobyte(unsigned x);

/* ---- Cursors, bitmaps and icons from file images in memory (cursors and
 * bitmaps are destroyed at program end); a rectangle of a DC written to a
 * stream as a 24-bit BMP file (non-zero when written). */
void *__create_cursor(const void *image);
void *__create_bitmap(const void *image);
void *__create_icon(const void *image);
int __save_window_region(void *stream, void *dc, int x, int y, int width, int height);

/* ---- Text and HTML printer jobs, opened by the standard actions
 * PRINTER_OPEN, PRINTER_OPEN1, HTML_PRINTER_OPEN and HTML_PRINTER_OPEN1 for
 * a Fortran unit (the job's number) or a C stream (job 1000). Text goes onto
 * the pages at once, line by line at the current position: a line feed
 * moves to the next line, a form feed to a new page, a carriage return is
 * ignored, a character that would not fit on the page starts a new one;
 * lines are not wrapped. An unknown job is a fatal GUI error ("Illegal call
 * to print_string", "Illegal call to close_printer"), except once the
 * program is ending. Each call yields once to the message loop. */
int print_string(int job, const char *text, int count);
void __pr_printf(int job, const char *format, ...);
/* The text, then a line feed. */
void __fortran_print_string(int job, const char *text, int length);
/* Page and document ended. */
void __pr_close(int job);
/* HTML text is collected (up to a NUL among the count characters) and laid
 * out on the job's pages when the job closes ("No printer attached to that
 * unit number", "Illegal html printer closing"). */
int __print_html_string(int job, const char *text, int count);
void __fortran_print_html_string(int job, const char *text, int length);
void __html_pr_close(int job);

BROX_END_C

#endif
