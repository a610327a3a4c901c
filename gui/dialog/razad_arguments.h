// The typed readers of a razad call's arguments, over the argument cursor.
// Pure: no Windows header, so they also build natively (tests/host, tests/fuzz).
//
// The argument list is a run of words as the suite's calling sequence lays
// them out: one word per argument, a C double in the eight bytes that
// follow. A Fortran caller passes every argument by address and the lengths
// of its CHARACTER arguments as hidden words after the list (the hidden-length
// cursor walks them).
//
// Each reader adds 1 to the current window's argument number, checks the
// argument against the window's descriptor (one group of type letters per
// argument; none tested when the descriptor is null), steps the descriptor
// and the cursor over it, and dereferences in a Fortran window where the
// argument is a value. A mismatch stops through dialog_fatal.
#pragma once

#include <cstddef>
#include <cstdint>

using argument_word = uintptr_t;

// The next hidden CHARACTER length (a word each); null outside Fortran calls.
extern char *hidden_length_cursor;
// The hidden length user_char_pointer took last.
extern int32_t last_hidden_length;
// " (continuation n)" in a continued call, empty otherwise.
constexpr size_t kContinuationSuffixSize = 32;
extern char continuation_suffix[kContinuationSuffixSize];
// The Fortran variable behind the copy __user_string made last (for the
// string bindings that write a control's text back).
struct fortran_string_binding {
    char *variable;
    int32_t length;
    char *copy;
};
extern fortran_string_binding last_fortran_string;

int __user_integer(char **cursor);
// message: what the caller reports for a value that is not zero or normal.
double __user_float(char **cursor, const char *message);
int32_t *user_int_pointer(char **cursor);
double *user_float_pointer(char **cursor);
char *user_char_pointer(char **cursor);
char **user_char_star_star_pointer(char **cursor);
void **user_void_star_star_pointer(char **cursor);
void *user_struct_pointer(char **cursor);
void **user_struct_star_star_pointer(char **cursor);
char *__user_string(char **cursor);
argument_word user_thing(char **cursor);

// A C copy of a CHARACTER variable without its trailing blanks (malloc'ed,
// with room for length + 1 bytes).
char *fortran_string_copy(const char *variable, int32_t length);
// The C copy of a Fortran CHARACTER argument: its length is the next hidden
// length; the copy is freed with the window and the variable remembered in
// last_fortran_string.
char *C_string(char *variable);
