// Tracebacks of the routines on the stack.
#pragma once

#include "runtime/core/runtime.h"

// A traceback adds at most 20 lines to a text, each under 1,000 characters.
constexpr size_t kTracebackTextCapacity = 20 * 1000;

extern "C" {

// Appends the traceback of an exception at fault_address with the frame
// pointer `frame` to text; returns 0.
int Add_Traceback_routine(char *text, uintptr_t fault_address, uintptr_t frame);
char *Add_routine_name(char *text, traceback_routine *routine, int index);
int __Add_Traceback_information(uintptr_t address, uintptr_t frame, char *text);

}
