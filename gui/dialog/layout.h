// The layout of a razad window: where each control goes while the format is
// read, the text runs, lines, tabs, boxes, centring, and at the end the
// re-size factors and line alignment. Positions are layout units (4 to an
// average character width, 8 to a line). Pure logic over the text measurer
// below, so it also builds natively (tests/host, tests/fuzz).
#pragma once

#include "format_scan.h"
#include "layout_grid.h"

#include <cstdint>

struct window_control;
struct fancy_window;
struct box;

// What the layout measures text with: the library's measuring DC in the DLL,
// fixed metrics in the tests.
struct text_measurer {
    // Width in pixels of text in the control's font (the window's current
    // font when control is null).
    int32_t (*text_width_pixels)(window_control *control, const char *text);
    // DrawText DT_CALCRECT size in pixels in a 1000 by 1000 rectangle.
    void (*text_size_pixels)(void *font, const char *text, int32_t &width, int32_t &height);
    // The font's tmDescent in pixels (the measuring DC's font when null).
    int32_t (*descent_pixels)(void *font);
    // PIXELS_PER_H_UNIT and PIXELS_PER_V_UNIT: average character width and
    // line height in pixels.
    int32_t (*unit_pixels_x)();
    int32_t (*unit_pixels_y)();
};
extern text_measurer layout_measurer;

// The process-wide layout state, reset for every new window.
struct layout_state {
    int32_t cursor_x, cursor_y;
    int32_t extent_x, extent_y;
    int32_t line_extra_height;
    int32_t next_line_minimum;
    int32_t top_pad, width_pad;
    box *current_box;
    int32_t open_boxes;
};
extern layout_state layout;

// Start of a new window: the state above, an empty text run, a new grid.
void layout_new_window();
// The window's text run is saved around a nested razad call and restored.
void *save_text_run();
void restore_text_run(void *saved);

void locate(window_control *control, int32_t extra_height);
void next_line();
void bottom_line();
void tabulate();
void handle_text(const char *start, const char *end, int keep_open, int doubled_percent);
void flush_text(int force, int32_t identifier);
void centre_information();
void centre_information_within_box();
void centre_all_information();
void align_information();
// The margins: right by the left one above the status bar, down by the top
// one; a control that spans the window's width starts at x 0 and reaches the
// right margin unless it keeps its own x or width; the extent grows by both
// pairs.
void apply_margins(fancy_window &window);
void align_text_base(window_control *control);
int32_t string_width(window_control *control, const char *text);
int32_t string_width(window_control *control);
void get_text_dimensions(void *font, const char *text, int32_t &width, int32_t &height);
int32_t font_descent(void *font);
int32_t strlena(const char *text);

// The text output, line and position codes (%wd, %ws, %nl, %ta, %cn, %ap, %pv
// and the rest of that group): 1 when code is one of them (and has been
// acted on), else 0. format and arguments as do_format_code
// receives them.
int do_layout_code(char **format, char **arguments, const format_code &code);

// ---- The rest of the layout's interface ----------------------------------------------
// A layout marker: the control of type 18 that ends a line for align_information.
constexpr int32_t kLayoutMarker = 18;
// Re-size factor indices: the fractions of a change of the window's width by
// which the left and right edges move, and of its height for top and bottom.
enum resize_edge { kResizeLeft, kResizeRight, kResizeTop, kResizeBottom };

// The pixel width string_width measured last (the text array reads it).
extern int32_t last_string_width_pixels;
// The system scroll bars in whole layout units: the horizontal bar's height
// (vertical 0) or the vertical bar's width (vertical 1). The platform gives
// it, as it gives the measurer.
int32_t scroll_bar_units(int vertical);
// Invalidates the window (an HWND) without erasing and, unless no_update is
// set, updates it at once.
void re_draw_window(void *window, int no_update);

// Pixels to layout units, rounded up (a whole value stays).
int32_t units_from_pixels_x(int32_t pixels);
int32_t units_from_pixels_y(int32_t pixels);
// A layout position or size held within +-2^30, where sums of them stay in an int.
int64_t held(int64_t value);
// A double to layout units, the fraction dropped (held within +-2^30).
int32_t layout_trunc(double value);

// The layout's part of %ob and %cb: the box's options as the codes read them
// (margins -1 where not given), then opening a box of columns by rows cells,
// and closing its current cell.
struct box_settings {
    int32_t kind;
    uint32_t flags;              // box_flag
    const char *name;            // a named box's name
    int32_t name_position;
    int32_t margins[8];
};
box *open_box(int32_t columns, int32_t rows, const box_settings &settings);
void close_box_cell();
