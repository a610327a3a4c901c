// The arithmetic of the help and file codes and of the bubble window: the
// parts of a file specification (%fs), the help line's size (%he), and the
// bubble's size, place and balloon outline. Pure: no Windows header, so it
// also builds natively (tests/host, tests/fuzz).
#pragma once

#include <cstddef>
#include <cstdint>

// ---- %fs ------------------------------------------------------------------------------
// The longest file specification %fs takes.
constexpr size_t kFileSpecificationLimit = 260;

// What a specification of at most kFileSpecificationLimit characters gives:
// the file dialogs' directory and their one filter.
struct file_specification {
    char directory[kFileSpecificationLimit + 1];
    char pattern[kFileSpecificationLimit + 1];
    char description[kFileSpecificationLimit + 1];
};

// The last "\" (else the last ":") parts the directory from the pattern; a
// specification without either is a pattern in current_directory (cut to
// the limit). A pattern without "*" or "?" makes the whole specification
// the directory, with the pattern "*.*". "*.*" is described as "All files",
// "*.exe" as "Executables" (either case), any other pattern by itself; a
// pattern that is empty or begins with white space gives way to the text
// before the separator, as both pattern and description. False (and out
// untouched) for a specification over the limit.
bool split_file_specification(const char *specification, const char *current_directory, file_specification &out);

// ---- %he ------------------------------------------------------------------------------
// The help line's size in layout units: n characters (below 1: the widest
// help text's width) and m lines (below 1: the tallest help text's lines,
// at least 1), 4 units a character and 8 a line, each times the larger of
// 0.8 and the scale and raised to the next whole unit.
struct help_line_size {
    int32_t width, height;
};
help_line_size help_line_units(int32_t n, int32_t m, int32_t help_width, int32_t help_height, double scale);

// ---- The bubble -----------------------------------------------------------------------
struct bubble_rect {
    int32_t left, top, right, bottom;
};

// The balloon's margins and the room of its spike.
constexpr int32_t kBalloonMarginX = 10, kBalloonMarginY = 5, kBalloonSpike = 40;
// A tip's margins.
constexpr int32_t kTipMarginX = 3, kTipMarginY = 2;

// A balloon for a text of characters by lines, with the dialog base units.
struct bubble_size {
    int32_t width, height;
};
bubble_size balloon_size(int32_t characters, int32_t lines, int32_t base_unit_x, int32_t base_unit_y);
// A tip around a measured text.
bubble_size tip_size(int32_t text_width, int32_t text_height);

// Where a bubble goes.
struct bubble_place {
    int32_t x, y;
    bool spike_left, spike_top;
};
// A balloon pointing at the target's centre (screen coordinates). The spike
// is at the left while the centre lies in the left half of the owner's
// outer width, measured from the owner's client left (client_origin_x), and
// at the top likewise with the height; a balloon that would start left of
// 0 (above 0) turns its spike to the left (top) and starts at the centre.
bubble_place balloon_place(const bubble_rect &target, bubble_size size, int32_t client_origin_x,
                           int32_t client_origin_y, int32_t owner_width, int32_t owner_height);
// A tip centred under the target, or (at_cursor) 20 pixels below the
// cursor, moved back inside the desktop's right and bottom edges.
bubble_place tip_place(const bubble_rect &target, bubble_size size, bool at_cursor, int32_t cursor_x,
                       int32_t cursor_y, int32_t desktop_right, int32_t desktop_bottom);

// The balloon's outline, six corners: a rectangle from (40, 40) with a spike
// to the top-left corner, mirrored for a spike at the right or the bottom.
struct bubble_point {
    int32_t x, y;
};
constexpr int kBalloonCorners = 6;
void balloon_outline(bubble_size size, bool spike_left, bool spike_top, bubble_point (&corners)[kBalloonCorners]);
// The rectangle of the balloon's text.
bubble_rect balloon_text_rect(bubble_size size, bool spike_left, bool spike_top);
