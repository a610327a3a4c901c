// Symbol maps of the loaded modules, and naming code addresses.
#pragma once

#include "runtime.h"

constexpr size_t kRoutineNameLength = 80;

extern "C" {

void __Register_map_info(void *module, const map_file_header *header);
void Add_map_address_to_list(void *module, const map_file_header *header);
void SendDebugMaplisting(int slot);
const map_entry *search_map_file_header(uintptr_t address);
char *Find_routine_name(uintptr_t address, traceback_routine *routine);
void __find_function_information(uintptr_t address, char *name, uint32_t *offset);
const map_file_header *__Brennox_map_address(int slot);
void Copy_tracback_struc(traceback_routine *destination, const traceback_routine *source);

}

// The library's own map, when it registered one.
const map_file_header *library_map();
