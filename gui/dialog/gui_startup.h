// What GUI start-up records and what its files share: the values measured
// once, the registered-class list, the custom classes' provisional window
// procedures and the hooks start-up installs.
#pragma once

#include "dialog.h"
#include "window_records.h"
#include "resource_names.h"

#include <windows.h>

#include <cstdint>

extern "C" HWND __movie_playing();

// One registered class, newest first.
struct registered_class {
    registered_class *next;
    char *name;
    uint32_t flags;  // bit 0: to be unregistered
};
constexpr uint32_t kToBeUnregistered = 1;
// Registers the class under the name; fatal "Unable to register class %s".
registered_class *register_class(WNDCLASSA *window_class, const char *name);

// Values start-up measures once.
struct startup_values {
    int32_t windows_version;        // GetProcessVersion >> 16
    int32_t validate_jumps;         // ZPTFLAG exists
    HFONT tooltip_font;
    HFONT default_font;
    int32_t caption_height, menu_height;
    int32_t v_scroll_width, h_scroll_height;              // pixels
    int32_t v_scroll_width_units, h_scroll_height_units;  // whole layout units, in pixels
    HPEN null_pen;
    HINSTANCE instance;
    POINT initial_cursor;
    HBITMAP close_box, restore_box;
    HPALETTE colour_wash_palette;
    HCURSOR cross_hair;
    int32_t program_exit;           // set by exit_cleanup: no new razad window
};
extern startup_values startup;

// The 32 x 32 cross-hair of the graphics classes, hot spot (15, 15).
HCURSOR make_cross_hair_cursor(HINSTANCE instance);

// The font for a size in points (LOGPIXELSY of the screen DC) and the ratio
// of the current razad window's base font height (the default font's
// without a window), less the default font's leading, to it.
HFONT get_font_for_point_size(LOGFONTA *description, int points, double *ratio);

// ---- Provisional stand-ins of the controls and the message filters ----------
// The control whose window is being made; the custom controls take it at WM_CREATE.
extern window_control *creating_control;
extern void *creating_editor;
// The control of a control window (window word 0).
window_control *obtain_item(HWND control_window);
LRESULT CALLBACK provisional_control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The window procedure of graphics regions, plots and owner-drawn pictures.
LRESULT CALLBACK graphics_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int pre_message_loop_filter(MSG *message);
void post_message_loop_filter(MSG *message);
void lumipane_idle();
void message_loop_hook();

// Cells other parts of the builder set: the hypertext store's document
// lookup (its presence registers "BrennoxHypertext"), a razad call left
// open by '&', the bubble-help window, the colour-wash palette's maker.
extern void *hypertext_lookup_hook;
extern int32_t razad_continuation_pending;
extern HWND bubble_help_window;
extern HPALETTE (*colour_wash_palette_maker)();

// The modules searched for resources by name and the image cache
// (resource_names.h); start-up makes the cache and registers "BROXLIBC"
// first, so that the library's own module is searched last.
// Adds a module to the resource libraries by name (none twice, whatever the
// case); lookups find it with GetModuleHandleA.
void use_resource_library(const char *name);

// The computed names' rules and the info entries' Windows side.
void register_information_names();
