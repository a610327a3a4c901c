/* Catch blocks and throws of cxx_throw.c, as the C++ compiler emits them. */
#include "cxx_kit.h"

    .text
    kit_try_function _try_base, "Base"
    kit_try_function _try_derived, "Derived"
    kit_try_function _try_other, "Other"
    kit_try_function _try_any, ""
    kit_try_function _try_base_pointer, "Base*"
    kit_try_function _try_out_of_memory, "__throw_out_of_memory"

/* A Derived whose Base part lies 8 bytes into it. */
    kit_throw_function _throw_derived
    kit_thrown "Derived", 0
    kit_thrown "Base", 8
    kit_thrown_end

/* A pointer to Derived, caught as a pointer whose target lies 4 bytes lower. */
    kit_throw_function _throw_derived_pointer
    kit_thrown "Derived*", 0
    kit_thrown "Base*", -4
    kit_thrown_end
