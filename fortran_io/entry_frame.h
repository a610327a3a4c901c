// The frame of an entry API call as its stubs build it (entry_stubs.S): EBP
// at the saved EBP, the saved EBX, ESI and EDI below it; the arguments from
// EBP + 8. The resumption context of a call, in line for the entry calls.
#pragma once

#include "statement_block.h"

constexpr int kEntrySavedRegisterBytes = 12;

__attribute__((always_inline)) inline void IO_entry_context_in_line(ResumeContext *context, uintptr_t *frame)
{
    context->frame = reinterpret_cast<uintptr_t>(frame);
    context->ebx = 0;
    context->stack = reinterpret_cast<uintptr_t>(frame) - kEntrySavedRegisterBytes;
    context->spare = 0;
}
