// The actions of the window-level and picture format-code groups: each
// returns 1 when it acted on the code, 0 for a code it does not know.
#pragma once

#include "format_scan.h"

// Regions a program draws in: %gr %pl %og %dw %gw %ht %uw %eq %gp.
int do_region_code(char **format, char **arguments, const format_code &code);     // region_codes.cpp
// Pictures and indicators: %bm %im %fi %ic %si %br %zz %ld %sl %hx %vx %dt %mc.
int do_indicator_code(char **format, char **arguments, const format_code &code);  // indicator_codes.cpp
// The window's appearance, position and life (the window group but %sz).
int do_window_code(char **format, char **arguments, const format_code &code);     // window_codes.cpp
// Fonts and colours.
int do_font_code(char **format, char **arguments, const format_code &code);       // font_codes.cpp
// Boxes, property sheets, child and MDI windows: %ob %cb %ps %sh %ch %fr %aw.
int do_box_code(char **format, char **arguments, const format_code &code);        // box_codes.cpp
// Call-back and scroll-bar codes: %sc %cc %ew %dl %dr %mv %rm %mg %wm %hs %vs.
int do_event_code(char **format, char **arguments, const format_code &code);      // event_codes.cpp
// Help and file codes: %th %bh %he %fs %ft.
int do_help_code(char **format, char **arguments, const format_code &code);       // help_codes.cpp
