// The arc kernels: ASIN#X, ACOS#X, ATAN#X and DTN2#X (and arc_of_double,
// the body acos and asin enter with the choices made from their double's
// bits). Argument in ST0 (y in ST1 and x in ST0 for DTN2), result in ST0;
// EAX, ECX and EDX are not kept.
//
// Each ends in B + s (H + L) with B and s from x87_arc_bases by the kernel,
// the range g and the sign of x (a negative zero counts as not negative):
// - ASIN and ACOS (EAX 0, 1), a = |x|: (H, L) = asin(w) = w + w z P(z)
//   with w = a, z = a^2 up to 1/2 (g = 0) and z = (1 - a)/2, w = sqrt(z)
//   beyond, so asin(x) = +-w(1 + zP) or +-(pi/2 - 2 asin(w)), acos(x) =
//   pi/2 -+ asin(a) or 2 asin(w), pi - 2 asin(w); no division, and no
//   branch on g: w as a sum with factors s and 0, the series' variable by
//   FCMOV.
// - ATAN (EAX 2): (H, L) = atan(num/den) with num/den = min/max(a, 1),
//   from a table; atan(x) = +-atan(a) up to 1 (g = 0), +-(pi/2 - atan(1/a))
//   beyond.
#include "x87_macros.inc"

    constant _x87_pi_2, 4
    x87_extended 0xC90FDAA22168C235, 0x3FFF     // pi/2
    constant _x87_atan_large, 3
    .quad 0x44F0000000000000    // 2^80
    constant _x87_arc_tiny, 3
    .quad 0x3D70000000000000    // 2^-40

// B + H' + L' from H' = s H in ST0 and L' = s L in ST1, EDX the entry's
// offset in x87_arc_bases: B + H' in a compensated sum.
.macro arc_sum
    fldt _x87_arc_bases(%edx)
    fxch
    x87_fast_two_sum                // the error of B+H', B+H', L'
    faddl _x87_arc_bases+16(%edx)
    faddp %st, %st(2)
    faddp
.endm

// ST0 = ((c3 ST0 + c2) v + c1) v + c0 for the four doubles of the arc
// sine's series from byte `at` on (32 bytes a coefficient, the four sets
// side by side), v in ST(vr), the set by ECX (4 times its number). P is
// (E0 + v^4 E1) + v^8 E2 with these cubics, so that its chain of dependent
// operations stays short.
.macro series_cubic at, vr
    fmull _x87_asin_high+\at(,%ecx,2)
    faddl _x87_asin_high+\at+32(,%ecx,2)
    fmul %st(\vr), %st
    faddl _x87_asin_high+\at+64(,%ecx,2)
    fmul %st(\vr), %st
    faddl _x87_asin_high+\at+96(,%ecx,2)
.endm

// From the series' set in EAX (0 to 3: |x| below 3/8, to 1/2, to 23/32,
// beyond) and EDX = 32 (x < 0) + 128 (ACOS): ECX = 4 set, EDX the entry of
// x87_arc_bases and of x87_arc_factors, CF set from 1/2 on (g); to arc_core.
.macro arc_choice
    leal (,%eax,4), %ecx
    shrl $1, %eax
    shll $6, %eax
    addl %eax, %edx
    cmpl $8, %ecx
    cmc
    jmp _arc_core
.endm

function _asin_kernel
    xorl %eax, %eax
    jmp _arc_body

function _acos_kernel
    movl $1, %eax
    jmp _arc_body

// ASIN#X and ACOS#X: the checks and the choices by comparisons, then
// arc_core. A below 2^-40 is asin(a) = a to 80 bits (where a^2 could leave
// the range): B + s a.
function _arc_body
    fld %st(0)
    fabs                            // a x
    fld1
    fcomip %st(1), %st
    jb 9f                           // a > 1
    xorl %edx, %edx
    fldz
    fcomip %st(2), %st
    seta %dl                        // x < 0
    leal (%edx,%eax,4), %edx
    shll $5, %edx
    fldl _x87_arc_tiny
    fcomip %st(1), %st
    ja 5f
    xorl %eax, %eax
    fldl _x87_arc_splits
    fcomip %st(1), %st
    adcl $0, %eax
    fldl _x87_half
    fcomip %st(1), %st
    adcl $0, %eax
    fldl _x87_arc_splits+8
    fcomip %st(1), %st
    adcl $0, %eax                   // the set: how many of 3/8, 1/2, 23/32 lie below a
    fstp %st(0)
    arc_choice
5:
    fstp %st(1)
    fmull _x87_arc_bases+24(%edx)
    faddl _x87_arc_bases+16(%edx)
    fldt _x87_arc_bases(%edx)
    faddp
    ret
9:
    fstp %st(0)
    fstp %st(0)
    x87_fail 26

// The same for acos and asin: x (|x| <= 1) in ST0, the upper half of its
// double in EDX, EAX the selector; the choices from the bits.
function _arc_of_double
    movl %edx, %ecx
    andl $0x7FFFFFFF, %ecx
    cmpl $0x3D700000, %ecx
    jb _arc_body                    // below 2^-40
    shrl $31, %edx
    leal (%edx,%eax,4), %edx
    shll $5, %edx
    movl $3, %eax
    cmpl $0x3FD80000, %ecx
    sbbl $0, %eax
    cmpl $0x3FE00000, %ecx
    sbbl $0, %eax
    cmpl $0x3FE70000, %ecx
    sbbl $0, %eax                   // the set: how many of 3/8, 1/2, 23/32 are reached
    arc_choice

// The arc sine and arc cosine of x in ST0, 2^-40 <= |x| <= 1, as chosen by
// ECX (the series' set) and EDX (the entry in x87_arc_bases for the sign of
// x, g and the kernel, ACOS from 128 on), CF set when g. The series runs in
// v = x^2 or v = u = 1 - a (exact from 1/2 on) with the set that makes
// v P'(v) = z P(z), so that nothing stands between u and the series.
// The arc cosine's sum B + w' never leaves the binade of the result, so
// (B + w') + (L' + B_lo) serves; the arc sine's is compensated. Reached
// from ASIN#X and ACOS#X, and from acos and asin, which make the choices
// from the bits of their double.
function _arc_core
    fld %st(0)
    fabs
    fxch
    fmul %st(0), %st                // x^2 a
    fld1
    fsub %st(2), %st                // u x^2 a
    fld %st(0)
    fmull _x87_half
    fsqrt                           // sqrt(z) u x^2 a
    fmull _x87_arc_factors+8(%edx)
    fxch %st(3)
    fmull _x87_arc_factors(%edx)
    faddp %st, %st(3)               // u x^2 w': s a or s sqrt(z), by factors s and 0
    fcmovnb %st(1), %st
    fstp %st(1)                     // v w'
    fld %st(0)
    fmul %st(0), %st
    fmul %st(0), %st                // v^4 v w'
    fld %st(1)
    series_cubic 128, 2
    fmul %st(1), %st                // E1 v^4, v^4 v w'
    fldt _x87_asin_low+144(%ecx,%ecx,2)
    horner_step "_x87_asin_low+96(%ecx,%ecx,2)", 3
    horner_step "_x87_asin_low+48(%ecx,%ecx,2)", 3
    horner_step "_x87_asin_low(%ecx,%ecx,2)", 3
    faddp                           // Q v^4 v w': E0 + v^4 E1
    fld %st(2)
    series_cubic 0, 3               // E2 Q v^4 v w'
    fxch %st(2)
    fmul %st(0), %st
    fmulp %st, %st(2)               // Q, v^8 E2, v w'
    faddp                           // P v w'
    fxch
    fmul %st(2), %st
    fmulp                           // L' w'
    testl $128, %edx
    jnz 1f
    fxch
    arc_sum
    ret
1:
    faddl _x87_arc_bases+16(%edx)
    fxch
    fldt _x87_arc_bases(%edx)
    faddp
    faddp
    ret

// The arc tangent of num/den from num in ST0 and den in ST1, 0 <= num <=
// den, den finite and nonzero: j = 64 num/den rounded, c = j/64 and
// u = (num - c den)/(den + c num) = tan(atan(num/den) - atan(c)), with c den
// exact from den's halves, |u| <= 1/128 and a little; atan(u) = u + u^3
// P(u^2). Leaves H = atan(c)_hi and L = atan(c)_lo + atan(u), or 0 and
// num/den below 2^-40 (where u^2 could leave the range). Uses EAX; three
// registers above its operands.
.macro atan_pair
    fld %st(0)
    fdiv %st(2), %st                // v = num/den
    fldl _x87_arc_tiny
    fcomip %st(1), %st
    ja 80f
    fmull _x87_64
    frndint
    pushl %eax
    fistl (%esp)
    fmull _x87_1_64                 // c num den
    x87_high_half 2                 // den_hi c num den
    fld %st(3)
    fsub %st(1), %st
    fmul %st(2), %st                // c den_lo, den_hi c num den
    fxch
    fmul %st(2), %st
    fsubr %st(3), %st               // num - c den_hi (exact), c den_lo, c num den
    fsubp                           // n c num den
    fxch %st(2)
    fmulp
    faddp %st, %st(2)               // n d
    fdivp                           // u
    fld %st(0)
    fmul %st(0), %st
    fld %st(0)
    fmull _x87_atan_series
    faddl _x87_atan_series+8
    fmul %st(1), %st
    faddl _x87_atan_series+16
    fmul %st(1), %st
    faddl _x87_atan_series+24
    fmulp
    fmul %st(1), %st                // u^3 P u
    popl %eax
    leal (%eax,%eax,2), %eax
    faddl _x87_atan_table+16(,%eax,8)
    faddp                           // L
    fldt _x87_atan_table(,%eax,8)   // H L
    jmp 81f
80:                                 // v below 2^-40: atan(v) = v to 80 bits
    fstp %st(1)
    fstp %st(1)
    fldz                            // 0 v
81:
.endm

function _atan_kernel
    fld %st(0)
    fabs
    fldl _x87_atan_large            // a beyond 2^80 as 2^80: the same result
    fcomi %st(1), %st
    fcmovnb %st(1), %st
    fstp %st(1)                     // a x
    fld1                            // p a x
    jmp _arc_partner

// ATAN from p = 1 over a and x: the result alone.
function _arc_partner
    xorl %ecx, %ecx
    xorl %edx, %edx
    fcomi %st(1), %st
    setb %cl                        // g: a > p
    fld %st(1)
    fcmovb %st(1), %st              // num p a x
    fxch %st(2)
    fcmovnb %st(1), %st             // den p num x
    fstp %st(1)
    fxch                            // num den x
    fldz
    fcomip %st(3), %st
    seta %dl                        // x < 0
    fxch %st(2)
    fstp %st(0)
    fxch                            // num den
    leal 8(%edx,%ecx,2), %edx
    shll $5, %edx
    atan_pair                       // H L
    fmull _x87_arc_bases+24(%edx)
    fxch
    fmull _x87_arc_bases+24(%edx)
    fxch                            // H' L': times s
    arc_sum
    ret

// DTN2#X, y in ST1 and x in ST0: zeros as the rules say; otherwise the arc
// tangent of min/max(|y|, |x|) by the table, ending in B + s (H + L) by
// g = |y| > |x| and the signs (pi/2 - r where g, pi - r for x < 0, -r for
// y < 0). An infinite operand goes to FPATAN.
function _dtn2_kernel
    fldz
    fcomip %st(1), %st              // x = 0?
    jne 2f
    fxch                            // y x
    fldz
    fcomip %st(1), %st
    je 9f                           // both zero
    fstp %st(1)                     // y
    fldz
    fcomip %st(1), %st              // flags: 0 against y
    fstp %st(0)
    fldt _x87_pi_2
    jb 1f
    fchs
1:
    ret
2:
    fxch                            // y x
    fldz
    fcomip %st(1), %st
    jne 4f                          // y = 0: pi when x < 0, else y
    fxch                            // x y
    fldz
    fcomip %st(1), %st
    fstp %st(0)                     // y
    jbe 3f
    fstp %st(0)
    fldpi
3:
    ret
4:                                  // y x, neither zero
    xorl %edx, %edx
    xorl %ecx, %ecx
    fldz
    fcomip %st(1), %st
    seta %dl                        // y < 0
    fldz
    fcomip %st(2), %st
    seta %cl                        // x < 0
    leal (%edx,%ecx,2), %edx
    xorl %ecx, %ecx
    fld %st(1)
    fabs
    fld %st(1)
    fabs                            // ay ax y x
    fcomi %st(1), %st
    seta %cl                        // g: ay > ax
    fld %st(1)
    fcmovbe %st(1), %st             // num ay ax y x
    fxch %st(2)
    fcmovnbe %st(1), %st            // den ay num y x
    fstp %st(1)
    fldl _x87_infinity
    fucomip %st(1), %st
    je 7f                           // an infinite operand: FPATAN
    fxch %st(2)
    fstp %st(0)
    fxch %st(2)
    fstp %st(0)
    fxch                            // num den
    leal 12(%edx,%ecx,4), %edx
    shll $5, %edx
    atan_pair                       // H L
    fmull _x87_arc_bases+24(%edx)
    fxch
    fmull _x87_arc_bases+24(%edx)
    fxch
    arc_sum
    ret
7:
    fstp %st(0)
    fstp %st(0)
    fxch                            // x y
    fpatan                          // arctan(y/x) in the quadrant of (x, y)
    ret
9:
    fstp %st(0)
    fstp %st(0)
    x87_fail 33
