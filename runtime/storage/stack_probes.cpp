// What the stack probes (stack_probes.S) call and read: the fault reports and
// the stack-fault detection switch.
#include "runtime/core/runtime.h"

extern "C" {

int32_t stack_fault_detection;

[[noreturn]] void say_stack_fault() { runtime_error<416>(); }
[[noreturn]] void say_stack_alignment_fault() { runtime_error<435>(); }

void detect_stack_faults() { stack_fault_detection = 1; }

// __adjust_stack, __adjust_stack_f and __adjust_check_stack: stack_probes.S.

}  // extern "C"
