/* Calls a complex power, function or helper the way compiled code does,
 * with operands that end the program: a run-time error of the routine's,
 * or the processor's exception at a rounding store or a 0/0. */
#include <brox/abi.h>
#include <string.h>
#include "test_output.h"

/* By reference, the parts of the result in ST0 and ST1. */
void XXCJ(void) BROX_NAME("XXCJ#");
void XXZK(void) BROX_NAME("XXZK#");
void XXWI(void) BROX_NAME("XXWI#");
void XXCC(void) BROX_NAME("XXCC#");
void XXZZ(void) BROX_NAME("XXZZ#");
void XXHW(void) BROX_NAME("XXHW#");
void CLOG(void) BROX_NAME("CLOG#");
void CDLOG(void) BROX_NAME("CDLOG#");
void CXLOG(void) BROX_NAME("CXLOG#");
void CEXP(void) BROX_NAME("CEXP#");
void CDEXP(void) BROX_NAME("CDEXP#");
void CDSIN(void) BROX_NAME("CDSIN#");
void CXCOS(void) BROX_NAME("CXCOS#");
/* ST0 = c, ST1 = d, ST2 = a, ST3 = b: (a + bi) / (c + di). */
void CDIV(void) BROX_NAME("CDIV##");

/* Passes one operand by address and removes it as the caller. The two pops discard both parts of
   the result, so that a routine that does return leaves the x87 stack balanced. */
static void one(void (*routine)(void), const void *a)
{
    /* The operands are in registers because pushl moves ESP, which would shift an operand
       addressed through it. */
    __asm__ volatile("pushl %0\n\tcall *%1\n\taddl $4, %%esp\n\tfstp %%st(0)\n\tfstp %%st(0)"
                     : : "r"(a), "r"(routine) : "eax", "ecx", "edx", "memory");
}

/* b is pushed first, so the routine finds a at the lower address, as its first argument. */
static void two(void (*routine)(void), const void *a, const void *b)
{
    __asm__ volatile("pushl %1\n\tpushl %0\n\tcall *%2\n\taddl $8, %%esp\n\tfstp %%st(0)\n\tfstp %%st(0)"
                     : : "r"(a), "r"(b), "r"(routine) : "eax", "ecx", "edx", "memory");
}

/* Real part first. e**100 is about 2.7e43: an x87 register holds it, but a REAL*4, which ends near
   3.4e38, does not. */
static const float c_zero[2] = {0, 0}, c_minus_one[2] = {-1, 0}, c_hundred[2] = {100, 0};
/* e**710 is about 2.2e308, above the largest REAL*8 of about 1.8e308. The sine of 12000i is i *
   sinh(12000), beyond even REAL*10. */
static const double z_zero[2] = {0, 0}, z_i[2] = {0, 1}, z_exp_range[2] = {710, 0}, z_sin_range[2] = {0, 12000};
/* COMPLEX*20: two 10-byte parts (a long double here takes 12). */
static const unsigned char w_zero[20] = {0};
/* The cosine of 711i is cosh(711), about 3.0e308: too large for REAL*8, though REAL*10 could hold
   it. */
static const unsigned char w_cosh_range[20] = {[16] = 0xC0, 0xB1, 0x08, 0x40};   /* (0, 711) */
static const int minus_one = -1;
static const short minus_two = -2;
/* Built by subtraction because 9223372036854775808 does not fit a long long. Its negation
   overflows too, so a helper cannot simply change the sign of this exponent. */
static const long long most_negative = -9223372036854775807LL - 1;
static const signed char h_zero = 0;

/* Zero to a negative power, with exponents of four, eight and two bytes in this case and the next
   two. */
static void xxcj_zero(void) { two(XXCJ, c_zero, &minus_one); }
static void xxzk_zero(void) { two(XXZK, z_zero, &most_negative); }
static void xxwi_zero(void) { two(XXWI, w_zero, &minus_two); }
static void xxcc_zero_zero(void) { two(XXCC, c_zero, c_zero); }
static void xxcc_zero_negative(void) { two(XXCC, c_zero, c_minus_one); }
/* The exponent is i, so its real part is zero although the exponent itself is not. */
static void xxzz_zero_imaginary(void) { two(XXZZ, z_zero, z_i); }
static void xxhw_zero_zero(void) { two(XXHW, &h_zero, w_zero); }
static void clog_zero(void) { one(CLOG, c_zero); }
static void cdlog_zero(void) { one(CDLOG, z_zero); }
static void cxlog_zero(void) { one(CXLOG, w_zero); }
static void cexp_overflow(void) { one(CEXP, c_hundred); }
static void cdexp_range(void) { one(CDEXP, z_exp_range); }
static void cdsin_range(void) { one(CDSIN, z_sin_range); }
static void cxcos_range(void) { one(CXCOS, w_cosh_range); }

static void cdiv_zero(void)
{
    /* The pushes run from the deepest operand up: b = 0, a = 1, d = 0, c = 0, which is (1 + 0i) /
       (0 + 0i). CDIV has to use up all four and leave two for the pops. */
    __asm__ volatile("fldz\n\tfld1\n\tfldz\n\tfldz\n\tcall *%0\n\tfstp %%st(0)\n\tfstp %%st(0)"
                     : : "r"(CDIV) : "memory");
}

static const struct named_case cases[] = {
    {"xxcj_zero", xxcj_zero},
    {"xxzk_zero", xxzk_zero},
    {"xxwi_zero", xxwi_zero},
    {"xxcc_zero_zero", xxcc_zero_zero},
    {"xxcc_zero_negative", xxcc_zero_negative},
    {"xxzz_zero_imaginary", xxzz_zero_imaginary},
    {"xxhw_zero_zero", xxhw_zero_zero},
    {"clog_zero", clog_zero},
    {"cdlog_zero", cdlog_zero},
    {"cxlog_zero", cxlog_zero},
    {"cexp_overflow", cexp_overflow},
    {"cdexp_range", cdexp_range},
    {"cdsin_range", cdsin_range},
    {"cxcos_range", cxcos_range},
    {"cdiv_zero", cdiv_zero},
};

int main(int argc, char **argv)
{
    /* A nonzero result becomes exit status 2. The text below is printed only after a case has
       returned, so a program ended inside the routine never shows it. */
    if (run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]))
        return 2;
    put_text("nothing raised\n");
    return 0;
}
