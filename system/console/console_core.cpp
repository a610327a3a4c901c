// The console layer's composition and output logic (console_core.h).
#include "console_core.h"

#include <cstring>

namespace console {

const char kPauseText[] = "*** PAUSED - Press any key to continue (ESC to quit) ***";

namespace {

constexpr int kPauseTextLength = sizeof kPauseText - 1;

cell *make_row(state &s, int count, int attribute)
{
    auto *row = static_cast<cell *>(s.console->allocate(sizeof(cell) * (count > 0 ? count : 1)));
    for (int i = 0; i < count; ++i)
        row[i] = cell{' ', static_cast<uint16_t>(attribute)};
    return row;
}

cell *clear_row(state &s)
{
    if (!s.clear_row) {
        s.clear_row = make_row(s, s.width, s.attribute);
        s.clear_length = s.width;
    }
    return s.clear_row;
}

// ---- The console's cursor --------------------------------------------------------
// Within one exported call the layer keeps where it put the console's cursor
// and where the console said it was: only the layer's own calls move it then,
// except what the port reports as moved elsewhere. Each exported call starts
// afresh (begin_call), and its output asks the console first.

bool cursor_trusted(state &s)
{
    if (s.cursor_known && s.console->cursor_moved_elsewhere())
        s.cursor_known = 0;
    return s.cursor_known;
}

// The layer's cursor from the console's, asking the console only when its
// place is not known; false (the layer's cursor as it was) when it cannot say.
bool sync_cursor(state &s)
{
    if (!cursor_trusted(s)) {
        int column, row;
        if (!s.console->read_cursor(column, row))
            return false;
        s.cursor_known = 1;
        s.console_read = 1;
        s.known_column = column;
        s.known_row = row;
    }
    s.cursor_column = s.known_column;
    s.cursor_row = s.known_row;
    return true;
}

void place_cursor(state &s, int column, int row)
{
    if (cursor_trusted(s) && s.known_column == column && s.known_row == row)
        return;
    s.cursor_known = s.console->set_cursor(column, row);
    s.known_column = column;
    s.known_row = row;
}

// The cells of (column, row) through the console's character output, with
// a line feed after them when asked, when the console's cursor stands at
// their start and they end before the last column (the console does not wrap
// them). The cursor is then after them, or at the start of the next row (the
// bottom row's line feed scrolls).
bool write_as_characters(state &s, int column, int row, const cell *cells, int count, bool line_feed)
{
    if (count <= 0 || column + count >= s.width || !s.console_read || !cursor_trusted(s) ||
        s.known_column != column || s.known_row != row)
        return false;
    if (!s.console->write_characters(cells, count, line_feed))
        return false;
    s.known_column = line_feed ? 0 : column + count;
    s.known_row = line_feed && row + 1 < s.buffer_rows ? row + 1 : row;
    return true;
}

// ---- Held lines --------------------------------------------------------------
// Lines ending on the bottom row owe a scroll each. They are held and shown
// together: one scroll of all of them, then the cells of each that is still
// on the screen buffer afterwards, at the row it has moved up to.

void show_held_lines(state &s)
{
    int lines = s.held_lines;
    if (lines == 0)
        return;
    s.held_lines = 0;
    int bottom = s.buffer_rows - 1;
    // One line from where the console's cursor stands: its characters and
    // the line feed in one call.
    if (lines == 1 && write_as_characters(s, s.held_starts[0], bottom, s.held_cells, s.held_counts[0], true))
        return;
    place_cursor(s, 0, bottom);
    s.console->scroll(lines);
    // Line j has moved up by lines - j rows; those above row 0 are gone.
    for (int j = lines > bottom ? lines - bottom : 0; j < lines; ++j) {
        int slot = j % s.held_capacity;
        if (s.held_counts[slot] > 0)
            s.console->write_cells(s.held_starts[slot], bottom - (lines - j), s.held_cells + slot * s.width,
                                   s.held_counts[slot]);
    }
}

// Keeps the composed cells of the bottom row as a line whose scroll is owed.
void hold_line(state &s, bool written)
{
    if (!s.held_cells) {
        int capacity = s.buffer_rows - 1 < kHeldLines ? s.buffer_rows - 1 : kHeldLines;
        s.held_capacity = capacity > 1 ? capacity : 1;
        s.held_cells = static_cast<cell *>(s.console->allocate(sizeof(cell) * s.held_capacity * s.width));
        s.held_starts = static_cast<int *>(s.console->allocate(sizeof(int) * s.held_capacity));
        s.held_counts = static_cast<int *>(s.console->allocate(sizeof(int) * s.held_capacity));
    }
    // A full ring that is not the whole screen is shown before it wraps round.
    if (s.held_lines == s.held_capacity && s.held_capacity < s.buffer_rows - 1)
        show_held_lines(s);
    int slot = s.held_lines % s.held_capacity;
    int count = written ? 0 : s.composed;
    if (count > s.width)
        count = s.width;
    for (int i = 0; i < count; ++i)
        s.held_cells[slot * s.width + i] = s.cells[i];
    s.held_starts[slot] = s.cursor_column;
    s.held_counts[slot] = count;
    ++s.held_lines;
}

// The composed cells on the cursor row; `line_end` when a new line follows
// on a row that is not the bottom one (the line feed may go with them).
void write_composed(state &s, bool line_end = false)
{
    if (s.composed > 0) {
        show_held_lines(s);
        if (!write_as_characters(s, s.cursor_column, s.cursor_row, s.cells, s.composed, line_end))
            s.console->write_cells(s.cursor_column, s.cursor_row, s.cells, s.composed);
    }
}

// Shows what a call has left held and puts the console's cursor where the
// layer's is.
void finish_output(state &s)
{
    show_held_lines(s);
    place_cursor(s, s.cursor_column, s.cursor_row);
}

// The pause line on the cursor row and the wait for its key.
void output_pause_message(state &s)
{
    if (!s.pause_row) {
        int attribute = s.background == 0x40 ? kPauseAttributeOnRed : kPauseAttribute;
        s.pause_row = make_row(s, s.width, attribute);
        int start = s.width < kPauseTextLength ? 0 : (s.width - kPauseTextLength) / 2;
        for (int i = 0; i < kPauseTextLength && start + i < s.width; ++i)
            s.pause_row[start + i].character = static_cast<unsigned char>(kPauseText[i]);
    }
    s.pause_shown = 1;
    s.lines_since_pause = 0;
    s.pause_threshold = s.pause_once ? kNever : s.buffer_rows - 5;
    show_held_lines(s);
    s.console->show_cursor(false);
    s.cursor_column = 0;
    s.console->write_cells(0, s.cursor_row, s.pause_row, s.width);
    if (!s.nt)
        s.console->yield();
    int key = s.console->wait_pause_key();
    // Anything may have happened to the console while it waited.
    s.cursor_known = 0;
    s.console_read = 0;
    clear_pause_line(s);
    if (key == 27)
        s.console->quit();
}

// A new line. From the bottom row the line is held and a scroll owed (the
// cursor stays on the bottom row); elsewhere its cells are written and the
// cursor moves down a row.
void new_line(state &s)
{
    bool on_bottom = s.cursor_row == s.buffer_rows - 1;
    if (!on_bottom)
        write_composed(s, true);
    if (s.cursor_row + 1 < s.buffer_rows) {
        ++s.cursor_row;
        s.cursor_column = 0;
        s.composed = 0;
        return;
    }
    hold_line(s, !on_bottom);
    s.cursor_row = s.buffer_rows - 1;
    s.cursor_column = 0;
    s.composed = 0;
    ++s.lines_since_pause;
    if (s.pause_mode && s.lines_since_pause >= s.pause_threshold)
        output_pause_message(s);
}

// Before each character the staging is written when it has no room for two
// more bytes; runs of characters other than line feed and NUL are copied
// whole, as far as that room goes.
void output_redirected(state &s, const char *text, int n)
{
    const char *end = text + (n < 0 ? strlen(text) : static_cast<size_t>(n));
    for (const char *p = text; p < end;) {
        char c = *p;
        if (c == 0) {
            ++p;
            continue;
        }
        if (s.staged + 2 > kStagingSize) {
            s.console->write_bytes(s.staging, s.staged);
            s.staged = 0;
        }
        if (c == '\n') {
            s.staging[s.staged++] = '\r';
            s.staging[s.staged++] = '\n';
            ++p;
            continue;
        }
        const char *run = p;
        const char *last = p + (kStagingSize - 1 - s.staged < end - p ? kStagingSize - 1 - s.staged : end - p);
        while (p < last && *p != '\n' && *p != 0)
            ++p;
        memcpy(s.staging + s.staged, run, static_cast<size_t>(p - run));
        s.staged += static_cast<int>(p - run);
    }
    if (s.staged > 0) {
        s.console->write_bytes(s.staging, s.staged);
        s.staged = 0;
    }
}

}  // namespace

void set_up(state &s, port &console, bool redirected, int width, int height, int buffer_rows, int column, int row,
            int attribute)
{
    s.console = &console;
    s.redirected = redirected;
    if (redirected) {
        s.width = 80;
    } else {
        s.width = width;
        s.height = height;
        s.buffer_rows = buffer_rows;
        s.cursor_column = column;
        s.cursor_row = row;
        s.attribute = attribute & 0xFFFF;
        s.background = attribute & 0xF0;
        s.pause_threshold = buffer_rows - 2;
        s.wrap_mode = 1;
        s.cursor_known = 1;
        s.known_column = column;
        s.known_row = row;
    }
    // Wide consoles get a composition row as wide as they are.
    s.cell_capacity = s.width > kMinimumCells ? s.width : kMinimumCells;
    s.cells = static_cast<cell *>(console.allocate(sizeof(cell) * s.cell_capacity));
    s.blank = cell{' ', static_cast<uint16_t>(s.attribute)};
}

void begin_call(state &s)
{
    s.cursor_known = 0;
    s.console_read = 0;
}

void output_line(state &s, const char *text, int n)
{
    if (s.redirected) {
        output_redirected(s, text, n);
        return;
    }
    // Within a text handed over line by line the layer's cursor stands
    // where the last line left it, its scroll still owed.
    if (!s.held_lines)
        sync_cursor(s);
    s.composed = 0;
    for (int i = 0; n < 0 || i < n; ++i) {
        char c = text[i];
        if (c == 0)
            break;
        cell &next = s.cells[s.composed];
        next.attribute = static_cast<uint16_t>(s.attribute);
        switch (c) {
        case '\n':
            new_line(s);
            break;
        case '\r':
            write_composed(s);
            s.cursor_column = 0;
            s.composed = 0;
            break;
        case '\t': {
            int column = s.composed + s.cursor_column;
            if (column < s.width - 8) {
                for (int k = 8 - (column & 7); k > 0; --k)
                    s.cells[s.composed++] = cell{' ', static_cast<uint16_t>(s.attribute)};
            } else {
                new_line(s);
            }
            break;
        }
        default:
            next.character = static_cast<unsigned char>(c);
            ++s.composed;
            break;
        }
        if (s.composed + s.cursor_column >= s.width) {
            if (s.wrap_mode) {
                new_line(s);
            } else {
                s.cells[s.composed - 1].character = kCutMark;
                new_line(s);
                break;
            }
        }
    }
    write_composed(s);
    s.cursor_column += s.composed;
    s.composed = 0;
    if (!s.holding || !s.held_lines)
        finish_output(s);
}

void flush(state &s)
{
    if (s.line_count > 0) {
        int count = s.line_count;
        s.line_count = 0;
        output_line(s, s.line, count);
    }
}

void write_char(state &s, char c)
{
    if (!s.buffer_mode) {
        output_line(s, &c, 1);
        return;
    }
    s.line[s.line_count++] = c;
    if (c == '\r' || c == '\n' || s.line_count >= kLineBufferSize)
        flush(s);
}

void write_text(state &s, const char *text, int n)
{
    if (!s.buffer_mode) {
        output_line(s, text, n);
        return;
    }
    // Lines handed over one by one share one scroll.
    int holding = s.holding;
    s.holding = 1;
    for (int i = 0; n < 0 ? text[i] != 0 : i < n; ++i)
        write_char(s, text[i]);
    s.holding = holding;
    if (!holding && s.held_lines)
        finish_output(s);
}

void set_buffer_mode(state &s, int on)
{
    if (s.buffer_mode && !on)
        flush(s);
    s.buffer_mode = on;
}

void set_pause_mode(state &s, int mode)
{
    if (s.redirected)
        return;
    if (mode < 0) {
        s.pause_once = 1;
        if (s.pause_threshold == kNever)
            s.pause_threshold = s.buffer_rows - 5;
        if (s.lines_since_pause >= s.pause_threshold)
            s.lines_since_pause = 2;
        mode = 1;
    }
    s.pause_mode = mode;
}

void clear_pause_line(state &s)
{
    if (s.redirected || !s.pause_shown)
        return;
    s.cursor_column = 0;
    s.line_count = 0;
    cell *row = clear_row(s);
    s.console->write_cells(0, s.cursor_row, row, s.clear_length);
    s.console->show_cursor(true);
    if (!s.nt)
        s.console->yield();
    s.pause_shown = 0;
}

void clear_current_line(state &s)
{
    if (s.redirected)
        return;
    s.line_count = 0;
    s.cursor_column = 0;
    cell *row = clear_row(s);
    s.console->write_cells(0, s.cursor_row, row, s.clear_length);
}

void clear_to_cursor(state &s)
{
    if (s.redirected)
        return;
    s.line_count = 0;
    cell *row = clear_row(s);
    int count = s.cursor_column < s.clear_length ? s.cursor_column : s.clear_length;
    if (count > 0)
        s.console->write_cells(0, s.cursor_row, row, count);
}

void clear_to_end_of_line(state &s)
{
    if (s.redirected)
        return;
    s.line_count = 0;
    cell *row = clear_row(s);
    int count = s.width - s.cursor_column;
    if (count > s.clear_length)
        count = s.clear_length;
    if (count > 0)
        s.console->write_cells(s.cursor_column, s.cursor_row, row, count);
}

int set_colour(state &s, int colour)
{
    int previous = s.attribute & 15;
    if (s.redirected || colour == previous)
        return previous;
    flush(s);
    s.attribute = s.background | (colour & 15);
    return previous;
}

int set_background(state &s, int background)
{
    int previous = s.background >> 4;
    if (!s.redirected) {
        flush(s);
        s.background = (background & 15) << 4;
        s.attribute = (s.attribute & 15) | s.background;
    }
    return previous;
}

void set_text_attribute(state &s, int colour) { s.attribute = (colour & 15) | s.background; }

void push_colour(state &s, int colour)
{
    if (s.redirected)
        return;
    int_stack *node = s.free_nodes;
    if (node)
        s.free_nodes = node->next;
    else
        node = static_cast<int_stack *>(s.console->allocate(sizeof(int_stack)));
    node->value = s.attribute;
    node->next = s.colours;
    s.colours = node;
    set_colour(s, colour);
}

void pop_colour(state &s)
{
    if (s.redirected)
        return;
    flush(s);
    if (int_stack *node = s.colours) {
        s.attribute = node->value;
        s.colours = node->next;
        node->next = s.free_nodes;
        s.free_nodes = node;
    }
}

void set_cursor_position(state &s, int column, int row)
{
    s.cursor_column = column;
    s.cursor_row = row;
    if (!s.redirected)
        place_cursor(s, column, row);
}

// ---- Formatted and box output ----------------------------------------------------

int print_formatted(state &s, const char *text, int n)
{
    if (s.buffer_mode)
        flush(s);
    output_line(s, text, n);
    return n;
}

int print_centred(state &s, const char *text, int n)
{
    int wrap = s.wrap_mode;
    if (s.buffer_mode)
        flush(s);
    int length = n;
    while (length > 1 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        --length;
    bool overwrite = length < n && text[length] == '\r' && s.clear_printf_c_line && !s.redirected;
    int column = 0, row = 0;
    if (!s.redirected) {
        if (sync_cursor(s))
            row = s.cursor_row;
        column = (s.width - length) / 2 + s.centring_offset;
        if (column < 0)
            column = 0;
    }
    s.wrap_mode = 0;
    if (!overwrite) {
        if (s.clear_printf_c_line) {
            s.cursor_row = row;
            clear_current_line(s);
        }
        set_cursor_position(s, column, row);
        output_line(s, text, n);
    } else {
        set_cursor_position(s, column, row);
        clear_to_cursor(s);
        output_line(s, text, length);
        clear_to_end_of_line(s);
        set_cursor_position(s, 0, row);
    }
    s.wrap_mode = wrap;
    return length;
}

namespace {

const unsigned char kBoxStyles[6][6] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {196, 179, 218, 191, 192, 217},
    {205, 186, 201, 187, 200, 188},
    {177, 177, 177, 177, 177, 177},
    {178, 178, 178, 178, 178, 178},
    {219, 219, 219, 219, 219, 219},
};

enum { kHorizontal, kVertical, kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// The colours of a box and what they were before it.
struct box_colours {
    bool background_set, foreground_set;
    int background, foreground;         // the box's
    int old_background, old_foreground;
};

void shadow_cell(state &s, const box_colours &c)
{
    if (s.box_shadow == -1) {
        write_char(s, '\n');
        return;
    }
    set_colour(s, s.box_shadow);
    if (c.background_set)
        set_background(s, c.old_background);
    char text[2] = {static_cast<char>(s.box_shadow_char), '\n'};
    write_text(s, text, 2);
    set_colour(s, c.foreground_set ? c.foreground : c.old_foreground);
    if (c.background_set)
        set_background(s, c.background);
}

// Prints a row of `n` bytes centred, with `end` after them when not 0 (the
// row has room for it).
void print_row(state &s, char *row, int n, char end)
{
    if (end)
        row[n++] = end;
    print_centred(s, row, n);
}

}  // namespace

const unsigned char *box_characters(int style) { return kBoxStyles[style >= 0 && style <= 5 ? style : 0]; }

int print_box(state &s, int style, int background, int foreground, const char *text, int n)
{
    const unsigned char *frame = box_characters(style);
    box_colours colours{};
    colours.old_background = s.background >> 4;
    colours.old_foreground = s.attribute & 15;
    colours.background = colours.old_background;
    colours.foreground = colours.old_foreground;
    if (background >= 0 && background < 16) {
        colours.background_set = true;
        colours.background = background;
        colours.old_background = set_background(s, background);
    }
    if (foreground >= 0 && foreground < 16) {
        colours.foreground_set = true;
        colours.foreground = foreground;
        colours.old_foreground = set_colour(s, foreground);
    }

    bool several = memchr(text, '\n', n) != nullptr;
    int width = 0;
    for (int start = 0; start <= n;) {
        const char *end = static_cast<const char *>(memchr(text + start, '\n', n - start));
        int line_end = end ? static_cast<int>(end - text) : n;
        if (line_end - start > width)
            width = line_end - start;
        start = line_end + 1;
    }
    if (width > s.width - 6)
        width = s.width - 6;
    if (width < 0)
        width = 0;

    // A row buffer wide enough for the widest line of the text.
    int row_capacity = (n > width ? n : width) + width + 8;
    char *storage = static_cast<char *>(s.console->allocate_scratch(2 * row_capacity + n + 1));
    char *row = storage, *field = storage + row_capacity, *line = field + row_capacity;

    auto border = [&](int left, int right) {
        row[0] = static_cast<char>(frame[left]);
        memset(row + 1, frame[kHorizontal], width + 2);
        row[width + 3] = static_cast<char>(frame[right]);
    };
    border(kTopLeft, kTopRight);
    print_row(s, row, width + 4, '\n');

    char vertical = static_cast<char>(frame[kVertical]);
    if (!several) {
        row[0] = vertical;
        row[1] = ' ';
        memcpy(row + 2, text, n);
        row[n + 2] = ' ';
        row[n + 3] = vertical;
        print_row(s, row, n + 4, 0);
        shadow_cell(s, colours);
    } else {
        for (int start = 0; start <= n;) {
            const char *end = static_cast<const char *>(memchr(text + start, '\n', n - start));
            int line_end = end ? static_cast<int>(end - text) : n;
            int length = line_end - start;
            memcpy(line, text + start, length);
            line[length] = 0;
            centre_line(line, field, length, width);
            // "%c %-*.*s %c": the field left-justified and cut to the width.
            int field_length = static_cast<int>(strlen(field));
            if (field_length > width)
                field_length = width;
            row[0] = vertical;
            row[1] = ' ';
            memcpy(row + 2, field, field_length);
            memset(row + 2 + field_length, ' ', width - field_length);
            row[width + 2] = ' ';
            row[width + 3] = vertical;
            print_row(s, row, width + 4, 0);
            shadow_cell(s, colours);
            start = line_end + 1;
        }
    }

    border(kBottomLeft, kBottomRight);
    print_row(s, row, width + 4, 0);
    shadow_cell(s, colours);

    if (s.box_shadow != -1) {
        set_colour(s, s.box_shadow);
        if (colours.background_set)
            set_background(s, colours.old_background);
        memset(row, s.box_shadow_char, width + 4);
        s.centring_offset = 1;
        print_row(s, row, width + 4, '\n');
        s.centring_offset = 0;
    }
    if (colours.background_set)
        set_background(s, colours.old_background);
    set_colour(s, colours.old_foreground);
    s.console->release_scratch(storage);
    return width;
}

int set_box_shadow(state &s, int colour)
{
    int previous = s.box_shadow;
    if (colour >= -1 && colour <= 15)
        s.box_shadow = colour;
    return previous;
}

char set_box_char(state &s, char c)
{
    char previous = static_cast<char>(s.box_shadow_char);
    s.box_shadow_char = static_cast<unsigned char>(c);
    return previous;
}

int colour_from_code(int c)
{
    switch (c) {
    case 'K': case 'k': return 0;
    case 'B': case 'b': return 1;
    case 'G': case 'g': return 2;
    case 'C': case 'c': return 3;
    case 'R': case 'r': return 4;
    case 'M': case 'm': return 5;
    case 'Y': case 'y': return 6;
    case 'W': case 'w': return 7;
    default: return -1;
    }
}

void process_colour_option(const char **cursor, int *colour)
{
    const char *p = *cursor;
    if (!*p)
        return;
    int bright = 0;
    if (*p == '-') {
        bright = 8;
        ++p;
    }
    int value = colour_from_code(static_cast<unsigned char>(*p));
    if (value >= 0)
        *colour = value + bright;
    if (*p)
        ++p;
    if (*p == ';')
        ++p;
    *cursor = p;
}

}  // namespace console

extern "C" void centre_line(const char *source, char *destination, int start, int width)
{
    int blanks = width > start ? (width - start + 1) / 2 : 0;
    char *out = destination;
    for (int i = 0; i < blanks; ++i)
        *out++ = ' ';
    for (const char *p = source; *p; ++p)
        *out++ = *p;
    while (out - destination < width)
        *out++ = ' ';
    *out = 0;
}
