// The register ends of the C++ run-time services (cxx_support.cpp): the
// throw of a full throw buffer and the element counts of arrays for delete[].
#include "runtime/core/assembler.inc"

// throw_out_of_memory: thrown when the throw buffer cannot grow, with no
// destructor and no object; the thrown-type list follows the call.
function _throw_out_of_memory
    xorl %ecx, %ecx
    call ___throw_handler
    .asciz "__throw_out_of_memory"
    .long 0
    .byte 0

// __get_destruct_array_info(array): results in EAX (end of the array), ECX
// (count) and EDX (element size), from take_array_destruct_info.
function ___get_destruct_array_info
    pushl %ebp
    movl %esp, %ebp
    subl $12, %esp
    pushl %esp
    pushl 8(%ebp)
    call _take_array_destruct_info
    addl $8, %esp
    movl (%esp), %eax
    movl 4(%esp), %ecx
    movl 8(%esp), %edx
    leave
    ret
