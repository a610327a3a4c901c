// setjmp (long_jump.cpp has longjmp): stores the stack pointer at the call
// (it addresses the return address), the return address, EBP, the head of
// the chain of scoped operations and the sum of the four; returns 0.
#include "runtime/core/assembler.inc"

function _setjmp
    movl 4(%esp), %edx
    movl %esp, (%edx)
    movl (%esp), %eax
    movl %eax, 4(%edx)
    movl %ebp, 8(%edx)
    movl _scoped_operations_chain, %eax
    movl %eax, 12(%edx)
    addl (%edx), %eax
    addl 4(%edx), %eax
    addl 8(%edx), %eax
    movl %eax, 16(%edx)
    xorl %eax, %eax
    ret
