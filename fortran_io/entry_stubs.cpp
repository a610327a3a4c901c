// What the engine knows of the entry stubs' frame (entry_stubs.S has the
// stubs, the common frame and the resumption routines; entry_frame.h the
// frame's layout).
#include "entry_frame.h"
#include "io_platform.h"

extern "C" {

void io_entry_context(ResumeContext *context, uintptr_t *frame) { IO_entry_context_in_line(context, frame); }

}  // extern "C"
