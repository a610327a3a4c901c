// Run-time checking as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// Head of the table of valid storage areas; checking is on while it is not 0.
extern void *volatile __sai;

// Start-up: checking off, scatter factor 1.0, no invalidated blocks, no check information.
void reset_check_mode_state();

}

namespace checking {

struct code_range {
    uintptr_t first;
    uintptr_t last;
    bool contains(uintptr_t address) const { return first != 0 && address >= first && address <= last; }
};

// The check-mode wrapper entry points, and the storage-table routines.
code_range wrapper_range();
code_range sai_routine_range();

}  // namespace checking
