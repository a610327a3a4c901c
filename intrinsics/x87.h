// Pieces of x87 code shared by the kernels, the specific functions and the
// power helpers: control-word loads by role, the exponential method, the
// remainder loop and the rounding stores. Each is assembler text pasted into
// naked functions, so one body serves every entry that needs it.
#pragma once

#include "../runtime/runtime.h"

// The active control words by role (library_fp_block).
#define X87_NORMAL "fldcw _library_fp_block\n\t"
#define X87_TRUNCATE "fldcw _library_fp_block+2\n\t"
#define X87_DOWN "fldcw _library_fp_block+4\n\t"
#define X87_UP "fldcw _library_fp_block+6\n\t"

// Raises run-time error N through C_FAIL#; never returns.
#define X87_FAIL(n) "pushl $_x87_error_" #n "\n\tcall _c_fail\n\t"

// 2^f * 2^n from f in ST0 and the integer n in ST1, leaving the result alone:
// F2XM1 on at most 0.5, the square root of 2 covering the upper half, FSCALE.
#define X87_EXP2_FRACTION                                                      \
    "fldl _x87_half\n\t"                                                       \
    "fcomip %st(1), %st\n\t"                                                   \
    "jae 81f\n\t"                                                              \
    "fsubl _x87_half\n\t"                                                      \
    "f2xm1\n\t"                /* u n: 2^(f-0.5) - 1 */                        \
    "fldt _x87_sqrt2\n\t"                                                      \
    "fmul %st, %st(1)\n\t"                                                     \
    "faddp\n\t"                /* sqrt2*(u+1) n */                             \
    "jmp 82f\n"                                                                \
    "81:\n\t"                                                                  \
    "f2xm1\n\t"                                                                \
    "fld1\n\t"                                                                 \
    "faddp\n"                  /* 2^f n */                                     \
    "82:\n\t"                                                                  \
    "fscale\n\t"                                                               \
    "fstp %st(1)\n\t"

// 2 to the power ST0, in place: n = t rounded down, f = t - n (exact).
#define X87_EXP2_CORE                                                          \
    "fld %st(0)\n\t"                                                           \
    X87_DOWN                                                                   \
    "frndint\n\t"              /* n t */                                       \
    X87_NORMAL                                                                 \
    "fsubr %st, %st(1)\n\t"    /* n t-n */                                     \
    "fxch\n\t"                                                                 \
    X87_EXP2_FRACTION

// e to the power ST0, in place; SPLIT is the control word that rounds
// t = x*log2(e) to the integer n. The fraction is formed from x with ln 2
// in two parts, so it carries no error of t's rounding. Uses three
// registers above its argument.
#define X87_EXP_CORE(SPLIT)                                                    \
    "fld %st(0)\n\t"           /* x x */                                       \
    "fldl2e\n\t"                                                               \
    "fmulp\n\t"                /* t x */                                       \
    SPLIT                                                                      \
    "frndint\n\t"              /* n x */                                       \
    X87_NORMAL                                                                 \
    "fxch\n\t"                 /* x n */                                       \
    "fld %st(1)\n\t"                                                           \
    "fldt _x87_ln2_hi\n\t"                                                     \
    "fmulp\n\t"                /* n*hi x n */                                  \
    "fsubrp\n\t"               /* x-n*hi n */                                  \
    "fld %st(1)\n\t"                                                           \
    "fldt _x87_ln2_lo\n\t"                                                     \
    "fmulp\n\t"                /* n*lo d n */                                  \
    "fsubrp\n\t"               /* r n */                                       \
    "fldl2e\n\t"                                                               \
    "fmulp\n\t"                /* f n */                                       \
    X87_EXP2_FRACTION

// e^a - 1 for ST0 = a with |a*log2(e)| <= 1, in place: F2XM1 on t, the
// 80-bit product a*log2(e), then corrected by the part of the product that
// its rounding dropped (a split in halves against log2(e) in two parts).
// Uses four registers above its argument.
#define X87_EXPM1                                                              \
    "fld %st(0)\n\t"                                                          \
    "fmull _x87_split\n\t"                                                    \
    "fld %st(0)\n\t"                                                          \
    "fsub %st(2), %st\n\t"                                                    \
    "fsubrp\n\t"               /* ah a */                                     \
    "fld %st(1)\n\t"                                                          \
    "fsub %st(1), %st\n\t"     /* al ah a */                                  \
    "fxch\n\t"                                                                \
    "fldt _x87_log2e_1\n\t"                                                   \
    "fmulp\n\t"                /* ah*L1 al a */                               \
    "fld %st(2)\n\t"                                                          \
    "fldl2e\n\t"                                                              \
    "fmulp\n\t"                /* t ah*L1 al a */                             \
    "fsubr %st, %st(1)\n\t"    /* t ah*L1-t al a */                           \
    "fxch %st(2)\n\t"                                                         \
    "fldt _x87_log2e_1\n\t"                                                   \
    "fmulp\n\t"                                                               \
    "faddp\n\t"                /* d t a */                                    \
    "fld %st(2)\n\t"                                                          \
    "fldt _x87_log2e_2\n\t"                                                   \
    "fmulp\n\t"                                                               \
    "faddp\n\t"                /* dt t a: the dropped part */                 \
    "fxch %st(2)\n\t"                                                         \
    "fstp %st(0)\n\t"          /* t dt */                                     \
    "f2xm1\n\t"                /* u dt */                                     \
    "fld %st(0)\n\t"                                                          \
    "fld1\n\t"                                                                \
    "faddp\n\t"                                                               \
    "fldln2\n\t"                                                              \
    "fmulp\n\t"                /* (u+1)ln2 u dt */                            \
    "fmul %st(2), %st\n\t"                                                    \
    "faddp\n\t"                                                               \
    "fstp %st(1)\n\t"

// ST0 = remainder of ST0 by ST1 with the quotient truncated (FPREM, repeated
// until complete: exact); ST1 stays. Uses AX.
#define X87_FPREM_LOOP                                                         \
    "83:\n\t"                                                                  \
    "fprem\n\t"                                                                \
    "fnstsw %ax\n\t"                                                           \
    "sahf\n\t"                                                                 \
    "jp 83b\n\t"

// The same with the quotient rounded to nearest (FPREM1).
#define X87_FPREM1_LOOP                                                        \
    "84:\n\t"                                                                  \
    "fprem1\n\t"                                                               \
    "fnstsw %ax\n\t"                                                           \
    "sahf\n\t"                                                                 \
    "jp 84b\n\t"

// Note on the assembler's operand order for the x87: with ST0 as the
// destination ("fsub %st(1), %st") the forms read as written; the popping
// forms compute fsubp: ST0 - ST1, fsubrp: ST1 - ST0, fdivp: ST0 / ST1,
// fdivrp: ST1 / ST0, and "fsubr %st, %st(1)" sets ST1 = ST1 - ST0.

// Rounding ST0 to a kind by a store and a reload (overflow and underflow of
// the kind raise the normal word's exceptions).
#define X87_ROUND_R4 "pushl %eax\n\tfstps (%esp)\n\tflds (%esp)\n\tpopl %eax\n\t"
#define X87_ROUND_R8 "subl $8, %esp\n\tfstpl (%esp)\n\tfldl (%esp)\n\taddl $8, %esp\n\t"
#define X87_ROUND_R10 "subl $12, %esp\n\tfstpt (%esp)\n\tfldt (%esp)\n\taddl $12, %esp\n\t"

#define X87_NAKED extern "C" __attribute__((naked))

// The same rounding stores for C++ callers: the value leaves the x87
// register in the kind's format (a REAL*10 in its 10 bytes).
namespace x87 {
inline double round_r8(long double v)
{
    double d;
    asm("fstpl %0" : "=m"(d) : "t"(v) : "st");
    return d;
}

inline float round_r4(long double v)
{
    float f;
    asm("fstps %0" : "=m"(f) : "t"(v) : "st");
    return f;
}

inline void store_r10(void *at, long double v)
{
    asm("fstpt %0" : "=m"(*static_cast<char(*)[10]>(at)) : "t"(v) : "st");
}
}  // namespace x87
