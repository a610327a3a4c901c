// The trigonometric kernels SIN#X, COS#X and TAN#X: argument in ST0,
// result in ST0; EAX, ECX and EDX are not kept.
//
// Below pi/4 the instruction alone. Below 2^31, x = n*pi/2 + r with pi/2 in
// three parts and r kept as rh + rl, then the instruction on rh chosen by
// the quadrant n mod 4 (in EAX), corrected to first order by rl. Up to 2^63
// the instruction's own reduction; beyond, x is first reduced by 2*pi
// (FPREM1), so that the instruction always completes and the stack stays
// balanced.
#include "x87_macros.inc"

// Pi/2 in three parts (33, 33 and 64 bits), so that n*p1 and n*p2 are
// exact for |x| below 2^31.
    constant _x87_2_pi, 4
    x87_extended 0xA2F9836E4E44152A, 0x3FFE     // 2/pi
    constant _x87_pio2_1, 4
    x87_extended 0xC90FDAA200000000, 0x3FFF     // 0x1.921fb544p+0
    constant _x87_pio2_2, 4
    x87_extended 0x85A308D300000000, 0x3FDD     // 0x1.0b4611a6p-34
    constant _x87_pio2_3, 4
    x87_extended 0x98CC51701B839A25, 0x3FBA     // 0x1.3198a2e03707344ap-69
    constant _x87_pi_4, 4
    x87_extended 0xC90FDAA22168C235, 0x3FFE     // pi/4
    constant _x87_2pi, 4
    x87_extended 0xC90FDAA22168C235, 0x4001     // 2 pi
    constant _x87_2p31, 3
    .double 2147483648.0
    constant _x87_2p63, 3
    .double 9223372036854775808.0

// name, the instructions for |x| below pi/4 or from 2^31 on, and those
// from rh and rl (ST0, ST1) with the quadrant in EAX.
.macro trig_kernel name, plain, quadrant
    function \name
    fld %st(0)
    fabs
    fldt _x87_pi_4
    fucomip %st(1), %st
    jp 7f
    jae 7f
    fldl _x87_2p31
    fucomip %st(1), %st
    jbe 5f
    fstp %st(0)                     // x
    fld %st(0)
    fldt _x87_2_pi
    fmulp
    frndint                         // n x
    pushl %eax
    fistl (%esp)
    popl %eax
    fxch
    fld %st(1)
    fldt _x87_pio2_1
    fmulp
    fsubrp                          // d n: exact
    fld %st(1)
    fldt _x87_pio2_2
    fmulp                           // q2 d n
    fld %st(1)
    fsub %st(1), %st                // a q2 d n
    fxch %st(2)
    fsub %st(2), %st
    fsubp                           // e1 a n: (d-a)-q2
    fld %st(2)
    fldt _x87_pio2_3
    fmulp                           // q3 e1 a n
    fld %st(2)
    fsub %st(1), %st                // rh q3 e1 a n
    fxch %st(3)
    fsub %st(3), %st
    fsubp                           // e2 e1 rh n
    faddp                           // rl rh n
    fstp %st(2)                     // rh rl
    andl $3, %eax
    \quadrant
    fstp %st(1)
    ret
5:
    fldl _x87_2p63
    fucomip %st(1), %st
    fstp %st(0)
    ja 6f
    fldt _x87_2pi
    fxch
    x87_fprem1_loop
    fstp %st(1)
    jmp 6f
7:
    fstp %st(0)
6:
    \plain
    ret
.endm

// From rh rl: sin(rh + rl) = s + c*rl and cos(rh + rl) = c - s*rl.
.macro sine_of_r
    fsincos
    fmul %st(2), %st
    faddp
.endm

.macro cosine_of_r
    fsincos
    fxch
    fmul %st(2), %st
    fsubrp
.endm

.macro sin_quadrant
    testl $1, %eax
    jnz 1f
    sine_of_r
    jmp 2f
1:
    cosine_of_r
2:
    testl $2, %eax
    jz 3f
    fchs
3:
.endm

.macro cos_quadrant
    testl $1, %eax
    jnz 1f
    cosine_of_r
    jmp 2f
1:
    sine_of_r
2:
    incl %eax
    testl $2, %eax
    jz 3f
    fchs
3:
.endm

// tan(rh + rl) = t + (1 + t*t)*rl; in the odd quadrants -cot(rh + rl) =
// -(c - (1 + c*c)*rl) with c = 1/tan(rh).
.macro tan_quadrant
    fptan
    testl $1, %eax
    jnz 1f
    fstp %st(0)                     // t rl
    fld %st(0)
    fmul %st(0), %st
    fld1
    faddp
    fmul %st(2), %st
    faddp
    jmp 2f
1:
    fdivp                           // c rl
    fld %st(0)
    fmul %st(0), %st
    fld1
    faddp
    fmul %st(2), %st
    fsubrp
    fchs
2:
.endm

.macro tan_plain
    fptan
    fstp %st(0)
.endm

    trig_kernel _sin_kernel, fsin, sin_quadrant
    trig_kernel _cos_kernel, fcos, cos_quadrant
    trig_kernel _tan_kernel, tan_plain, tan_quadrant
