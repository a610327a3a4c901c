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

// What a control's child window is made of: its class, text and styles from
// the kind table, the control's options and its window's look.
struct control_window_spec {
    const char *class_name;          // null: the control gets no window of its own
    const char *text;                // never null
    uint32_t style;                  // with the control's additions and WS_CLIPSIBLINGS
    uint32_t extended_style;
    bool text_window;                // type 17: a text window, made another way
    bool own_class;                  // a "Brennox" class: the creating-control cell is set
    bool editor;                     // the creating-editor cell is set too
    bool select_all_on_first_fill;   // an edit variant of types 3, 4, 20 and 40
    bool horizontal_extent;          // a list box that scrolls sideways: LB_SETHORIZONTALEXTENT
};
// "You cannot use the PASSWORD option with %RE" is fatal.
control_window_spec control_window_spec_of(const window_control &control, const fancy_window &window);

// The first-candidate rule of the initial focus, for one control that got a
// window; first_candidate starts true for a window. True when this control
// ended the first-candidate search.
bool consider_focus_candidate(fancy_window &window, window_control &control, bool &first_candidate);
// After the loop: without an initial focus control the first graphics region
// takes it and is marked to take it again.
void choose_graphics_region_focus(fancy_window &window);

// Window styles used by control creation (the values of the Windows headers).
namespace window_style {
constexpr uint32_t kChild = 0x40000000u, kBorder = 0x00800000u, kVScroll = 0x00200000u, kHScroll = 0x00100000u,
                   kTabStop = 0x00010000u, kClipSiblings = 0x04000000u;
}
