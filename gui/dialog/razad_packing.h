// The pre-packed arguments of a razad call: the packers append each value to
// a value block and its type letters to a descriptor block (and a character
// argument's length to a length block); the next razad call takes the three
// blocks as its argument list, descriptor and hidden lengths. Pure: no Windows
// header, so it also builds natively (tests/host).
#pragma once

#include "razad_arguments.h"

#include <cstddef>
#include <cstdint>

// A block that grows to fit each append; consumed blocks keep their storage.
struct packed_block {
    char *base;
    size_t capacity, used;
};
extern packed_block packed_values, packed_descriptor, packed_lengths;

// Appends size bytes (and the letters) and returns the new value slot, which
// the caller fills; a negative size appends none.
extern "C" void *get_aux_arg_pointer(int size, const char *letters);

void add_razad_integer(int32_t value);
void add_razad_integer_ptr(int32_t *value);
void add_razad_float(double value);
void add_razad_float_ptr(double *value);
void add_razad_character(char *text, int32_t length);
void add_razad_character_ptr(char *text);
void add_razad_character_ptr_ptr(char **text);
void add_razad_function_ptr(void *function);

// A razad call's use of the blocks: nothing when no value was packed;
// otherwise (after "Arguments already supplied to this razad call" when the
// window already has a non-empty descriptor) the window takes the
// descriptor, *arguments the values, the hidden-length cursor the lengths,
// and the blocks are emptied for the next call.
void take_packed_arguments(char **arguments);
