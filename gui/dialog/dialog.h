// Format-driven dialog builder as the rest of the library sees it.
#pragma once

extern "C" {

// Finds the module by name (already loaded, else loaded now; a bare name from
// the system directory only), retrying with "32" appended to the name, and
// stores the procedure's address in *result, null when it cannot be found.
// Returns the address stored.
void *get_proc_address(const char *procedure, const char *module, void **result);

// The razad entries (razad_entry.cpp; include/brox/gui.h gives their calling
// sequences). A format ending in '&' continues the window in the next call
// (result -1); otherwise the window is shown and the call returns its result
// when it closes (0 for a passive call).
int __razad(const char *format, ...);
int __razad__(const char *descriptor, const char *format, ...);
int RAZAD(int count, char *format, ...);
int WINDOW_PRINTF(const char *descriptor, int count, char *format, ...);

// The provisional builder of brennox_error_report's dialogs (%ca, %sy, %ic,
// %fn, %ts, %bf, %ws, %sf, %cn, %bt, text), called as __razad__, until the
// codes of those groups are built.
int provisional_razad(const char *descriptor, const char *format, ...);
// The stand-in of WINDOW_PRINTF## for __KRX95INIT1_'s obsolete-interface
// message (descriptor, count, format, the descriptor's and the format's
// lengths): recorded in the file named by BROX_RAZAD_LOG, answered with 1.
int provisional_window_printf(const char *descriptor, int count, const char *format, ...);

// Menus of open razad windows (menus.cpp): an enhanced menu rebuilt from a
// new definition (window null: the current window); an item appended to a
// menu (a null or empty text: a separator) or the newest one removed.
void __replace_enhanced_menu(void *window, const char *definition);
void __replace_enhanced_popup_menu(void *window, const char *definition);
void __add_menu_item(void *menu, const char *text, int *grey, int *check, int (*call_back)());
void __remove_menu_item(void *menu);

// GUI start-up, once, on the first GUI call; the GUI's part of program end.
void __initialise_lumipane_plus();
void exit_cleanup();
// The icons and bitmaps made from text pictures that are still kept (exit_cleanup).
void release_text_pictures();
// Start-up at load: registers the GUI's start with the graphics library.
void start_dialog_builder();

// The named information table (info_table.h): the exported readers and setters.
int __lumipane_info(const char *name);
char *__lumipane_string(const char *name);
double __lumipane_float(const char *name);
void __set_lumipane_info(const char *name, int value);
void __set_lumipane_float(const char *name, double value);
void __set_lumipane_string(const char *name, const char *text);

// The .NET runtime's runner of razad call-backs (__setup_lumipane_callback_handler).
void set_dotnet_callback_hook(int (*hook)(void *callback));

}

// A razad call-back's result: in .NET mode the .NET hook runs it and its
// result stands for the call-back's; otherwise it is called directly.
int run_razad_callback(int (*callback)());
// The same for call_function's seam.
int invoke_callback(void *function);
