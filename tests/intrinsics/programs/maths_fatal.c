/* Calls a kernel, specific function or power helper the way compiled code
 * does, with operands that the routine refuses with a run-time error. */
#include <brox/intrinsics.h>
#include <string.h>
#include "test_output.h"

static void kernel1(void (*kernel)(void), long double x)
{
    __asm__ volatile("fldt %0\n\tcall *%1\n\tfstp %%st(0)" : : "m"(x), "r"(kernel) : "eax", "ecx", "edx", "memory");
}

/* a in ST1, b in ST0. */
static void kernel2(void (*kernel)(void), long double a, long double b)
{
    __asm__ volatile("fldt %0\n\tfldt %1\n\tcall *%2\n\tfstp %%st(0)"
                     : : "m"(a), "m"(b), "r"(kernel) : "eax", "ecx", "edx", "memory");
}

static void integer_helper(void (*helper)(void), int base, int exponent)
{
    __asm__ volatile("call *%2" : : "a"(base), "c"(exponent), "r"(helper) : "edx", "esi", "memory");
}

static void real_integer_helper(void (*helper)(void), long double x, int n)
{
    __asm__ volatile("fldt %0\n\tcall *%2\n\tfstp %%st(0)" : : "m"(x), "a"(n), "r"(helper) : "ecx", "edx", "memory");
}

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "";
    static const long long two = 2, sixty_three = 63, big = 3037000500LL;
    static const int five = 5, zero = 0;
    static const float five_f = 5.0f, zero_f = 0.0f;

    if (!strcmp(how, "exp")) kernel1(EXP_X, 709.5L);
    if (!strcmp(how, "expl")) kernel1(EXPL_X, 11356.5L);
    if (!strcmp(how, "alog")) kernel1(ALOG_X, 0.0L);
    if (!strcmp(how, "al10")) kernel1(AL10_X, -1.0L);
    if (!strcmp(how, "asin")) kernel1(ASIN_X, 1.0000001L);
    if (!strcmp(how, "acos")) kernel1(ACOS_X, -2.0L);
    if (!strcmp(how, "sinh")) kernel1(SINH_X, 11356.6L);
    if (!strcmp(how, "cosh")) kernel1(COSH_X, 710.1L);
    if (!strcmp(how, "dtn2")) kernel2(DTN2_X, 0.0L, 0.0L);
    if (!strcmp(how, "xxjj")) integer_helper(XXJJ, 2, 31);
    if (!strcmp(how, "xxjj_zero")) integer_helper(XXJJ, 0, 0);
    if (!strcmp(how, "xxjj_negative")) integer_helper(XXJJ, 0, -2);
    if (!strcmp(how, "xxii")) integer_helper(XXII, 2, 15);
    if (!strcmp(how, "xxhh")) integer_helper(XXHH, 2, 7);
    if (!strcmp(how, "xxhh_243")) integer_helper(XXHH, 3, 5);
    if (!strcmp(how, "xxww")) __asm__ volatile("pushl %0\n\tpushl %1\n\tcall *%2" : : "r"(&sixty_three), "r"(&two), "r"(XXWW) : "eax", "ecx", "edx", "memory");
    if (!strcmp(how, "xxkk")) __asm__ volatile("pushl %0\n\tpushl %1\n\tcall *%2\n\taddl $8, %%esp" : : "r"(&two), "r"(&big), "r"(XXKK) : "eax", "ecx", "edx", "memory");
    if (!strcmp(how, "xxdj")) real_integer_helper(XXDJ, 0.0L, -1);
    if (!strcmp(how, "xxdd_negative")) kernel2(XXDD, -8.0L, 2.0L);
    if (!strcmp(how, "xxdd_zero")) kernel2(XXDD, 0.0L, 0.0L);
    if (!strcmp(how, "xxdd_overflow")) kernel2(XXDD, 10.0L, 400.0L);
    if (!strcmp(how, "xxxx")) kernel2(XXXX, 2.0L, 16385.0L);
    if (!strcmp(how, "xxhr")) __asm__ volatile("fld1\n\tfadd %%st(0), %%st\n\tcall *%1\n\tfstp %%st(0)" : : "a"(-2), "r"(XXHR) : "ecx", "edx", "memory");
    if (!strcmp(how, "nearest_zero")) kernel2(NEARESTRX, 0.0L, 1.0L);
    if (!strcmp(how, "nearest_huge")) kernel2(NEARESTR8, 1.0L, 1.7976931348623157e308L);
    if (!strcmp(how, "nearest_huge_r4")) kernel2(NEARESTR4, 1.0L, 3.40282346638528859812e38L);
    if (!strcmp(how, "nearest_huge_rx")) kernel2(NEARESTRX, 1.0L, 1.18973149535723176502e4932L);
    if (!strcmp(how, "jmod")) JMOD(&five, &zero);
    if (!strcmp(how, "amod")) AMOD(&five_f, &zero_f);
    put_text("nothing raised\n");
    return 0;
}
