// The C library as the rest of the library sees it.
#pragma once

// The library's own declarations of its exported C functions.
#include "include/stdlib.h"
#include "include/string.h"
#include "include/io.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" {

// ---- Strings, memory, sorting ----------------------------------------------------
void _swap(void *a, void *b, size_t size);

// ---- errno: the cell behind __errno_address -----------------------------------
// The library's own codes run from -1000 ("No error.") to -1008; positive
// values are Windows error codes.
void set_errno(int value);
int get_errno();
// Texts: strerror (<string.h>), and the system's text of a Windows code in
// one shared 256-byte buffer.
char *nt_error_message(int code);

// ---- Character classes -------------------------------------------------------
struct character_class_table {
    uint16_t entries[256];
};
extern const character_class_table ctype_table;
// Byte-to-byte case maps: only 'A'-'Z' and 'a'-'z' change.
struct byte_map {
    unsigned char bytes[256];
};
extern const byte_map lower_case_table;
extern const byte_map upper_case_table;

// ---- Descriptors -------------------------------------------------------------
// The exported calls are in <io.h>; these are start-up's steps.
void reset_descriptor_table();
void set_up_console_descriptors();
void set_up_descriptor_flags();
void mark_descriptor_stream_owned(int descriptor);
// The flags byte of a descriptor number from 0 to 1023: 0x02 read, 0x04 write,
// 0x08 append, 0x20 owned by a FILE, 0x40 binary.
uint8_t &descriptor_flags(int descriptor);
constexpr int kDescriptorCount = 1024;
constexpr uint8_t kDescriptorRead = 0x02, kDescriptorWrite = 0x04, kDescriptorAppend = 0x08,
                  kDescriptorStreamOwned = 0x20, kDescriptorBinary = 0x40;
void reset_console_key_reader();

// Console keys: a key code (see <brox/console.h>), 0 for none.
int get_key(int wait);

// ---- Streams -------------------------------------------------------------------
void set_up_standard_streams();
void reset_stream_reuse();
void mark_standard_streams_as_window_streams();
// The default text window's handle into the stdin, stdout and stderr records.
void set_standard_stream_window(void *window);
void __closeall();
// The storage allocator's trace stream, which __closeall leaves open.
extern void *allocator_trace_stream;

// ---- Formatting ------------------------------------------------------------------
// The printf engine into buffer, never writing more than capacity bytes
// (terminator included); returns the length of the text stored. The run
// time's own texts: the default argument budget, format_argument_budget untouched.
int format_bounded(char *buffer, size_t capacity, const char *format, va_list arguments);
int format_bounded_args(char *buffer, size_t capacity, const char *format, ...);
// The argument budget a check-mode wrapper leaves for the next printf or
// scanf call; -1 when idle.
extern int32_t format_argument_budget;

// invalid_double (<brox/format.h>) given the double's bits, which it reads as
// two stack words: a signalling NaN is never loaded on the x87 on the way.
int invalid_double_of_bits(uint64_t bits) __asm__("_invalid_double");

// Integers to text, digits above 9 as upper-case letters (<brox/format.h>).
char *utoa(unsigned value, char *buffer, int base);
char *itoa(int value, char *buffer, int base);

// A long double as it lies in its cdecl stack slot. The conversions read
// its bits: the floating-point unit never loads it.
struct long_double_slot {
    unsigned char bytes[12];
};
// The stream-class conversions (the text of a value for ostream).
void __kecvt(long_double_slot x, char *buffer, int ndig, int alt, int upper, int strip);
void __kgcvt(long_double_slot x, char *buffer, int ndig, int upper, int width, int strip, int symmetric);

// ---- Time ------------------------------------------------------------------------
// Start-up: the library clock's reading from which clock() measures.
void start_library_clock();
// The library time value of a DOS date and time word; below 0.0 when the date is not valid.
double time_of_dos_date_time(unsigned date, unsigned time);
// ---- Random numbers: the MT19937 draws, seeding and scalings are in <stdlib.h>
// (results in ST0; __RANDOM24 leaves the draw in EAX as well).

// ---- Signals -------------------------------------------------------------------
int raise(int signal);

// ---- Environment, locale, termination --------------------------------------------
char *getenv(const char *name);
char *setlocale(int category, const char *name);
void reset_exit_list();
[[noreturn]] void __exitprogram(int code);

}

// Exact decimal-binary conversion: big integers and the powers of ten.
#include "big_unsigned.h"
#include "powers_of_ten.h"

// The printf engine over a bounded buffer, as format_bounded, for a call made
// on the program's behalf: with checked_call the budget is taken from
// format_argument_budget. `arguments` points at the first argument slot.
int format_into(char *buffer, size_t capacity, const char *format, const char *arguments, bool checked_call);

// The scanf engine over a stream: `take` delivers the next character or -1,
// `put_back` gives one back (-1 included). Returns the engine's result.
int scan_stream(void *stream, int (*take)(void *), void (*put_back)(int, void *), const char *format,
                const char *arguments);
// The result of a scanf function: no assignment is run-time error 373 when
// exception_mode_word has 0x40, otherwise 0.
int scan_outcome(int assigned);
