// Repairs of x87 exceptions in the saved state of the faulting code.
#pragma once

#include "x87_saved_state.h"

// The instruction at address (the faulting x87 instruction) has its
// underflowed or denormal result replaced by +0.0; true when repaired.
bool recover_from_underflow(uintptr_t address, FLOATING_SAVE_AREA &area);
// The invalid operation of the last x87 instruction: named for a negative
// square root or a too-big integer store; a failed FXTRACT is repaired
// (true) with +0.0 in ST(0).
bool decode_operation(FLOATING_SAVE_AREA &area);
