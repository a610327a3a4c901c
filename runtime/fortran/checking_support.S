// The register entries of the checking support: the interface checks that
// read the inline information around their calls, the array checks that
// take ESI, UNDEF# with its inline type byte, VAL_FPOINTER#, and the names
// that must exist for BLOCK DATA units.
#include "runtime/core/assembler.inc"

    .bss
    .p2align 2
check_return_cell:
    .long 0

    .text
// CHECK#: after the routine's "push ebp; mov ebp, esp". A caller with
// information is checked; for one without, the argument block is built
// below the stack and ESI addresses it on return.
function _check_interface
    pushal
    leal 32(%esp), %eax          // the return address's slot
    pushl %ebp
    pushl %eax
    call _check_routine
    addl $8, %esp
    testl %eax, %eax
    jnz 1f
    popal
    ret
1:
    movl %eax, 28(%esp)          // EAX after POPAD: the block's words
    popal
    popl check_return_cell
    shll $2, %eax
    subl %eax, %esp
    movl %esp, %eax
    pushal
    pushl %esi
    pushl %eax
    call _fill_argument_block
    addl $8, %esp
    popal
    movl %esp, %esi
    pushl check_return_cell
    ret

// CHECK90#: EAX = 1 when the caller had information (checked), 0 when not.
function _check90_interface
    pushl %ecx
    pushl %edx
    leal 8(%esp), %eax
    pushl %ebp
    pushl %eax
    call _check90_routine
    addl $8, %esp
    popl %edx
    popl %ecx
    ret

// ARR190#, ARR902#, ARR390#: the words of ARR1#, ARR2#, ARR3# from ESI;
// nothing when the last CHECK90# found no caller information.
.macro array_check_from_esi name, body, words
function _\name
    cmpl $0, _check90_no_caller_information
    jne 2f
    pushal
    movl $\words, %ecx
1:
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jnz 1b
    call _\body
    addl $4*\words, %esp
    popal
2:
    ret
.endm

    array_check_from_esi arr190, ARR1, 5
    array_check_from_esi arr902, ARR2, 8
    array_check_from_esi arr390, ARR3, 8

// UNDEF#: EAX addresses the value, the type byte follows the call. The
// value is loaded (AL, AX, EAX or the x87 stack) unless it is the undefined
// pattern: error 112 through INTERRUPT7F#, at UNDEF#'s caller.
function _undef_check
    pushl %edx
    movl 4(%esp), %edx
    movzbl (%edx), %edx
    incl 4(%esp)                 // return after the type byte
    cmpl $10, %edx
    ja 9f
    jmp *undef_kinds(,%edx,4)

    .section .rdata,"dr"
    .p2align 2
undef_kinds:
    .long 9f, 1f, 2f, 3f, 4f, 5f, 6f, 7f, 8f, 10f, 11f
    .text

1:  // INTEGER*2
    cmpw $0x8080, (%eax)
    je 20f
    movw (%eax), %ax
    jmp 9f
2:  // INTEGER*4
    cmpl $0x80808080, (%eax)
    je 20f
    movl (%eax), %eax
    jmp 9f
3:  // REAL*4
    cmpl $0x80808080, (%eax)
    je 20f
    flds (%eax)
    jmp 9f
4:  // REAL*8: both words
    cmpl $0x80808080, (%eax)
    jne 41f
    cmpl $0x80808080, 4(%eax)
    je 20f
41:
    fldl (%eax)
    jmp 9f
5:  // COMPLEX*8: either part
    cmpl $0x80808080, (%eax)
    je 20f
    cmpl $0x80808080, 4(%eax)
    je 20f
    flds 4(%eax)
    flds (%eax)
    jmp 9f
6:  // COMPLEX*16: either part, both of its words
    cmpl $0x80808080, (%eax)
    jne 61f
    cmpl $0x80808080, 4(%eax)
    je 20f
61:
    cmpl $0x80808080, 8(%eax)
    jne 62f
    cmpl $0x80808080, 12(%eax)
    je 20f
62:
    fldl 8(%eax)
    fldl (%eax)
    jmp 9f
7:  // LOGICAL*2
    testw $0xFFFE, (%eax)
    jnz 20f
    movw (%eax), %ax
    jmp 9f
8:  // LOGICAL*4
    testl $0xFFFFFFFE, (%eax)
    jnz 20f
    movl (%eax), %eax
    jmp 9f
10: // INTEGER*1
    cmpb $0x80, (%eax)
    je 20f
    movb (%eax), %al
    jmp 9f
11: // LOGICAL*1
    testb $0xFE, (%eax)
    jnz 20f
    movb (%eax), %al
9:
    popl %edx
    ret
20:
    popl %edx
    movl $112, %eax
    jmp _interrupt7f

// VAL_FPOINTER#: EAX must be above 0 and below 2 GB: 0 is error 194,
// 2 GB or more error 195.
function _val_fpointer
    testl %eax, %eax
    jz 1f
    js 2f
    ret
1:
    movl $194, %eax
    jmp _interrupt7f
2:
    movl $195, %eax
    jmp _interrupt7f

// IOBLDAT#, BLDATA#: names for BLOCK DATA units, never meant to run.
function _block_data_name
    int $0xB1
