// __RANDOM24 (random.cpp has the generator): (draw >> 8) * 2^-24 in ST0; the
// draw itself stays in EAX.
#include "runtime/core/assembler.inc"

    constant _mt_scale_24
    .long 0x33800000            // 2^-24

function ___RANDOM24
    call ___IRANDOM32
    pushl %eax
    shrl $8, (%esp)
    fildl (%esp)
    fmuls _mt_scale_24
    addl $4, %esp
    ret
