// The arithmetic of the common-control wrappers (common_controls.cpp,
// tooltips.cpp): track-bar ranges, positions and tip sides, the progress
// bar's position, the icon name in a tab caption and the 8-int SYSTEMTIME
// array. Pure: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

// A track-bar range end from a limit: the nearest integer (halves away from
// zero), held within the int range.
int32_t track_bar_limit(double limit);
// A track-bar position held within the selection [start, end]: outside it,
// the nearer end (start and end in either order).
int32_t inside_selection(int32_t position, int32_t start, int32_t end);
// TBM_SETTIPSIDE's side: top (0) or, for a vertical bar, left (1); plus 2
// (bottom, right) when the %sl tip side (0 top, 1 left, 2 bottom, 3 right)
// names the far side.
int32_t track_bar_tip_side(bool vertical, int32_t tip_side);
// PBM_SETPOS of a filled fraction: the fraction x 1000 cut to an integer,
// held within the int range (a NaN gives 0); the control limits it further.
int32_t progress_position(double fraction);

// A tab caption "title\icon": the title's length and the icon name after the
// first single backslash (a doubled one is part of the title); without one
// the whole caption is the title and the icon name is null.
struct tab_caption {
    size_t title_length;
    const char *icon_name;
};
tab_caption split_tab_caption(const char *caption);

// The eight ints of a SYSTEMTIME (year, month, day of week, day, hour,
// minute, second, milliseconds) and its eight 16-bit words.
void ints_from_system_time(const uint16_t (&words)[8], int32_t *ints);
// False (words untouched) when an int does not fit a 16-bit word.
bool system_time_from_ints(const int32_t *ints, uint16_t (&words)[8]);
