// The specific intrinsic functions, called by reference: arguments' addresses
// on the stack, REAL results in ST0 rounded to their kind, COMPLEX results in
// ST0 (real) and ST1 (imaginary), INTEGER results in AL, AX or EAX.
#include "x87_macros.inc"

// The addresses of the first two arguments, in EAX and ECX.
.macro first_argument
    movl 4(%esp), %eax
.endm
.macro second_argument
    movl 8(%esp), %ecx
.endm

// One REAL argument through a kernel or an instruction (body), rounded to
// the kind.
.macro real_unary name4, name8, body
    function \name4
    first_argument
    flds (%eax)
    \body
    x87_round_r4
    ret
    function \name8
    first_argument
    fldl (%eax)
    \body
    x87_round_r8
    ret
.endm

// ATAN, DATAN: the instruction on x over 1.
.macro arc_tangent
    fld1
    fpatan
.endm

// AINT, DINT: the integer part toward zero.
.macro integer_part
    x87_truncate
    frndint
    x87_normal
.endm

// Nearest integer, halves away from zero: x + 0.5 or x - 0.5 (exact in 80
// bits), then truncated.
.macro add_half_away
    fldz
    fcomip %st(1), %st
    ja 1f
    faddl _x87_half
    jmp 2f
1:
    fsubl _x87_half
2:
.endm

.macro nearest_whole
    add_half_away
    integer_part
.endm

    real_unary _sqrt_specific, _dsqrt_specific, fsqrt
    real_unary _exp_specific, _dexp_specific, "call _exp_kernel"
    real_unary _alog_specific, _dlog_specific, "call _alog_kernel"
    real_unary _alog1_specific, _dlog1_specific, "call _al10_kernel"
    real_unary _alog2_specific, _dlog2_specific, "call _alg2_kernel"
    real_unary _sin_specific, _dsin_specific, "call _sin_kernel"
    real_unary _cos_specific, _dcos_specific, "call _cos_kernel"
    real_unary _tan_specific, _dtan_specific, "call _tan_kernel"
    real_unary _asin_specific, _dasin_specific, "call _asin_kernel"
    real_unary _acos_specific, _dacos_specific, "call _acos_kernel"
    real_unary _atan_specific, _datan_specific, arc_tangent
    real_unary _sinh_specific, _dsinh_specific, "call _sinh_kernel"
    real_unary _cosh_specific, _dcosh_specific, "call _cosh_kernel"
    real_unary _tanh_specific, _dtanh_specific, "call _tanh_kernel"
    real_unary _abs_specific, _dabs_specific, fabs
    real_unary _aint_specific, _dint_specific, integer_part
    real_unary _anint_specific, _dnint_specific, nearest_whole

// ININT, IDNIN, JNINT, JDNIN: the nearest integer stored truncated.
.macro nearest_integer name, load, store
    function \name
    first_argument
    \load (%eax)
    add_half_away
    pushl %eax
    x87_truncate
    \store (%esp)
    x87_normal
    popl %eax
    ret
.endm

    nearest_integer _inint_specific, flds, fistps
    nearest_integer _idnin_specific, fldl, fistps
    nearest_integer _jnint_specific, flds, fistpl
    nearest_integer _jdnin_specific, fldl, fistpl

// INTEGER absolute value: the most negative value comes back unchanged.
.macro integer_abs name, mov, test, neg, register
    function \name
    first_argument
    \mov (%eax), \register
    \test \register, \register
    jns 1f
    \neg \register
1:
    ret
.endm

    integer_abs _habs_specific, movb, testb, negb, %al
    integer_abs _iabs_specific, movw, testw, negw, %ax
    integer_abs _jabs_specific, movl, testl, negl, %eax

// ---- Complex parts ---------------------------------------------------------------
function _cabs_specific
    first_argument
    flds 4(%eax)
    flds (%eax)
    call _cabs_kernel
    x87_round_r4
    ret

function _cdabs_specific
    first_argument
    fldl 8(%eax)
    fldl (%eax)
    call _cabs_kernel
    x87_round_r8
    ret

function _aimag_specific
    first_argument
    flds 4(%eax)
    ret

function _dimag_specific
    first_argument
    fldl 8(%eax)
    ret

function _conj_specific
    first_argument
    flds 4(%eax)
    fchs
    flds (%eax)
    ret

function _dconj_specific
    first_argument
    fldl 8(%eax)
    fchs
    fldl (%eax)
    ret

// ---- Two arguments ---------------------------------------------------------------
// ATAN2 and DATN2: Y in ST1, X in ST0.
function _atan2_specific
    first_argument
    second_argument
    flds (%eax)
    flds (%ecx)
    call _dtn2_kernel
    x87_round_r4
    ret

function _datn2_specific
    first_argument
    second_argument
    fldl (%eax)
    fldl (%ecx)
    call _dtn2_kernel
    x87_round_r8
    ret

// The remainder of ST1 by ST0 with the quotient truncated, repeated until
// complete: exact, with the sign of the dividend. Shared with fmod.
function _remainder_kernel
    fxch
    x87_fprem_loop
    fstp %st(1)
    ret

// AMOD, DMOD: exact remainder with the sign of A. A zero P is run-time error
// 32 rather than the invalid operation of the remainder instruction.
.macro real_mod name, load, round
    function \name
    first_argument
    second_argument
    \load (%ecx)
    fldz
    fucomip %st(1), %st
    jp 1f
    je 9f
1:
    \load (%eax)
    fxch
    call _remainder_kernel
    \round
    ret
9:
    fstp %st(0)
    x87_fail 32
.endm

    real_mod _amod_specific, flds, x87_round_r4
    real_mod _dmod_specific, fldl, x87_round_r8

// JMOD: remainder of the truncating division. P = 0 is run-time error 32; any
// A modulo -1 is 0 (the division itself would trap for the most negative A).
function _jmod_specific
    first_argument
    second_argument
    movl (%eax), %eax
    movl (%ecx), %ecx
    testl %ecx, %ecx
    jz 9f
    cmpl $-1, %ecx
    je 1f
    cltd
    idivl %ecx
    movl %edx, %eax
    ret
1:
    xorl %eax, %eax
    ret
9:
    x87_fail 32

// Sign transfer: A negated when exactly one of A and B is below zero.
.macro real_sign name, load, round
    function \name
    first_argument
    second_argument
    \load (%ecx)
    fldz
    fcomip %st(1), %st
    seta %cl
    fstp %st(0)
    \load (%eax)
    fldz
    fcomip %st(1), %st
    seta %dl
    xorb %dl, %cl
    jz 1f
    fchs
1:
    \round
    ret
.endm

    real_sign _sign_specific, flds, x87_round_r4
    real_sign _dsign_specific, fldl, x87_round_r8

.macro integer_sign name, mov, register, neg
    function \name
    first_argument
    second_argument
    \mov (%eax), %eax
    \mov (%ecx), %ecx
    xorl %eax, %ecx
    jns 1f
    \neg \register
1:
    ret
.endm

    integer_sign _hsign_specific, movsbl, %al, negb
    integer_sign _isign_specific, movswl, %ax, negw
    integer_sign _jsign_specific, movl, %eax, negl

// Positive difference: X - Y when above zero, else zero.
.macro real_dim name, load, round
    function \name
    first_argument
    second_argument
    \load (%eax)
    \load (%ecx)
    fsubrp
    fldz
    fcomip %st(1), %st
    jb 1f
    fstp %st(0)
    fldz
1:
    \round
    ret
.endm

    real_dim _dim_specific, flds, x87_round_r4
    real_dim _ddim_specific, fldl, x87_round_r8

// The INTEGER forms subtract in their own width.
.macro integer_dim name, mov, sub, register
    function \name
    first_argument
    second_argument
    \mov (%eax), \register
    \sub (%ecx), \register
    jns 1f
    xorl %eax, %eax
1:
    ret
.endm

    integer_dim _hdim_specific, movb, subb, %al
    integer_dim _idim_specific, movw, subw, %ax
    integer_dim _jdim_specific, movl, subl, %eax

function _dprod_specific
    first_argument
    second_argument
    flds (%eax)
    fmuls (%ecx)
    x87_round_r8
    ret

// DREAL_COMP#: the flags of a floating compare (above, below, equal) turned
// into those of a signed integer compare; equal comes back unchanged.
    constant _x87_comparison_one
    .long 1

function _dreal_comp
    je 1f
    jb 2f
    cmpl $0, _x87_comparison_one    // greater
    ret
2:
    cmpl $2, _x87_comparison_one    // less
1:
    ret
