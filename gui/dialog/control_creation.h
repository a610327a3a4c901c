// Control creation's pure part: a control's pixel rectangle from its layout
// box. Pure: no Windows header.
#pragma once

#include "window_records.h"

#include <cstdint>

struct pixel_rectangle {
    int32_t left, top, right, bottom;  // inclusive, from the layout box
    int32_t width, height;             // of the window to create: explicit pixel sizes win
};

// hu and vu are the dialog base units; x and width count quarter characters,
// y and height eighth lines, with the control's pixel offsets added to x and y.
pixel_rectangle control_pixel_rectangle(const window_control &control, int32_t hu, int32_t vu);

// Puts every box-end control (type 11) ahead of the others, which keep their
// order; the window's first and last control follow.
void shuffle_boxes(fancy_window *window);
