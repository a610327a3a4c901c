// The ** helpers of compiled code: integer ** integer in registers with the
// overflow flag as the test, real ** integer by repeated squaring on the
// FPU, and real ** real as 2^(y*log2 x) with range tests, whose C-mode
// entries serve the C library's pow and powl.
#include "x87_macros.inc"

// C_POWER_FUNCTION## and C_POWER_FUNCTIONL## store 1 (domain) or 2 (range)
// in power_report_word while bit 1 of power_option_word is clear (maths.h).
    cell _power_report_word
    cell _power_option_word

    constant _x87_power_bounds, 4
    .double 1025.0, 16384.0
    constant _x87_double_max, 3
    .quad 0x7FEFFFFFFFFFFFFF
    constant _x87_double_min, 3
    .quad 0x0010000000000000
    constant _x87_int64_limit, 3
    .double 9223372036854775808.0   // 2^63
    constant _x87_2p32, 3
    .double 4294967296.0
    constant _x87_int64_store_word, 1
    .short 0x0360

// ---- Integer ** integer ---------------------------------------------------------
// EAX = base, ECX = exponent, both 32-bit; result in EAX. Uses EDX.
function _integer_power_body
    testl %ecx, %ecx
    jle 5f
    movl %eax, %edx                 // p
    movl $1, %eax                   // acc
1:
    shrl $1, %ecx
    jnc 2f
    imull %edx, %eax
    jo 8f
2:
    testl %ecx, %ecx
    jz 3f
    imull %edx, %edx
    jo 8f
    jmp 1b
3:
    ret
5:                                  // n <= 0
    testl %eax, %eax
    jz 9f
    testl %ecx, %ecx
    jnz 6f
    movl $1, %eax
    ret
6:                                  // n < 0: 1, +-1 or 0
    cmpl $1, %eax
    je 3b
    cmpl $-1, %eax
    jne 7f
    testl $1, %ecx
    jnz 3b
    movl $1, %eax
    ret
7:
    xorl %eax, %eax
    ret
8:
    x87_fail 2
9:
    x87_fail 21

// The 32-bit results.
function _xxjj
    jmp _integer_power_body
function _xxij
    movswl %ax, %eax
    jmp _integer_power_body
function _xxji
    movswl %cx, %ecx
    jmp _integer_power_body
function _xxhj
    movsbl %al, %eax
    jmp _integer_power_body
function _xxjh
    movsbl %cl, %ecx
    jmp _integer_power_body

// The 16-bit and 8-bit results: the 32-bit body on the operands widened,
// then the kind's range (error 2 when the result does not fit).
.macro narrow_power name, widen_base, widen_exponent, extend
    function \name
    \widen_base
    \widen_exponent
    call _integer_power_body
    \extend
    cmpl %eax, %edx
    jne 9f
    ret
9:
    x87_fail 2
.endm

    narrow_power _xxii, "movswl %ax, %eax", "movswl %cx, %ecx", "movswl %ax, %edx"
    narrow_power _xxhi, "movsbl %al, %eax", "movswl %cx, %ecx", "movswl %ax, %edx"
    narrow_power _xxih, "movswl %ax, %eax", "movsbl %cl, %ecx", "movswl %ax, %edx"
    narrow_power _xxhh, "movsbl %al, %eax", "movsbl %cl, %ecx", "movsbl %al, %edx"

// XXWW##: INTEGER*8 ** INTEGER*8 in 80-bit floating point. Stack: address of
// the base, then of the exponent; both removed here. Result in EDX:EAX.
function _xxww
    pushl %esi
    pushl %edi
    movl 12(%esp), %esi             // base
    movl 16(%esp), %edi             // exponent
    movl (%edi), %eax
    movl 4(%edi), %edx
    movl (%esi), %ecx
    orl 4(%esi), %ecx               // ECX = 0 for a zero base
    testl %edx, %edx
    js 5f
    jnz 1f
    testl %eax, %eax
    jnz 1f
    testl %ecx, %ecx                // n = 0
    jz 9f
    movl $1, %eax
    xorl %edx, %edx
    jmp 4f
1:                                  // n > 0
    fildll (%esi)                   // p
    fld1                            // acc p
    fxch
2:
    shrl $1, %edx
    rcrl $1, %eax
    jnc 3f
    fmul %st, %st(1)
3:
    movl %eax, %ecx
    orl %edx, %ecx
    jz 6f
    fld %st(0)                      // |p| above 2^32 with bits left: the result
    fabs                            // is beyond 2^64
    fldl _x87_2p32
    fcomip %st(1), %st
    fstp %st(0)
    jb 7f
    fmul %st(0), %st
    jmp 2b
6:
    fstp %st(0)                     // acc
    fldl _x87_int64_limit
    fcomip %st(1), %st
    jbe 8f                          // acc >= 2^63
    fldl _x87_int64_limit
    fchs
    fcomip %st(1), %st
    ja 8f                           // acc < -2^63
    subl $8, %esp
    fistpll (%esp)
    popl %eax
    popl %edx
    jmp 4f
5:                                  // n < 0
    testl %ecx, %ecx
    jz 9f
    movl (%esi), %ecx
    andl $1, %eax                   // parity of n
    movl 4(%esi), %edx
    cmpl $1, %ecx
    jne 51f
    testl %edx, %edx
    jnz 52f
    movl $1, %eax                   // base 1
    jmp 4f
51:
    cmpl $-1, %ecx
    jne 52f
    cmpl $-1, %edx
    jne 52f
    xorl %edx, %edx                 // base -1: 1 or -1
    negl %eax
    addl %eax, %eax
    incl %eax
    cltd
    jmp 4f
52:
    xorl %eax, %eax
    xorl %edx, %edx
4:
    popl %edi
    popl %esi
    ret $8
7:
    fstp %st(0)
8:
    fstp %st(0)
    x87_fail 2
9:
    x87_fail 21

// XXKK##: INTEGER*8 ** INTEGER*8 by reference; each product through the FPU,
// stored as INTEGER*8 once it is known to be in range.
function _xxkk
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 16(%esp), %esi
    movl 20(%esp), %edi
    movl (%edi), %ebx               // n in EDI:EBX
    movl 4(%edi), %edi
    movl (%esi), %eax               // a in EDX:EAX
    movl 4(%esi), %edx
    movl %eax, %ecx
    orl %edx, %ecx
    jnz 1f                          // a = 0
    testl %edi, %edi
    js 9f
    jnz 20f
    testl %ebx, %ebx
    jz 9f
    jmp 20f                         // 0 ** n, n > 0: 0 by the products
1:
    movl %ebx, %ecx
    orl %edi, %ecx
    jz 11f                          // n = 0: 1
    cmpl $1, %eax
    jne 2f
    testl %edx, %edx
    jz 11f                          // a = 1: 1
2:
    testl %edi, %edi
    jns 20f
    andl %edx, %eax                 // n < 0: a = -1 gives 1 - 2*(n AND 1)
    cmpl $-1, %eax
    jne 12f
    movl %ebx, %eax
    andl $1, %eax
    addl %eax, %eax
    negl %eax
    incl %eax
    cltd
    jmp 30f
11:
    movl $1, %eax
    xorl %edx, %edx
    jmp 30f
12:
    xorl %eax, %eax
    xorl %edx, %edx
    jmp 30f
20:                                 // n > 0: r = 1, x = a
    subl $16, %esp                  // (%esp) r, 8(%esp) x
    movl $1, (%esp)
    movl $0, 4(%esp)
    movl %eax, 8(%esp)
    movl %edx, 12(%esp)
21:
    testl $1, %ebx
    jz 22f
    fildll (%esp)
    fildll 8(%esp)
    fmulp
    call 40f
    fistpll (%esp)
    x87_normal
22:
    shrl $1, %edi
    rcrl $1, %ebx
    movl %ebx, %ecx
    orl %edi, %ecx
    jz 23f
    fildll 8(%esp)
    fmul %st(0), %st
    call 40f
    fistpll 8(%esp)
    x87_normal
    jmp 21b
23:
    popl %eax
    popl %edx
    addl $8, %esp
30:
    popl %edi
    popl %esi
    popl %ebx
    ret
40:                                 // the product in ST0 must lie in [-2^63, 2^63)
    fldl _x87_int64_limit
    fcomip %st(1), %st
    jbe 41f
    fldl _x87_int64_limit
    fchs
    fcomip %st(1), %st
    ja 41f
    fldcw _x87_int64_store_word
    ret
41:
    fstp %st(0)
    x87_fail 2
9:
    x87_fail 21

// ---- Real ** integer: base in ST0 ---------------------------------------------
// One body for every exponent kind: the exponent in EDX:EAX, 64-bit (the
// narrower kinds sign-extended, so |n| of the most negative INTEGER*4 is
// the unsigned 2^31).
function _real_integer_power_body
    movl %eax, %ecx
    orl %edx, %ecx
    jz 1f
    testl %edx, %edx
    jns 3f
1:                                  // n <= 0: a zero base is error 21
    fldz
    fucomip %st(1), %st
    jp 2f
    je 9f
2:
    testl %ecx, %ecx
    jnz 21f
    fstp %st(0)                     // n = 0: 1.0
    fld1
    ret
21:
    fld1
    fdivp                           // 1/x
    negl %eax                       // |n| as unsigned 64-bit
    adcl $0, %edx
    negl %edx
3:
    fld1
    fxch                            // x acc
4:
    shrl $1, %edx
    rcrl $1, %eax
    jnc 5f
    fmul %st, %st(1)
5:
    movl %eax, %ecx
    orl %edx, %ecx
    jz 6f
    fmul %st(0), %st
    jmp 4b
6:
    fstp %st(0)
    ret
9:
    fstp %st(0)
    x87_fail 21

function _xxrj
    cltd
    jmp _real_integer_power_body
function _xxri
    movswl %ax, %eax
    cltd
    jmp _real_integer_power_body
function _xxrh
    movsbl %al, %eax
    cltd
    jmp _real_integer_power_body

// XXXK##: INTEGER*8 exponent by address (one stack argument, the caller's).
function _xxxk
    movl 4(%esp), %ecx
    movl (%ecx), %eax
    movl 4(%ecx), %edx
    jmp _real_integer_power_body

// ---- Real ** real: x in ST1, y in ST0 -------------------------------------------
// For the extended limit set t = y*log2(x) is carried to about 2^-80
// relative, so that 2^t keeps its last place up to |t| = 16384: log2(x) as
// a pair from a table and the series of ln(1 + r) (x87_log2_pair), the
// product with y exact from halves. Within the double set's bound FYL2X's
// t is close enough for a double result.

// ST0 = x (positive, finite, normal) is replaced by L_hi and L_lo (ST0, ST1)
// with log2 x = L_hi + L_lo: x = 2^k m, m = inv^-1 (1 + r) with r exact,
// ln(1 + r) = r - r^2/2 + r^3 P(r) with r^2/2 from r's halves, times log2(e)
// as an exact product of halves, then k + T + that in compensated sums.
// Uses EAX; keeps EDX (on the stack); two registers above its own.
.macro x87_log2_pair
    pushl %edx
    subl $40, %esp                  // 0 x, 12 k, 16 and 28 80-bit cells
    fstpt (%esp)
    movl 4(%esp), %eax
    shrl $23, %eax
    incl %eax
    shrl $1, %eax
    subl $128, %eax                 // i: m's nearest 1/128, from 0 to 128
    movzwl 8(%esp), %edx
    subl $16383, %edx               // k
    movw $16383, 8(%esp)
    cmpl $53, %eax
    jb 90f
    incl %edx                       // m from sqrt 2 up: m/2 and k + 1
    movw $16382, 8(%esp)
90:
    movl %edx, 12(%esp)
    fldt (%esp)                     // m
    movl $0, (%esp)
    fldt (%esp)                     // m_hi m: the upper 32 bits
    fxch
    fsub %st(1), %st                // m_lo m_hi
    flds _x87_log2_inverse(,%eax,4)
    fmul %st, %st(1)                // inv r2 m_hi: r2 = m_lo inv, exact
    fmulp %st, %st(2)               // r2 m_hi*inv (exact)
    fxch
    fld1
    fsubrp                          // r1 r2: r = r1 + r2 exactly
    fld %st(0)
    fadd %st(2), %st                // r_h r1 r2
    fxch
    fsub %st(1), %st
    faddp %st, %st(2)               // r_h r_l
    fxch
    fstpt 16(%esp)
    fld %st(0)
    fstpt 28(%esp)                  // r_h; r_l at 16, r_h at 28
    x87_split                       // b a r_h: a = r_h's upper 32 bits
    fld %st(2)
    fadd %st(2), %st
    fmulp
    fmull _x87_half                 // w a r_h: w = r_h^2/2 - a^2/2
    fxch
    fmul %st(0), %st
    fmull _x87_half                 // a^2/2 (exact) w r_h
    fld %st(2)
    fsub %st(1), %st                // S a^2/2 w r_h
    fxch %st(3)
    fsub %st(3), %st
    fsubp                           // S's error, w S
    fsubp                           // tail S
    fldt 16(%esp)
    fld %st(0)
    fmul %st(3), %st
    fsubrp                          // r_l - r_h r_l (as S r_l), tail S
    faddp
    fldt 28(%esp)                   // r_h tail S
    fldl _x87_ln_series
    fmul %st(1), %st
    faddl _x87_ln_series+8
    fmul %st(1), %st
    faddl _x87_ln_series+16
    fmul %st(1), %st
    faddl _x87_ln_series+24
    fmul %st(1), %st
    faddl _x87_ln_series+32
    fmul %st(1), %st
    faddl _x87_ln_series+40
    fmul %st(1), %st
    faddl _x87_ln_series+48
    fmul %st(1), %st
    faddl _x87_ln_series+56
    faddl _x87_ln_series+64         // P r_h tail S
    fmul %st(1), %st
    fmul %st(1), %st
    fmul %st(1), %st
    fstp %st(1)
    faddp                           // tail S: ln(1 + r) = S + tail
    fstpt 16(%esp)
    x87_split                       // sb sa S
    fld %st(0)
    fmull _x87_log2e_split+8
    fxch
    fmull _x87_log2e_split
    faddp
    fld %st(1)
    fmull _x87_log2e_split+8
    faddp                           // the cross and low products, sa S
    fxch
    fmull _x87_log2e_split          // Q_hi (exact) low S
    fxch %st(2)
    fmull _x87_log2e_split+16
    faddp
    fldt 16(%esp)
    fldt _x87_log2e
    fmulp
    faddp                           // Q_lo Q_hi: log2(e) ln(1 + r)
    leal (%eax,%eax,2), %eax
    faddl _x87_log2_table+16(,%eax,8)
    fstpt 16(%esp)                  // Q_hi; the low parts at 16
    fildl 12(%esp)
    fldt _x87_log2_table(,%eax,8)   // T k Q_hi
    x87_fast_two_sum                // s1's error, s1 = k + T, Q_hi
    fldt 16(%esp)
    faddp
    fstpt 16(%esp)                  // s1 Q_hi (|s1| >= |Q_hi| unless s1 = 0)
    fxch
    x87_fast_two_sum                // s's error, s
    fldt 16(%esp)
    faddp                           // low s
    x87_fast_two_sum
    fxch                            // L_hi L_lo: the sum renormalised
    addl $40, %esp
    popl %edx
.endm

// With t_hi = y L_hi in ST0 over L_hi, L_lo, y: t_hi and t_lo (ST0, ST1)
// with t_hi + t_lo = y (L_hi + L_lo), the product y L_hi exact from the
// halves of y and L_hi.
.macro x87_power_product
    subl $32, %esp
    fxch %st(2)
    fstpt (%esp)                    // L_hi t_hi y; L_lo at 0
    x87_high_half 0                 // La L_hi t_hi y
    fxch
    fsub %st(1), %st
    fstpt 16(%esp)                  // La t_hi y; Lb at 16
    x87_high_half 2                 // ya La t_hi y
    fxch %st(3)
    fsub %st(3), %st                // yb La t_hi ya
    fld %st(0)
    fmul %st(2), %st                // yb La, yb La t_hi ya
    fxch %st(2)
    fmul %st(4), %st
    fsub %st(3), %st                // ya La - t_hi (exact), yb, yb La, t_hi ya
    faddp %st, %st(2)
    faddp %st, %st(3)               // e t_hi y
    fxch %st(2)
    fldt 16(%esp)
    fmul %st(1), %st
    faddp %st, %st(3)               // y t_hi e
    fldt (%esp)
    fmulp
    faddp %st, %st(2)               // t_hi t_lo
    addl $32, %esp
.endm

// ECX selects the limit set (0 double, 1 extended), EDX the mode (0 Fortran:
// errors are fatal; 1 C: the status goes to power_report_word, unless bit 1
// of power_option_word asks for the Fortran errors).
function _real_power_body
    testl %edx, %edx
    jz 1f
    testl $2, _power_option_word
    jz 1f
    xorl %edx, %edx
1:
    fxch                            // x y
    fldz
    fcomip %st(1), %st
    jb 3f                           // x > 0
    jne 8f                          // x < 0: domain
    fstp %st(0)                     // x = 0
    fldz
    fcomip %st(1), %st
    jae 7f                          // y <= 0: domain (zero base)
    fstp %st(0)
    fldz
    ret
3:
    fldl _x87_infinity
    fcomip %st(1), %st
    je 2f                           // x = +inf: t by FYL2X
    testl %ecx, %ecx
    jz 2f                           // double limits: FYL2X is enough
    x87_log2_pair                   // L_hi L_lo y
    fld %st(2)
    fmul %st(1), %st                // t_hi L_hi L_lo y
    fld %st(0)
    fabs
    fcompl _x87_power_bounds(,%ecx,8)
    fnstsw %ax
    sahf
    jbe 4f
    fstp %st(1)
    fstp %st(1)
    fstp %st(1)
    jmp 41f
2:
    fyl2x                           // t = y*log2(x)
    fld %st(0)
    fabs
    fldl _x87_power_bounds(,%ecx,8)
    fcomip %st(1), %st
    fstp %st(0)
    jae 42f
41:
    fldz                            // beyond the bound
    fcomip %st(1), %st
    jb 6f                           // t > 0: overflow
    fstp %st(0)
    fldz
    ret
4:
    x87_power_product               // t_hi t_lo
    x87_exp2_pair                   // r
    jmp 43f
42:
    x87_exp2_core
43:
    testl %ecx, %ecx
    jnz 5f
    fldl _x87_double_max
    fcomip %st(1), %st
    jb 6f
    fld %st(0)
    fabs
    fldl _x87_double_min
    fcomip %st(1), %st
    fstp %st(0)
    jbe 5f
    fstp %st(0)                     // below the smallest normal double
    fldz
5:
    ret
6:                                  // overflow: error 1 or status 2
    testl %edx, %edx
    jz 61f
    movl $2, _power_report_word
    ret                             // ST0 holds the value of no meaning
61:
    fstp %st(0)
    x87_fail 1
7:                                  // zero base: error 21 or status 1
    testl %edx, %edx
    jz 71f
    movl $1, _power_report_word
    ret
71:
    fstp %st(0)
    x87_fail 21
8:                                  // negative base: error 36 or status 1
    fstp %st(1)
    testl %edx, %edx
    jz 81f
    movl $1, _power_report_word
    ret
81:
    fstp %st(0)
    x87_fail 36

.macro real_power_entry name, limits, mode
    function \name
    movl $\limits, %ecx
    movl $\mode, %edx
    jmp _real_power_body
.endm

    real_power_entry _xxrr, 0, 0
    real_power_entry _xxxx, 1, 0
    real_power_entry _c_power_function, 0, 1
    real_power_entry _c_power_functionl, 1, 1

// Integer base in EAX (32-bit, sign-extended by the caller), y in ST0.
function _xxjr
    pushl %eax
    fildl (%esp)
    popl %eax
    fxch
    xorl %ecx, %ecx
    xorl %edx, %edx
    jmp _real_power_body

// POW10##: 2^(y*log2 x) without bound or test; 0.0 for a base that is not
// positive.
function _pow10_helper
    fxch
    fldz
    fcomip %st(1), %st
    jae 1f
    fyl2x
    x87_exp2_core
    ret
1:
    fstp %st(0)
    fstp %st(0)
    fldz
    ret
