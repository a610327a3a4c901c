/* The C-callable helpers of cxx_kit.h: frames built as the suite's C++
 * compiler builds them, pushing scoped records on their own stack. */
#include "cxx_kit.h"

    .text

/* The registers of __stack_destructor from the first four arguments:
 * destructor, object or first element, element size, count. */
.macro kit_destructor_registers
    movl 8(%ebp), %eax
    movl 12(%ebp), %edx
    movl 16(%ebp), %ebx
    movl 20(%ebp), %ecx
.endm

/* void kit_with_array(destructor, first, element_size, count, body, argument) */
    .globl _kit_with_array
_kit_with_array:
    kit_frame
    kit_destructor_registers
    call ___stack_destructor
    pushl 28(%ebp)
    call *24(%ebp)
    addl $4, %esp
    movl $1, %eax
    call ___execute_n_destructors
    kit_return

/* void kit_static_destructor(destructor, object, element_size, count) */
    .globl _kit_static_destructor
_kit_static_destructor:
    kit_frame
    kit_destructor_registers
    call ___stack_static_destructor
    kit_return

/* int kit_controlled_scope_of_objects(destructor, objects, count) */
    .globl _kit_controlled_scope_of_objects
_kit_controlled_scope_of_objects:
    kit_frame
    movl %esp, %ebx
    call ___enter_controlled_scope
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jle 2f
    movl 8(%ebp), %eax
    movl (%esi), %edx
    movl %ecx, %edi
    movl $1, %ecx
    call ___stack_destructor
    movl %edi, %ecx
    addl $4, %esi
    decl %ecx
    jmp 1b
2:  call ___exit_controlled_scope
    movl %esp, %eax
    subl %ebx, %eax
    kit_return

/* void kit_execute_n(destructor, objects, count, marker_on_top, n, between) */
    .globl _kit_execute_n
_kit_execute_n:
    kit_frame
    call ___enter_controlled_scope
    movl 12(%ebp), %esi
    movl 16(%ebp), %edi
1:  testl %edi, %edi
    jle 2f
    movl 8(%ebp), %eax
    movl (%esi), %edx
    movl $1, %ecx
    call ___stack_destructor
    addl $4, %esi
    decl %edi
    jmp 1b
2:  cmpl $0, 20(%ebp)
    je 3f
    call ___enter_controlled_scope
3:  movl 24(%ebp), %eax
    call ___execute_n_destructors
    call *28(%ebp)
    cmpl $0, 20(%ebp)
    je 4f
    call ___exit_controlled_scope
4:  call ___exit_controlled_scope
    kit_return

/* void kit_dummy(destructor, objects, between): three records, __dummy
 * down to the first. */
    .globl _kit_dummy
_kit_dummy:
    kit_frame
    call ___enter_controlled_scope
    movl 12(%ebp), %esi
    movl 8(%ebp), %eax
    movl $1, %ecx
    movl (%esi), %edx
    call ___stack_destructor
    movl %esp, %edi                 /* the first record */
    movl 4(%esi), %edx
    call ___stack_destructor
    movl 8(%esi), %edx
    call ___stack_destructor
    movl %edi, %ebx
    call ___dummy
    call *16(%ebp)
    call ___exit_controlled_scope
    kit_return

/* int kit_checked_scope(note, frame_word, body, argument) */
    .globl _kit_checked_scope
_kit_checked_scope:
    kit_frame
    pushl 12(%ebp)                  /* -16(%ebp): the word the clean-up reads */
    movl %esp, %ebx
    pushl $0x4B52414D               /* the call's marker word */
    movl $kit_checked_scope_cleanup, %eax
    call ___open_checked_scope
    pushl 20(%ebp)
    call *16(%ebp)
    addl $4, %esp
    pushl $0x4B52414D
    call ___close_checked_scope
    addl $8, %esp                   /* both marker words */
    movl %esp, %eax
    subl %ebx, %eax
    kit_return
/* Runs as part of kit_checked_scope's frame. */
kit_checked_scope_cleanup:
    pushl -16(%ebp)
    call *8(%ebp)
    addl $4, %esp
    ret

/* void kit_checked_scope_over_blocks(block, sentinel, cleanup, between):
 * a sentinel record, a checked scope, a record of negative kind holding
 * block; __close_checked_scope; one __execute_n_destructors; between(). */
    .globl _kit_checked_scope_over_blocks
_kit_checked_scope_over_blocks:
    kit_frame
    call ___enter_controlled_scope
    movl 12(%ebp), %eax
    xorl %edx, %edx
    movl $1, %ecx
    call ___stack_destructor        /* the sentinel */
    pushl $0x4B52414D
    movl 16(%ebp), %eax
    call ___open_checked_scope
    movl 8(%ebp), %eax
    call ___stack_destructor
    movl $-1, 4(%esp)               /* {next, -1, block} */
    pushl $0x4B52414D
    call ___close_checked_scope
    movl $1, %eax
    call ___execute_n_destructors
    call *20(%ebp)
    call ___exit_controlled_scope
    kit_return

/* unsigned kit_checked_storage(block, owned_here, eax_value, sentinel, between) */
    .globl _kit_checked_storage
_kit_checked_storage:
    kit_frame
    movl 8(%ebp), %ebx
    movl %ebp, %eax
    cmpl $0, 12(%ebp)
    jne 1f
    subl $64, %eax                  /* a frame below this one */
1:  movl %eax, 8(%ebx)
    call ___enter_controlled_scope
    movl 20(%ebp), %eax
    xorl %edx, %edx
    movl $1, %ecx
    call ___stack_destructor        /* the sentinel */
    movl %ebx, %eax
    call ___stack_destructor
    movl $1000, 4(%esp)             /* {next, 1000, block} */
    movl 16(%ebp), %eax
    call ___check_return
    movl %eax, %esi
    movl $1, %eax
    call ___execute_n_destructors
    call *24(%ebp)
    call ___exit_controlled_scope
    movl %esi, %eax
    kit_return

/* void kit_run_record_of_kind(kind) */
    .globl _kit_run_record_of_kind
_kit_run_record_of_kind:
    pushl %ebp
    movl %esp, %ebp
    movl $kit_no_destructor, %eax
    xorl %edx, %edx
    movl $1, %ecx
    call ___stack_destructor
    movl 8(%ebp), %eax
    movl %eax, 4(%esp)
    movl $1, %eax
    call ___execute_n_destructors
    leave
    ret
kit_no_destructor:
    ret

/* void kit_with_exception_record(body, argument) */
    .globl _kit_with_exception_record
_kit_with_exception_record:
    pushl %ebp
    movl %esp, %ebp
    pushl $kit_pass_on
    pushl %fs:0
    movl %esp, %fs:0
    pushl 12(%ebp)
    call *8(%ebp)
    addl $4, %esp
    popl %eax
    movl %eax, %fs:0
    leave
    ret
kit_pass_on:
    movl $1, %eax                   /* continue the search */
    ret

/* void *kit_exception_chain_head(void) */
    .globl _kit_exception_chain_head
_kit_exception_chain_head:
    movl %fs:0, %eax
    ret

/* void kit_destruct_array_info(array, end, count, element_size) */
    .globl _kit_destruct_array_info
_kit_destruct_array_info:
    kit_frame
    pushl 8(%ebp)
    call ___get_destruct_array_info
    addl $4, %esp
    movl 12(%ebp), %ebx
    movl %eax, (%ebx)
    movl 16(%ebp), %ebx
    movl %ecx, (%ebx)
    movl 20(%ebp), %ebx
    movl %edx, (%ebx)
    kit_return
