// The layout of a razad window (layout.h): placement over the grid of
// occupied cells, text runs, lines, tabs, centring and right justification,
// boxes, and at the end the re-size factors and line alignment.
#include "layout.h"

#include "format_support.h"
#include "window_records.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Turns a window's text and controls into positions on a grid of occupied cells. Literal
// characters collect in a run until flush_text makes a control of them; locate then finds a free
// block, and place marks it occupied and advances the shared cursor and extents. Line ends and box
// cells add marker controls to the window's list, which align_information later uses to tell lines
// apart. Centred and right-justified controls hold provisional positions until their cell or
// window has its final width, so centre_all_information must run before apply_margins widens the
// extents.
layout_state layout;
int32_t last_string_width_pixels;

namespace {

// Means that no background is pending; open_box then takes the colour of the enclosing box or of
// the window.
constexpr colour_word kNoColour = 0xFFFFFFFFu;

// The text run: literal text not yet placed. It grows to fit whatever is
// joined to it.
struct text_run {
    char *text;
    // The length leaves out the closing null, while the capacity includes it. Both are 0 and the
    // text null until the first character arrives.
    size_t length, capacity;
};
text_run run;

fancy_window &window() { return *current_window; }

bool has_kind_flag(control_type type, uint8_t flag)
{
    // The range test keeps a type outside the table from indexing past it; such a type simply has
    // no flags.
    return type >= 0 && type < kControlTypes && (control_kind_flags[type] & flag) != 0;
}

void set_box(box *b)
{
    // The global and the copy in the layout state must name the same box, so both are changed
    // together here.
    current_box = b;
    layout.current_box = b;
}

void reserve(size_t length)
{
    if (length + 1 <= run.capacity)
        return;
    // Capacity starts at 256 and doubles: a length of 600 needs 601 bytes and gets 1024. Doubling
    // keeps character-by-character appending cheap.
    size_t capacity = run.capacity ? run.capacity : 256;
    while (capacity < length + 1)
        capacity *= 2;
    char *text = static_cast<char *>(realloc(run.text, capacity));
    confirm(text);
    run.text = text;
    run.capacity = capacity;
}

void append(char c)
{
    reserve(run.length + 1);
    // The run is terminated again after each character, so its text can be read as a string at any
    // moment.
    run.text[run.length++] = c;
    run.text[run.length] = '\0';
}

void empty_run()
{
    // The buffer is kept for the next run; only its contents are dropped.
    run.length = 0;
    if (run.text)
        run.text[0] = '\0';
}

// A control that only marks the layout (a line end, a box's frame): it must
// not take the one-shot cells meant for the next real control.
window_control *new_layout_only_control(control_type type)
{
    // The four pending cells are set aside, neutralised for the call and put back afterwards, so
    // the next real control still finds them.
    const int32_t pivot = pivot_pending;
    const colour_word background = pending_background;
    void *scroll_bars = pending_scroll_bars;
    cursor_association *association = pending_cursor_association;
    pivot_pending = 0;
    pending_background = kNoColour;
    pending_scroll_bars = nullptr;
    pending_cursor_association = nullptr;
    window_control *c = new_window_control(type);
    pivot_pending = pivot;
    pending_background = background;
    pending_scroll_bars = scroll_bars;
    pending_cursor_association = association;
    return c;
}

void layout_marker() { new_layout_only_control(kLayoutMarker); }

int32_t line_height() { return layout_trunc(window().scale * 8); }

bool occupied(int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || !layout_grid.bits)
        return false;
    // The grid is one bit string, row after row: with a width of 100, cell (5, 2) is bit 205,
    // which is bit 5 of byte 25. There is no upper bound test, so the caller must stay inside the
    // grid, as search does.
    const int64_t index = y * layout_grid.width + x;
    return (layout_grid.bits[index >> 3] >> (index & 7)) & 1;
}

// value raised to cover to, held within the layout's range (held).
int32_t grow(int32_t value, int64_t to)
{
    // Holding comes before the comparison so the cast cannot lose bits. Passing INT32_MIN as value
    // turns the function into a plain clamp, since no held number is that small.
    to = held(to);
    return to > value ? static_cast<int32_t>(to) : value;
}

// The controls from first to the end of the window's list.
template <typename F> void each_from(window_control *first, F f)
{
    // The link is read after f has run, so f must not unlink or free the control it is given.
    for (window_control *c = first; c; c = c->next)
        f(*c);
}

int32_t ceil_units(int64_t pixels, int64_t parts, int32_t unit)
{
    // Without a usable unit size the pixel count itself serves as the result, which also avoids a
    // division by zero.
    if (unit <= 0)
        return static_cast<int32_t>(pixels);
    const int64_t scaled = pixels * parts;
    int64_t units = scaled / unit;
    // Rounds up so that a block is never narrower than its pixels: 10 pixels at 4 parts and a unit
    // of 7 give 40 / 7 = 5, and as 35 is less than 40 the result is 6.
    if (units * unit < scaled)
        ++units;
    return static_cast<int32_t>(held(units));
}

}  // namespace

int64_t held(int64_t value)
{
    // Results lie within plus or minus 1073741824 and so fit an int32_t. Callers add in 64 bits
    // first and hold the sum, not the parts.
    constexpr int64_t kLimit = 1 << 30;
    return value > kLimit ? kLimit : value < -kLimit ? -kLimit : value;
}

namespace {

// A position moved by a margin, held within the layout's range.
int32_t moved_by(int32_t position, int32_t margin) { return static_cast<int32_t>(held(int64_t(position) + margin)); }

}  // namespace

// ---- Units and the measurer ----------------------------------------------------------

int32_t layout_trunc(double value)
{
    constexpr double kLimit = 1 << 30;
    // Only a NaN differs from itself. It is caught here, and large values below, because
    // converting either to an integer is undefined in C++.
    if (value != value)
        return 0;
    if (value < -kLimit)
        return -(1 << 30);
    if (value > kLimit)
        return 1 << 30;
    return static_cast<int32_t>(value);
}

int32_t units_from_pixels_x(int32_t pixels)
{
    // A horizontal unit is a quarter of the measurer's unit width: with a unit of 8 pixels, 10
    // pixels give 40 / 8 = 5 units.
    return ceil_units(pixels, 4, layout_measurer.unit_pixels_x ? layout_measurer.unit_pixels_x() : 0);
}

int32_t units_from_pixels_y(int32_t pixels)
{
    // Vertically there are eight parts to the unit: with a unit of 16 pixels, 13 pixels give 104 /
    // 16, rounded up to 7.
    return ceil_units(pixels, 8, layout_measurer.unit_pixels_y ? layout_measurer.unit_pixels_y() : 0);
}

int32_t string_width(window_control *control, const char *text)
{
    const int32_t pixels =
        layout_measurer.text_width_pixels ? layout_measurer.text_width_pixels(control, text ? text : "") : 0;
    // Keeps the exact pixel width, which the rounding to units would lose.
    last_string_width_pixels = pixels;
    return units_from_pixels_x(pixels);
}

int32_t string_width(window_control *control) { return string_width(control, control ? control->text : nullptr); }

void get_text_dimensions(void *font, const char *text, int32_t &width, int32_t &height)
{
    const bool empty = !text || !*text;
    int32_t w = 0, h = 0;
    // An empty text is measured as one blank so that it still gets the height of the font, while
    // its width is reported as 0.
    if (layout_measurer.text_size_pixels)
        layout_measurer.text_size_pixels(font, empty ? " " : text, w, h);
    width = empty ? 0 : units_from_pixels_x(w);
    height = units_from_pixels_y(h);
}

int32_t font_descent(void *font) { return layout_measurer.descent_pixels ? layout_measurer.descent_pixels(font) : 0; }

int32_t strlena(const char *text)
{
    int32_t count = 0;
    for (const char *p = text; p && *p; ++p) {
        // A single ampersand marks an accelerator and takes no room, while a doubled one shows as
        // one character: "A && E&xit" counts 8. An ampersand at the very end is not counted.
        if (*p == '&') {
            if (p[1] != '&')
                continue;
            ++p;
        }
        ++count;
    }
    return count;
}

// ---- The state of a new window -------------------------------------------------------

void layout_new_window()
{
    // The run is emptied here too, so text of another window that is still unplaced has to be put
    // aside with save_text_run first.
    layout.cursor_x = layout.cursor_y = 0;
    layout.extent_x = layout.extent_y = 0;
    layout.line_extra_height = 0;
    layout.next_line_minimum = 0;
    layout.top_pad = layout.width_pad = 0;
    layout.open_boxes = 0;
    set_box(nullptr);
    empty_run();
    new_layout_grid();
}

void *save_text_run()
{
    auto *saved = static_cast<text_run *>(operator new(sizeof(text_run), std::nothrow));
    confirm(saved);
    *saved = run;
    // The saved copy now owns the old buffer. The live run must start with none, or a later
    // realloc or free would pull the buffer from under the saved one.
    run = text_run{};
    return saved;
}

void restore_text_run(void *saved)
{
    if (!saved)
        return;
    // The buffer of the inner run is released before the saved one takes its place. The holder is
    // freed as well, so a saved pointer can be restored only once.
    free(run.text);
    run = *static_cast<text_run *>(saved);
    operator delete(saved);
}

// ---- Placement -----------------------------------------------------------------------

namespace {

// The start of a line: 0, or the cell's inner start inside a box.
int32_t line_start_x() { return current_box ? current_box->inner_x : 0; }

void place(window_control &c, int32_t frame, int32_t width, int32_t height)
{
    // The control sits inside its 3-D frame and below the top padding, but the block marked
    // occupied starts at the cursor and includes both.
    c.x = layout.cursor_x + frame;
    c.y = layout.cursor_y + layout.top_pad + frame;
    occupy_block(layout.cursor_x, layout.cursor_y, width, height);
    const int64_t bottom = int64_t(layout.cursor_y) + height;
    // Line controls hand their bottom to next_line, which will not start the next line above it.
    // Any other control cancels that minimum, so the last control placed decides.
    if (has_kind_flag(c.type, kind_flag::kLineControl))
        layout.next_line_minimum = grow(layout.next_line_minimum, bottom);
    else
        layout.next_line_minimum = 0;
    layout.cursor_x = grow(INT32_MIN, int64_t(layout.cursor_x) + width);
    layout.extent_x = grow(layout.extent_x, layout.cursor_x);
    if (box *b = current_box) {
        // Inside a box the cell grows along with its contents; close_box_cell sizes the frame from
        // these two edges.
        b->cell_right = grow(b->cell_right, layout.cursor_x);
        b->cell_bottom = grow(b->cell_bottom, bottom);
    }
    layout.extent_y = grow(layout.extent_y, bottom);
    layout.top_pad = layout.width_pad = 0;
}

// Moves the cursor to the first place where a width by height block is free.
// A block never runs from one grid row into the next.
void search(int32_t width, int32_t height)
{
    for (;;) {
        if (int64_t(layout.cursor_x) + width >= layout_grid.width) {
            // If the block does not fit even from the start of a line, wrapping could never help
            // and the loop would not end.
            if (int64_t(line_start_x()) + width >= layout_grid.width)
                dialog_fatal("Window is too wide ");
            const int32_t before = layout.cursor_y;
            next_line();
            // At a very small scale the line height truncates to 0 and next_line may leave the
            // cursor where it was. Forcing one row down keeps the search moving.
            if (layout.cursor_y <= before)
                layout.cursor_y = before + 1;
        }
        if (int64_t(layout.cursor_y) + height > layout_grid.height)
            dialog_fatal("Control is too big for window\n");
        bool moved = false;
        for (int64_t y = layout.cursor_y; y < int64_t(layout.cursor_y) + height && !moved; ++y)
            for (int64_t x = layout.cursor_x; x < int64_t(layout.cursor_x) + width; ++x)
                if (occupied(x, y)) {
                    // Skips to the first free cell of this row and starts over, because the block
                    // at the new place may meet something in another row or no longer fit the
                    // width.
                    while (x < layout_grid.width && occupied(x, y))
                        ++x;
                    layout.cursor_x = static_cast<int32_t>(x);
                    moved = true;
                    break;
                }
        if (!moved)
            return;
    }
}

}  // namespace

void locate(window_control *control, int32_t extra_height)
{
    fancy_window &w = window();
    window_control &c = *control;
    // The pending width and depth each serve one control: -1 means none is waiting, and a value is
    // reset as soon as it is used.
    if (w.pending_width != -1) {
        c.width = w.pending_width;
        w.pending_width = -1;
    }
    if (w.pending_depth != -1) {
        c.height = w.pending_depth;
        w.pending_depth = -1;
    }
    int32_t frame = 0;
    if ((w.flags & window_flag::kLook3d) && has_kind_flag(c.type, kind_flag::kFrame3d)) {
        // The frame takes 4 units on each side, so a control 40 wide needs a block of 48. The
        // larger top inset lets align_information level framed and unframed controls on a line.
        frame = 4;
        c.top_inset += 4;
    }
    int64_t width = int64_t(c.width) + 2 * frame + layout.width_pad;
    int64_t height = int64_t(c.height) + 2 * frame + layout.top_pad + extra_height;
    // A tool bar control claims the full depth reached so far instead of its own height.
    if (c.flags & control_flag::kInToolBar)
        height = layout.extent_y;
    if (c.scroll_bars) {
        // A horizontal bar lies below the control and adds height; a vertical one stands beside it
        // and adds width. Only the block grows, not the size stored in the control.
        if (c.flags & control_flag::kHorizontalBar)
            height += scroll_bar_units(0);
        if (c.flags & control_flag::kVerticalBar)
            width += scroll_bar_units(1);
    }
    width = held(width);
    height = held(height);
    // Absolute placement holds for one control and is then cleared. Controls without a width or
    // height also skip the search, having nothing that could collide.
    if ((w.flags & window_flag::kAbsolutePlacement) || height < 1 || c.width < 1) {
        w.flags &= ~window_flag::kAbsolutePlacement;
        // Placed without the search, a block as wide as the grid still never fits.
        if (width >= layout_grid.width)
            dialog_fatal("Window is too wide ");
    } else
        search(static_cast<int32_t>(width), static_cast<int32_t>(height));
    place(c, frame, static_cast<int32_t>(width), static_cast<int32_t>(height));
}

// ---- Lines and tabs ------------------------------------------------------------------

void next_line()
{
    fancy_window &w = window();
    // Read and cleared before anything else, so the minimum affects just this one line change.
    int32_t minimum = layout.next_line_minimum;
    layout.next_line_minimum = 0;
    // While centring is on outside a box, the next line starts below everything placed so far,
    // because the centred controls will still move sideways and could otherwise land on a taller
    // neighbour.
    if (w.centre_start_x >= 0 && !current_box)
        minimum = the_bottom(layout.extent_y);
    layout_marker();
    centre_information();
    layout.cursor_x = line_start_x();
    // At scale 1 with no extra height, a cursor at 16 moves to 24; a minimum of 30 from a line
    // control would win over that.
    const int32_t y = layout_trunc(layout.line_extra_height + double(layout.cursor_y) + w.scale * 8);
    layout.cursor_y = y > minimum ? y : minimum;
    layout.line_extra_height = 0;
    w.flags &= ~window_flag::kFontChangedOnLine;
}

void bottom_line()
{
    fancy_window &w = window();
    layout_marker();
    centre_information();
    // In a box the move goes below the contents of this cell only, back to the left margin;
    // outside, it goes below the whole window's contents.
    if (box *b = current_box) {
        layout.cursor_x = moved_by(b->cell_x, b->margins[0]);
        layout.cursor_y = b->cell_bottom;
    } else {
        layout.cursor_y = the_bottom(layout.extent_y);
        layout.cursor_x = 0;
    }
    layout.line_extra_height = 0;
    w.flags &= ~window_flag::kFontChangedOnLine;
}

void tabulate()
{
    const fancy_window &w = window();
    const int32_t start = current_box ? current_box->cell_x : 0;
    const int64_t offset = int64_t(layout.cursor_x) - start;
    // Stops count from the left edge of the cell or window. The first one beyond the cursor is
    // taken, so the list must ascend for that to be the nearest.
    for (int32_t i = 0; w.tab_stops && i < w.tab_stop_count; ++i)
        if (w.tab_stops[i] > double(offset)) {
            layout.cursor_x = layout_trunc(start + w.tab_stops[i]);
            return;
        }
    // Default stops lie every 32 units: offset 40 goes to 64, and offset 32 also goes to 64. The
    // negative branch rounds down, so offset -5 goes to 0.
    const int64_t multiple = (offset >= 0 ? offset / 32 : (offset - 31) / 32) + 1;
    layout.cursor_x = static_cast<int32_t>(held(start + multiple * 32));
}

// ---- Text runs -----------------------------------------------------------------------

void handle_text(const char *start, const char *end, int keep_open, int doubled_percent)
{
    for (const char *p = start; p && (!end || p < end) && *p; ++p) {
        switch (*p) {
        case '\n':
            // Text gathered so far has to be placed before the cursor moves, or it would appear on
            // the new line.
            flush_text(0, 0);
            next_line();
            break;
        case '\f':
            flush_text(0, 0);
            bottom_line();
            break;
        case '\t':
            flush_text(0, 0);
            tabulate();
            break;
        default:
            append(*p);
            // After a percent sign the next character is skipped, so "50%% off" is stored as "50%
            // off". The test against end comes first so that nothing past the given range is read.
            if (doubled_percent && *p == '%' && (!end || p + 1 < end) && p[1])
                ++p;
        }
    }
    // With keep_open the run stays unplaced, and the next piece of text joins it in the same
    // control.
    if (!keep_open)
        flush_text(0, 0);
}

void flush_text(int force, int32_t identifier)
{
    if (run.length == 0 && !force)
        return;
    fancy_window &w = window();
    // A forced flush places whatever the run holds, an empty text included.
    char *text = static_cast<char *>(malloc(run.length + 1));
    confirm_value(text != nullptr);
    // An empty run may have no buffer at all, so the copy is skipped for it.
    if (run.length)
        memcpy(text, run.text, run.length);
    text[run.length] = '\0';
    // The window's discard list takes over the text, which the control only points to.
    discard_with_window(text);
    bool blanks = run.length > 0;
    for (size_t i = 0; i < run.length && blanks; ++i)
        blanks = text[i] == ' ';
    empty_run();

    // Text made only of blanks gets its own type, 45. A forced empty text does not count as blank
    // and becomes ordinary static text.
    window_control *c = new_window_control(blanks ? 45 : kStaticText);
    c->identifier = identifier;
    c->text = text;
    if (*text)
        last_text = text;
    seek_accelerators(text, &w, 0, 0);
    c->width = string_width(c, text);
    c->height = layout_trunc(w.scale * 8 + 0.5);
    locate(c, 0);
    // Only now is y final, since locate may have wrapped to another line. The base is taken before
    // the baseline offset is added, so raised or lowered text is aligned by its undisplaced
    // position.
    c->text_base = c->y - font_descent(c->font) / 2 + c->height;
    c->y += w.baseline_offset;
    if (w.flags & window_flag::kFontChangedOnLine)
        align_text_base(c);
}

void align_text_base(window_control *)
{
    window_control *last_other = nullptr;
    for (window_control *c = window().first_control; c; c = c->next)
        if (c->type != kStaticText && c->type != 45)
            last_other = c;
    // Markers count as other controls, so the group starts after the last line end, box or
    // non-text control and never reaches back into an earlier line.
    window_control *first = last_other ? last_other->next : window().first_control;
    int32_t base = INT32_MIN;
    each_from(first, [&](window_control &c) { base = c.text_base > base ? c.text_base : base; });
    // Text is only moved down, to the lowest base: with bases 20 and 24, the first control drops
    // by 4.
    each_from(first, [&](window_control &c) {
        if (c.text_base < base) {
            c.y += base - c.text_base;
            c.text_base = base;
        }
    });
}

// ---- Centring and right justification --------------------------------------------------

void centre_information()
{
    fancy_window &w = window();
    if (box *b = current_box) {
        if (b->centre_start_x >= 0 || b->right_start_x >= 0)
            centre_information_within_box();
        return;
    }
    if (w.centre_start_x < 0 && w.right_start_x < 0)
        return;
    const int32_t end = layout.cursor_x;
    if (w.centre_start_x >= 0) {
        // The sum of start and end is twice the middle of the run. A run from 20 to 50 stores 70,
        // and in an extent of 100 final_centring later adds (100 - 70) / 2 = 15, putting its
        // middle at 50.
        const int32_t base = grow(INT32_MIN, int64_t(w.centre_start_x) + end);
        layout.extent_x = grow(layout.extent_x, base);
        each_from(w.first_centred, [&](window_control &c) {
            c.centre_base = base;
            // Both edges take half of any added width, so the control keeps its size and stays in
            // the middle when the window is re-sized.
            c.resize_factors[kResizeLeft] = c.resize_factors[kResizeRight] = 0.5;
            c.flags = (c.flags | control_flag::kCentred) & ~control_flag::kNoRightMove;
        });
    }
    if (w.right_start_x >= 0)
        each_from(w.first_right, [&](window_control &c) {
            c.resize_factors[kResizeLeft] = c.resize_factors[kResizeRight] = 1.0;
            c.flags = (c.flags | control_flag::kRightJustified) & ~control_flag::kNoRightMove;
            c.right_base = end;
        });
    w.centre_start_x = (w.flags & window_flag::kPersistentCentring) ? 0 : -1;
    w.right_start_x = -1;
    w.first_centred = w.first_right = nullptr;
}

void centre_information_within_box()
{
    box *b = current_box;
    if (!b)
        return;
    const int32_t end = layout.cursor_x;
    b->cell_right = grow(b->cell_right, end);
    if (b->centre_start_x >= 0) {
        // First half of a two-step move, as the right edge of the cell is not known yet. With
        // cell_x 10, start 14 and end 54, the controls move left by 29; close_box_cell adds the
        // rest.
        const auto half = static_cast<int32_t>((int64_t(b->centre_start_x) - b->cell_x + end) / 2);
        each_from(b->first_centred, [&](window_control &c) {
            c.x -= half;
            c.more_flags |= control_flag::kCentredInBox;
        });
    }
    if (b->right_start_x >= 0)
        each_from(b->first_right, [&](window_control &c) {
            // Positions become relative to the end of the run, mostly negative, until
            // close_box_cell adds the right edge of the cell.
            c.x -= end;
            c.more_flags |= control_flag::kRightJustifiedInBox;
        });
    b->centre_start_x = (b->flags & box_flag::kPersistentCentring) ? b->inner_x : -1;
    b->right_start_x = -1;
    b->first_centred = b->first_right = nullptr;
}

// ---- Boxes ---------------------------------------------------------------------------

namespace {

enum { kLeft, kTop, kRight, kBottom, kLaterColumns, kLaterRows, kExtraRight, kExtraBottom };

bool has_border(const box &b) { return !(b.flags & box_flag::kNoBorder); }

void default_margins(box &b)
{
    int32_t *m = b.margins;
    // A negative margin means not given. Only those are filled, so explicit settings survive and
    // the first default set wins; the later calls copy left and top, which is why those two must
    // be settled before them. A plain bordered box gets 4 and 2, then 4 on the right and 2 at the
    // bottom.
    auto set = [m](int i, int32_t v) {
        if (m[i] < 0)
            m[i] = v;
    };
    const bool status = b.flags & box_flag::kStatusBar;
    if (b.kind == 1) {
        set(kLeft, 10), set(kTop, status ? 6 : 8), set(kRight, 10), set(kBottom, 10);
        set(kLaterColumns, 2), set(kLaterRows, 2);
    } else if (b.kind == 2) {
        set(kLeft, 8), set(kTop, 4), set(kRight, 8), set(kBottom, 6), set(kLaterColumns, 2), set(kLaterRows, 2);
    } else if (status) {
        set(kLeft, 6), set(kTop, 1);
    } else if (has_border(b) || (b.flags & (box_flag::kShaded | box_flag::kSpace))) {
        set(kLeft, 4), set(kTop, 2);
    }
    set(kLeft, 0), set(kTop, 0);
    set(kRight, m[kLeft]), set(kBottom, m[kTop]);
    set(kLaterColumns, m[kLeft]), set(kLaterRows, m[kTop]);
    set(kExtraRight, m[kRight]), set(kExtraBottom, m[kBottom]);
}

window_control *new_spare_block()
{
    auto *c = static_cast<window_control *>(operator new(sizeof(window_control), std::nothrow));
    confirm(c);
    // The block is reserved when a cell opens, so that boxes nested in it can point to its frame
    // before that frame becomes a control.
    memset(c, 0, sizeof *c);
    return c;
}

}  // namespace

box *open_box(int32_t columns, int32_t rows, const box_settings &settings)
{
    fancy_window &w = window();
    if (pivot_pending)
        dialog_fatal("A pivot must not be placed on a box");
    columns = columns < 1 ? 1 : columns;
    rows = rows < 1 ? 1 : rows;
    const bool named = settings.flags & box_flag::kNamed;
    if (named && int64_t(columns) * rows > 1)
        dialog_fatal("Multiple boxes cannot be named");
    if ((settings.flags & box_flag::kStatusBar) && rows > 1)
        dialog_fatal("A status bar may not have multiple rows");
    layout_marker();
    // Steps right until the top left corner of the box is free, as boxes do not go through search.
    while (block_is_occupied(layout.cursor_x, layout.cursor_y, 4, 8))
        ++layout.cursor_x;
    w.flags &= ~window_flag::kAbsolutePlacement;

    auto *b = static_cast<box *>(operator new(sizeof(box), std::nothrow));
    confirm(b);
    *b = box{};
    // Remembers the last control before the box, so the cell's own controls begin at the one after
    // it; null means they begin with the window's first.
    b->first_control = w.last_control;
    if (pending_background != kNoColour) {
        b->colour = pending_background;
        pending_background = kNoColour;
    } else {
        b->colour = current_box ? current_box->colour : w.background;
    }
    b->columns = columns;
    b->rows = rows;
    b->column = b->row = 1;
    b->frame = new_spare_block();
    b->kind = settings.kind;
    b->flags = settings.flags;
    b->name_position = settings.name_position;
    b->centre_start_x = b->right_start_x = -1;
    memcpy(b->margins, settings.margins, sizeof b->margins);
    if (b->flags & box_flag::kStatusBar) {
        // Runs before the box becomes the current one, so the bar goes below everything in its
        // surroundings and not below its own empty cell.
        bottom_line();
        w.status_bar_top = layout.cursor_y;
    }

    b->enclosing = current_box;
    set_box(b);
    ++layout.open_boxes;
    b->cell_x = b->row_start_x = b->box_start_x = layout.cursor_x;
    b->cell_y = b->row_start_y = b->box_start_y = layout.cursor_y;
    if (b->flags & (box_flag::kNamed | box_flag::kNameless)) {
        if (named && settings.name) {
            const size_t length = strlen(settings.name);
            b->name = static_cast<char *>(malloc(length + 1));
            confirm(b->name);
            memcpy(b->name, settings.name, length + 1);
            discard_with_window(b->name);
            b->name_width = string_width(nullptr, b->name);
        }
        // The frame's top edge runs through the middle of the title line: with a line height of 8
        // it drops by 4, while the contents drop by the full 8. A nameless box of this kind gets
        // the same room.
        b->cell_y += line_height() / 2;
        layout.cursor_y += line_height();
    }
    default_margins(*b);
    layout.cursor_x = moved_by(layout.cursor_x, b->margins[kLeft]);
    layout.cursor_y = moved_by(layout.cursor_y, b->margins[kTop]);
    b->inner_x = layout.cursor_x;
    b->inner_y = layout.cursor_y;
    return b;
}

void close_box_cell()
{
    fancy_window &w = window();
    box *b = current_box;
    if (!b)
        dialog_fatal("Attempt to close non-existent box - invalid use of %%CB");
    // A line of the cell still being centred has to be finished first, since its end counts
    // towards the cell's right edge.
    if (b->centre_start_x >= 0 || b->right_start_x >= 0)
        centre_information_within_box();
    // Taken before the marker is made, so that it names the last control of the bar's contents.
    if (b->flags & box_flag::kStatusBar)
        w.status_bar_control = w.last_control;
    layout_marker();

    // The cell's frame: the block set aside when the cell began.
    spare_control_block = b->frame;
    window_control *frame = new_layout_only_control(kBoxFrame);
    frame->enclosing_box = b->enclosing ? b->enclosing->frame : nullptr;
    layout.next_line_minimum = 0;

    const bool pivot_inside = b->flags & box_flag::kPivotInside;
    // Covers the controls of this cell, those of nested boxes included; theirs had the two marks
    // cleared when the inner cell closed, so they are not shifted twice.
    each_from(b->first_control ? b->first_control->next : w.first_control, [&](window_control &c) {
        if (c.more_flags & control_flag::kCentredInBox) {
            // Second half of the centring: with cell_right 100 and a right margin of 4 this adds
            // 52. The earlier shift of -29 leaves +23, so the run from 14 to 54 ends at 37 to 77,
            // the middle of a cell from 10 to 104.
            c.x += static_cast<int32_t>((int64_t(b->margins[kRight]) + b->cell_right) / 2);
            c.flags |= control_flag::kWasCentred;
            if (pivot_inside)
                c.resize_factors[kResizeLeft] = c.resize_factors[kResizeRight] = 0.5;
        }
        if (c.more_flags & control_flag::kRightJustifiedInBox) {
            c.x += b->cell_right;
            c.flags |= control_flag::kWasRightJustified;
            if (pivot_inside)
                c.resize_factors[kResizeLeft] = c.resize_factors[kResizeRight] = 1.0;
        }
        c.more_flags &= ~(control_flag::kCentredInBox | control_flag::kRightJustifiedInBox);
    });

    frame->type_record = b->frames;
    b->frames = frame;
    if (b->flags & box_flag::kNamed) {
        frame->text = b->name;
        // A long title widens the cell so that the frame can hold it with 8 units to spare.
        b->cell_right = grow(b->cell_right, int64_t(b->name_width) + b->cell_x + 8);
    }
    if (b->column > 1)
        frame->flags |= control_flag::kNotFirstColumn;
    if (b->row > 1)
        frame->flags |= control_flag::kNotFirstRow;
    if (b->column < b->columns)
        frame->flags |= control_flag::kNotLastColumn;
    if (b->row < b->rows)
        frame->flags |= control_flag::kNotLastRow;
    if (b->flags & box_flag::kStatusBar)
        frame->flags |= control_flag::kStatusFrame;
    if (b->flags & box_flag::kShaded)
        frame->flags |= control_flag::kShadedFrame;
    if (b->flags & box_flag::kNoBorder)
        frame->more_flags |= control_flag::kInvisibleFrame;
    frame->x = b->cell_x;
    frame->y = b->cell_y;
    const int32_t right = layout.cursor_x > b->cell_right ? layout.cursor_x : b->cell_right;
    // The frame reaches at least as deep as the cells closed before it: after one ending at 50, a
    // cell whose contents end at 30 still gets a frame down to 50 plus the margin.
    const int32_t bottom = b->cell_bottom > b->box_bottom ? b->cell_bottom : b->box_bottom;
    frame->width = static_cast<int32_t>(held(int64_t(right) - frame->x + b->margins[kRight]));
    frame->height = static_cast<int32_t>(held(int64_t(bottom) - frame->y + b->margins[kBottom]));
    frame->words_6[0] = static_cast<uint32_t>(b->kind);
    frame->words_6[1] = static_cast<uint32_t>(b->name_position);
    const bool last_column = b->column == b->columns;
    // The last column of a bordered box claims 4 units more, which keeps the next control off the
    // border.
    occupy_block(frame->x, frame->y, frame->width + (last_column && has_border(*b) ? 4 : 0), frame->height);
    const int64_t frame_right = int64_t(frame->x) + frame->width, frame_bottom = int64_t(frame->y) + frame->height;
    if (b->enclosing)
        b->enclosing->cell_bottom = grow(b->enclosing->cell_bottom, frame_bottom);
    layout.extent_x = grow(layout.extent_x, frame_right);
    layout.extent_y = grow(layout.extent_y, frame_bottom);
    layout.line_extra_height = 0;
    b->box_right = grow(b->box_right, b->cell_right);
    b->box_bottom = grow(b->box_bottom, b->cell_bottom);

    const bool new_row = ++b->column > b->columns;
    if (new_row) {
        b->column = 1;
        ++b->row;
    }
    if (b->row > b->rows) {
        const bool border = has_border(*b);
        // The cursor leaves below the box at its left edge, or otherwise beside it at its top. A
        // border adds a gap of 8 below or 4 beside.
        if (b->flags & box_flag::kBottomExit) {
            layout.cursor_x = b->box_start_x;
            layout.cursor_y = grow(INT32_MIN, int64_t(b->box_bottom) + (border ? 8 : 0));
        } else {
            const int32_t gap = border || (b->flags & box_flag::kShaded) ? 4 : 0;
            layout.cursor_x = grow(INT32_MIN, int64_t(b->box_right) + gap);
            layout.cursor_y = b->box_start_y;
        }
        // A box of several cells has its columns and rows made equal; the
        // cursor then follows its last cell.
        int64_t box_right = frame_right, box_bottom = frame_bottom;
        if (int64_t(b->columns) * b->rows > 1) {
            adjust_multi_boxes(b);
            // Read again because the adjustment may have changed the size or place of this last
            // frame.
            box_right = int64_t(frame->x) + frame->width;
            box_bottom = int64_t(frame->y) + frame->height;
        }
        set_box(b->enclosing);
        --layout.open_boxes;
        if (box *outer = current_box) {
            outer->cell_right = grow(outer->cell_right, box_right);
            outer->cell_bottom = grow(outer->cell_bottom, box_bottom);
        }
        // Only the record of the box goes; its frames live on as controls of the window. Nothing
        // after this may use b.
        operator delete(b);
    } else {
        b->frame = new_spare_block();
        b->centre_start_x = b->right_start_x = -1;
        b->first_centred = b->first_right = nullptr;
        // The next cell's controls are those that follow this frame in the list.
        b->first_control = frame;
        if (new_row) {
            b->cell_right = 0;
            b->cell_x = b->row_start_x;
            // The new row starts at the bottom edge of the frame just closed, back at the left
            // edge of the box.
            b->cell_y = b->row_start_y = static_cast<int32_t>(held(frame_bottom));
        } else {
            b->cell_x = static_cast<int32_t>(held(frame_right));
        }
        b->cell_bottom = 0;
        // Cells after the first column or row use their own, often smaller, margins.
        layout.cursor_x = moved_by(b->cell_x, b->margins[b->column > 1 ? kLaterColumns : kLeft]);
        layout.cursor_y = moved_by(b->cell_y, b->margins[b->row > 1 ? kLaterRows : kTop]);
        b->inner_x = layout.cursor_x;
        b->inner_y = layout.cursor_y;
    }
    layout_marker();
}

// ---- After the whole format ----------------------------------------------------------

namespace {

bool grows_as_pivot(const window_control &c)
{
    switch (c.type) {
    case 5: case 17: case 21: case 29: case 30: case 32: case 34: case 35: case 36:
    case 41: case 44: case 47: case 48: case 49: case 50:
        return true;
    default:
        return false;
    }
}

void final_centring(window_control &c)
{
    // Needs the final extent: with extent_x 200 and a right base of 150 the control moves by 50.
    // Right justification wins if both flags are set.
    if (c.flags & control_flag::kRightJustified)
        c.x += layout.extent_x - c.right_base;
    else if (c.flags & control_flag::kCentred)
        c.x += (layout.extent_x - c.centre_base) / 2;
}

}  // namespace

void centre_all_information()
{
    fancy_window &w = window();
    for (window_control *c = w.first_control; c; c = c->next) {
        // Each factor is the share of the window's growth that an edge follows: 0 stays, 1 moves
        // fully. Equal factors on opposite edges move a control, while differing ones stretch it.
        double *f = c->resize_factors;
        if (c->flags & control_flag::kPivot) {
            // An editor grows both ways too (single-line editors come with the edit-box codes).
            if (grows_as_pivot(*c) || c->type == kEditor)
                f[kResizeRight] = f[kResizeBottom] = 1.0;
            final_centring(*c);
            continue;
        }
        const bool status = c->flags & control_flag::kStatusFrame;
        const bool frame = c->type == kBoxFrame;
        // Controls right of the pivot move with the right edge. The test for 0 leaves centred ones
        // at 0.5, and a frame that spans the pivot only has its right edge moved, so it stretches.
        if (c->x > w.pivot_x && f[kResizeLeft] == 0 && !(c->flags & control_flag::kNoRightMove))
            f[kResizeLeft] = f[kResizeRight] = 1.0;
        else if (frame && c->x <= w.pivot_x && int64_t(c->x) + c->width > w.pivot_x && c->y <= w.pivot_y)
            f[kResizeRight] = 1.0;
        if (status) {
            // Status frames follow the bottom edge at a fixed height; only the last column
            // stretches to take up added width.
            f[kResizeTop] = f[kResizeBottom] = 1.0;
            f[kResizeLeft] = 0;
            if (!(c->flags & control_flag::kNotLastColumn))
                f[kResizeRight] = 1.0;
            continue;
        }
        // Controls in the tool bar neither move nor grow, which overrides the factors set above.
        if (w.tool_bar_depth > 0 && c->y < w.tool_bar_depth) {
            f[kResizeLeft] = f[kResizeRight] = f[kResizeTop] = f[kResizeBottom] = 0;
        } else if (c->y >= w.status_bar_top) {
            f[kResizeTop] = f[kResizeBottom] = 1.0;
            f[kResizeLeft] = f[kResizeRight] = (c->flags & control_flag::kRightJustified) ? 1.0 : 0.0;
        } else if (c->y > w.pivot_y && f[kResizeTop] == 0 && !(c->flags & control_flag::kNoDownMove)) {
            f[kResizeTop] = f[kResizeBottom] = 1.0;
        } else if (frame && c->y <= w.pivot_y && int64_t(c->y) + c->height > w.pivot_y && c->x <= w.pivot_x) {
            f[kResizeBottom] = 1.0;
        }
        final_centring(*c);
    }
    if (window_control *s = w.status_bar_control; s && s->type == 34) {
        s->resize_factors[kResizeRight] = 1.0;
        const int32_t unit = layout_measurer.unit_pixels_x ? layout_measurer.unit_pixels_x() : 0;
        // The margins are added by hand because extent_x does not hold them yet; after
        // apply_margins they would be counted twice.
        s->width = w.margins[2] - unit + w.margins[0] - s->x + layout.extent_x;
    }
}

void align_information()
{
    window_control *line = window().first_control;
    while (line) {
        window_control *end = line;
        int32_t largest = INT32_MIN;
        // Finds the largest top inset up to the next marker. With insets of 4 and 0 on a line, the
        // control with 0 moves down by 4, so that the tops inside the frames are level.
        for (; end && end->type != kLayoutMarker; end = end->next)
            largest = end->top_inset > largest ? end->top_inset : largest;
        for (window_control *c = line; c != end; c = c->next)
            c->y += largest - c->top_inset;
        line = end ? end->next : nullptr;
    }
}

void apply_margins(fancy_window &w)
{
    const int32_t width = layout.extent_x + w.margins[0] + w.margins[2];
    for (window_control *c = w.first_control; c; c = c->next) {
        // The comparison has to come before y is moved, since status_bar_top is held without the
        // margin. Controls of the status bar keep their x and so start at the window's edge.
        if (c->y < w.status_bar_top)
            c->x += w.margins[0];
        c->y += w.margins[1];
        if (!(c->more_flags & control_flag::kSpansWidth))
            continue;
        if (!(c->more_flags & control_flag::kKeepsOwnX))
            c->x = 0;
        // The width is taken from the final x, so a control that keeps its own x still ends at the
        // right edge.
        if (!(c->more_flags & control_flag::kKeepsOwnWidth))
            c->width = width - c->x;
    }
    layout.extent_x += w.margins[0] + w.margins[2];
    layout.extent_y += w.margins[1] + w.margins[3];
}
