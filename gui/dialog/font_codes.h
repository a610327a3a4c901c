// What the font and colour codes keep between windows: the scale %ts saved
// for ``%`ts``, the switch of __use_windows95_font, and the saving of the
// saved scale around a window opened while another window's format is read.
#pragma once

#include "window_records.h"

// Written by %ts, read by ``%`ts``; 1.0 at program start.
extern double saved_text_scale;
// Set by __use_windows95_font: %sf then gives the library's default font.
extern int32_t windows95_font_switch;

// A new window opened while format_scans_open > 0 keeps the saved scale of
// the format being read and gives it back when its own format has been read
// to its end (a continuation does not end it).
extern int32_t format_scans_open;
void keep_outer_saved_scale(fancy_window *window);
void give_back_outer_saved_scale(fancy_window *window);
