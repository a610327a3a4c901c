// EXP#X and EXPL#X: e to the power ST0, in place, by the table method of
// x87_exp_core (2^(j/64) and a series). EAX, ECX and EDX are not kept.
#include "x87_macros.inc"

// Limit pairs of the two entries: the first double above the range that
// the upper word of L1 admits, then L2.
    constant _x87_exp_limits, 4
    .double 708.25048828125, 709.5
    constant _x87_expl_limits, 4
    .double 11355.0078125, 11356.5

// One body; EAX holds the address of the entry's limit pair.
function _exp_kernel
    movl $_x87_exp_limits, %eax
    jmp _exp_body

function _expl_kernel
    movl $_x87_expl_limits, %eax
    jmp _exp_body

function _exp_body
    fld %st(0)
    fabs
    fldl (%eax)
    fcomip %st(1), %st
    fstp %st(0)
    ja 2f                       // |x| within the first limit
    fldz
    fcomip %st(1), %st
    ja 1f                       // negative: 0.0
    fldl 8(%eax)
    fcomip %st(1), %st
    ja 2f                       // below the second limit
    fstp %st(0)
    x87_fail 25
1:
    fstp %st(0)
    fldz
    ret
2:
    x87_exp_core
    ret
