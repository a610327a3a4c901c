// Painting a text window: the lines of the view with their markup, bottom
// aligned, the one-line scroll of new output, and the mouse selection of an
// embedded window, drawn in swapped colours and recorded while it is dragged.
#include "text_windows_internal.h"
#include "line_store.h"
#include "scroll_arithmetic.h"

#include <climits>

using namespace text_window;

// Draws the visible lines of a text window and leaves behind what scrolling, the caret and copying
// need. paint_window picks the view, tries to move the old picture up by one line, then sends the
// lines still to be drawn through out_line, where a line_painter gathers characters into runs and
// writes them at the current position. Selection points are first snapped to line tops, so that a
// line can compare its own y with them. While selection_drag is set, the same drawing also records
// the selected positions in the window record.
bool selection_drag;
bool size_changed;

namespace {

constexpr int kHorizontalPage = 8;

// The selection's points in text order, each moved to the top of the line
// it falls in (one above the view to the start of the first line, one below
// it to the end of the last).
struct selection_points {
    bool active;
    int start_x, start_y, end_x, end_y;
};

void snap(const window_info &w, const window_line *top, int count, int &x, int &y)
{
    int line_top = w.top_margin;
    if (y < line_top) {
        x = -1;
        y = line_top;
        return;
    }
    const window_line *line = top;
    for (int i = 0; i < count; ++i, line = line->next) {
        if (y < line_top + line->height || i == count - 1) {
            // Only the last line gets here with y at or below its bottom. No character reaches
            // beyond INT_MAX, so the selection runs to the end of the text.
            if (y >= line_top + line->height)
                x = INT_MAX;
            y = line_top;
            return;
        }
        line_top += line->height;
    }
}

selection_points points_of(const window_info &w, const window_line *top, int count)
{
    selection_points s{};
    if (!(w.flags_a & kEmbedded) || w.anchor_y == kNoPoint || w.end_y == kNoPoint || count == 0)
        return s;
    int ax = w.anchor_x, ay = w.anchor_y, ex = w.end_x, ey = w.end_y;
    snap(w, top, count, ax, ay);
    snap(w, top, count, ex, ey);
    // Both ys are line tops by now, so equal ys mean the same line and x decides.
    bool anchor_first = ay < ey || (ay == ey && ax <= ex);
    s.active = true;
    s.start_x = anchor_first ? ax : ex;
    s.start_y = anchor_first ? ay : ey;
    s.end_x = anchor_first ? ex : ax;
    s.end_y = anchor_first ? ey : ay;
    return s;
}

// Draws one line: its runs of plain characters between descriptor switches,
// and its part of the selection.
class line_painter {
public:
    line_painter(window_info &w, HDC dc, window_line &line, int y, const selection_points &s)
        : w_(w), dc_(dc), line_(line)
    {
        int bottom = y + line.height;
        if (!s.active)
            return;
        if (y > s.start_y && bottom <= s.end_y) {
            kind_ = whole;
        } else if (s.start_y <= y && y <= s.end_y) {
            kind_ = partial;
            holds_start_ = y == s.start_y;
            holds_end_ = y == s.end_y;
            start_x_ = holds_start_ ? s.start_x : -1;
            end_x_ = holds_end_ ? s.end_x : INT_MAX;
        }
    }

    // Keeps the address each character was read from, because markup and skipped columns make its
    // index in the run differ from its index in the line.
    void add(char c, const char *source)
    {
        text_[count_] = c;
        source_[count_] = source;
        ++count_;
    }

    void flush()
    {
        if (count_ == 0)
            return;
        if (kind_ == partial) {
            for (int i = 0; i < count_; ++i)
                draw_selected_character(i);
        } else {
            if (kind_ == whole)
                swap_colours(true);
            // With TA_UPDATECP set, TextOutA ignores its coordinates: text starts at the current
            // position and moves it on, so successive runs join up.
            TextOutA(dc_, 0, 0, text_, count_);
            if (kind_ == whole)
                swap_colours(false);
        }
        count_ = 0;
    }

    void set_descriptor(text_descriptor *d)
    {
        descriptor_ = d;
        SetTextColor(dc_, d->colour);
        SelectObject(dc_, d->font);
    }

    // A selection end point right of the line's text stops at its end.
    void finish()
    {
        if (!selection_drag || kind_ != partial)
            return;
        const char *line_end = line_.text + strlen(line_.text);
        if (holds_start_ && !started_) {
            w_.selection_start_line = &line_;
            w_.selection_start_position = line_end;
        }
        if (holds_end_ && !ended_) {
            w_.selection_end_line = &line_;
            w_.selection_end_position = line_end;
        }
    }

private:
    enum selection_kind { none, whole, partial };

    void swap_colours(bool swapped)
    {
        SetTextColor(dc_, swapped ? w_.background_colour : descriptor_->colour);
        SetBkColor(dc_, swapped ? w_.text_colour : w_.background_colour);
    }

    // Decides from a character's right edge whether a selection point falls on it. With characters
    // 8 wide from x 10, the right edges are 18, 26 and 34; a start of 20 and an end of 27 select
    // the second and third, as the end is tested after drawing.
    void draw_selected_character(int i)
    {
        SIZE size{};
        GetTextExtentPoint32A(dc_, &text_[i], 1, &size);
        POINT at{};
        GetCurrentPositionEx(dc_, &at);
        int right = at.x + size.cx;
        if (!inside_ && !passed_end_ && right > start_x_) {
            inside_ = true;
            swap_colours(true);
            if (holds_start_ && selection_drag && !started_) {
                w_.selection_start_line = &line_;
                w_.selection_start_position = source_[i];
                started_ = true;
            }
        }
        TextOutA(dc_, 0, 0, &text_[i], 1);
        if (inside_ && right > end_x_) {
            inside_ = false;
            // Later characters also lie right of start_x_; without this flag the next one would
            // open the selection again.
            passed_end_ = true;
            swap_colours(false);
            if (holds_end_ && selection_drag) {
                w_.selection_end_line = &line_;
                w_.selection_end_position = source_[i];
                ended_ = true;
            }
        }
    }

    window_info &w_;
    HDC dc_;
    window_line &line_;
    text_descriptor *descriptor_ = nullptr;
    char text_[kLineCapacity + 1];
    const char *source_[kLineCapacity + 1];
    int count_ = 0;
    selection_kind kind_ = none;
    bool holds_start_ = false, holds_end_ = false;
    int start_x_ = -1, end_x_ = INT_MAX;
    bool inside_ = false, passed_end_ = false;
    bool started_ = false, ended_ = false;  // recorded while dragged
};

void out_line(window_info &w, HDC dc, window_line &line, int y, HBRUSH brush, const selection_points &selection)
{
    text_descriptor *d = line.first_descriptor ? line.first_descriptor : w.descriptors;
    line_painter painter(w, dc, line, y, selection);
    painter.set_descriptor(d);
    MoveToEx(dc, w.left_margin, y + line.height - d->height, nullptr);
    if (!w.backing_dc && !selection_drag) {
        RECT band{w.left_margin, y, w.client_width, y + line.height};
        FillRect(dc, &band, brush);
    }
    // Counts off shown characters only. Markup among the hidden columns is still obeyed, so the
    // first visible character has its proper font.
    int skip = w.first_column - 1;
    const char *text = line.text;
    for (line_store::markup_token t; (t = line_store::next_markup(text, w.escape)).kind != t.end;) {
        if (t.kind == t.shown) {
            if (skip > 0)
                --skip;
            else
                painter.add(t.character, t.source);
            continue;
        }
        text_descriptor *next = line_store::descriptor_number(w, t.number);
        if (!next)
            continue;
        painter.flush();
        d = next;
        painter.set_descriptor(d);
        POINT at{};
        GetCurrentPositionEx(dc, &at);
        MoveToEx(dc, at.x, y + line.height - d->height, nullptr);
    }
    painter.flush();
    painter.finish();
    line.last_descriptor = d;
    POINT end{};
    GetCurrentPositionEx(dc, &end);
    line.right_end = end.x;
}

// New output of one line: the view's contents move up by the line that
// left the top, and only the bottom line is drawn. False when the whole
// view is to be drawn instead.
bool scrolled_by_one_line(window_info &w, HDC dc, const scrolling::view &v, HBRUSH brush)
{
    const window_line *gone = v.top ? v.top->previous : nullptr;
    // The shift works only if the line just above the view was the top of the last paint, so that
    // exactly one line has left, and if the new bottom line is as high as that line.
    if (!gone || gone != w.painted_top_line || gone->height != w.bottom_line->height || (w.flags_a & kFullRepaint))
        return false;
    RECT area{0, w.top_margin, v.widest_right_end, w.client_height};
    RECT uncovered{};
    ScrollDC(dc, 0, -gone->height, &area, &area, nullptr, &uncovered);
    // ScrollDC uncovers more than the bottom strip when part of the picture could not be copied,
    // as under another window. With a client height of 400 and a top margin of 10 the limit is
    // 380: a strip from 384 passes, one from 300 sets kFullRepaint, which keeps this shortcut off
    // until WM_PAINT clears it.
    if (uncovered.top < w.client_height - 2 * w.top_margin) {
        w.flags_a |= kFullRepaint;
        return false;
    }
    FillRect(dc, &uncovered, brush);
    return true;
}

}  // namespace

extern "C" void paint_window(HWND window, HDC dc, int incremental)
{
    window_info *w = find_window(window);
    if (!w || !w->descriptors)
        return;
    if (w->client_height < 0 || w->client_width < 0) {
        RECT client;
        GetClientRect(window, &client);
        w->client_width = client.right;
        w->client_height = client.bottom;
    }
    bool embedded = w->flags_a & kEmbedded;
    HBRUSH brush = embedded && w->brush ? static_cast<HBRUSH>(w->brush) : class_brush();
    if (embedded) {
        SelectObject(dc, brush);
        SetBkColor(dc, w->background_colour);
    } else {
        SetBkColor(dc, text_background_colour());
    }
    if (w->backing_dc) {
        incremental = 0;
        BitBlt(dc, 1, 1, w->client_width, w->client_height, static_cast<HDC>(w->backing_dc), 1, 1, SRCCOPY);
    }
    w->horizontal_page = kHorizontalPage;
    w->flags_a &= ~kRepaintDue;
    SetTextAlign(dc, TA_UPDATECP);
    // The caret must be off the screen before the text under it is redrawn; adjust_caret deals
    // with it again once the new position is known.
    if (w->flags_a & kCaretExists)
        HideCaret(window);

    scrolling::view v = scrolling::find_view(*w);
    if (!w->first_line)
        MoveToEx(dc, w->left_margin, w->top_margin + w->descriptors->height, nullptr);
    bool only_last = incremental && v.top && w->painted_top_line && v.top != w->painted_top_line &&
                     scrolled_by_one_line(*w, dc, v, brush);
    // Replaced only after scrolled_by_one_line has compared the old value with the new view.
    w->painted_top_line = v.top;

    int count = scrolling::lines_fitting(*w, v.top);
    selection_points selection = points_of(*w, v.top, count);
    // The old record is dropped first, since out_line fills it in again from the lines that hold
    // the two points.
    if (selection_drag && selection.active) {
        w->selection_start_line = w->selection_end_line = nullptr;
        w->selection_start_position = w->selection_end_position = nullptr;
    }
    int y = w->top_margin;
    window_line *last = nullptr;
    window_line *line = v.top;
    for (int i = 0; i < count; ++i, line = line->next) {
        if (!only_last || i == count - 1)
            out_line(*w, dc, *line, y, brush, selection);
        y += line->height;
        last = line;
    }
    if (!w->backing_dc && !only_last && !(w->flags_b & kMarkupSeen) && !selection_drag) {
        RECT below{0, y, w->client_width, w->client_height};
        FillRect(dc, &below, brush);
    }

    w->lines_in_view = count;
    if (size_changed) {
        if (w->flags_b & kVerticalBar)
            set_vert_scroll_bar(w, w->line_count, 0);
        size_changed = false;
    }
    POINT at{};
    GetCurrentPositionEx(dc, &at);
    w->caret_x = at.x;
    // y is now the bottom of the last line. An empty window puts the caret where the bottom of a
    // first line would be.
    w->caret_y = last ? y : w->top_margin + w->descriptors->height;
    // A line after the last one in view means that the view is scrolled back, so the caret is
    // hidden.
    adjust_caret(w, last && last->next);
}
