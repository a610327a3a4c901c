// What the razad window procedure runs of other parts of the dialog builder
// that come later or start separately: each seam may be null (the step is
// then skipped) and is filled by its owner when that owner starts. Pure.
#pragma once

#include "window_records.h"

#include <cstdint>

struct window_procedure_seams {
    void (*perform_pending_calls)();                          // drains the deferred calls, oldest first
    void (*record_line)(const char *format, ...);             // a line of the open recorder file; nothing when closed
    const char *(*translate_mouse_event)(uint32_t message);   // the reason text of a mouse message
};
extern window_procedure_seams procedure_hooks;

// The busy flag of __set_cursor_waiting: the waiting cursor is on.
extern int32_t waiting_cursor_on;
