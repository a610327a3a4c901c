/* Calls a kernel, specific function or power helper the way compiled code
 * does, with operands that the routine refuses with a run-time error. */
#include <brox/intrinsics.h>
#include <string.h>
#include "test_output.h"

/* Gives each routine operands at or past the edge of what it accepts, so that the program should
   end inside the call. The wrappers put operands where the routines take them, on the x87 stack or
   in EAX and ECX, while a few routines with other conventions have calls of their own. Where a
   real result is due in ST0 it is popped, which keeps the x87 stack balanced if a routine returns.
   In that event main prints "nothing raised" and exits with 0. */
static void kernel1(void (*kernel)(void), long double x)
{
    __asm__ volatile("fldt %0\n\tcall *%1\n\tfstp %%st(0)" : : "m"(x), "r"(kernel) : "eax", "ecx", "edx", "memory");
}

/* a in ST1, b in ST0. */
static void kernel2(void (*kernel)(void), long double a, long double b)
{
    /* Loading b pushes a down to ST1. The single pop relies on the routine replacing both operands
       by one result. */
    __asm__ volatile("fldt %0\n\tfldt %1\n\tcall *%2\n\tfstp %%st(0)"
                     : : "m"(a), "m"(b), "r"(kernel) : "eax", "ecx", "edx", "memory");
}

static void integer_helper(void (*helper)(void), int base, int exponent)
{
    __asm__ volatile("call *%2" : : "a"(base), "c"(exponent), "r"(helper) : "edx", "esi", "memory");
}

/* x goes in ST0 and n in EAX; the result comes back in ST0. */
static void real_integer_helper(void (*helper)(void), long double x, int n)
{
    __asm__ volatile("fldt %0\n\tcall *%2\n\tfstp %%st(0)" : : "m"(x), "a"(n), "r"(helper) : "ecx", "edx", "memory");
}

/* The square of 3037000500 is 9223372037000250000, just over the largest 64-bit integer;
   3037000499 squared would still fit. */
static const long long two = 2, sixty_three = 63, big = 3037000500LL;
static const int five = 5, zero = 0;
static const float five_f = 5.0f, zero_f = 0.0f;

/* e**709.5 would still fit a REAL*8, whose limit is near 709.78, so this meets the routine's own
   bound and not a true overflow. */
static void refuse_exp(void) { kernel1(EXP_X, 709.5L); }
static void refuse_expl(void) { kernel1(EXPL_X, 11356.5L); }
static void refuse_alog(void) { kernel1(ALOG_X, 0.0L); }
static void refuse_al10(void) { kernel1(AL10_X, -1.0L); }
static void refuse_asin(void) { kernel1(ASIN_X, 1.0000001L); }
static void refuse_acos(void) { kernel1(ACOS_X, -2.0L); }
static void refuse_sinh(void) { kernel1(SINH_X, 11356.6L); }
/* cosh(710.1) is about 1.2e308 and would fit a REAL*8, but e**710.1, twice as large, would not. */
static void refuse_cosh(void) { kernel1(COSH_X, 710.1L); }
static void refuse_dtn2(void) { kernel2(DTN2_X, 0.0L, 0.0L); }
/* 2**31 is 2147483648, one more than a four-byte integer holds; 2**15 and 2**7 below do the same
   for two bytes and one. */
static void refuse_xxjj(void) { integer_helper(XXJJ, 2, 31); }
static void refuse_xxjj_zero(void) { integer_helper(XXJJ, 0, 0); }
static void refuse_xxjj_negative(void) { integer_helper(XXJJ, 0, -2); }
static void refuse_xxii(void) { integer_helper(XXII, 2, 15); }
static void refuse_xxhh(void) { integer_helper(XXHH, 2, 7); }
/* 243 is over 127 but would fit an unsigned byte; kept in a signed one it would read as -13. */
static void refuse_xxhh_243(void) { integer_helper(XXHH, 3, 5); }

static void refuse_xxww(void)
{
    /* The exponent is pushed first, then the base, for 2**63. No addl follows, so XXWW has to
       remove its eight bytes itself, unlike XXKK below. */
    __asm__ volatile("pushl %0\n\tpushl %1\n\tcall *%2" : : "r"(&sixty_three), "r"(&two), "r"(XXWW) : "eax", "ecx", "edx", "memory");
}

static void refuse_xxkk(void)
{
    __asm__ volatile("pushl %0\n\tpushl %1\n\tcall *%2\n\taddl $8, %%esp" : : "r"(&two), "r"(&big), "r"(XXKK) : "eax", "ecx", "edx", "memory");
}

static void refuse_xxdj(void) { real_integer_helper(XXDJ, 0.0L, -1); }
/* The base is negative, and is refused although the exponent is a whole number. */
static void refuse_xxdd_negative(void) { kernel2(XXDD, -8.0L, 2.0L); }
static void refuse_xxdd_zero(void) { kernel2(XXDD, 0.0L, 0.0L); }
/* 10**400 is too large for REAL*8 but not for REAL*10; the next case, 2**16385, is beyond REAL*10
   as well. */
static void refuse_xxdd_overflow(void) { kernel2(XXDD, 10.0L, 400.0L); }
static void refuse_xxxx(void) { kernel2(XXXX, 2.0L, 16385.0L); }

static void refuse_xxhr(void)
{
    __asm__ volatile("fld1\n\tfadd %%st(0), %%st\n\tcall *%1\n\tfstp %%st(0)" : : "a"(-2), "r"(XXHR) : "ecx", "edx", "memory");
}

/* The direction, in ST1, is zero and so points to no neighbour. The three cases below step upwards
   from the largest finite value of their kind. */
static void refuse_nearest_zero(void) { kernel2(NEARESTRX, 0.0L, 1.0L); }
static void refuse_nearest_huge(void) { kernel2(NEARESTR8, 1.0L, 1.7976931348623157e308L); }
static void refuse_nearest_huge_r4(void) { kernel2(NEARESTR4, 1.0L, 3.40282346638528859812e38L); }
static void refuse_nearest_huge_rx(void) { kernel2(NEARESTRX, 1.0L, 1.18973149535723176502e4932L); }
static void refuse_jmod(void) { JMOD(&five, &zero); }
static void refuse_amod(void) { AMOD(&five_f, &zero_f); }

static const struct named_case cases[] = {
    {"exp", refuse_exp},
    {"expl", refuse_expl},
    {"alog", refuse_alog},
    {"al10", refuse_al10},
    {"asin", refuse_asin},
    {"acos", refuse_acos},
    {"sinh", refuse_sinh},
    {"cosh", refuse_cosh},
    {"dtn2", refuse_dtn2},
    {"xxjj", refuse_xxjj},
    {"xxjj_zero", refuse_xxjj_zero},
    {"xxjj_negative", refuse_xxjj_negative},
    {"xxii", refuse_xxii},
    {"xxhh", refuse_xxhh},
    {"xxhh_243", refuse_xxhh_243},
    {"xxww", refuse_xxww},
    {"xxkk", refuse_xxkk},
    {"xxdj", refuse_xxdj},
    {"xxdd_negative", refuse_xxdd_negative},
    {"xxdd_zero", refuse_xxdd_zero},
    {"xxdd_overflow", refuse_xxdd_overflow},
    {"xxxx", refuse_xxxx},
    {"xxhr", refuse_xxhr},
    {"nearest_zero", refuse_nearest_zero},
    {"nearest_huge", refuse_nearest_huge},
    {"nearest_huge_r4", refuse_nearest_huge_r4},
    {"nearest_huge_rx", refuse_nearest_huge_rx},
    {"jmod", refuse_jmod},
    {"amod", refuse_amod},
};

int main(int argc, char **argv)
{
    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    put_text("nothing raised\n");
    return 0;
}
