// The complex specific functions of each kind (CSIN#, CDSIN#, CXSIN#, ...):
// one body per function over the kernels, with the kind's rounding chosen
// by the kind number (complex.inc). The logarithm and the exponential also
// serve the complex powers.
#include "complex.inc"

    constant _x87_2p_33, 3
    .quad 0x3DE0000000000000        // 2^-33

// ST0 = x, ST1 = y become sin x, cos x (each rounded to the kind), cosh y
// and sinh y (80 bits) in ST0 to ST3; the kind in EBX. Errors 20 from the
// hyperbolic kernels.
local_function sine_cosine_parts
    subl $24, %esp                  // 0 x, 12 cosh y
    fstpt (%esp)                    // y
    fld %st(0)
    call _cosh_kernel
    fstpt 12(%esp)
    call _sinh_kernel               // sh
    fldt (%esp)
    call _cos_kernel
    call _complex_round             // c sh
    fldt (%esp)
    call _sin_kernel
    call _complex_round             // s c sh
    fldt 12(%esp)
    fxch %st(2)
    fxch                            // s c ch sh
    addl $24, %esp
    ret

// sin(x + iy) = sin x cosh y + i cos x sinh y.
function _complex_sine
    pushl %ebx
    movl %ecx, %ebx
    call sine_cosine_parts
    fmulp %st, %st(2)               // c s*ch sh
    fmulp %st, %st(2)               // s*ch c*sh
    call _complex_round_pair
    popl %ebx
    ret

// cos(x + iy) = cos x cosh y - i sin x sinh y.
function _complex_cosine
    pushl %ebx
    movl %ecx, %ebx
    call sine_cosine_parts
    fmulp %st, %st(3)               // c ch s*sh
    fmulp                           // c*ch s*sh
    fxch
    fchs
    fxch
    call _complex_round_pair
    popl %ebx
    ret

// exp(x + iy) = e cos y + i e sin y, e = e^x rounded to the kind (error 25
// from EXP#X).
function _complex_exp
    pushl %ebx
    movl %ecx, %ebx
    subl $12, %esp
    call _exp_kernel
    call _complex_round
    fstpt (%esp)                    // y
    fld %st(0)
    call _cos_kernel
    fldt (%esp)
    fmulp                           // re y
    fxch
    call _sin_kernel
    fldt (%esp)
    fmulp                           // im re
    fxch
    call _complex_round_pair
    addl $12, %esp
    popl %ebx
    ret

// log(x + iy) = ln M + ln(1 + (m/M)^2)/2 + i atan2(y, x), M and m the larger
// and the smaller of |x| and |y|: ln M, m/M and 1 + (m/M)^2 each rounded to
// the kind, the modulus never squared. Where m/M is below 2^-33, 1 + (m/M)^2
// is 1 in every kind and its logarithm is left out. Error 385 for a zero
// argument; the imaginary part in (-pi, pi], pi for x < 0 and y a zero.
function _complex_log
    pushl %ebx
    movl %ecx, %ebx
    subl $36, %esp                  // 0 x, 12 y, 24 ln M
    fld %st(1)
    fld %st(1)
    fstpt (%esp)
    fstpt 12(%esp)
    fabs
    fxch
    fabs                            // |y| |x|
    fucomi %st(1), %st
    ja 1f
    fxch
1:                                  // M m
    fldz
    fucomip %st(1), %st
    jp 2f
    je 9f
2:
    fdivr %st, %st(1)               // M m/M
    call _alog_kernel
    call _complex_round
    fstpt 24(%esp)                  // m/M
    fldl _x87_2p_33
    fucomip %st(1), %st
    ja 3f
    call _complex_round
    fmul %st(0), %st
    fld1
    faddp
    call _complex_round
    call _alog_kernel
    fmull _x87_half
    fldt 24(%esp)
    faddp                           // re
    call _complex_round
    jmp 4f
3:
    fstp %st(0)
    fldt 24(%esp)                   // re = ln M
4:
    fstpt 24(%esp)
    fldt 12(%esp)
    fldt (%esp)
    call _dtn2_kernel
    call _complex_round             // im
    fldt 24(%esp)                   // re im
    addl $36, %esp
    popl %ebx
    ret
9:
    fstp %st(0)
    fstp %st(0)
    x87_fail 385

// sqrt(x + iy), the principal branch: r = |x + iy| (sqrt(x^2 + y^2) rounded
// to the kind, CABSCX# for COMPLEX*20), t = sqrt((|x| + r)/2); (t, y/2t) for
// x >= 0, else (y/2t, t) with t negated for y < 0. A zero gives (0, 0).
function _complex_sqrt
    pushl %ebx
    movl %ecx, %ebx
    subl $24, %esp                  // 0 x, 12 y
    fld %st(1)
    fld %st(1)
    fstpt (%esp)
    fstpt 12(%esp)                  // x y
    cmpl $complex_kind_w, %ebx
    jne 1f
    call _cabscx_kernel
    jmp 2f
1:
    fmul %st(0), %st
    fxch
    fmul %st(0), %st
    faddp
    fsqrt
    call _complex_round
2:                                  // r
    fldz
    fucomip %st(1), %st
    jp 3f
    je 8f
3:
    fldt (%esp)
    fabs
    faddp
    fmull _x87_half
    fsqrt
    call _complex_round             // t
    fldt 12(%esp)                   // y t
    fldt (%esp)
    fldz
    fucomip %st(1), %st
    fstp %st(0)
    seta %al                        // x < 0
    jbe 4f
    fldz
    fucomip %st(1), %st
    jbe 4f                          // y not below zero
    fxch
    fchs
    fxch
4:
    fld %st(1)
    fadd %st(0), %st
    fdivrp                          // y/2t t
    testb %al, %al
    jnz 6f
    fxch                            // t y/2t
6:
    call _complex_round_pair
    addl $24, %esp
    popl %ebx
    ret
8:
    fstp %st(0)
    fldz
    fldz
    addl $24, %esp
    popl %ebx
    ret

    complex_function _csin_specific, c, _complex_sine
    complex_function _cdsin_specific, z, _complex_sine
    complex_function _cxsin_specific, w, _complex_sine
    complex_function _ccos_specific, c, _complex_cosine
    complex_function _cdcos_specific, z, _complex_cosine
    complex_function _cxcos_specific, w, _complex_cosine
    complex_function _cexp_specific, c, _complex_exp
    complex_function _cdexp_specific, z, _complex_exp
    complex_function _cxexp_specific, w, _complex_exp
    complex_function _clog_specific, c, _complex_log
    complex_function _cdlog_specific, z, _complex_log
    complex_function _cxlog_specific, w, _complex_log
    complex_function _csqrt_specific, c, _complex_sqrt
    complex_function _cdsqr_specific, z, _complex_sqrt
    complex_function _cxsqr_specific, w, _complex_sqrt
