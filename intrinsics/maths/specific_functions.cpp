// The specific intrinsic functions, called by reference: arguments' addresses
// on the stack, REAL results in ST0 rounded to their kind, COMPLEX results in
// ST0 (real) and ST1 (imaginary), INTEGER results in AL, AX or EAX.
#include "x87.h"

#define ARG1 "movl 4(%esp), %eax\n\t"
#define ARG2 "movl 8(%esp), %ecx\n\t"

// One REAL argument through a kernel or an instruction, rounded to the kind.
#define REAL_UNARY(name4, name8, body)                                         \
    X87_NAKED void name4() { asm(ARG1 "flds (%eax)\n\t" body X87_ROUND_R4 "ret"); } \
    X87_NAKED void name8() { asm(ARG1 "fldl (%eax)\n\t" body X87_ROUND_R8 "ret"); }

extern "C" {

REAL_UNARY(sqrt_specific, dsqrt_specific, "fsqrt\n\t")
REAL_UNARY(exp_specific, dexp_specific, "call _exp_kernel\n\t")
REAL_UNARY(alog_specific, dlog_specific, "call _alog_kernel\n\t")
REAL_UNARY(alog1_specific, dlog1_specific, "call _al10_kernel\n\t")
REAL_UNARY(alog2_specific, dlog2_specific, "call _alg2_kernel\n\t")
REAL_UNARY(sin_specific, dsin_specific, "call _sin_kernel\n\t")
REAL_UNARY(cos_specific, dcos_specific, "call _cos_kernel\n\t")
REAL_UNARY(tan_specific, dtan_specific, "call _tan_kernel\n\t")
REAL_UNARY(asin_specific, dasin_specific, "call _asin_kernel\n\t")
REAL_UNARY(acos_specific, dacos_specific, "call _acos_kernel\n\t")
REAL_UNARY(atan_specific, datan_specific, "fld1\n\tfpatan\n\t")
REAL_UNARY(sinh_specific, dsinh_specific, "call _sinh_kernel\n\t")
REAL_UNARY(cosh_specific, dcosh_specific, "call _cosh_kernel\n\t")
REAL_UNARY(tanh_specific, dtanh_specific, "call _tanh_kernel\n\t")
REAL_UNARY(abs_specific, dabs_specific, "fabs\n\t")
// AINT, DINT: the integer part toward zero.
REAL_UNARY(aint_specific, dint_specific, X87_TRUNCATE "frndint\n\t" X87_NORMAL)

// Nearest integer, halves away from zero: x + 0.5 or x - 0.5 (exact in 80
// bits), then truncated.
#define ADD_HALF_AWAY                                                          \
    "fldz\n\t"                                                                 \
    "fcomip %st(1), %st\n\t"                                                   \
    "ja 1f\n\t"                                                                \
    "faddl _x87_half\n\t"                                                      \
    "jmp 2f\n"                                                                 \
    "1:\n\t"                                                                   \
    "fsubl _x87_half\n"                                                        \
    "2:\n\t"
REAL_UNARY(anint_specific, dnint_specific, ADD_HALF_AWAY X87_TRUNCATE "frndint\n\t" X87_NORMAL)

#define NEAREST_INTEGER(name, load, store)                                     \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm(ARG1 load "\n\t" ADD_HALF_AWAY                                     \
            "pushl %eax\n\t" X87_TRUNCATE store " (%esp)\n\t" X87_NORMAL       \
            "popl %eax\n\t"                                                    \
            "ret");                                                            \
    }
NEAREST_INTEGER(inint_specific, "flds (%eax)", "fistps")
NEAREST_INTEGER(idnin_specific, "fldl (%eax)", "fistps")
NEAREST_INTEGER(jnint_specific, "flds (%eax)", "fistpl")
NEAREST_INTEGER(jdnin_specific, "fldl (%eax)", "fistpl")

// INTEGER absolute value: the most negative value comes back unchanged.
X87_NAKED void habs_specific() { asm(ARG1 "movb (%eax), %al\n\ttestb %al, %al\n\tjns 1f\n\tnegb %al\n1:\n\tret"); }
X87_NAKED void iabs_specific() { asm(ARG1 "movw (%eax), %ax\n\ttestw %ax, %ax\n\tjns 1f\n\tnegw %ax\n1:\n\tret"); }
X87_NAKED void jabs_specific() { asm(ARG1 "movl (%eax), %eax\n\ttestl %eax, %eax\n\tjns 1f\n\tnegl %eax\n1:\n\tret"); }

// ---- Complex parts ---------------------------------------------------------------
X87_NAKED void cabs_specific()
{
    asm(ARG1 "flds 4(%eax)\n\tflds (%eax)\n\tcall _cabs_kernel\n\t" X87_ROUND_R4 "ret");
}
X87_NAKED void cdabs_specific()
{
    asm(ARG1 "fldl 8(%eax)\n\tfldl (%eax)\n\tcall _cabs_kernel\n\t" X87_ROUND_R8 "ret");
}
X87_NAKED void aimag_specific() { asm(ARG1 "flds 4(%eax)\n\tret"); }
X87_NAKED void dimag_specific() { asm(ARG1 "fldl 8(%eax)\n\tret"); }
X87_NAKED void conj_specific() { asm(ARG1 "flds 4(%eax)\n\tfchs\n\tflds (%eax)\n\tret"); }
X87_NAKED void dconj_specific() { asm(ARG1 "fldl 8(%eax)\n\tfchs\n\tfldl (%eax)\n\tret"); }

// ---- Two arguments ---------------------------------------------------------------
// ATAN2 and DATN2: Y in ST1, X in ST0.
X87_NAKED void atan2_specific()
{
    asm(ARG1 ARG2 "flds (%eax)\n\tflds (%ecx)\n\tcall _dtn2_kernel\n\t" X87_ROUND_R4 "ret");
}
X87_NAKED void datn2_specific()
{
    asm(ARG1 ARG2 "fldl (%eax)\n\tfldl (%ecx)\n\tcall _dtn2_kernel\n\t" X87_ROUND_R8 "ret");
}

// The remainder of ST1 by ST0 with the quotient truncated, repeated until
// complete: exact, with the sign of the dividend. Shared with fmod.
X87_NAKED void remainder_kernel()
{
    asm("fxch\n\t"
        X87_FPREM_LOOP
        "fstp %st(1)\n\t"
        "ret");
}

// AMOD, DMOD: exact remainder with the sign of A. A zero P is run-time error
// 32 rather than the invalid operation of the remainder instruction.
#define REAL_MOD(name, load, round)                                            \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm(ARG1 ARG2 load " (%ecx)\n\t"                                       \
            "fldz\n\t"                                                         \
            "fucomip %st(1), %st\n\t"                                          \
            "jp 1f\n\t"                                                        \
            "je 9f\n"                                                          \
            "1:\n\t"                                                           \
            load " (%eax)\n\t"                                                 \
            "fxch\n\t"                                                         \
            "call _remainder_kernel\n\t"                                       \
            round                                                              \
            "ret\n"                                                            \
            "9:\n\t"                                                           \
            "fstp %st(0)\n\t"                                                  \
            X87_FAIL(32));                                                     \
    }
REAL_MOD(amod_specific, "flds", X87_ROUND_R4)
REAL_MOD(dmod_specific, "fldl", X87_ROUND_R8)

// JMOD: remainder of the truncating division. P = 0 is run-time error 32; any
// A modulo -1 is 0 (the division itself would trap for the most negative A).
X87_NAKED void jmod_specific()
{
    asm(ARG1 ARG2
        "movl (%eax), %eax\n\t"
        "movl (%ecx), %ecx\n\t"
        "testl %ecx, %ecx\n\t"
        "jz 9f\n\t"
        "cmpl $-1, %ecx\n\t"
        "je 1f\n\t"
        "cltd\n\t"
        "idivl %ecx\n\t"
        "movl %edx, %eax\n\t"
        "ret\n"
        "1:\n\t"
        "xorl %eax, %eax\n\t"
        "ret\n"
        "9:\n\t"
        X87_FAIL(32));
}

// Sign transfer: A negated when exactly one of A and B is below zero.
#define REAL_SIGN(name, load, round)                                           \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm(ARG1 ARG2 load " (%ecx)\n\t"                                       \
            "fldz\n\t"                                                         \
            "fcomip %st(1), %st\n\t"                                           \
            "seta %cl\n\t"                                                     \
            "fstp %st(0)\n\t"                                                  \
            load " (%eax)\n\t"                                                 \
            "fldz\n\t"                                                         \
            "fcomip %st(1), %st\n\t"                                           \
            "seta %dl\n\t"                                                     \
            "xorb %dl, %cl\n\t"                                                \
            "jz 1f\n\t"                                                        \
            "fchs\n"                                                           \
            "1:\n\t"                                                           \
            round                                                              \
            "ret");                                                            \
    }
REAL_SIGN(sign_specific, "flds", X87_ROUND_R4)
REAL_SIGN(dsign_specific, "fldl", X87_ROUND_R8)

#define INTEGER_SIGN(name, mov, a, neg)                                     \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm(ARG1 ARG2 mov " (%eax), %eax\n\t" mov " (%ecx), %ecx\n\t"          \
            "xorl %eax, %ecx\n\t"                                              \
            "jns 1f\n\t" neg " " a "\n"                                        \
            "1:\n\t"                                                           \
            "ret");                                                            \
    }
INTEGER_SIGN(hsign_specific, "movsbl", "%al", "negb")
INTEGER_SIGN(isign_specific, "movswl", "%ax", "negw")
INTEGER_SIGN(jsign_specific, "movl", "%eax", "negl")

// Positive difference: X - Y when above zero, else zero.
#define REAL_DIM(name, load, round)                                            \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm(ARG1 ARG2 load " (%eax)\n\t" load " (%ecx)\n\t"                    \
            "fsubrp\n\t"                                                       \
            "fldz\n\t"                                                         \
            "fcomip %st(1), %st\n\t"                                           \
            "jb 1f\n\t"                                                        \
            "fstp %st(0)\n\t"                                                  \
            "fldz\n"                                                           \
            "1:\n\t"                                                           \
            round                                                              \
            "ret");                                                            \
    }
REAL_DIM(dim_specific, "flds", X87_ROUND_R4)
REAL_DIM(ddim_specific, "fldl", X87_ROUND_R8)

// The INTEGER forms subtract in their own width.
#define INTEGER_DIM(name, mov, sub, reg)                                       \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm(ARG1 ARG2 mov " (%eax), " reg "\n\t" sub " (%ecx), " reg "\n\t"     \
            "jns 1f\n\t"                                                       \
            "xorl %eax, %eax\n"                                                \
            "1:\n\t"                                                           \
            "ret");                                                            \
    }
INTEGER_DIM(hdim_specific, "movb", "subb", "%al")
INTEGER_DIM(idim_specific, "movw", "subw", "%ax")
INTEGER_DIM(jdim_specific, "movl", "subl", "%eax")

X87_NAKED void dprod_specific()
{
    asm(ARG1 ARG2 "flds (%eax)\n\tfmuls (%ecx)\n\t" X87_ROUND_R8 "ret");
}

// DREAL_COMP#: the flags of a floating compare (above, below, equal) turned
// into those of a signed integer compare; equal comes back unchanged.
[[gnu::used]] extern const int x87_comparison_one = 1;
X87_NAKED void dreal_comp()
{
    asm("je 1f\n\t"
        "jb 2f\n\t"
        "cmpl $0, _x87_comparison_one\n\t"     // greater
        "ret\n"
        "2:\n\t"
        "cmpl $2, _x87_comparison_one\n"       // less
        "1:\n\t"
        "ret");
}

}  // extern "C"
