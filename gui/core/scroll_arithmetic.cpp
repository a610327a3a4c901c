// The arithmetic of a text window's view (scroll_arithmetic.h).
#include "scroll_arithmetic.h"

namespace scrolling {

using namespace text_window;

namespace {

// Moves a text window's view over its doubly linked lines and works out the bar's settings and the
// lines a paint covers. The view is kept as its bottom line, so the top is found by walking back,
// and bottom_line must change together with bottom_line_number.
constexpr uint32_t kScrollInfoSize = 28;
constexpr uint32_t kRangePagePosTrack = 0x17;  // SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS

// The top line of a view of `in_view` lines ending at bottom.
const window_line *top_of(const window_line *bottom, int in_view)
{
    for (int i = 1; i < in_view && bottom->previous; ++i)
        bottom = bottom->previous;
    return bottom;
}

void move_selection(window_info &w, int32_t by)
{
    w.anchor_y += by;
    w.end_y += by;
}

}  // namespace

bool scroll_vertical(window_info &w, int lines, bool absolute)
{
    if (!w.bottom_line)
        return false;
    long long move = absolute ? static_cast<long long>(lines) + w.lines_in_view - w.bottom_line_number - 1 : lines;
    bool selection = w.anchor_y != kNoPoint;
    bool moved = false;
    for (; move < 0 && w.lines_in_view < w.bottom_line_number && w.bottom_line->previous; ++move) {
        w.bottom_line = w.bottom_line->previous;
        --w.bottom_line_number;
        moved = true;
        // Measured after the step: the line that has just come in at the top pushes the text down
        // by its height.
        if (selection)
            move_selection(w, top_of(w.bottom_line, w.lines_in_view)->height);
    }
    for (; move > 0 && w.bottom_line_number < w.line_count && w.bottom_line->next; --move) {
        // Measured before the step, while the line about to leave at the top can still be found.
        if (selection)
            move_selection(w, -top_of(w.bottom_line, w.lines_in_view)->height);
        w.bottom_line = w.bottom_line->next;
        ++w.bottom_line_number;
        moved = true;
    }
    return moved;
}

bool scroll_horizontal(window_info &w, int columns)
{
    long long column = static_cast<long long>(w.first_column) + columns;
    if (column < 1)
        column = 1;
    if (column > kLineCapacity)
        column = kLineCapacity;
    bool changed = column != w.first_column;
    w.first_column = static_cast<int32_t>(column);
    return changed;
}

int top_line_number(const window_info &w) { return w.bottom_line_number - w.lines_in_view + 1; }

bool prepare_vertical_bar(window_info &w, int position, bool forced)
{
    scroll_settings &bar = w.vertical_bar;
    bar.size = kScrollInfoSize;
    bar.mask = kRangePagePosTrack;
    bar.minimum = 1;
    bar.maximum = w.line_count;
    bar.page = static_cast<uint32_t>(w.lines_in_view);
    bar.position = position;
    // The settings are filled in either way. With 10 lines in view and position 10, a count of 37
    // defers the bar, while 40, a multiple of 8, sets it now.
    if (!forced && position == w.lines_in_view && w.line_count % 8 != 0) {
        w.flags_b |= kBarDeferred;
        return false;
    }
    w.flags_b &= ~kBarDeferred;
    return true;
}

view find_view(const window_info &w)
{
    view v{w.bottom_line, 0};
    if (!v.top)
        return v;
    v.widest_right_end = v.top->right_end;
    // The bottom line is taken even if it does not fit. With height 100, margin 4 and lines of 16,
    // room starts at 80 and four steps back leave 16; a fifth would leave 0, below the margin.
    long long room = static_cast<long long>(w.client_height) - w.top_margin - v.top->height;
    while (v.top->previous && room - v.top->previous->height >= w.top_margin) {
        v.top = v.top->previous;
        room -= v.top->height;
        if (v.top->right_end > v.widest_right_end)
            v.widest_right_end = v.top->right_end;
    }
    return v;
}

bool line_fits(const window_info &w, int32_t y, int32_t height)
{
    // The top margin also serves as the bottom one; the sums are widened so that they cannot
    // overflow.
    return static_cast<long long>(y) + height <= static_cast<long long>(w.client_height) - w.top_margin;
}

int lines_fitting(const window_info &w, const window_line *top)
{
    int count = 0;
    int32_t y = w.top_margin;
    for (const window_line *line = top; line && line_fits(w, y, line->height); line = line->next) {
        y += line->height;
        ++count;
    }
    return count;
}

}  // namespace scrolling
