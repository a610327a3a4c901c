// The complex modulus kernels: the real part in ST0 and the imaginary part
// in ST1 (or the other way round), the modulus in ST0.
#include "x87_macros.inc"

// CABS#X: sqrt(a*a + b*b) unscaled.
function _cabs_kernel
    fmul %st(0), %st
    fxch
    fmul %st(0), %st
    faddp
    fsqrt
    ret

// CABSCX#: M*sqrt(1 + (m/M)^2) with M the larger magnitude.
function _cabscx_kernel
    fabs
    fxch
    fabs                            // b a
    fcomi %st(1), %st
    jae 1f
    fxch                            // M m
1:
    fldz
    fcomip %st(1), %st
    je 2f                           // M = 0: 0.0
    fdivr %st, %st(1)               // M m/M
    fxch
    fmul %st(0), %st
    fld1
    faddp
    fsqrt
    fmulp
    ret
2:
    fstp %st(1)
    ret
