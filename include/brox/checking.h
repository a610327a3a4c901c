/* broxlibc: checking mode's storage availability index.
 *
 * Checking is on while the exported cell __sai is not 0; code compiled for
 * checking mode calls PRESET_SAI# first, which builds the table and enters
 * the program's static areas. Every pointer a checked call uses must then
 * lie in one live area of the table that allows the access.
 *
 * Modes of a validation: 0 read, 1 write, 2 call; bit 31 set for an address
 * computed from an array subscript. Kinds of an area: 0 read-only data, 1
 * read-write data, 2 code. Faults are numbered run-time errors: 275 a null
 * pointer, 276 an uninitialised one (0x8080....), 15 an absent argument
 * (0xF0F0....), 274 an address in no area, 277 a write to constant data,
 * 288 a freed block, 289 an overwritten format copy, 292 a call of data,
 * 293 a read of code, 294 a block too small, 11 with the subscript flag. */
#ifndef BROX_CHECKING_H
#define BROX_CHECKING_H

#include <stdarg.h>
#include <stdio.h>
#include "abi.h"

BROX_BEGIN_C

/* ---- The table ---------------------------------------------------------------- */
void __initialise_check_info(void);
void __add_sai_entry(void *address, int length, int kind);
/* The node after which an area at the address belongs; its next holds the address when any does. */
void *__get_node_position(void *address);
void __reset_sai_table(void);
void __extend_sai_pool(void);
void __set_sai_scatter_factor(double factor);
void __set_sai_max_memory(int bytes);
void __check_nodes_in_sequence(void);

/* ---- Validation ------------------------------------------------------------------ */
void *__validate_pointer(const void *address, int length, int mode);
const char *__validate_string(const char *text);
/* 0 when valid, else the error number; never stops the program. */
int __confirm_pointer(const void *address, int length, int mode);
void __print_sai_statistics__C(void);

/* ---- Blocks and static areas -------------------------------------------------------- */
void __invalidate_data_block(void *address);
void __remove_data_block(void *address);
char *__watch_circular_buffer(const char *text);
void __check_command_line(char **arguments);
void _Register_check_address(const char *name, void *first, int length, int kind);
void _Deregister_check_address(void *first);
void _List_registered_check_address(void);

/* Checked jumps: a buffer of three words. */
int setjmp__C(unsigned buffer[3]);
BROX_NORETURN void longjmp__C(unsigned buffer[3], int value);

/* The va_list twins: the argument budget is the bytes from the list to the
 * end of its area (vsprintf__C: 0 when the list lies in no live area). */
int vprintf__C(const char *format, va_list list);
int vfprintf__C(FILE *stream, const char *format, va_list list);
int vsprintf__C(char *buffer, const char *format, va_list list);

/* Register interfaces, declared for their addresses:
 *   GET_STORAGE2#__C    EAX byte count; EAX a block of 0x80 bytes, read-write
 *   GET_STORAGE2#__CR   EAX byte count; EAX a block, read-only
 *   RETURN_STORAGE1#__C EAX block, freed into the quarantine
 *   PRESET_SAI#         pairs {address, length word} after the call, ended by
 *                       0xFFFFFFFF; bit 31 of the length word read-only,
 *                       0x80000000 alone one byte of code
 *   C_CHECK#            EDI first argument, EAX first frame slot, ECX hidden
 *                       argument; sizes after the call, ended by a negative word
 *   C_CHECK_MAIN#       the same for main's two arguments */
void GET_STORAGE2_checked(void) BROX_NAME("GET_STORAGE2#__C");
void GET_STORAGE2_checked_read_only(void) BROX_NAME("GET_STORAGE2#__CR");
void RETURN_STORAGE1_checked(void) BROX_NAME("RETURN_STORAGE1#__C");
void PRESET_SAI(void) BROX_NAME("PRESET_SAI#");
void C_CHECK(void) BROX_NAME("C_CHECK#");
void C_CHECK_MAIN(void) BROX_NAME("C_CHECK_MAIN#");

/* Empty routines around every checked entry point (name__C). */
void __FIRST_CK_STUB__C(void);
void __LAST_CK_STUB__C(void);

BROX_END_C

#endif
