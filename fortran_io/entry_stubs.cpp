// What the engine knows of the entry stubs' frame (entry_stubs.S has the
// stubs, the common frame and the resumption routines): EBP at the saved
// EBP, the saved EBX, ESI and EDI below it; the arguments from EBP + 8.
#include "io_platform.h"
#include "statement_block.h"

constexpr int kSavedRegisterBytes = 12;

extern "C" {

void io_entry_context(ResumeContext *context, uintptr_t *frame)
{
    context->frame = reinterpret_cast<uintptr_t>(frame);
    context->ebx = 0;
    context->stack = reinterpret_cast<uintptr_t>(frame) - kSavedRegisterBytes;
    context->spare = 0;
}

}  // extern "C"
