// Small operations the format codes call while they build a window.
#include "format_support.h"
#include "format_codes.h"
#include "layout.h"
#include "layout_grid.h"

#include <cstdlib>
#include <cstring>

namespace {

// Helpers that run while a window is being built: they extend its filter list, give menu items
// their help, check brackets, even out the cells of a finished box and work out a control's pixel
// rectangle. Those that go through window() need current_window set first, while
// readjust_background and rescaled_rectangle work on what they are passed. adjust_multi_boxes uses
// re_centre_in_box on cells whose width changes and then moves the shared layout cursor, so the
// box's last frame must be linked before it runs.
constexpr control_type kBlanks = 45;

fancy_window &window() { return *current_window; }

int32_t truncated(double value)
{
    // Converting a double outside the int32_t range is undefined, so such values stop at the
    // limits first: 3e9 gives 2147483647. Inside the range the fraction is dropped towards zero,
    // so -2.7 gives -2.
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

void add_filter_info(const char *display, const char *pattern)
{
    fancy_window &w = window();
    const size_t display_length = strlen(display), pattern_length = strlen(pattern);
    // "display (pattern)" NUL pattern NUL.
    const size_t entry = display_length + 2 + pattern_length + 1 + 1 + pattern_length + 1;
    // The stored length includes the list's final NUL. A missing list counts as 1, as if it held
    // just that NUL, so the same sums serve both cases. "Text" with "*.txt" makes an entry of
    // 4+2+5+1+1+5+1 = 19 bytes and a first block of 20.
    const size_t old_length = w.file_filters ? static_cast<size_t>(w.file_filters_length) : 1;
    char *block = static_cast<char *>(malloc(old_length + entry));
    confirm(block);
    char *p = block;
    if (w.file_filters)
        memcpy(p, w.file_filters, old_length - 1);
    // The new entry starts on the old final NUL; left in place, that NUL would end the list before
    // the new entry.
    p += old_length - 1;
    memcpy(p, display, display_length);
    p += display_length;
    memcpy(p, " (", 2);
    p += 2;
    memcpy(p, pattern, pattern_length);
    p += pattern_length;
    *p++ = ')';
    *p++ = '\0';
    memcpy(p, pattern, pattern_length + 1);
    p += pattern_length + 1;
    *p = '\0';
    free(w.file_filters);
    w.file_filters = block;
    w.file_filters_length = static_cast<int32_t>(old_length + entry);
}

void get_menu_help(menu_info *old_head, menu_info *new_head, char **format, char **arguments)
{
    fancy_window &w = window();
    size_t count = 0;
    for (menu_info *m = new_head; m && m != old_head; m = m->next)
        ++count;
    if (!count)
        return;
    auto **items = static_cast<menu_info **>(malloc(count * sizeof(menu_info *)));
    confirm(items);
    // The chain runs from newest to oldest, so filling from the back puts the oldest item at index
    // 0, where it takes the first help string. With three new items, new_head lands in items[2].
    size_t i = count;
    for (menu_info *m = new_head; m && m != old_head; m = m->next)
        items[--i] = m;
    for (i = 0; i < count; ++i) {
        menu_info *m = items[i];
        if (m->submenu)
            continue;
        if (**format != '[' && **format != '@') {
            free(items);
            dialog_fatal("Missing menu help string");
        }
        m->help = get_standard_string(format, arguments, "menu help");
        w.flags |= window_flag::kHelpPresent;
        int32_t width, height;
        text_size(m->help, width, height);
        if (width > w.help_width)
            w.help_width = width;
        if (height > w.help_height)
            w.help_height = height;
    }
    free(items);
}

void check_sq_bra(const char *text, const char *code_name)
{
    int depth = 0;
    // The scan stops as soon as depth goes below zero, so "a]b[" is refused although it has one
    // bracket of each kind.
    for (const char *p = text; *p && depth >= 0; ++p) {
        if (*p == '%') {
            // A doubled percent sign is literal text and both characters are skipped; a single one
            // starts the next format code, whose own brackets must not be counted.
            if (p[1] != '%')
                break;
            ++p;
        } else if (*p == '[') {
            ++depth;
        } else if (*p == ']') {
            --depth;
        }
    }
    if (depth != 0)
        dialog_fatal("Square brackets not paired in %s format", code_name);
}

window_control *last_non_text_control()
{
    window_control *last = nullptr;
    for (window_control *c = window().first_control; c; c = c->next)
        if (c->type != kStaticText && c->type != kLayoutMarker && c->type != kBlanks)
            last = c;
    return last;
}

void readjust_background(fancy_window *w, colour_word colour)
{
    // The match is against w->background, which is not changed here, so the window must still hold
    // its old colour when this is called.
    for (window_control *c = w->first_control; c; c = c->next)
        if (c->background == w->background)
            c->background = colour;
}

void re_centre_in_box(window_control *cell, int32_t difference)
{
    for (window_control *c = window().first_control; c; c = c->next) {
        if (c->enclosing_box != cell)
            continue;
        // The centred flag is tested first and wins if both are set. A difference of 5 moves a
        // centred control by 2 and a right-aligned one by 5.
        if (c->flags & control_flag::kWasCentred)
            c->x = static_cast<int32_t>(held(int64_t(c->x) + difference / 2));
        else if (c->flags & control_flag::kWasRightJustified)
            c->x = static_cast<int32_t>(held(int64_t(c->x) + difference));
    }
}

void adjust_multi_boxes(box *b)
{
    const int32_t columns = b->columns, rows = b->rows;
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // The cells in order, first to last (the frames are kept newest first).
    if (columns < 1 || rows < 1 || count < 2)
        return;
    auto **cells = static_cast<window_control **>(malloc(count * sizeof(window_control *)));
    // One block holds both tables, the column widths first and the row heights behind them. That
    // is why a single loop presets both to -1 and freeing widths releases both.
    auto *widths = static_cast<int32_t *>(malloc((static_cast<size_t>(columns) + rows) * sizeof(int32_t)));
    confirm(cells);
    confirm(widths);
    int32_t *heights = widths + columns;
    size_t filled = 0;
    for (window_control *f = b->frames; f && filled < count; f = static_cast<window_control *>(f->type_record))
        cells[count - 1 - filled++] = f;
    // With fewer frames than cells the grid cannot be mapped, so the box and the layout cursor are
    // left as they are.
    if (filled < count) {
        free(cells);
        free(widths);
        return;
    }
    for (int32_t i = 0; i < columns + rows; ++i)
        widths[i] = -1;
    for (size_t i = count; i-- > 0;) {
        // Cells are numbered along the rows: with 3 columns, cell 4 is in column 1 of row 1.
        const size_t column = i % static_cast<size_t>(columns), row = i / static_cast<size_t>(columns);
        if (cells[i]->width > widths[column])
            widths[column] = cells[i]->width;
        if (cells[i]->height > heights[row])
            heights[row] = cells[i]->height;
    }

    // Positions and sizes are held within 2^30, so their sums are taken wide.
    auto within = [](int64_t v) { return static_cast<int32_t>(held(v)); };
    int64_t shift = 0;
    size_t next_cell = 0;
    // Controls listed between two frames get the same shift as the second frame. If column 0 is 40
    // wide and this row's first cell only 25, the shift becomes 15 after that frame, and what
    // follows in the row moves right by 15.
    for (window_control *c = cells[0]; c && next_cell < count; c = c->next) {
        c->x = within(int64_t(c->x) + shift);
        if (c != cells[next_cell])
            continue;
        const size_t column = next_cell % static_cast<size_t>(columns), row = next_cell / static_cast<size_t>(columns);
        const int32_t difference = widths[column] - c->width;
        shift = held(shift + difference);
        if (difference != 0)
            re_centre_in_box(c, difference);
        c->width = widths[column];
        c->height = heights[row];
        // A new row starts again at the left edge, so the widening gathered along this row must
        // not carry over.
        if (column + 1 == static_cast<size_t>(columns))
            shift = 0;
        ++next_cell;
    }

    window_control *first = cells[0], *last = cells[count - 1];
    free(cells);
    free(widths);
    const bool framed = !(b->flags & box_flag::kNoBorder);
    // The last cell already has its final place and size here, so its far corner is the corner of
    // the whole box.
    const int32_t right = within(int64_t(last->x) + last->width), bottom = within(int64_t(last->y) + last->height);
    occupy_block(first->x, first->y, within(int64_t(right) - first->x), within(int64_t(bottom) - first->y));
    if (right > layout.extent_x)
        layout.extent_x = right;
    if (b->flags & box_flag::kBottomExit) {
        layout.cursor_x = b->box_start_x;
        layout.cursor_y = within(int64_t(bottom) + (framed ? 8 : 0));
    } else {
        layout.cursor_x = within(int64_t(right) + (framed ? 4 : 0));
        layout.cursor_y = b->box_start_y;
    }
}

control_rectangle rescaled_rectangle(const window_control &c, int32_t dx, int32_t dy, int32_t h_unit, int32_t v_unit,
                                     int32_t v_bar_room, int32_t h_bar_room)
{
    // Multiplying in 64 bits before dividing avoids overflow and keeps the precision: 3 units at 7
    // pixels give 21 / 4 = 5, where dividing first would give 0.
    const int64_t x = int64_t(c.x) * h_unit / 4 + c.pixel_offset_x;
    int64_t w = int64_t(c.width) * h_unit / 4;
    const int64_t y = int64_t(c.y) * v_unit / 8 + c.pixel_offset_y;
    int64_t h = int64_t(c.height) * v_unit / 8;
    if (c.resize_factors[kResizeRight] != 0)
        w += v_bar_room;
    if (c.resize_factors[kResizeBottom] != 0)
        h += h_bar_room;
    control_rectangle r;
    r.left = truncated(double(x) + dx * c.resize_factors[kResizeLeft]);
    // The 1 is taken off because the edge is inclusive: x 20 and width 80 end at 99. With dx 50, a
    // right factor of 1 and a left factor of 0, the control stretches to 149 while its left edge
    // stays at 20.
    r.right = truncated(double(w + x) + dx * c.resize_factors[kResizeRight] - 1);
    r.top = truncated(double(y) + dy * c.resize_factors[kResizeTop]);
    r.bottom = truncated(double(h + y) + dy * c.resize_factors[kResizeBottom] - 1);
    return r;
}
