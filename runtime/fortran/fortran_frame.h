// What the files of the Fortran run-time frame share: the common blocks
// (their layouts are shared with compiled code and the debugger, see
// runtime/README.md), the console texts and the program end.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kUnitNameSlots = 400;
constexpr int kTextBuffer = 600;

// LIB#_
struct lib_common_block {
    uint32_t unit_names[kUnitNameSlots];        // 0: length-prefixed names from GET_MSTORAGE#
    uint32_t unit_companions[kUnitNameSlots];   // 1600
    int16_t io_error_unit;                      // 3200: 0 none, -1 an internal file, else the unit
    int16_t dump_core_flag;                     // 3202
    uint32_t argument_list_base;                // 3204
    int32_t fortran_debugger_flag;              // 3208: the debugger request word (bit 0)
    int32_t error_state;                        // 3212: the error routines' state word
    char fortran_error_string[80];              // 3216: SET_ERRSTRG#, "%1" in messages
    int32_t profile_first_use;                  // 3296: PROFILE#
    int32_t profile_size;                       // 3300
    char fortran_debug_text[kTextBuffer];       // 3304: texts handed to the debugger
    int32_t debug_text_used;                    // 3904
};
static_assert(offsetof(lib_common_block, io_error_unit) == 3200);
static_assert(offsetof(lib_common_block, fortran_error_string) == 3216);
static_assert(offsetof(lib_common_block, fortran_debug_text) == 3304);

// LIBCOM#_
struct libcom_common_block {
    int32_t first;          // -1 after the first start, 1 once a final text went to the debugger, 3 after CLOSE_UNITS#
    uint32_t debug_text;    // the address of fortran_debug_text while it is being sent, else 0
};

// PRFPT#_
struct prfpt_common_block {
    uint32_t capacity;
    int32_t *table;
};

extern "C" {

extern lib_common_block lib_common;
extern libcom_common_block libcom_common;
extern uint32_t iof77_common[64];
extern prfpt_common_block prfpt_common;

// The "ADDRESSES" line to the debugger, unless on platform 3.
void SendAddresses(const void *a, const void *b, const void *c, const void *d);
// The closing of every unit at program end (registered by KRX77INIT_).
void CLOSETIDY_KRXUNIT();
void CLOSE_UNITS();

// The pre-exit notice (PREEXIT_INIT#, KRX77_EXIT#).
void PREEXIT_INIT();
void KRX77_EXIT();
// EXIT# with a 16-bit code; STOP#.
[[noreturn]] void fortran_exit(const int16_t *code);
[[noreturn]] void fortran_stop(const char *text, int length);
// UNIXERR#: the report of a system error code with a routine's name, then EXIT#(1).
void UNIXERR(const int16_t *code, const char *text, int length);
// DOSERR#: nothing for code 0, else the system error's text and EXIT#(code).
void DOSERR(const int16_t *code);
// Sends a text to the debugger output unless on platform 3.
void outputdebugstring(const char *text);

// FAIL#: run-time error *n with the standard form; returns only in the
// debugger's test mode.
void fail_standard(const int16_t *n);
// FAIL##: the older compilers' check reports.
void fail_checked(int32_t n, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5);

}

// Trimmed length: without trailing blanks.
int trimmed_length(const char *text, int length);
// Copies `length` bytes of text into a blank-filled field of `capacity`.
void put_field(char *field, int capacity, const char *text, int length);
