// The hyperbolic kernels SINH#X, COSH#X and TANH#X: argument in ST0, result
// in ST0; EAX, ECX and EDX are not kept.
#include "x87_macros.inc"

    constant _x87_sinh_limit, 4
    x87_extended 0xB17217F7D1CF79E5, 0x400C     // 11356.523406294144
    constant _x87_cosh_limit, 3
    .double 710.0
    constant _x87_two, 3
    .double 2.0
    constant _x87_hyperbolic_large, 3
    .quad 0x4270000000000000    // 2^40: 1/E below E's last bit beyond it
    constant _x87_tanh_limits, 4
    .double 708.25, 709.5
    constant _x87_tanh_rational_limit, 3
    .double 1.0
    constant _x87_tanh_tiny, 3
    .quad 0x3D70000000000000    // 2^-40

// SINH: while |t| = |x*log2(e)| <= 1 from u = e^|x| - 1 as (u + u/(u+1))/2,
// without cancellation; beyond, (E - 1/E)/2 with E = e^|x| (1/E dropped
// where it is below E's last bit). The sign is x's; a zero gives -0.
function _sinh_kernel
    fld %st(0)
    fabs
    fldt _x87_sinh_limit
    fcomip %st(1), %st
    jb 9f                           // |x| beyond the limit
    fld %st(0)
    fldl2e
    fmulp                           // |t| a x
    fld1
    fcomip %st(1), %st
    fstp %st(0)                     // a x
    jb 5f                           // |t| > 1
    x87_expm1                       // u x
    fld %st(0)
    fld1
    fadd %st(1), %st                // u+1 u u x
    fdivrp                          // u/(u+1) u x
    faddp
    fmull _x87_half
    jmp 6f
5:
    x87_exp_core                    // E x
    fldl _x87_hyperbolic_large
    fcomip %st(1), %st
    jb 4f
    fld1
    fdiv %st(1), %st
    fsubrp                          // E - 1/E
4:
    fmull _x87_half
6:
    fxch
    fldz
    fcomip %st(1), %st
    fstp %st(0)
    jb 7f                           // x > 0
    fchs
7:
    ret
9:
    fstp %st(0)
    fstp %st(0)
    x87_fail 20

function _cosh_kernel
    fabs
    fldl _x87_cosh_limit
    fcomip %st(1), %st
    jb 9f
    x87_exp_core                    // E
    fld1
    fdiv %st(1), %st
    faddp
    fmull _x87_half
    ret
9:
    fstp %st(0)
    x87_fail 20

// TANH: below 1, a + a z R(z) with z = a^2 and R a rational
// approximation of (tanh(a) - a)/a^3 (the correction is below a third of
// the result, so its rounding errors stay far below the last place; a below
// 2^-40 is its own tanh); beyond, 1 - 2/(e^(2a) + 1); +-1 outside the limits.
function _tanh_kernel
    fld %st(0)
    fabs                            // a x
    fldl _x87_tanh_limits
    fcomip %st(1), %st
    jae 2f                          // a <= 708.25
    fldz
    fcomip %st(2), %st
    ja 1f                           // x < 0: -1
    fldl _x87_tanh_limits+8
    fcomip %st(2), %st
    ja 5f                           // 708.25 < x < 709.5: computed
    fstp %st(0)
    fstp %st(0)
    fld1
    ret
1:
    fstp %st(0)
    fstp %st(0)
    fld1
    fchs
    ret
2:
    fldl _x87_tanh_rational_limit
    fcomip %st(1), %st
    jbe 5f
    fldl _x87_tanh_tiny
    fcomip %st(1), %st
    ja 6f                           // a itself
    fld %st(0)
    fmul %st(0), %st                // z a x
    fldt _x87_tanh_p
    horner_step _x87_tanh_p+12, 1
    horner_step _x87_tanh_p+24, 1
    horner_step _x87_tanh_p+36, 1
    horner_step _x87_tanh_p+48, 1
    horner_step _x87_tanh_p+60, 1   // P z a x
    fldt _x87_tanh_q
    horner_step _x87_tanh_q+12, 2
    horner_step _x87_tanh_q+24, 2
    horner_step _x87_tanh_q+36, 2
    horner_step _x87_tanh_q+48, 2
    fmul %st(2), %st
    fld1
    faddp                           // Q P z a x
    fdivrp                          // R z a x
    fmulp
    fmul %st(1), %st                // a z R, a x
    faddp                           // r x
    jmp 6f
5:
    fadd %st(0), %st                // 2a x
    x87_exp_core                    // E2 x
    fld1
    faddp
    fdivrl _x87_two                 // 2/(E2+1) x
    fld1
    fsubp                           // 1 - 2/(E2+1)
6:
    fxch
    fldz
    fcomip %st(1), %st
    fstp %st(0)
    jb 7f
    fchs
7:
    ret
