// The bindings from Fortran CHARACTER variables to the C copies that
// controls show, and the copies between the two forms (fortran_bindings.cpp).
// Pure: no Windows header.
#pragma once

#include "window_records.h"

#include <cstdint>

// One binding, newest first.
struct fortran_binding {
    fortran_binding *next;
    fancy_window *window;   // the window being built when the binding was made
    int32_t length;         // the variable's declared length
    char *variable;         // the blank-padded Fortran variable
    char *copy;             // the C copy the control shows: room for length + 1 bytes
};
extern fortran_binding *fortran_bindings;

// Binds the last Fortran string taken (last_fortran_string) to copy, in the
// current window; nothing when no Fortran string was taken.
void save_fortran_string_binding(char *copy);
// Removes and frees every binding of the window.
void discard_fortran_bindings(fancy_window *window);
// Refreshes each C copy bound to address (every copy for address 0) from its
// variable; for a non-zero address, update runs on each copy refreshed.
void refresh_fortran_copies(const void *address, void (*update)(void *copy));

// The value of a Fortran variable of the length without its trailing blanks,
// with a NUL (length + 1 bytes at most); an all-blank value gives "".
void copy_from_fstring(char *destination, const char *source, int length);
// Pads a NUL-ended text with blanks up to the Fortran length; a text that
// fills it keeps no NUL.
void fortran_blank_pad(char *text, int length);
