// The console layer's logic over a small console interface: cell composition
// (tabs, wrap, the cut with 175, new lines, scrolling, the pause line), the
// redirected byte stream, clears, colours, centred and box output. Pure: no
// Windows header, so the host build runs it against a fake console.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// One console cell as the console's cell calls take it (CHAR_INFO): the
// character byte in the low half of the first word, then the attribute.
struct cell {
    uint16_t character;
    uint16_t attribute;
};

// What the layer needs of a console. Rows and columns are screen-buffer
// coordinates; nothing here moves the cursor unless it says so.
class port {
public:
    // `count` cells on one row from (column, row); the cursor stays.
    virtual void write_cells(int column, int row, const cell *cells, int count) {}
    // False when the console refuses the place.
    virtual bool set_cursor(int column, int row) { return true; }
    virtual bool read_cursor(int &column, int &row) { return false; }
    // Moves the screen buffer up `lines` lines; the layer has put the cursor
    // at the start of the bottom row, and it stays there.
    virtual void scroll(int lines) {}
    // The cells as characters at the console's cursor, which stands at their
    // start, followed by a line feed when `line_feed` is set (from the bottom
    // row it moves the screen buffer up a line): one call where cells, a
    // scroll and a cursor move would be three. Only when that leaves the
    // same cells as write_cells: their attribute is the console's own as the
    // last read_cursor found it and no character is one the console acts on
    // (in whatever code page it has). False, and nothing written, otherwise.
    virtual bool write_characters(const cell *cells, int count, bool line_feed) { return false; }
    // Whether anything but the layer may have moved the cursor since the
    // last question (other output or input of the program). A console that
    // cannot tell answers yes, and the layer asks it where the cursor is.
    virtual bool cursor_moved_elsewhere() { return true; }
    virtual void show_cursor(bool visible) {}
    // The key that answers the pause line: its character, -1 without input.
    virtual int wait_pause_key() { return 0; }
    // ESC at the pause line: the program ends (exit(0)).
    virtual void quit() {}
    // Gives the processor away once (platforms other than NT).
    virtual void yield() {}
    // Redirected bytes for the output handle.
    virtual void write_bytes(const char *bytes, int count) {}
    // Storage for the layer's rows (never returned); ends the program when refused.
    virtual void *allocate(size_t bytes) { return nullptr; }
    // Working storage for one call, given back by release_scratch.
    virtual void *allocate_scratch(size_t bytes) { return nullptr; }
    virtual void release_scratch(void *block) {}
};

constexpr int kNever = 0x7FFFFFFF;
constexpr int kLineBufferSize = 255;
constexpr int kStagingSize = 4096;
constexpr int kMinimumCells = 256;
constexpr unsigned char kCutMark = 175;
// Lines that reach the bottom row within one call are kept, up to this many,
// and shown with one scroll of them all.
constexpr int kHeldLines = 64;
constexpr int kPauseAttribute = 0x4E, kPauseAttributeOnRed = 0x1E;
extern const char kPauseText[];   // "*** PAUSED - Press any key to continue (ESC to quit) ***"

struct int_stack {
    int value;
    int_stack *next;
};

// The process-wide record of the console layer (the output part; the
// Windows side keeps its handles and version cells beside it).
struct state {
    port *console = nullptr;
    int width = 80;
    int height = 25;
    int buffer_rows = 25;
    int cursor_column = 0, cursor_row = 0;
    // Where the console's own cursor stands, as the layer last put or read
    // it: output asks the console only when this is not known or the port
    // says something else may have moved it.
    int cursor_known = 0;
    int known_column = 0, known_row = 0;
    // The console has been asked where its cursor is within this call
    // (read_cursor): what it said of its attribute holds until the call ends.
    int console_read = 0;
    // Lines composed on the bottom row whose scroll is still owed: their
    // cells (a ring of the last held_capacity lines, width cells each), the
    // column each began at and its count. `holding` keeps them until the end
    // of a text handed over line by line.
    int held_lines = 0;
    int held_capacity = 0;
    cell *held_cells = nullptr;
    int *held_starts = nullptr, *held_counts = nullptr;
    int holding = 0;
    int attribute = 0x07;
    int background = 0;
    int lines_since_pause = 0;
    int pause_threshold = kNever;
    int pause_mode = 0;
    int pause_once = 0;
    int pause_shown = 0;
    int wrap_mode = 0;
    int redirected = 1;
    int buffer_mode = 1;
    int cursor_hidden = 0;
    int nt = 1;
    char line[kLineBufferSize]{};
    int line_count = 0;
    cell *cells = nullptr;          // the line being composed: max(width, 256) cells
    int cell_capacity = 0;
    int composed = 0;
    cell *clear_row = nullptr;      // width blanks, built on first use
    int clear_length = 0;
    cell *pause_row = nullptr;      // built on the first pause
    cell blank{' ', 0x07};
    int_stack *colours = nullptr, *free_nodes = nullptr;
    char staging[kStagingSize]{};
    int staged = 0;
    // Formatted and box output.
    int clear_printf_c_line = 0;
    int centring_offset = 0;
    int box_shadow = 0;
    unsigned char box_shadow_char = 219;
};

// Sets the mode-dependent start values once the console is known: console
// mode with the window's size, or redirected with width 80.
void set_up(state &s, port &console, bool redirected, int width, int height, int buffer_rows, int column, int row,
            int attribute);

// At the start of each exported call: other writers (the program's own
// console calls, other processes) may have moved the console's cursor since
// the last one, so output asks the console afresh.
void begin_call(state &s);

// The engine: n > 0 characters, n < 0 up to the NUL (a NUL always ends the
// text in console mode; redirected, NULs are dropped).
void output_line(state &s, const char *text, int n);
// Through the line buffer when buffer mode is on.
void write_text(state &s, const char *text, int n);
void write_char(state &s, char c);
void flush(state &s);
void set_buffer_mode(state &s, int on);
void set_pause_mode(state &s, int mode);
void clear_pause_line(state &s);
void clear_current_line(state &s);
void clear_to_cursor(state &s);
void clear_to_end_of_line(state &s);
int set_colour(state &s, int colour);
int set_background(state &s, int background);
void set_text_attribute(state &s, int colour);
void push_colour(state &s, int colour);
void pop_colour(state &s);
void set_cursor_position(state &s, int column, int row);

// ConsolePrintf's road for a formatted text of n characters.
int print_formatted(state &s, const char *text, int n);
// ConsolePrintfC: centred on the cursor row, or overwriting it in place.
int print_centred(state &s, const char *text, int n);
// ConsoleBoxPrint with its formatted text: the inner width.
int print_box(state &s, int style, int background, int foreground, const char *text, int n);
int set_box_shadow(state &s, int colour);
char set_box_char(state &s, char c);

// The frame characters of a box style (horizontal, vertical, top-left,
// top-right, bottom-left, bottom-right); styles outside 0-5 are style 0.
const unsigned char *box_characters(int style);

// Colour letters K B G C R M Y W (either case): 0-7; else -1.
int colour_from_code(int c);
// A colour option at *cursor: '-' for bright, a letter, an optional ';'.
void process_colour_option(const char **cursor, int *colour);

}  // namespace console

extern "C" {
// centre_line: round-half-up((width - start) / 2) blanks (none when width
// equals start), the source, blanks up to the width, a terminator.
void centre_line(const char *source, char *destination, int start, int width);
}
