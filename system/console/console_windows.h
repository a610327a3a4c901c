// The console layer's record on Windows: the composition state beside the
// handles, versions and readers, shared by the layer's files.
#pragma once

#include "console_core.h"
#include "console_input.h"

#include <windows.h>

namespace console {

// Constant-initialised (the library runs no constructors of its own data):
// the handles are set by __InitialiseConsole.
struct windows_state {
    int initialised = 0;
    HANDLE output = nullptr;
    HANDLE saved_output = nullptr;
    HANDLE input = nullptr;
    HANDLE device = nullptr;                // "CONOUT$", for __ConsolePrintf; -1 when it failed
    int platform = 0, major = 0, minor = 0;
    int comctl32_version = 0;
    int slow_machine = 0, full_screen_width = 0, full_screen_height = 0;
    unsigned physical_memory = 0;
    line_reader reader;
    int held_byte = -1;                     // read by __dos_key_waiting from redirected input
    HANDLE progress_thread = nullptr;       // the title thread; null when none runs
};

extern constinit state record;
extern constinit windows_state host;

// The engine's state once the layer is up (start-up brings it up; a call
// made before then brings it up first).
state &live();

// malloc that ends the program with run-time error 199 when refused.
void *vmalloc(size_t bytes);
// The key that answers the pause line (modifier keys pass): its character,
// -1 without an input handle, 0 when the read fails.
int pause_key();
// Shows or hides the console cursor, keeping its size.
void set_cursor_visible(bool visible);

}  // namespace console

extern "C" {
// An auto-reset event, not signalled, with an inheritable handle; -1 when
// it cannot be made.
HANDLE CreateNamedEvent(const char *name);
}
