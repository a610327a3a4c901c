// __init_WindowsType: the mode value in EBX, no stack arguments (cinit_ in
// startup.cpp passes it). Frozen once the executable registered.
#include "runtime/core/assembler.inc"

function ___init_WindowsType
    cmpl $0, _exe_registered_cell
    jne 1f
    movl $0, _gui_mode_cell
    movl $0, _win9x_cell
    testl %ebx, %ebx
    je 1f
    movl %ebx, _gui_mode_cell
    cmpl $1, %ebx
    jne 1f
    movl $1, _win9x_cell
1:
    ret
