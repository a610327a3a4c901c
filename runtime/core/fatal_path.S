// The register and stack entries of the fatal path: C_FAIL#, INTERRUPT7F#
// and the routine an unbound thunk enters. None has a frame of its own, so
// the report names the caller as the innermost routine.
#include "assembler.inc"

// C_FAIL#: pointer to the error number.
function _c_fail
    movl _user_failure_handler, %eax
    testl %eax, %eax
    jnz 1f
    popl %ecx                   // caller's return address
    popl %edx                   // pointer to the number
    pushl %edx
    pushl $0                    // no routine name
    pushl $0                    // no call address
    pushl %ecx
    jmp _NT_FAIL_AT
1:
    movl 4(%esp), %edx
    pushl (%edx)                // the number, by value
    call *%eax
    call _abort

// The Fortran error routine of the layers below it: the number in a 32-bit
// cell, which FAIL# reads as its INTEGER*2. FAIL# registers itself at its
// layer's start; until then C_FAIL#. FAIL# returns only in the Fortran
// debugger's test mode, where an intrinsic cannot go on: C_FAIL# then ends
// the program.
function _fortran_fail
    pushl 4(%esp)
    call *_fortran_fail_routine
    addl $4, %esp
    jmp _c_fail

    .data
    .p2align 2
    .globl _fortran_fail_routine
_fortran_fail_routine:
    .long _c_fail

// INTERRUPT7F#: the error number in EAX.
function _interrupt7f
    movl %eax, _last_error_number
    popl %ecx
    pushl $_last_error_number
    pushl %ecx
    jmp _c_fail

// Entered from the thunk of a routine that could not be bound. Stack: return
// address into the thunk, the routine's name, the program's return address.
function ___undefined_function
    popl %eax                   // into the thunk: dropped
    popl %edx                   // routine name
    popl %ecx                   // program's return address
    pushl %ecx                  // a frame for the program's caller
    pushl %ebp
    movl %esp, %ebp
    movl $29, _last_error_number
    pushl $_last_error_number
    pushl %edx
    leal -5(%ecx), %eax         // the call instruction
    pushl %eax
    call _NT_FAIL_AT
