/* What the suite's C++ compiler emits, for tests: virtual-table records,
 * thrown-type lists after the call of __throw_handler, catch blocks whose
 * type name is followed by the handler's code, and frames that push scoped
 * records on their own stack.
 *
 * In an assembly file (.S): the macros below. In C: the helpers of
 * cxx_kit.S, each a small compiled-code frame around a C body, so that
 * records stay on a stack the C compiler does not use. */
#ifndef BROX_TEST_CXX_KIT_H
#define BROX_TEST_CXX_KIT_H

#ifdef __ASSEMBLER__

/* ---- Frames ----------------------------------------------------------------------
 * A compiled routine's frame: the EBP chain, then EBX, ESI and EDI saved;
 * the arguments at 8(%ebp) on. kit_return leaves it from any stack depth. */
.macro kit_frame
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
.endm
.macro kit_return
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
.endm

/* ---- Virtual-table records ---------------------------------------------------
 *     kit_vtable _ios_table, 88
 *     kit_slot _ios_destructor, -24
 *     kit_slot _ios_status, -24
 *     kit_slots_end
 *     kit_fixup 1, _ios_table, 1, -1
 *     kit_fixups_end
 * The label addresses slot 0, as an object's table pointer does. */
.macro kit_vtable label, object_size
    .p2align 2
    .ascii "BTFV"
    .long \object_size
    .globl \label
\label:
.endm
.macro kit_slot function, delta
    .long \function, \delta
.endm
.macro kit_slots_end
    .long 0x80000000
.endm
/* The fix-up of slot `slot`'s delta word, by virtual base `index` (1-based). */
.macro kit_fixup index, table, slot, sign
    .long \index, \table + 8 * \slot + 4, \sign
.endm
.macro kit_fixups_end
    .long 0x80000000
.endm

/* ---- Throw ---------------------------------------------------------------------
 * void name(void (*destructor)(void *)): throws the object that the caller
 * built in the throw buffer. The thrown-type list follows:
 *     kit_throw_function _throw_derived
 *     kit_thrown "Derived", 0
 *     kit_thrown "Base", 8
 *     kit_thrown_end */
.macro kit_throw_function name
    .globl \name
\name:
    pushl %ebp
    movl %esp, %ebp
    movl 8(%ebp), %ecx
    call ___throw_handler
.endm
.macro kit_thrown name, offset
    .asciz "\name"
    .long \offset
.endm
.macro kit_thrown_end
    .byte 0
.endm

/* ---- Catch -------------------------------------------------------------------
 * int name(void (*body)(void *), void (*handler)(void *), void *argument):
 * body(argument) under a catch block for `type` ("" catches everything).
 * 0 when body returned; 1 when the handler ran (in this frame, after the
 * catch type name), after which the exception is cancelled. */
.macro kit_try_function name, type
    .globl \name
\name:
    kit_frame
    movl $.Lkit_type\@, %eax
    call ___create_catch_block
    pushl 16(%ebp)
    call *8(%ebp)
    addl $4, %esp
    movl $1, %eax
    call ___execute_n_destructors
    xorl %eax, %eax
    jmp .Lkit_out\@
.Lkit_type\@:
    .asciz "\type"
    pushl 16(%ebp)
    call *12(%ebp)
    addl $4, %esp
    call ___cancel_exception
    movl $1, %eax
.Lkit_out\@:
    kit_return
.endm

#else

typedef void (*kit_body)(void *argument);
typedef void (*kit_destructor)(void *object);

/* body(argument) with a destructor record for an array pushed before it and
 * run at the end of the scope (__execute_n_destructors with 1): the
 * destructor runs on each element, last first. A count of 1 makes the
 * record of one object. */
void kit_with_array(kit_destructor destructor, void *first, int element_size, int count, kit_body body,
                    void *argument);
static inline void kit_with_object(kit_destructor destructor, void *object, kit_body body, void *argument)
{
    kit_with_array(destructor, object, 0, 1, body, argument);
}
/* __stack_static_destructor: run at program end. */
void kit_static_destructor(kit_destructor destructor, void *object, int element_size, int count);

/* Enters a controlled scope, pushes `count` object records (objects[0]
 * first) and leaves the scope with __exit_controlled_scope. Returns the
 * stack pointer's change across the whole (0 when it is restored). */
int kit_controlled_scope_of_objects(kit_destructor destructor, void **objects, int count);

/* Inside a controlled scope of its own: pushes `count` object records, a
 * marker on top when `marker_on_top` is set, calls __execute_n_destructors
 * with n, then between(); leaving the scope runs what is left. */
void kit_execute_n(kit_destructor destructor, void **objects, int count, int marker_on_top, int n,
                   void (*between)(void));

/* Inside a controlled scope of its own: pushes records for objects[0..2],
 * runs __dummy with the first one's record as the target, then between(). */
void kit_dummy(kit_destructor destructor, void **objects, void (*between)(void));

/* body(argument) inside a checked scope whose clean-up routine, run as part
 * of this frame, calls note(frame_word) with a word it reads through EBP;
 * closed with __close_checked_scope when body returns. Returns the stack
 * pointer's change across the open-body-close sequence (0 when restored). */
int kit_checked_scope(void (*note)(unsigned), unsigned frame_word, kit_body body, void *argument);

/* Inside a controlled scope of its own: a record for sentinel(0), a checked
 * scope with the clean-up routine cleanup, and over it a record of negative
 * kind holding block (from malloc); then __close_checked_scope, one
 * __execute_n_destructors and between(). */
void kit_checked_scope_over_blocks(void *block, kit_destructor sentinel, void (*cleanup)(void), void (*between)(void));

/* Inside a controlled scope of its own: a record for sentinel(0), then a
 * checked-storage record (kind 1000) for block, whose word 2 is set to this
 * frame's EBP (owned_here) or to an address below it; then __check_return
 * with EAX = eax_value, one __execute_n_destructors, between(). Returns EAX
 * as __check_return left it. */
unsigned kit_checked_storage(unsigned *block, int owned_here, unsigned eax_value, kit_destructor sentinel,
                             void (*between)(void));

/* Pushes an object record, changes its kind and runs it. */
void kit_run_record_of_kind(int kind);

/* body(argument) with an exception-handler record of its own at FS:[0]
 * (its handler passes every exception on). */
void kit_with_exception_record(kit_body body, void *argument);
/* The head of the thread's exception-handler chain. */
void *kit_exception_chain_head(void);

/* __get_destruct_array_info(array): its three register results. */
void kit_destruct_array_info(void *array, unsigned *end, int *count, int *element_size);

#endif

#endif
