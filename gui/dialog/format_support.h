// Small operations the format codes call while they build a window: the file
// filter list, the bracket check of menu texts, the cells of a multi-cell box,
// backgrounds, the last control that is not text, and the re-scaled
// rectangle of a control. Pure (no Windows header): also built natively.
#pragma once

#include "window_records.h"

#include <cstdint>

// Appends "display (pattern)", NUL, pattern, NUL to the current window's
// filter list, which stays ended by one more NUL.
void add_filter_info(const char *display, const char *pattern);
// After a menu code with "?": the items it made (from new_head back to
// old_head) take, oldest first and leaves only, the next help string of the
// format ("[...]" or "@"; anything else is "Missing menu help string"); the
// window then has help, its help sizes raised to each text's.
void get_menu_help(menu_info *old_head, menu_info *new_head, char **format, char **arguments);
// Counts the square brackets of text up to the next format code; unpaired
// ones stop with "Square brackets not paired in <code> format".
void check_sq_bra(const char *text, const char *code_name);
// The last control of the current window that is not text (0), a layout
// marker (18) or blanks (45); null when there is none.
window_control *last_non_text_control();
// Controls of the window on its background colour take the new colour.
void readjust_background(fancy_window *window, colour_word colour);
// Controls of the current window inside the cell whose frame is cell move
// right by half the difference when centred, by all of it when right-aligned.
void re_centre_in_box(window_control *cell, int32_t difference);
// A box of more than one cell whose last cell has just closed: every column
// takes its widest cell's width, every row its highest cell's height, and the
// controls after a widened cell move right with it; the box's area is
// occupied and the layout cursor goes beside it (below it when it fills
// downwards).
void adjust_multi_boxes(box *b);

// Where re_scale_window puts a control: its layout rectangle in pixels
// (units times the pixels per unit, a quarter horizontally and an eighth
// vertically, plus the pixel offsets), the room of hidden attached bars
// added to a stretching control, each edge moved by its factor times the
// change of the client size. Right and bottom inclusive.
struct control_rectangle {
    int32_t left, top, right, bottom;
};
control_rectangle rescaled_rectangle(const window_control &control, int32_t dx, int32_t dy, int32_t h_unit,
                                     int32_t v_unit, int32_t v_bar_room, int32_t h_bar_room);
