// The bodies of the complex ** helpers. Their entries (XXCJ#, XXCC#, XXHC#,
// ... XXWZ#) load and convert the operands and jump here with the kind
// number in ECX (complex.inc); complex_powers.txt lists them.
#include "complex.inc"

// z ** n, z = ST0 + i ST1, n in EDX:EAX (64-bit, the narrower kinds
// sign-extended): for n < 0, z = (1, 0) / z by CDIV## and |n| taken as
// unsigned; then r = (1, 0), p = z and for each bit of n from the lowest
// r = r p (for a 1), p = p p (while bits remain). Each product by CMPY##,
// its parts rounded to the kind. n = 0 gives (1, 0) for any z; a zero z
// with n < 0 is error 21.
function _complex_integer_power
    pushl %ebx
    movl %ecx, %ebx
    subl $48, %esp                  // 0 r_re, 12 r_im, 24 p_re, 36 p_im
    movl %eax, %ecx
    orl %edx, %ecx
    jnz 1f
    fstp %st(0)                     // n = 0
    fstp %st(0)
    fldz
    fld1
    jmp 7f
1:
    testl %edx, %edx
    jns 3f
    jump_if_zero_pair 9f            // n < 0
    negl %eax
    adcl $0, %edx
    negl %edx
    fstpt 24(%esp)
    fstpt 36(%esp)
    fldz
    fld1
    fldt 36(%esp)
    fldt 24(%esp)                   // z, then (1, 0)
    call _cdiv_helper
    call _complex_round_pair
3:
    fstpt 24(%esp)
    fstpt 36(%esp)
    fldz
    fstpt 12(%esp)
    fld1
    fstpt (%esp)
4:
    shrl $1, %edx
    rcrl $1, %eax
    jnc 5f
    fldt 12(%esp)
    fldt (%esp)
    fldt 36(%esp)
    fldt 24(%esp)                   // p, then r
    call _cmpy_helper
    call _complex_round_pair
    fstpt (%esp)
    fstpt 12(%esp)
5:
    movl %eax, %ecx
    orl %edx, %ecx
    jz 6f
    fldt 36(%esp)
    fldt 24(%esp)
    fldt 36(%esp)
    fldt 24(%esp)
    call _cmpy_helper
    call _complex_round_pair
    fstpt 24(%esp)
    fstpt 36(%esp)
    jmp 4b
6:
    fldt 12(%esp)
    fldt (%esp)
7:
    addl $48, %esp
    popl %ebx
    ret
9:
    fstp %st(0)
    fstp %st(0)
    x87_fail 21

// z ** w, z = ST0 + i ST1, w = ST2 + i ST3: exp(w log z) by the kind's
// logarithm and exponential, the product by CMPY## with its parts rounded
// to the kind. A zero z gives (0, 0) while the real part of w is above
// zero, else error 21.
function _complex_power
    pushl %ebx
    movl %ecx, %ebx
    subl $24, %esp                  // 0 w_re, 12 w_im
    fxch %st(2)
    fstpt (%esp)
    fxch %st(2)
    fstpt 12(%esp)                  // z
    jump_if_zero_pair 8f
    movl %ebx, %ecx
    call _complex_log
    fldt 12(%esp)
    fldt (%esp)                     // w, then log z
    call _cmpy_helper
    call _complex_round_pair
    movl %ebx, %ecx
    call _complex_exp
    addl $24, %esp
    popl %ebx
    ret
8:                                  // zero base: (0, 0) for Re w > 0
    fldt (%esp)
    fldz
    fucomip %st(1), %st
    fstp %st(0)
    fstp %st(0)
    fstp %st(0)
    jae 9f
    fldz
    fldz
    addl $24, %esp
    popl %ebx
    ret
9:
    x87_fail 21
