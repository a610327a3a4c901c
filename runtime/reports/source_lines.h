// Source file and line of an address of the executable.
#pragma once

#include "runtime/core/runtime.h"

extern "C" {

// -1 found (name and line stored), 1 the executable has line numbers but none
// here, 0 no lookup possible. The name buffer holds 256 characters.
int where_is_location(uintptr_t address, char *file_name, int *line);

// " in file %s at line %d" into text (at most 300 characters) and 1, or 0.
int get_lineno_from_address(uintptr_t address, char *text);

void close_module_file();

}
