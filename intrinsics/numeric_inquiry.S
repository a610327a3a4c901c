// NEAREST and MODULO for real arguments on the x87 stack (numeric_inquiry.cpp
// has nearest_body and the kind selection).
#include "intrinsics/maths/x87_macros.inc"

// NEAREST entries: X in ST0, S in ST1; both removed, the result in ST0. EAX
// names the kind (4, 8 or 10) for nearest_body.
function _nearestrx
    movl $10, %eax
    jmp _nearest_entry
function _nearestr8
    movl $8, %eax
    jmp _nearest_entry
function _nearestr4
    movl $4, %eax
    jmp _nearest_entry

function _nearest_entry
    subl $24, %esp
    fstpt (%esp)                    // X
    fstpt 12(%esp)                  // S
    leal 12(%esp), %ecx
    pushl %ecx
    leal 4(%esp), %ecx
    pushl %ecx
    pushl %eax
    call _nearest_body
    addl $36, %esp
    ret

// MODULO: A in ST0, P in ST1; the IEEE remainder, moved into P's sign.
function _modulorx
    x87_fprem1_loop                 // r P
    fldz
    fucomip %st(1), %st
    jp 1f
    je 2f                           // r = 0
1:
    fldz
    fcomip %st(1), %st
    seta %cl                        // r < 0
    fxch
    fldz
    fcomip %st(1), %st
    seta %dl                        // P < 0
    fxch
    xorb %dl, %cl
    jz 2f
    fadd %st(1), %st
2:
    fstp %st(1)
    ret
