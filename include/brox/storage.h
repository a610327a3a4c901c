/* broxlibc: the storage allocator beyond malloc and its family (<stdlib.h>):
 * its core entries, operator new and delete, the Fortran storage entries and
 * the debugging aids.
 *
 * A block is one header word followed by the caller's storage (blocks are
 * aligned to 4). A request of n bytes takes an area of 4 + n rounded up to a
 * multiple of 4, at least 8 bytes. Header bits: 0-28 the next block of the
 * same length chain (address >> 2), 29 the area holds 4 more bytes than its
 * length implies, 30 allocated by operator new. */
#ifndef BROX_STORAGE_H
#define BROX_STORAGE_H

#include "abi.h"

BROX_BEGIN_C

#define BROX_HEADER_EXTRA_BYTES 0x20000000u
#define BROX_HEADER_FROM_NEW 0x40000000u

/* operator new and operator delete, under their exported names. */
void *brox_operator_new(unsigned size) BROX_NAME("operator\xC4" "new(unsigned)");
void brox_operator_delete(void *block) BROX_NAME("operator\xC4" "delete(<ptr>void)");
void (*set_new_handler(void (*handler)(void)))(void);

/* Non-zero makes a failing malloc run-time error 294; returns the previous setting. */
int fault_malloc_failure(int fatal);

void *__get_memory(unsigned size, unsigned unused);
void __release_memory(void *block);
int __find_memory_size(void *block);        /* the recorded length; error 30 when unknown */
int __seek_memory(void *block);             /* 1 when the allocator holds the block */
void __shrink_memory(void *block, unsigned size);
int __total_allocated_memory(void);
int __report_memory_available(void);        /* free bytes less 1000 */
int __report_largest_memory_block(void);    /* largest free area less 2000; 0 when none */
void __use_virtual_storage(void);

/* Debugging aids. */
void *__set_break_when_allocated(void *block);
void *__set_break_when_freed(void *block);
void __data_break_addr(void *address);
int __find_hash_address(void *block);
void print_memory_chain(int bucket, int length);
void dump_memory_info(int on);              /* the trace file "dumpmem.dbg" */
void increment_allocate_event(const char *format, ...);
int get_allocate_event_count(void);
void SET_DEBUG_ALLOCATE(const int *on) BROX_NAME("SET_DEBUG_ALLOCATE#");
void SET_DEBUG_ALLOCATE_BREAK_NUMBER(const int *number) BROX_NAME("SET_DEBUG_ALLOCATE_BREAK_NUMBER#");

/* Fortran storage. GET_STORAGE2# takes the byte count in EAX and returns the
 * block (or 0) in EAX; RETURN_STORAGE1# takes the block in EAX. */
void GET_STORAGE2(void) BROX_NAME("GET_STORAGE2#");
void RETURN_STORAGE1(void) BROX_NAME("RETURN_STORAGE1#");
void *__ALLOCATE1(int size, int *status, void *current);
void *__ALLOCATE(int size, int *status);
void *__ALLOCATE_U(int size, int *status);
void __DEALLOCATE(void *block, int *status);

BROX_END_C

#endif
