// GET_STORAGE2# and RETURN_STORAGE1#: the register interfaces of the storage
// entries of compiled Fortran code (fortran_storage.cpp has the rest).
#include "runtime/core/assembler.inc"

// Byte count in EAX, block (or 0) in EAX; ECX and EDX kept.
function _get_storage2
    pushl %ecx
    pushl %edx
    pushl $1
    pushl %eax
    call ___get_memory
    addl $8, %esp
    popl %edx
    popl %ecx
    ret

// Address in EAX: 0 is run-time error 194, 2 GB or more error 195, raised
// through INTERRUPT7F# as if the caller had raised it.
function _return_storage1
    testl %eax, %eax
    jz 1f
    js 2f
    pushl %ecx
    pushl %edx
    pushl %eax
    call ___release_memory
    addl $4, %esp
    popl %edx
    popl %ecx
    ret
1:
    movl $194, %eax
    jmp _interrupt7f
2:
    movl $195, %eax
    jmp _interrupt7f
