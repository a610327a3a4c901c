// The arithmetic of the button codes: the sizes of push buttons, textual
// tool-bar buttons and radio buttons, the cells of tool bars and button bars,
// the depth of separators and of the tool-bar band, the option list of %ib
// and %se, and the gangs of radio variables. Pure: no Windows header, so it
// also builds natively (tests/host, tests/fuzz).
#pragma once

#include "window_records.h"

#include <cstdint>

struct unit_size {
    int32_t width, height;
};

// %bt: n characters wide when n is 1 or more, else the caption's width
// (units) and 12 more; the caption's height and 8 more; the width times the
// window's scale and the height times factor, both truncated.
unit_size push_button_size(int32_t n, int32_t caption_width, int32_t caption_height, double scale, double factor);
// The room of a button's 32-pixel icon: wider by 128 / the character width,
// and as tall as 256 / the line height at least, plus 5 (pixels raised to units).
unit_size with_icon_room(unit_size size, int32_t character_pixels, int32_t line_pixels);
// The line's extra height after a button of the height.
int32_t line_extra_after_button(int32_t extra, int32_t height, double scale);
// %tt: the caption's width raised to a multiple of 48 units (48 at least).
int32_t tool_text_width(int32_t caption_width);
constexpr int32_t kToolTextHeight = 12, kButtonTopInset = 4;
// %rb: 6 by 6 without a caption; else the caption's width and 10, and a
// line (times the window's scale when it is above 1).
unit_size radio_button_size(bool empty_caption, int32_t caption_width, double scale);

// %ib and %se: the options flat, const_width, const_height and coloured
// (coloured also flat) as button_bar_option bits; nothing unless "[" starts
// the list.
uint32_t button_bar_options(char **cursor);

// The cells of an %ib bar of columns by rows: each column as wide as its
// widest button and each row as tall as its tallest (pixels), all as wide and
// all as tall as the largest with kEqualWidths and kEqualHeights. The
// rectangles of the entries, row by row, follow from the running sums.
void equalise_bar_cells(uint32_t options, int32_t *widths, int32_t columns, int32_t *heights, int32_t rows);
void place_bar_cells(button_bar &bar, const int32_t *widths, int32_t columns, const int32_t *heights, int32_t rows);

// %se: the tool bar's depth in units (the additional depth in lines, the
// extent so far and 1) and its pixel height.
struct separator_depth {
    int32_t units, pixels;
};
separator_depth separator_depth_of(double lines, int32_t extent_y, int32_t line_pixels);

// %bx: the additional depth in units and in pixels.
struct band_depth {
    int32_t units, pixels;
};
band_depth band_depth_of(double lines, int32_t line_pixels);

// ---- Gangs ---------------------------------------------------------------------------
// A gang of the count members and kind, freed with the window.
switch_gang *new_switch_gang(int32_t count, int32_t kind);
// When the gangs share a member, a new gang of every member of both (each
// once, into's first) whose kind is the stricter of the two; else null.
switch_gang *merge_gang(const switch_gang *into, const switch_gang *added);
// Adds a gang to the window's list: merged into the first gang it shares a
// member with (which it replaces in the list), else at the list's head.
void add_switch_gang(fancy_window &window, switch_gang *gang);
// The gang with variable as a member (members from the last, gangs in list
// order), or null.
switch_gang *gang_of(const fancy_window &window, const int32_t *variable);
// What a change of a gang's member asks: the other members cleared (the
// variable set), the variable set again (kind 1), or nothing.
enum class gang_change { none, others_cleared, restored };
gang_change settle_gang(switch_gang *gang, int32_t *variable);
