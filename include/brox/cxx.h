/* broxlibc: run-time support of compiled C++ code: the virtual-table record,
 * scoped operations, throw and catch, terminate and unexpected.
 *
 * Register interfaces (described beside each entry) are called from
 * assembly; the declarations here are for taking their addresses. */
#ifndef BROX_CXX_H
#define BROX_CXX_H

#include "abi.h"

BROX_BEGIN_C

/* ---- The virtual-table record ----------------------------------------------
 * An object's table pointer addresses slot 0. Before it: the tag "BTFV" and
 * the size of the complete object. After the slots: 0x80000000, then the
 * fix-ups, then 0x80000000 again. */
#define BROX_VTABLE_TAG 0x56465442u /* "BTFV" read as a little-endian word */
#define BROX_VTABLE_END 0x80000000u

typedef struct vtable_slot {
    void *function;
    int this_delta; /* added to the object pointer before the call */
} vtable_slot;

typedef struct vtable_fixup {
    int base_index;   /* 1-based, into the pairs given to __fix_virtual_virtual_VFTB */
    int *delta;       /* the this-delta word of this table to adjust */
    int sign;         /* > 0 adds the displacement, otherwise subtracts it */
} vtable_fixup;

/* Repairs the this-deltas of an object's tables once its virtual bases are
 * placed: object, table-pointer field addresses ended by BROX_VTABLE_END,
 * pairs {actual address of a virtual base part, offset the tables assume}
 * ended by BROX_VTABLE_END. Repaired tables live as long as the process. */
void __fix_virtual_virtual_VFTB(void *object, ...);

/* ---- Scoped operations -----------------------------------------------------
 * Records pushed on the stack of the code that owns them and linked, newest
 * first, into one process-wide chain. */
enum scoped_operation_kind {
    SCOPED_CHECKED_STORAGE = 1000,  /* a block from GET_STORAGE2# */
    SCOPED_CATCH_BLOCK = 1001,
    SCOPED_CHECKED_SCOPE = 1002,
    SCOPED_CONTROLLED_SCOPE = 1003, /* a marker */
    SCOPED_OBJECT = 1004,           /* destructor of one object */
    SCOPED_ARRAY = 1005             /* destructor of an array, last element first */
};

typedef struct scoped_operations_record {
    struct scoped_operations_record *next;
    int kind;
    union {
        struct { void *block; } storage;
        struct { void *stack_pointer; const char *type_name; void *frame; } catch_block;
        struct { void (*routine)(void); void *frame; } checked_scope;
        struct { void (*destructor)(void *); void *object; } object;
        struct { void (*destructor)(void *); char *first; int element_size; int count; } array;
    } u;
} scoped_operations_record;

/* The setjmp buffer: stack pointer at the call, return address, frame
 * pointer, chain head, and the sum of the four. */
typedef struct jump_buffer_words {
    unsigned stack_pointer;
    unsigned return_address;
    unsigned frame_pointer;
    scoped_operations_record *chain;
    unsigned check_sum;
} jump_buffer_words;

/* Register interfaces ("caller's stack": the record is left on the caller's
 * stack, whose pointer comes back lower by the record's size):
 *   __stack_destructor         EAX destructor, EDX object or first element,
 *                              EBX element size, ECX count (1: one object)
 *   __stack_static_destructor  the same, for a static object, run at program end
 *   __enter_controlled_scope   pushes a marker
 *   __exit_controlled_scope    runs the records above the innermost marker and
 *                              returns with the stack pointer above it
 *   __execute_n_destructors    EAX count (0: down to the next marker)
 *   __open_checked_scope       EAX clean-up routine, run with the owner's EBP
 *   __close_checked_scope      returns the checked blocks, unlinks the scope
 *   __check_return             returns the blocks of frames being left; EAX kept
 *   __create_catch_block       EAX catch type name; the handler follows its NUL
 *   __throw_handler            ECX destructor or 0; the thrown-type list
 *                              (name, offset; ..., empty name) follows the call
 *   __dummy                    EBX target record: runs every record above it
 * Every register but those named as results is kept. */
void __stack_destructor(void);
void __stack_static_destructor(void);
void __enter_controlled_scope(void);
void __exit_controlled_scope(void);
void __execute_n_destructors(void);
void __open_checked_scope(void);
void __close_checked_scope(void);
void __check_return(void);
void __create_catch_block(void);
BROX_NORETURN void __throw_handler(void);
void __dummy(void);

BROX_NORETURN void __re_throw_handler(void);
void __cancel_exception(void);
void __finish_scoped_operations(void);

/* ---- The throw buffer, handlers, arrays -------------------------------------- */

/* The exported data cell __throw_temporary_ptr holds the buffer in which
 * compiled code builds a thrown object (reach it through a dllimport
 * declaration); __ensure_throw_tsize makes it large enough. */
void __ensure_throw_tsize(int size);

typedef void (*terminate_function)(void);
terminate_function set_terminate(terminate_function handler);
terminate_function set_unexpected(terminate_function handler);
BROX_NORETURN void terminate(void);
BROX_NORETURN void unexpected(void);

void __add_array_destruct_info(int element_size, int total_size, void *array);
/* Results in registers: EAX just past the last element, ECX count, EDX
 * element size. No record is run-time error 311. */
void __get_destruct_array_info(void *array);

/* Reads the pending record of __vd_info_address. */
void __virtual_delete(void);
void __do_array_copy(void *destination, const void *source, int count, int element_size,
                     void (*copy)(void *destination, const void *source));
/* Entries: a NUL-terminated name and a 32-bit value; an empty name ends the table. */
const char *__enumeration_name(int value, const void *table);

BROX_END_C

#endif
