// Stand-ins of the layout's routines (layout.h) until the layout lands; this
// file goes then. The text run is kept in a growing buffer and becomes one
// text control; controls go one after another on the line; no code of the
// text output group is known yet.
#include "layout.h"

#include "window_records.h"

#include <cstdlib>
#include <cstring>

namespace {

// Gathers text in one run and turns it into static text controls laid out from left to right.
// handle_text appends to the run, flush_text makes a control of it, and locate puts that at the
// cursor and widens the extent, from which next_line takes the next row. The run and the layout
// state are shared by the whole process, so layout_new_window resets both, and a nested window
// needs its run saved and restored around it.
struct text_run {
    char *text;
    size_t length, capacity;
};
text_run run;

constexpr int32_t kUnitsPerCharacter = 4, kUnitsPerLine = 8;

// Eight pixels a character and sixteen a line match the 4 and 8 units used below, so one unit is
// two pixels in both directions.
int32_t fixed_width(window_control *, const char *text) { return static_cast<int32_t>(strlen(text)) * 8; }
void fixed_size(void *, const char *text, int32_t &width, int32_t &height)
{
    width = static_cast<int32_t>(strlen(text)) * 8;
    height = 16;
}
int32_t no_descent(void *) { return 0; }
int32_t eight() { return 8; }
int32_t sixteen() { return 16; }

void append(const char *text, size_t length)
{
    if (run.length + length + 1 > run.capacity) {
        // Doubling keeps byte-by-byte appending cheap, and the 1 is for the terminator: the first
        // byte gives a capacity of 4, the fourth raises it to 10.
        size_t capacity = (run.length + length + 1) * 2;
        char *grown = static_cast<char *>(realloc(run.text, capacity));
        confirm(grown);
        run.text = grown;
        run.capacity = capacity;
    }
    memcpy(run.text + run.length, text, length);
    run.length += length;
    run.text[run.length] = '\0';
}

}  // namespace

text_measurer layout_measurer = {fixed_width, fixed_size, no_descent, eight, sixteen};
layout_state layout;

void layout_new_window()
{
    layout = layout_state{};
    // Only the length is cleared; the buffer stays for the next window's text.
    run.length = 0;
    new_layout_grid();
}

void *save_text_run()
{
    auto *saved = static_cast<text_run *>(malloc(sizeof(text_run)));
    confirm(saved);
    *saved = run;
    // The saved record now owns the buffer, so the nested window starts with none and cannot
    // overwrite or free the outer text.
    run = text_run{};
    return saved;
}

void restore_text_run(void *saved)
{
    // The nested run's buffer goes first, as the assignment would lose it. The saved record is
    // freed too, so each one can be restored only once.
    free(run.text);
    run = *static_cast<text_run *>(saved);
    free(saved);
}

void locate(window_control *control, int32_t)
{
    // Width and height must be set before the call, since the cursor and the extent move by them.
    control->x = layout.cursor_x;
    control->y = layout.cursor_y;
    layout.cursor_x += control->width;
    if (layout.cursor_x > layout.extent_x)
        layout.extent_x = layout.cursor_x;
    if (control->y + control->height > layout.extent_y)
        layout.extent_y = control->y + control->height;
}

void next_line()
{
    layout.cursor_x = 0;
    // The extent is the lowest edge of the controls placed so far, so the new row clears even the
    // tallest of them.
    layout.cursor_y = layout.extent_y;
}

void bottom_line() { next_line(); }
void tabulate() {}

void handle_text(const char *start, const char *end, int keep_open, int doubled_percent)
{
    for (const char *p = start; p < end; ++p) {
        append(p, 1);
        // Skipping the second sign of a pair turns "50%%" into "50%"; without the flag both are
        // kept.
        if (doubled_percent && p[0] == '%' && p + 1 < end && p[1] == '%')
            ++p;
    }
    if (!keep_open)
        flush_text(0, 0);
}

void flush_text(int, int32_t)
{
    if (run.length == 0)
        return;
    window_control *control = new_window_control(kStaticText);
    // The control gets its own copy, released with the window, because the run's buffer is reused
    // for later text.
    control->text = static_cast<char *>(malloc(run.length + 1));
    confirm(control->text);
    memcpy(control->text, run.text, run.length + 1);
    discard_with_window(control->text);
    // A run of 5 characters becomes 20 units wide and 8 high.
    control->width = static_cast<int32_t>(run.length) * kUnitsPerCharacter;
    control->height = kUnitsPerLine;
    run.length = 0;
    locate(control, 0);
}

void centre_information() {}
void centre_information_within_box() {}
void centre_all_information() {}
void align_information() {}
void align_text_base(window_control *) {}
int32_t string_width(window_control *, const char *text) { return static_cast<int32_t>(strlen(text)) * 4; }
int32_t string_width(window_control *control) { return control->text ? string_width(control, control->text) : 0; }
void get_text_dimensions(void *, const char *text, int32_t &width, int32_t &height)
{
    width = static_cast<int32_t>(strlen(text)) * kUnitsPerCharacter;
    height = kUnitsPerLine;
}
int32_t font_descent(void *) { return 0; }
int32_t strlena(const char *text) { return static_cast<int32_t>(strlen(text)); }

int do_layout_code(char **, char **, const format_code &) { return 0; }
