// The window's size variables and geometry codes (geometry_messages.cpp).
#pragma once

#include "format_scan.h"

#include <cstdint>

struct fancy_window;

// %sz: 1 when it acted on the code.
int do_size_code(char **format, char **arguments, const format_code &code);

// What the geometry messages run of the MDI code (mdi_windows.cpp) and the
// control scroll bars; each may be null (the step is then skipped).
struct geometry_seams {
    void (*maximise_mdi)(fancy_window *child, int maximise);
    // The scroll message of a control's attached bar (lparam its window).
    int (*handle_control_scrolls)(uint32_t message, uintptr_t wparam, intptr_t lparam);
};
extern geometry_seams geometry_hooks;

// The desktop's device context the library keeps, renewed at every WM_SIZE
// of a built razad window (null before the first).
extern void *desktop_dc;
// Set by the razad entry while it maximises a window: WM_WINDOWPOSCHANGED
// leaves the top MDI child alone meanwhile.
extern int32_t razad_maximising;

// A window scroll bar's new position for a scroll request other than
// SB_ENDSCROLL, from position p, the page, the range and the thumb's track
// position: clamped to 0 .. range - 1, and 0 when the range is empty.
int32_t scrolled_position(uint32_t request, int32_t p, int32_t page, int32_t range, int32_t track);
