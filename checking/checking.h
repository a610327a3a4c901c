// Run-time checking as the rest of the library sees it.
#pragma once

#include "runtime/core/runtime.h"

#include <cstdint>

struct sai_node;

extern "C" {

// Head of the table of valid storage areas; checking is on while it is not 0.
extern void *volatile __sai;

// Start-up: checking off, scatter factor 1.0, no table.
void reset_check_mode_state();

// Validation of the storage a call is about to use; each returns only when
// the storage is valid and ends the program with a run-time error otherwise.
// Modes: 0 read, 1 write, 2 call, bit 31 an address from a subscript.
// Nothing is checked until the table is built. The node of the area found.
sai_node *__validate_pointer(const void *address, int length, int mode);
// Returns the address of the string's terminator.
const char *__validate_string(const char *text);
// 0 when the access is valid, else the number of the error it would raise.
int __confirm_pointer(const void *address, int length, int mode);
// Enters [address, address + length) as a live storage area of a kind (0
// read-only, 1 read-write, 2 code); nothing outside checking mode.
void __add_sai_entry(void *address, int length, int kind);
// Frees the area holding address into the quarantine; nothing outside checking mode.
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
