// The logarithm kernels: ALOG#X (and the natural logarithm's table method,
// ln_significand, that log and logl call), AL10#X and ALG2#X. Argument in
// ST0, result in ST0; EAX, ECX and EDX are not kept.
#include "x87_macros.inc"

// ln x for x = 2^E m, 1 <= m < 2, from EAX = E and the halves of m's 64-bit
// significand M (ECX upper, EDX lower, the upper bit set), in ST0: by the
// table of centres (x87_ln_table), i = m's nearest 1/128 (m taken as m/2
// and K = E + 1 from i = 53 on), r = m v - 1 rounded once (from M's upper
// half H and its lower half L as a signed number, M = H 2^32 + L), then
// ln x = s + (e + K ln2_lo + T_lo + r^2 Q(r)) with s + e = K ln2_hi + T_hi +
// r exactly (Fast2Sum: the first sum is exact and above |r| unless zero)
// and Q(r) = -1/2 + r R(r) in Estrin's order. Within about half a unit of
// the 80-bit format; used by ALOG#X, log and logl. Uses EAX, ECX, EDX and
// five registers above the result.
function _ln_significand
    subl $12, %esp              // 0 K, 4 L, 8 H
    movl %edx, 4(%esp)
    shrl $31, %edx
    addl %ecx, %edx
    movl %edx, 8(%esp)          // H = upper + (L < 0); as a signed number H - 2^32
    andl $0x7FFFFFFF, %ecx
    addl $0x800000, %ecx
    shrl $24, %ecx              // i, 0 to 128
    cmpl $53, %ecx
    sbbl $-1, %eax              // K = E + (i >= 53)
    movl %eax, (%esp)
    shll $5, %ecx
    fildl 8(%esp)
    fmuls _x87_ln_table(%ecx)
    fadds _x87_ln_table+8(%ecx) // r1 = (H - 2^32) v 2^-31 + (2v - 1)
    fildl 4(%esp)
    fmuls _x87_ln_table+4(%ecx)
    faddp                       // r = r1 + L v 2^-63
    fildl (%esp)
    fld %st(0)
    fmull _x87_ln2_pair
    faddl _x87_ln_table+16(%ecx)    // K ln2_hi + T_hi (exact), K, r
    fxch
    fmull _x87_ln2_pair+8
    faddl _x87_ln_table+24(%ecx)    // l h r: l = K ln2_lo + T_lo
    fld %st(1)
    fadd %st(3), %st            // s l h r
    fxch %st(2)
    fsub %st(2), %st
    fadd %st(3), %st            // e l s r
    faddp                       // t s r: t = e + l
    fld %st(2)
    fmul %st(0), %st            // r2 t s r
    fld %st(3)
    fmull _x87_ln1p_series+40
    faddl _x87_ln1p_series+32
    fld %st(1)
    fmull _x87_ln1p_series+48
    faddp                       // C = R3 + R4 r + R5 r^2, r2 t s r
    fld %st(1)
    fmul %st(2), %st
    fmul %st(2), %st
    fmulp
    faddp %st, %st(2)           // r2 t s r: t = e + l + r^6 C
    fld %st(3)
    fmull _x87_ln1p_series+24
    faddl _x87_ln1p_series+16
    fmul %st(1), %st            // r2 (R1 + R2 r), r2 t s r
    fld %st(4)
    fmull _x87_ln1p_series+8
    faddl _x87_ln1p_series
    faddp                       // A + r2 B, r2 t s r: A = -1/2 + R0 r
    fmulp
    faddp
    faddp
    fstp %st(1)
    addl $12, %esp
    ret

// ALOG#X: a normal positive x by its bits; zero, negative, subnormal or
// not finite by FYL2X and its checks.
function _alog_kernel
    subl $12, %esp
    fstpt (%esp)
    movzwl 8(%esp), %eax
    movl 4(%esp), %ecx
    leal -1(%eax), %edx
    cmpl $0x7FFE, %edx
    jae 1f                      // exponent field 0 or 0x7FFF, or the sign set
    testl %ecx, %ecx
    jns 1f                      // no integer bit
    movl (%esp), %edx
    addl $12, %esp
    subl $16383, %eax
    jmp _ln_significand
1:
    fldt (%esp)
    addl $12, %esp
    fldz
    fcomip %st(1), %st
    jae 2f
    fldln2
    fxch
    x87_aligned
    fyl2x
    ret
2:
    fstp %st(0)
    x87_fail 34

// AL10#X and ALG2#X: c*log2(x) with c = log10 2, 1.
.macro log_kernel name, load
    function \name
    fldz
    fcomip %st(1), %st
    jae 1f
    \load
    fxch
    x87_aligned
    fyl2x
    ret
1:
    fstp %st(0)
    x87_fail 34
.endm

    log_kernel _al10_kernel, fldlg2
    log_kernel _alg2_kernel, fld1
