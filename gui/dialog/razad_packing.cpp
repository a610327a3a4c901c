// The pre-packed arguments of a razad call (razad_packing.h).
#include "razad_packing.h"

#include "window_records.h"

#include <cstdlib>
#include <cstring>

// Collects the arguments of a razad call ahead of it. Each packer appends a value's bytes to one
// block and its type letters to another, which keeps the two in step; CHARACTER lengths go to a
// third. The next call points its cursors into the blocks and sets their used counts to 0, so the
// storage is filled again from the start.
packed_block packed_values, packed_descriptor, packed_lengths;

namespace {

// Room for size more bytes (and, for the descriptor, its NUL).
void reserve(packed_block &block, size_t size)
{
    // The extra byte is for the NUL that add_letters writes behind used. A first append of 4 bytes
    // gets 100, while one of 150 gets exactly 151.
    const size_t needed = block.used + size + 1;
    if (needed <= block.capacity)
        return;
    size_t capacity = block.capacity + 100;
    if (capacity < needed)
        capacity = needed;
    char *base = static_cast<char *>(realloc(block.base, capacity));
    confirm(base);
    block.base = base;
    block.capacity = capacity;
}

char *append(packed_block &block, const void *bytes, size_t size)
{
    reserve(block, size);
    char *slot = block.base + block.used;
    if (bytes)
        memcpy(slot, bytes, size);
    else
        memset(slot, 0, size);
    block.used += size;
    return slot;
}

void add_letters(const char *letters)
{
    append(packed_descriptor, letters, strlen(letters));
    packed_descriptor.base[packed_descriptor.used] = '\0';
}

void add_word(argument_word word, const char *letters)
{
    append(packed_values, &word, sizeof word);
    add_letters(letters);
}

}  // namespace

// The slot starts zeroed. Fill it before packing anything else, as a growing block may move.
void *get_aux_arg_pointer(int size, const char *letters)
{
    char *slot = append(packed_values, nullptr, size > 0 ? static_cast<size_t>(size) : 0);
    add_letters(letters ? letters : "");
    return slot;
}

void add_razad_integer(int32_t value) { add_word(static_cast<argument_word>(value), "I"); }
void add_razad_integer_ptr(int32_t *value) { add_word(reinterpret_cast<argument_word>(value), "*I"); }
void add_razad_float(double value)
{
    append(packed_values, &value, sizeof value);
    add_letters("F");
}
void add_razad_float_ptr(double *value) { add_word(reinterpret_cast<argument_word>(value), "*F"); }
void add_razad_character(char *text, int32_t length)
{
    add_word(reinterpret_cast<argument_word>(text), "*C");
    const argument_word word = static_cast<argument_word>(length);
    // One word per length, in packing order, as the hidden-length cursor walks them.
    append(packed_lengths, &word, sizeof word);
}
void add_razad_character_ptr(char *text) { add_word(reinterpret_cast<argument_word>(text), "*C"); }
void add_razad_character_ptr_ptr(char **text) { add_word(reinterpret_cast<argument_word>(text), "**C"); }
void add_razad_function_ptr(void *function) { add_word(reinterpret_cast<argument_word>(function), "*E"); }

void take_packed_arguments(char **arguments)
{
    if (packed_values.used == 0)
        return;
    const char *descriptor = static_cast<const char *>(current_window->argument_descriptor);
    if (descriptor && *descriptor)
        dialog_fatal("Arguments already supplied to this razad call");
    current_window->argument_descriptor = packed_descriptor.base;
    hidden_length_cursor = packed_lengths.base;
    *arguments = packed_values.base;
    // The cursors still point into the storage, so nothing may be packed until the call has read
    // its arguments.
    packed_values.used = packed_descriptor.used = packed_lengths.used = 0;
}
