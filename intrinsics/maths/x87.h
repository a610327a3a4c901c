// Pieces of x87 code shared by the kernels, the specific functions and the
// power helpers: control-word loads by role, the exponential method, the
// remainder loop and the rounding stores. Each is assembler text pasted into
// naked functions, so one body serves every entry that needs it.
#pragma once

#include "runtime/core/runtime.h"

// The active control words by role (library_fp_block).
#define X87_NORMAL "fldcw _library_fp_block\n\t"
#define X87_TRUNCATE "fldcw _library_fp_block+2\n\t"
#define X87_DOWN "fldcw _library_fp_block+4\n\t"
#define X87_UP "fldcw _library_fp_block+6\n\t"

// Placed before a microcoded instruction (FYL2X, FSCALE, FXTRACT, the
// control-word loads): some processors run such an instruction several
// times slower at a few offsets of each 128 bytes of code (FLDCW about 0x32
// to 0x39); starting a 16-byte block keeps it out of them.
#define X87_ALIGNED ".p2align 4\n\t"

// Raises run-time error N through C_FAIL#; never returns.
#define X87_FAIL(n) "pushl $_x87_error_" #n "\n\tcall _c_fail\n\t"

// e^r * 2^(N/64) from r in ST0 (|r| <= ln2/128 and a little) and the
// integer N in ST1 (|N| < 2^31), leaving the result alone: 2^(N/64) is
// 2^(N>>6) times 2^(j/64), j = N & 63, from a table of pairs, and e^r is
// 1 + p(r) by its series (in Estrin's order, which halves the chain of
// dependent operations), so the result is T_hi + (T_lo + T_hi p(r)) to
// about half a unit in the last place, then scaled (FSCALE). Keeps EAX (on
// the stack meanwhile); uses two registers above its operands.
#define X87_EXP_TABLE                                                          \
    "pushl %eax\n\t"                                                           \
    "fxch\n\t"                                                                 \
    "fistpl (%esp)\n\t"        /* r */                                         \
    "fld %st(0)\n\t"                                                           \
    "fmul %st(0), %st\n\t"     /* r^2 r */                                     \
    "fld %st(1)\n\t"                                                           \
    "fmull _x87_exp_series\n\t"                                                \
    "faddl _x87_exp_series+8\n\t"                                              \
    "fmul %st(1), %st\n\t"     /* r^2 (c6 + c7 r), r^2 r */                    \
    "fld %st(2)\n\t"                                                           \
    "fmull _x87_exp_series+16\n\t"                                             \
    "faddl _x87_exp_series+24\n\t"                                             \
    "faddp\n\t"                                                                \
    "fmul %st(1), %st\n\t"                                                     \
    "fld %st(2)\n\t"                                                           \
    "fmull _x87_exp_series+32\n\t"                                             \
    "faddl _x87_exp_series+40\n\t"                                             \
    "faddp\n\t"                /* q r^2 r: q = (e^r - 1 - r)/r^2 */            \
    "fmulp\n\t"                                                                \
    "faddp\n\t"                /* p = e^r - 1 */                               \
    "movl (%esp), %eax\n\t"                                                    \
    "andl $63, %eax\n\t"                                                       \
    "leal (%eax,%eax,2), %eax\n\t"                                             \
    "fldt _x87_exp2_table(,%eax,8)\n\t"                                        \
    "fmul %st, %st(1)\n\t"     /* T T*p */                                     \
    "fxch\n\t"                                                                 \
    "faddl _x87_exp2_table+16(,%eax,8)\n\t"                                    \
    "faddp\n\t"                /* 2^(j/64) e^r */                              \
    "movl (%esp), %eax\n\t"                                                    \
    "sarl $6, %eax\n\t"                                                        \
    "movl %eax, (%esp)\n\t"                                                    \
    "fildl (%esp)\n\t"                                                         \
    "fxch\n\t"                                                                 \
    X87_ALIGNED                                                                \
    "fscale\n\t"                                                               \
    "fstp %st(1)\n\t"                                                          \
    "popl %eax\n\t"

// 2 to the power t = ST0 + ST1 (ST1 the low part, much smaller), in place:
// N = 64 t rounded to nearest, r = ((t_hi - N/64) + t_lo) ln2 (the first
// difference exact).
#define X87_EXP2_PAIR                                                          \
    "fld %st(0)\n\t"                                                           \
    "fmull _x87_64\n\t"                                                        \
    "frndint\n\t"              /* N t_hi t_lo */                               \
    "fld %st(0)\n\t"                                                           \
    "fmull _x87_1_64\n\t"     /* N/64 N t_hi t_lo */                          \
    "fxch %st(2)\n\t"                                                          \
    "fsub %st(2), %st\n\t"    /* t_hi-N/64 N N/64 t_lo */                     \
    "fxch %st(2)\n\t"                                                          \
    "fstp %st(0)\n\t"                                                          \
    "fxch %st(2)\n\t"                                                          \
    "faddp\n\t"                /* g N */                                       \
    "fldln2\n\t"                                                               \
    "fmulp\n\t"                /* r N */                                       \
    X87_EXP_TABLE

// 2 to the power ST0, in place.
#define X87_EXP2_CORE                                                          \
    "fldz\n\t"                                                                 \
    "fxch\n\t"                                                                 \
    X87_EXP2_PAIR

// e to the power ST0, in place: N = 64 x/ln2 rounded to nearest and
// r = x - N ln2/64 with ln2/64 in two parts (N times the first exact).
// Uses three registers above its argument.
#define X87_EXP_CORE                                                           \
    "fld %st(0)\n\t"           /* x x */                                       \
    "fldt _x87_64_log2e\n\t"                                                   \
    "fmulp\n\t"                                                                \
    "frndint\n\t"              /* N x */                                       \
    "fxch\n\t"                 /* x N */                                       \
    "fld %st(1)\n\t"                                                           \
    "fldt _x87_ln2_64\n\t"                                                     \
    "fmulp\n\t"                /* N*hi x N */                                  \
    "fsubrp\n\t"               /* x-N*hi N */                                  \
    "fld %st(1)\n\t"                                                           \
    "fldt _x87_ln2_64+12\n\t"                                                  \
    "fmulp\n\t"                /* N*lo d N */                                  \
    "fsubrp\n\t"               /* r N */                                       \
    X87_EXP_TABLE

// ST0 = v becomes lo hi v with hi the upper 32 bits of v's significand and
// lo = v - hi (Dekker's split by 2^32 + 1), so that products of halves are
// exact.
#define X87_SPLIT                                                              \
    "fld %st(0)\n\t"                                                           \
    "fmull _x87_split\n\t"                                                     \
    "fld %st(0)\n\t"                                                           \
    "fsub %st(2), %st\n\t"                                                     \
    "fsubrp\n\t"               /* hi v */                                      \
    "fld %st(1)\n\t"                                                           \
    "fsub %st(1), %st\n\t"     /* lo hi v */

// ST0 = b over ST1 = a, |a| >= |b| or a = 0, become the error and the sum:
// err s with s = a + b rounded and s + err = a + b exactly (Fast2Sum).
#define X87_FAST_TWO_SUM                                                       \
    "fld %st(0)\n\t"                                                           \
    "fadd %st(2), %st\n\t"     /* s b a */                                     \
    "fxch %st(2)\n\t"                                                          \
    "fsub %st(2), %st\n\t"                                                     \
    "faddp\n\t"                /* (a - s) + b, s */

// e^a - 1 for ST0 = a with |a*log2(e)| <= 1, in place: F2XM1 on t, the
// 80-bit product a*log2(e), then corrected by the part of the product that
// its rounding dropped (a split in halves against log2(e) in two parts).
// Uses four registers above its argument.
#define X87_EXPM1                                                              \
    X87_SPLIT                  /* al ah a */                                  \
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
