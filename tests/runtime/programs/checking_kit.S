// What compiled code with checking holds: routines that call CHECK# or
// CHECK90# with their type bytes after the call, callers with theirs after
// the call of the routine, UNDEF# with its type byte, VAL_FPOINTER#.

// The routine's side: "call CHECK#", a jump over W, a word and the bytes.
.macro routine name, check, words, types:vararg
    .text
    .globl _\name
_\name:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    call "_\check\()#"
    .byte 0xE9
    .long 6 + (2f - 1f)
    .word \words
    .long 0
1:  .byte \types
2:
    movl %eax, _check_result
    movl %esi, _check_block_address
    // The argument block lives below the stack: keep its words.
    movl $5, %ecx
3:  movl -4(%esi,%ecx,4), %eax
    movl %eax, _check_block-4(,%ecx,4)
    decl %ecx
    jnz 3b
    leal -8(%ebp), %esp
    popl %edi
    popl %esi
    leave
    ret
.endm

// A caller: ESI at three argument words, the call, then 0x90 0xE9, the
// count and the caller's type bytes (the jump skips them).
.macro caller name, routine, types:vararg
    .text
    .globl _\name
_\name:
    pushl %esi
    movl $_argument_words, %esi
    call _\routine
    .byte 0x90, 0xE9
    .long 2f - 1f
1:  .byte \types
2:
    popl %esi
    ret
.endm

// A caller without information.
.macro plain_caller name, routine
    .text
    .globl _\name
_\name:
    pushl %esi
    movl $_argument_words, %esi
    call _\routine
    popl %esi
    ret
.endm

    routine two_integers, CHECK, 2, 0, 2, 2
    routine real4_and_real8, CHECK, 2, 0, 3, 4
    routine a_subroutine, CHECK, 0, 0
    routine character_first, CHECK, 1, 9, 2
    routine two_integers90, CHECK90, 2, 0, 2, 2
    routine integer_and_untyped, CHECK, 2, 0, 2, 0

    caller three_integers_to_two, two_integers, 0, 2, 2, 2
    caller two_integers_to_two, two_integers, 0, 2, 2
    caller procedure_code_to_two, two_integers, 0, 0x12, 0x22
    caller real4_twice, real4_and_real8, 0, 3, 3
    caller as_real4_function, a_subroutine, 3
    caller unknown_type, integer_and_untyped, 0, 2, 0x0E
    plain_caller without_information, two_integers
    plain_caller without_information_character, character_first
    caller two_integers_to_two90, two_integers90, 0, 0x12, 2
    caller real4_to_two90, two_integers90, 0, 3, 2
    plain_caller without_information90, two_integers90

// double undef_real8(void *value): UNDEF# with type byte 4.
.macro undef name, type
    .text
    .globl _\name
_\name:
    movl 4(%esp), %eax
    call "_UNDEF#"
    .byte \type
    ret
.endm
    undef undef_integer2, 1
    undef undef_integer4, 2
    undef undef_real4, 3
    undef undef_real8, 4
    undef undef_logical4, 8
    undef undef_integer1, 9

// void undef_complex8/16(const void *value): the parts UNDEF# loads, into
// undef_parts (real, imaginary).
.macro undef_complex name, type
    .text
    .globl _\name
_\name:
    movl 4(%esp), %eax
    call "_UNDEF#"
    .byte \type
    fstpl _undef_parts
    fstpl _undef_parts+8
    ret
.endm
    undef_complex undef_complex8_parts, 5
    undef_complex undef_complex16_parts, 6
    undef undef_logical2, 7
    undef undef_logical1, 10

    .globl _val_fpointer_call
_val_fpointer_call:
    movl 4(%esp), %eax
    call "_VAL_FPOINTER#"
    ret

// ARR190# with ESI at the argument words given.
    .globl _arr190_call
_arr190_call:
    pushl %esi
    movl 8(%esp), %esi
    call "_ARR190#"
    popl %esi
    ret
