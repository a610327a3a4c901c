// The C library as the rest of the library sees it.
#pragma once

// The library's own declarations of its exported C functions.
#include "include/stdlib.h"
#include "include/string.h"
#include "include/io.h"
#include "libc/conversion/character_classes.h"
#include "libc/conversion/conversion.h"
#include "libc/descriptors/descriptors.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {

// ---- Strings, memory, sorting ----------------------------------------------------
void _swap(void *a, void *b, size_t size);

// ---- Character classes: the class table is in libc/conversion/character_classes.h
// Byte-to-byte case maps: only 'A'-'Z' and 'a'-'z' change.
struct byte_map {
    unsigned char bytes[256];
};
extern const byte_map lower_case_table;
extern const byte_map upper_case_table;

// Console keys: a key code (see <brox/console.h>), 0 for none.
int get_key(int wait);
// getch and getche take their keys from this reader once the console layer
// registers it (GET_KEY#'s); until then from get_key.
void register_console_key_reader(int (*reader)(int wait));

// ---- Line output ---------------------------------------------------------------
// The text the __cou family holds for a pipe or disk file goes out: the
// routine behind flush_held_output, which start_line_output registers.
void write_held_output();
void start_line_output();

// ---- Streams -------------------------------------------------------------------
void set_up_standard_streams();
void reset_stream_reuse();
void mark_standard_streams_as_window_streams();
// The default text window's handle into the stdin, stdout and stderr records.
void set_standard_stream_window(void *window);
void __closeall();

// ---- Formatting: the printf engine and the float forms are in libc/conversion/conversion.h
// Integers to text, digits above 9 as upper-case letters (<brox/format.h>).
char *utoa(unsigned value, char *buffer, int base);
char *itoa(int value, char *buffer, int base);

// ---- Time ------------------------------------------------------------------------
// Start-up: the library clock's reading from which clock() measures.
void start_library_clock();
// The library time value of a DOS date and time word; below 0.0 when the date is not valid.
double time_of_dos_date_time(unsigned date, unsigned time);
// ---- Random numbers: the MT19937 draws, seeding and scalings are in <stdlib.h>
// (results in ST0; __RANDOM24 leaves the draw in EAX as well).

// ---- Signals -------------------------------------------------------------------
int raise(int signal);
// Start-up: signal 105 becomes the allocator's low-memory routine.
void register_low_memory_signal();

// ---- Environment, locale, termination --------------------------------------------
char *getenv(const char *name);
char *setlocale(int category, const char *name);
void reset_exit_list();
[[noreturn]] void __exitprogram(int code);
// The Fortran program end: the atexit list, destructors, streams, the debugger's notice.
[[noreturn]] void __fortranexit(int code);

// ---- The library's own objects, as checking mode's table enters them -------------
// Calls `add` with the address, length and kind (0 read-only, 1 read-write)
// of each result buffer and record of the C library (setlocale, asctime,
// localtime, gmtime, tmpnam, searchpath), the standard streams' FILE records
// and the cells that point at them, and the errno cell.
using object_lister = void (*)(void *address, uint32_t length, int kind);
void list_library_objects(object_lister add);
void list_file_result_buffers(object_lister add);
void list_time_result_buffers(object_lister add);

}

// The scanf engine over a stream: `take` delivers the next character or -1,
// `put_back` gives one back (-1 included). Returns the engine's result.
int scan_stream(void *stream, int (*take)(void *), void (*put_back)(int, void *), const char *format,
                const char *arguments);
// The result of a scanf function: no assignment is run-time error 373 when
// exception_mode_word has 0x40, otherwise 0.
int scan_outcome(int assigned);

// The C library's start.
void start_c_library();
