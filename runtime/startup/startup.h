// Start-up and module registration as the rest of the library sees them.
#pragma once

#include <cstdint>

extern "C" {

void Save_loaded_module(const char *name, int version, int kind);
void reset_loaded_module_list();

// The KRX77INIT_ of an old-generation module found at registration.
extern void (*krx77_init_hook)();

}

// The registered modules' stdcall blocks (copies, the latest first, linked
// through their third words), and whether one was added since the stdcall
// function table was built.
extern uint32_t *stdcall_block_list;
extern bool stdcall_blocks_changed;

extern "C" {

}
