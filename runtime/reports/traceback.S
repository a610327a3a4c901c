// The traceback entries with no frame of their own (traceback.cpp has the
// walk): EBP is the caller's frame on entry.
#include "runtime/core/assembler.inc"

// __get_traceback_information(text): the traceback from the caller's frame.
function ___get_traceback_information
    movl 4(%esp), %eax
    movb $0, (%eax)
    pushl %eax
    pushl %ebp
    pushl $0
    call ___Add_Traceback_information
    addl $12, %esp
    ret

// __find_caller_routine(name, offset): the return address in the caller's
// frame leads to the routine that called the caller.
function ___find_caller_routine
    pushl 8(%esp)
    pushl 8(%esp)
    pushl 4(%ebp)
    call ___find_function_information
    addl $12, %esp
    ret
