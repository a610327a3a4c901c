// Run-time checking as the rest of the library sees it.
#pragma once

#include "runtime/core/runtime.h"

#include <cstdint>

extern "C" {

// Head of the table of valid storage areas; checking is on while it is not 0.
extern void *volatile __sai;

// Start-up: checking off, scatter factor 1.0, no invalidated blocks, no check information.
void reset_check_mode_state();

// Validation of the storage a call is about to use; each returns only when
// the storage is valid and ends the program with a run-time error otherwise.
// Kinds: 0 read, 1 write, 2 call. Nothing is checked while __sai is 0.
void __validate_pointer(const void *address, unsigned length, int kind);
// Returns the address of the string's terminator.
const char *__validate_string(const char *text);
// Enters [address, address + length) as a live storage area of a kind (0
// read-only, 1 read-write, 2 code); nothing outside checking mode.
void __add_sai_entry(void *address, uint32_t length, int kind);
// Marks the area holding address as freed; nothing outside checking mode.
void __invalidate_data_block(void *address);
// Removes the area holding address from the table; nothing outside checking mode.
void __remove_data_block(void *address);

}

namespace checking {

// The check-mode wrapper entry points, and the storage-table routines.
check_mode::code_range wrapper_range();
check_mode::code_range sai_routine_range();

}  // namespace checking

// Start-up: checking off, and registered with the layers below.
void start_checking();
