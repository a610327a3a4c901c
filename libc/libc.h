// The C library as the rest of the library sees it.
#pragma once

// The library's own declarations of its exported C functions.
#include "../include/stdlib.h"
#include "../include/string.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {

// ---- Strings and memory: the exported declarations, and bcopy ----------------
void bcopy(const void *source, void *destination, size_t count);

// ---- errno: the cell behind __errno_address -----------------------------------
// The library's own codes run from -1000 ("No error.") to -1008; positive
// values are Windows error codes.
void set_errno(int value);
int get_errno();

// ---- Character classes -------------------------------------------------------
struct character_class_table {
    uint16_t entries[256];
};
extern const character_class_table ctype_table;

// ---- Descriptors -------------------------------------------------------------
void reset_descriptor_table();
int __get_brennoxfilehandle(void *handle, const char *name);
void *__get_Systemfilehandle(int descriptor);
void set_up_console_descriptors();
void set_up_descriptor_flags();
void mark_descriptor_stream_owned(int descriptor);
int __write(int descriptor, const void *buffer, unsigned count);
void reset_console_key_reader();

// ---- Streams -------------------------------------------------------------------
void set_up_standard_streams();
void mark_standard_streams_as_window_streams();
void __closeall();

// ---- Formatting ------------------------------------------------------------------
// Formats into buffer, never writing more than capacity bytes (terminator
// included); returns the length of the text stored.
int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments);
int format_bounded_args(char *buffer, size_t capacity, const char *format, ...);
extern int32_t format_argument_budget;

// ---- Signals -------------------------------------------------------------------
int raise(int signal);

// ---- Environment, locale, termination --------------------------------------------
char *getenv(const char *name);
char *setlocale(int category, const char *name);
void reset_exit_list();

}
