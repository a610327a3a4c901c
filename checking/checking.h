// Run-time checking as the rest of the library sees it.
#pragma once

#include <cstdint>

extern "C" {

// Head of the table of valid storage areas; checking is on while it is not 0.
extern void *volatile __sai;

// Start-up: checking off, scatter factor 1.0, no invalidated blocks, no check information.
void reset_check_mode_state();

// Enters [address, address + length) as a live storage area of a kind (0
// read-only, 1 read-write, 2 code); nothing outside checking mode.
void __add_sai_entry(void *address, uint32_t length, int kind);
// Marks the area holding address as freed; nothing outside checking mode.
void __invalidate_data_block(void *address);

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
