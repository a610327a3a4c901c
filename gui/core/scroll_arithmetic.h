// The arithmetic of a text window's view: vertical and horizontal
// scrolling, the vertical bar's settings and the lines a paint shows. Pure:
// no Windows header; the window procedure sets bars and repaints.
#pragma once

#include "text_window_records.h"

namespace scrolling {

// Moves the view by lines (absolute: so that line number `lines` comes to
// the top); the selection's points move with the text. True when it moved.
bool scroll_vertical(window_info &w, int lines, bool absolute);

// First column += columns, kept within 1 to kLineCapacity; true when it changed.
bool scroll_horizontal(window_info &w, int columns);

// The bar position of the view: the number of its top line.
int top_line_number(const window_info &w);

// The vertical bar's settings for position (range 1 to the line count, page
// the lines in view). True when the bar is to be set now; false when it is
// deferred (marked, for the message loop's countdown to set).
bool prepare_vertical_bar(window_info &w, int position, bool forced);

// Where a paint starts: the top line, stepping back from the bottom line
// while the lines fit between the margins, and the widest right end met.
struct view {
    window_line *top;
    int32_t widest_right_end;
};
view find_view(const window_info &w);

// A line of this height drawn at y still fits above the bottom margin.
bool line_fits(const window_info &w, int32_t y, int32_t height);

// The number of lines from top that fit below the top margin.
int lines_fitting(const window_info &w, const window_line *top);

}  // namespace scrolling
