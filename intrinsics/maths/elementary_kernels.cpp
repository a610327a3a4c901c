// The x87 kernels of the elementary functions: argument in ST0 (ST1 and ST0
// for the two-argument ones), 80-bit result in ST0. Shared by the Fortran
// specific functions, the complex functions and the C maths functions.
#include "x87.h"

// One step of Horner's rule: ST0 = ST0 * ST(z) + the 80-bit coefficient at c.
#define HORNER_STEP(c, z) "fmul %st(" z "), %st\n\tfldt " c "\n\tfaddp\n\t"

extern "C" {

// Constants the kernels load (asm names: _x87_...).
[[gnu::used]] extern const double x87_half = 0.5;
[[gnu::used]] extern const double x87_64 = 64.0;
[[gnu::used]] extern const double x87_1_64 = 1.0 / 64;
[[gnu::used]] extern const long double x87_pi_2 = 0x1.921fb54442d1846ap+0L;
[[gnu::used]] extern const long double x87_sinh_limit = 11356.523406294144L;
[[gnu::used]] extern const double x87_cosh_limit = 710.0;
[[gnu::used]] extern const double x87_two = 2.0;
[[gnu::used]] extern const double x87_split = 4294967297.0;                    // 2^32 + 1
[[gnu::used]] extern const long double x87_log2e_1 = 0x1.71547652p+0L;          // 32 bits
[[gnu::used]] extern const long double x87_log2e_2 = 0x1.705fc2eefa1ffb42p-33L;
[[gnu::used]] extern const double x87_hyperbolic_large = 0x1p40;   // 1/E below E's last bit beyond it
// Limit pairs of the two exponential entries: the first double above the
// range that the upper word of L1 admits, then L2.
[[gnu::used]] extern const double x87_exp_limits[2] = {708.25048828125, 709.5};
[[gnu::used]] extern const double x87_expl_limits[2] = {11355.0078125, 11356.5};
[[gnu::used]] extern const double x87_tanh_limits[2] = {708.25, 709.5};
[[gnu::used]] extern const double x87_tanh_rational_limit = 1.0;
[[gnu::used]] extern const double x87_tanh_tiny = 0x1p-40;

// Trigonometric reduction: pi/2 in three parts (33, 33 and 64 bits), so that
// n*p1 and n*p2 are exact for |x| below 2^31.
[[gnu::used]] extern const long double x87_2_pi = 0x1.45f306dc9c882a54p-1L;
[[gnu::used]] extern const long double x87_pio2_1 = 0x1.921fb544p+0L;
[[gnu::used]] extern const long double x87_pio2_2 = 0x1.0b4611a6p-34L;
[[gnu::used]] extern const long double x87_pio2_3 = 0x1.3198a2e03707344ap-69L;
[[gnu::used]] extern const long double x87_pi_4 = 0x1.921fb54442d1846ap-1L;
[[gnu::used]] extern const long double x87_2pi = 0x1.921fb54442d1846ap+2L;
[[gnu::used]] extern const double x87_2p31 = 2147483648.0;
[[gnu::used]] extern const double x87_2p63 = 9223372036854775808.0;
[[gnu::used]] extern const double x87_atan_large = 0x1p80;
[[gnu::used]] extern const double x87_arc_tiny = 0x1p-40;

// Error numbers handed to C_FAIL#.
[[gnu::used]] extern const int x87_error_1 = 1;
[[gnu::used]] extern const int x87_error_2 = 2;
[[gnu::used]] extern const int x87_error_20 = 20;
[[gnu::used]] extern const int x87_error_21 = 21;
[[gnu::used]] extern const int x87_error_25 = 25;
[[gnu::used]] extern const int x87_error_26 = 26;
[[gnu::used]] extern const int x87_error_32 = 32;
[[gnu::used]] extern const int x87_error_33 = 33;
[[gnu::used]] extern const int x87_error_34 = 34;
[[gnu::used]] extern const int x87_error_36 = 36;
[[gnu::used]] extern const int x87_error_384 = 384;

// ---- Exponential -------------------------------------------------------------
// EXP#X and EXPL#X: one body; EAX holds the address of the entry's limit pair.
X87_NAKED void exp_kernel()
{
    asm("movl $_x87_exp_limits, %eax\n\t"
        "jmp _exp_body");
}

X87_NAKED void expl_kernel()
{
    asm("movl $_x87_expl_limits, %eax\n\t"
        "jmp _exp_body");
}

X87_NAKED void exp_body()
{
    asm("fld %st(0)\n\t"
        "fabs\n\t"
        "fldl (%eax)\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"
        "ja 2f\n\t"                 // |x| within the first limit
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "ja 1f\n\t"                 // negative: 0.0
        "fldl 8(%eax)\n\t"
        "fcomip %st(1), %st\n\t"
        "ja 2f\n\t"                 // below the second limit
        "fstp %st(0)\n\t"
        X87_FAIL(25)
        "1:\n\t"
        "fstp %st(0)\n\t"
        "fldz\n\t"
        "ret\n"
        "2:\n\t"
        X87_EXP_CORE
        "ret");
}

// ---- Logarithms -----------------------------------------------------------------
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
X87_NAKED void ln_significand()
{
    asm("subl $12, %esp\n\t"        // 0 K, 4 L, 8 H
        "movl %edx, 4(%esp)\n\t"
        "shrl $31, %edx\n\t"
        "addl %ecx, %edx\n\t"
        "movl %edx, 8(%esp)\n\t"    // H = upper + (L < 0); as a signed number H - 2^32
        "andl $0x7FFFFFFF, %ecx\n\t"
        "addl $0x800000, %ecx\n\t"
        "shrl $24, %ecx\n\t"        // i, 0 to 128
        "cmpl $53, %ecx\n\t"
        "sbbl $-1, %eax\n\t"        // K = E + (i >= 53)
        "movl %eax, (%esp)\n\t"
        "shll $5, %ecx\n\t"
        "fildl 8(%esp)\n\t"
        "fmuls _x87_ln_table(%ecx)\n\t"
        "fadds _x87_ln_table+8(%ecx)\n\t"   // r1 = (H - 2^32) v 2^-31 + (2v - 1)
        "fildl 4(%esp)\n\t"
        "fmuls _x87_ln_table+4(%ecx)\n\t"
        "faddp\n\t"                 // r = r1 + L v 2^-63
        "fildl (%esp)\n\t"
        "fld %st(0)\n\t"
        "fmull _x87_ln2_pair\n\t"
        "faddl _x87_ln_table+16(%ecx)\n\t"  // K ln2_hi + T_hi (exact), K, r
        "fxch\n\t"
        "fmull _x87_ln2_pair+8\n\t"
        "faddl _x87_ln_table+24(%ecx)\n\t"  // l h r: l = K ln2_lo + T_lo
        "fld %st(1)\n\t"
        "fadd %st(3), %st\n\t"      // s l h r
        "fxch %st(2)\n\t"
        "fsub %st(2), %st\n\t"
        "fadd %st(3), %st\n\t"      // e l s r
        "faddp\n\t"                 // t s r: t = e + l
        "fld %st(2)\n\t"
        "fmul %st(0), %st\n\t"      // r2 t s r
        "fld %st(3)\n\t"
        "fmull _x87_ln1p_series+40\n\t"
        "faddl _x87_ln1p_series+32\n\t"
        "fld %st(1)\n\t"
        "fmull _x87_ln1p_series+48\n\t"
        "faddp\n\t"                 // C = R3 + R4 r + R5 r^2, r2 t s r
        "fld %st(1)\n\t"
        "fmul %st(2), %st\n\t"
        "fmul %st(2), %st\n\t"
        "fmulp\n\t"
        "faddp %st, %st(2)\n\t"     // r2 t s r: t = e + l + r^6 C
        "fld %st(3)\n\t"
        "fmull _x87_ln1p_series+24\n\t"
        "faddl _x87_ln1p_series+16\n\t"
        "fmul %st(1), %st\n\t"      // r2 (R1 + R2 r), r2 t s r
        "fld %st(4)\n\t"
        "fmull _x87_ln1p_series+8\n\t"
        "faddl _x87_ln1p_series\n\t"
        "faddp\n\t"                 // A + r2 B, r2 t s r: A = -1/2 + R0 r
        "fmulp\n\t"
        "faddp\n\t"
        "faddp\n\t"
        "fstp %st(1)\n\t"
        "addl $12, %esp\n\t"
        "ret");
}

// ALOG#X: a normal positive x by its bits; zero, negative, subnormal or
// not finite by FYL2X and its checks.
X87_NAKED void alog_kernel()
{
    asm("subl $12, %esp\n\t"
        "fstpt (%esp)\n\t"
        "movzwl 8(%esp), %eax\n\t"
        "movl 4(%esp), %ecx\n\t"
        "leal -1(%eax), %edx\n\t"
        "cmpl $0x7FFE, %edx\n\t"
        "jae 1f\n\t"                // exponent field 0 or 0x7FFF, or the sign set
        "testl %ecx, %ecx\n\t"
        "jns 1f\n\t"                // no integer bit
        "movl (%esp), %edx\n\t"
        "addl $12, %esp\n\t"
        "subl $16383, %eax\n\t"
        "jmp _ln_significand\n"
        "1:\n\t"
        "fldt (%esp)\n\t"
        "addl $12, %esp\n\t"
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "jae 2f\n\t"
        "fldln2\n\t"
        "fxch\n\t"
        X87_ALIGNED
        "fyl2x\n\t"
        "ret\n"
        "2:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(34));
}

// AL10#X and ALG2#X: c*log2(x) with c = log10 2, 1.
#define LOG_KERNEL(name, constant)                                             \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm("fldz\n\t"                                                         \
            "fcomip %st(1), %st\n\t"                                           \
            "jae 1f\n\t"                                                       \
            constant "\n\t"                                                    \
            "fxch\n\t"                                                         \
            X87_ALIGNED                                                        \
            "fyl2x\n\t"                                                        \
            "ret\n"                                                            \
            "1:\n\t"                                                           \
            "fstp %st(0)\n\t"                                                  \
            X87_FAIL(34));                                                     \
    }

LOG_KERNEL(al10_kernel, "fldlg2")
LOG_KERNEL(alg2_kernel, "fld1")

// ---- Arc sine, arc cosine, arc tangent -------------------------------------------
// Each ends in B + s (H + L) with B and s from x87_arc_bases by the kernel,
// the range g and the sign of x (a negative zero counts as not negative):
// - ASIN and ACOS (EAX 0, 1), a = |x|: (H, L) = asin(w) = w + w z P(z)
//   with w = a, z = a^2 up to 1/2 (g = 0) and z = (1 - a)/2, w = sqrt(z)
//   beyond, so asin(x) = +-w(1 + zP) or +-(pi/2 - 2 asin(w)), acos(x) =
//   pi/2 -+ asin(a) or 2 asin(w), pi - 2 asin(w); no division, and no
//   branch on g: w as a sum with factors s and 0, the series' variable by
//   FCMOV.
// - ATAN (EAX 2): (H, L) = atan(num/den) with num/den = min/max(a, 1),
//   from a table; atan(x) = +-atan(a) up to 1 (g = 0), +-(pi/2 - atan(1/a))
//   beyond.

// B + H' + L' from H' = s H in ST0 and L' = s L in ST1, EDX the entry's
// offset in x87_arc_bases: B + H' in a compensated sum.
#define ARC_SUM                                                                \
    "fldt _x87_arc_bases(%edx)\n\t"                                            \
    "fxch\n\t"                                                                 \
    X87_FAST_TWO_SUM           /* the error of B+H', B+H', L' */               \
    "faddl _x87_arc_bases+16(%edx)\n\t"                                        \
    "faddp %st, %st(2)\n\t"                                                    \
    "faddp\n\t"

// ST0 = ((c3 ST0 + c2) v + c1) v + c0 for the four doubles of the arc
// sine's series from byte `at` on (32 bytes a coefficient, the four sets
// side by side), v in ST(vr), the set by ECX (4 times its number). P is
// (E0 + v^4 E1) + v^8 E2 with these cubics, so that its chain of dependent
// operations stays short.
#define SERIES_CUBIC(at, vr)                                                   \
    "fmull _x87_asin_high+" at "(,%ecx,2)\n\t"                                 \
    "faddl _x87_asin_high+" at "+32(,%ecx,2)\n\t"                              \
    "fmul %st(" vr "), %st\n\t"                                                \
    "faddl _x87_asin_high+" at "+64(,%ecx,2)\n\t"                              \
    "fmul %st(" vr "), %st\n\t"                                                \
    "faddl _x87_asin_high+" at "+96(,%ecx,2)\n\t"

// From the series' set in EAX (0 to 3: |x| below 3/8, to 1/2, to 23/32,
// beyond) and EDX = 32 (x < 0) + 128 (ACOS): ECX = 4 set, EDX the entry of
// x87_arc_bases and of x87_arc_factors, CF set from 1/2 on (g); to arc_core.
#define ARC_CHOICE                                                             \
    "leal (,%eax,4), %ecx\n\t"                                                \
    "shrl $1, %eax\n\t"                                                       \
    "shll $6, %eax\n\t"                                                       \
    "addl %eax, %edx\n\t"                                                     \
    "cmpl $8, %ecx\n\t"                                                       \
    "cmc\n\t"                                                                 \
    "jmp _arc_core\n"

X87_NAKED void asin_kernel()
{
    asm("xorl %eax, %eax\n\t"
        "jmp _arc_body");
}

X87_NAKED void acos_kernel()
{
    asm("movl $1, %eax\n\t"
        "jmp _arc_body");
}

// ASIN#X and ACOS#X: the checks and the choices by comparisons, then
// arc_core. A below 2^-40 is asin(a) = a to 80 bits (where a^2 could leave
// the range): B + s a.
X87_NAKED void arc_body()
{
    asm("fld %st(0)\n\t"
        "fabs\n\t"                  // a x
        "fld1\n\t"
        "fcomip %st(1), %st\n\t"
        "jb 9f\n\t"                 // a > 1
        "xorl %edx, %edx\n\t"
        "fldz\n\t"
        "fcomip %st(2), %st\n\t"
        "seta %dl\n\t"              // x < 0
        "leal (%edx,%eax,4), %edx\n\t"
        "shll $5, %edx\n\t"
        "fldl _x87_arc_tiny\n\t"
        "fcomip %st(1), %st\n\t"
        "ja 5f\n\t"
        "xorl %eax, %eax\n\t"
        "fldl _x87_arc_splits\n\t"
        "fcomip %st(1), %st\n\t"
        "adcl $0, %eax\n\t"
        "fldl _x87_half\n\t"
        "fcomip %st(1), %st\n\t"
        "adcl $0, %eax\n\t"
        "fldl _x87_arc_splits+8\n\t"
        "fcomip %st(1), %st\n\t"
        "adcl $0, %eax\n\t"        // the set: how many of 3/8, 1/2, 23/32 lie below a
        "fstp %st(0)\n\t"
        ARC_CHOICE
        "5:\n\t"
        "fstp %st(1)\n\t"
        "fmull _x87_arc_bases+24(%edx)\n\t"
        "faddl _x87_arc_bases+16(%edx)\n\t"
        "fldt _x87_arc_bases(%edx)\n\t"
        "faddp\n\t"
        "ret\n"
        "9:\n\t"
        "fstp %st(0)\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(26));
}

// The same for acos and asin: x (|x| <= 1) in ST0, the upper half of its
// double in EDX, EAX the selector; the choices from the bits.
X87_NAKED void arc_of_double()
{
    asm("movl %edx, %ecx\n\t"
        "andl $0x7FFFFFFF, %ecx\n\t"
        "cmpl $0x3D700000, %ecx\n\t"
        "jb _arc_body\n\t"           // below 2^-40
        "shrl $31, %edx\n\t"
        "leal (%edx,%eax,4), %edx\n\t"
        "shll $5, %edx\n\t"
        "movl $3, %eax\n\t"
        "cmpl $0x3FD80000, %ecx\n\t"
        "sbbl $0, %eax\n\t"
        "cmpl $0x3FE00000, %ecx\n\t"
        "sbbl $0, %eax\n\t"
        "cmpl $0x3FE70000, %ecx\n\t"
        "sbbl $0, %eax\n\t"         // the set: how many of 3/8, 1/2, 23/32 are reached
        ARC_CHOICE);
}

// The arc sine and arc cosine of x in ST0, 2^-40 <= |x| <= 1, as chosen by
// ECX (the series' set) and EDX (the entry in x87_arc_bases for the sign of
// x, g and the kernel, ACOS from 128 on), CF set when g. The series runs in
// v = x^2 or v = u = 1 - a (exact from 1/2 on) with the set that makes
// v P'(v) = z P(z), so that nothing stands between u and the series.
// The arc cosine's sum B + w' never leaves the binade of the result, so
// (B + w') + (L' + B_lo) serves; the arc sine's is compensated. Reached
// from ASIN#X and ACOS#X, and from acos and asin, which make the choices
// from the bits of their double.
X87_NAKED void arc_core()
{
    asm("fld %st(0)\n\t"
        "fabs\n\t"
        "fxch\n\t"
        "fmul %st(0), %st\n\t"      // x^2 a
        "fld1\n\t"
        "fsub %st(2), %st\n\t"      // u x^2 a
        "fld %st(0)\n\t"
        "fmull _x87_half\n\t"
        "fsqrt\n\t"                 // sqrt(z) u x^2 a
        "fmull _x87_arc_factors+8(%edx)\n\t"
        "fxch %st(3)\n\t"
        "fmull _x87_arc_factors(%edx)\n\t"
        "faddp %st, %st(3)\n\t"     // u x^2 w': s a or s sqrt(z), by factors s and 0
        "fcmovnb %st(1), %st\n\t"
        "fstp %st(1)\n\t"           // v w'
        "fld %st(0)\n\t"
        "fmul %st(0), %st\n\t"
        "fmul %st(0), %st\n\t"      // v^4 v w'
        "fld %st(1)\n\t"
        SERIES_CUBIC("128", "2")
        "fmul %st(1), %st\n\t"      // E1 v^4, v^4 v w'
        "fldt _x87_asin_low+144(%ecx,%ecx,2)\n\t"
        HORNER_STEP("_x87_asin_low+96(%ecx,%ecx,2)", "3")
        HORNER_STEP("_x87_asin_low+48(%ecx,%ecx,2)", "3")
        HORNER_STEP("_x87_asin_low(%ecx,%ecx,2)", "3")
        "faddp\n\t"                 // Q v^4 v w': E0 + v^4 E1
        "fld %st(2)\n\t"
        SERIES_CUBIC("0", "3")        // E2 Q v^4 v w'
        "fxch %st(2)\n\t"
        "fmul %st(0), %st\n\t"
        "fmulp %st, %st(2)\n\t"     // Q, v^8 E2, v w'
        "faddp\n\t"                 // P v w'
        "fxch\n\t"
        "fmul %st(2), %st\n\t"
        "fmulp\n\t"                 // L' w'
        "testl $128, %edx\n\t"
        "jnz 1f\n\t"
        "fxch\n\t"
        ARC_SUM
        "ret\n"
        "1:\n\t"
        "faddl _x87_arc_bases+16(%edx)\n\t"
        "fxch\n\t"
        "fldt _x87_arc_bases(%edx)\n\t"
        "faddp\n\t"
        "faddp\n\t"
        "ret");
}

// The arc tangent of num/den from num in ST0 and den in ST1, 0 <= num <=
// den, den finite and nonzero: j = 64 num/den rounded, c = j/64 and
// u = (num - c den)/(den + c num) = tan(atan(num/den) - atan(c)), with c den
// exact from den's halves, |u| <= 1/128 and a little; atan(u) = u + u^3
// P(u^2). Leaves H = atan(c)_hi and L = atan(c)_lo + atan(u), or 0 and
// num/den below 2^-40 (where u^2 could leave the range). Uses EAX; three
// registers above its operands.
#define ATAN_PAIR                                                              \
    "fld %st(0)\n\t"                                                           \
    "fdiv %st(2), %st\n\t"     /* v = num/den */                               \
    "fldl _x87_arc_tiny\n\t"                                                   \
    "fcomip %st(1), %st\n\t"                                                   \
    "ja 80f\n\t"                                                               \
    "fmull _x87_64\n\t"                                                        \
    "frndint\n\t"                                                              \
    "pushl %eax\n\t"                                                           \
    "fistl (%esp)\n\t"                                                         \
    "fmull _x87_1_64\n\t"      /* c num den */                                 \
    "fld %st(2)\n\t"                                                           \
    "fmull _x87_split\n\t"                                                     \
    "fld %st(0)\n\t"                                                           \
    "fsub %st(4), %st\n\t"                                                     \
    "fsubrp\n\t"               /* den_hi c num den */                          \
    "fld %st(3)\n\t"                                                           \
    "fsub %st(1), %st\n\t"                                                     \
    "fmul %st(2), %st\n\t"     /* c den_lo, den_hi c num den */                \
    "fxch\n\t"                                                                 \
    "fmul %st(2), %st\n\t"                                                     \
    "fsubr %st(3), %st\n\t"    /* num - c den_hi (exact), c den_lo, c num den */ \
    "fsubp\n\t"                /* n c num den */                               \
    "fxch %st(2)\n\t"                                                          \
    "fmulp\n\t"                                                                \
    "faddp %st, %st(2)\n\t"    /* n d */                                       \
    "fdivp\n\t"                /* u */                                         \
    "fld %st(0)\n\t"                                                           \
    "fmul %st(0), %st\n\t"                                                     \
    "fld %st(0)\n\t"                                                           \
    "fmull _x87_atan_series\n\t"                                               \
    "faddl _x87_atan_series+8\n\t"                                             \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_atan_series+16\n\t"                                            \
    "fmul %st(1), %st\n\t"                                                     \
    "faddl _x87_atan_series+24\n\t"                                            \
    "fmulp\n\t"                                                                \
    "fmul %st(1), %st\n\t"     /* u^3 P u */                                   \
    "popl %eax\n\t"                                                            \
    "leal (%eax,%eax,2), %eax\n\t"                                             \
    "faddl _x87_atan_table+16(,%eax,8)\n\t"                                    \
    "faddp\n\t"                /* L */                                         \
    "fldt _x87_atan_table(,%eax,8)\n\t"  /* H L */                            \
    "jmp 81f\n"                                                                 \
    "80:\n\t"                  /* v below 2^-40: atan(v) = v to 80 bits */     \
    "fstp %st(1)\n\t"                                                          \
    "fstp %st(1)\n\t"                                                          \
    "fldz\n"                    /* 0 v */                                       \
    "81:\n\t"

X87_NAKED void atan_kernel()
{
    asm("fld %st(0)\n\t"
        "fabs\n\t"
        "fldl _x87_atan_large\n\t"  // a beyond 2^80 as 2^80: the same result
        "fcomi %st(1), %st\n\t"
        "fcmovnb %st(1), %st\n\t"
        "fstp %st(1)\n\t"           // a x
        "fld1\n\t"                  // p a x
        "jmp _arc_partner");
}

// ATAN from p = 1 over a and x: the result alone.
X87_NAKED void arc_partner()
{
    asm("xorl %ecx, %ecx\n\t"
        "xorl %edx, %edx\n\t"
        "fcomi %st(1), %st\n\t"
        "setb %cl\n\t"              // g: a > p
        "fld %st(1)\n\t"
        "fcmovb %st(1), %st\n\t"    // num p a x
        "fxch %st(2)\n\t"
        "fcmovnb %st(1), %st\n\t"   // den p num x
        "fstp %st(1)\n\t"
        "fxch\n\t"                  // num den x
        "fldz\n\t"
        "fcomip %st(3), %st\n\t"
        "seta %dl\n\t"              // x < 0
        "fxch %st(2)\n\t"
        "fstp %st(0)\n\t"
        "fxch\n\t"                  // num den
        "leal 8(%edx,%ecx,2), %edx\n\t"
        "shll $5, %edx\n\t"
        ATAN_PAIR                   // H L
        "fmull _x87_arc_bases+24(%edx)\n\t"
        "fxch\n\t"
        "fmull _x87_arc_bases+24(%edx)\n\t"
        "fxch\n\t"                  // H' L': times s
        ARC_SUM
        "ret");
}

// ---- Two-argument arc tangent: y in ST1, x in ST0 ---------------------------
// Zeros as the rules say; otherwise the arc tangent of min/max(|y|, |x|)
// by the table, ending in B + s (H + L) by g = |y| > |x| and the signs
// (pi/2 - r where g, pi - r for x < 0, -r for y < 0). An infinite operand
// goes to FPATAN.
X87_NAKED void dtn2_kernel()
{
    asm("fldz\n\t"
        "fcomip %st(1), %st\n\t"    // x = 0?
        "jne 2f\n\t"
        "fxch\n\t"                  // y x
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "je 9f\n\t"                 // both zero
        "fstp %st(1)\n\t"           // y
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"    // flags: 0 against y
        "fstp %st(0)\n\t"
        "fldt _x87_pi_2\n\t"
        "jb 1f\n\t"
        "fchs\n"
        "1:\n\t"
        "ret\n"
        "2:\n\t"
        "fxch\n\t"                  // y x
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "jne 4f\n\t"                // y = 0: pi when x < 0, else y
        "fxch\n\t"                  // x y
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"           // y
        "jbe 3f\n\t"
        "fstp %st(0)\n\t"
        "fldpi\n"
        "3:\n\t"
        "ret\n"
        "4:\n\t"                    // y x, neither zero
        "xorl %edx, %edx\n\t"
        "xorl %ecx, %ecx\n\t"
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "seta %dl\n\t"              // y < 0
        "fldz\n\t"
        "fcomip %st(2), %st\n\t"
        "seta %cl\n\t"              // x < 0
        "leal (%edx,%ecx,2), %edx\n\t"
        "xorl %ecx, %ecx\n\t"
        "fld %st(1)\n\t"
        "fabs\n\t"
        "fld %st(1)\n\t"
        "fabs\n\t"                  // ay ax y x
        "fcomi %st(1), %st\n\t"
        "seta %cl\n\t"              // g: ay > ax
        "fld %st(1)\n\t"
        "fcmovbe %st(1), %st\n\t"   // num ay ax y x
        "fxch %st(2)\n\t"
        "fcmovnbe %st(1), %st\n\t"  // den ay num y x
        "fstp %st(1)\n\t"
        "fldl _x87_infinity\n\t"
        "fucomip %st(1), %st\n\t"
        "je 7f\n\t"                 // an infinite operand: FPATAN
        "fxch %st(2)\n\t"
        "fstp %st(0)\n\t"
        "fxch %st(2)\n\t"
        "fstp %st(0)\n\t"
        "fxch\n\t"                  // num den
        "leal 12(%edx,%ecx,4), %edx\n\t"
        "shll $5, %edx\n\t"
        ATAN_PAIR                   // H L
        "fmull _x87_arc_bases+24(%edx)\n\t"
        "fxch\n\t"
        "fmull _x87_arc_bases+24(%edx)\n\t"
        "fxch\n\t"
        ARC_SUM
        "ret\n"
        "7:\n\t"
        "fstp %st(0)\n\t"
        "fstp %st(0)\n\t"
        "fxch\n\t"                  // x y
        "fpatan\n\t"                // arctan(y/x) in the quadrant of (x, y)
        "ret\n"
        "9:\n\t"
        "fstp %st(0)\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(33));
}

// ---- Hyperbolic functions ---------------------------------------------------------
// SINH: while |t| = |x*log2(e)| <= 1 from u = e^|x| - 1 as (u + u/(u+1))/2,
// without cancellation; beyond, (E - 1/E)/2 with E = e^|x| (1/E dropped
// where it is below E's last bit). The sign is x's; a zero gives -0.
X87_NAKED void sinh_kernel()
{
    asm("fld %st(0)\n\t"
        "fabs\n\t"
        "fldt _x87_sinh_limit\n\t"
        "fcomip %st(1), %st\n\t"
        "jb 9f\n\t"                 // |x| beyond the limit
        "fld %st(0)\n\t"
        "fldl2e\n\t"
        "fmulp\n\t"                 // |t| a x
        "fld1\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"           // a x
        "jb 5f\n\t"                 // |t| > 1
        X87_EXPM1                   // u x
        "fld %st(0)\n\t"
        "fld1\n\t"
        "fadd %st(1), %st\n\t"      // u+1 u u x
        "fdivrp\n\t"                // u/(u+1) u x
        "faddp\n\t"
        "fmull _x87_half\n\t"
        "jmp 6f\n"
        "5:\n\t"
        X87_EXP_CORE      // E x
        "fldl _x87_hyperbolic_large\n\t"
        "fcomip %st(1), %st\n\t"
        "jb 4f\n\t"
        "fld1\n\t"
        "fdiv %st(1), %st\n\t"
        "fsubrp\n"                  // E - 1/E
        "4:\n\t"
        "fmull _x87_half\n"
        "6:\n\t"
        "fxch\n\t"
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"
        "jb 7f\n\t"                 // x > 0
        "fchs\n"
        "7:\n\t"
        "ret\n"
        "9:\n\t"
        "fstp %st(0)\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(20));
}

X87_NAKED void cosh_kernel()
{
    asm("fabs\n\t"
        "fldl _x87_cosh_limit\n\t"
        "fcomip %st(1), %st\n\t"
        "jb 9f\n\t"
        X87_EXP_CORE  // E
        "fld1\n\t"
        "fdiv %st(1), %st\n\t"
        "faddp\n\t"
        "fmull _x87_half\n\t"
        "ret\n"
        "9:\n\t"
        "fstp %st(0)\n\t"
        X87_FAIL(20));
}

// TANH: below 1, a + a z R(z) with z = a^2 and R a rational
// approximation of (tanh(a) - a)/a^3 (the correction is below a third of
// the result, so its rounding errors stay far below the last place; a below
// 2^-40 is its own tanh); beyond, 1 - 2/(e^(2a) + 1); +-1 outside the limits.
X87_NAKED void tanh_kernel()
{
    asm("fld %st(0)\n\t"
        "fabs\n\t"                  // a x
        "fldl _x87_tanh_limits\n\t"
        "fcomip %st(1), %st\n\t"
        "jae 2f\n\t"                // a <= 708.25
        "fldz\n\t"
        "fcomip %st(2), %st\n\t"
        "ja 1f\n\t"                 // x < 0: -1
        "fldl _x87_tanh_limits+8\n\t"
        "fcomip %st(2), %st\n\t"
        "ja 5f\n\t"                 // 708.25 < x < 709.5: computed
        "fstp %st(0)\n\t"
        "fstp %st(0)\n\t"
        "fld1\n\t"
        "ret\n"
        "1:\n\t"
        "fstp %st(0)\n\t"
        "fstp %st(0)\n\t"
        "fld1\n\t"
        "fchs\n\t"
        "ret\n"
        "2:\n\t"
        "fldl _x87_tanh_rational_limit\n\t"
        "fcomip %st(1), %st\n\t"
        "jbe 5f\n\t"
        "fldl _x87_tanh_tiny\n\t"
        "fcomip %st(1), %st\n\t"
        "ja 6f\n\t"                 // a itself
        "fld %st(0)\n\t"
        "fmul %st(0), %st\n\t"      // z a x
        "fldt _x87_tanh_p\n\t"
        HORNER_STEP("_x87_tanh_p+12", "1")
        HORNER_STEP("_x87_tanh_p+24", "1")
        HORNER_STEP("_x87_tanh_p+36", "1")
        HORNER_STEP("_x87_tanh_p+48", "1")
        HORNER_STEP("_x87_tanh_p+60", "1")   // P z a x
        "fldt _x87_tanh_q\n\t"
        HORNER_STEP("_x87_tanh_q+12", "2")
        HORNER_STEP("_x87_tanh_q+24", "2")
        HORNER_STEP("_x87_tanh_q+36", "2")
        HORNER_STEP("_x87_tanh_q+48", "2")
        "fmul %st(2), %st\n\t"
        "fld1\n\t"
        "faddp\n\t"                 // Q P z a x
        "fdivrp\n\t"                // R z a x
        "fmulp\n\t"
        "fmul %st(1), %st\n\t"      // a z R, a x
        "faddp\n\t"                 // r x
        "jmp 6f\n"
        "5:\n\t"
        "fadd %st(0), %st\n\t"      // 2a x
        X87_EXP_CORE      // E2 x
        "fld1\n\t"
        "faddp\n\t"
        "fdivrl _x87_two\n\t"       // 2/(E2+1) x
        "fld1\n\t"
        "fsubp\n"                   // 1 - 2/(E2+1)
        "6:\n\t"
        "fxch\n\t"
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "fstp %st(0)\n\t"
        "jb 7f\n\t"
        "fchs\n"
        "7:\n\t"
        "ret");
}

// ---- Sine, cosine, tangent ---------------------------------------------------------
// Below pi/4 the instruction alone. Below 2^31, x = n*pi/2 + r with pi/2 in
// three parts and r kept as rh + rl, then the instruction on rh chosen by
// the quadrant n mod 4 (in EAX), corrected to first order by rl. Up to 2^63
// the instruction's own reduction; beyond, x is first reduced by 2*pi
// (FPREM1), so that the instruction always completes and the stack stays
// balanced.
#define TRIG_KERNEL(name, PLAIN, QUADRANT)                                     \
    X87_NAKED void name()                                                      \
    {                                                                          \
        asm("fld %st(0)\n\t"                                                   \
            "fabs\n\t"                                                         \
            "fldt _x87_pi_4\n\t"                                               \
            "fucomip %st(1), %st\n\t"                                          \
            "jp 7f\n\t"                                                        \
            "jae 7f\n\t"                                                       \
            "fldl _x87_2p31\n\t"                                               \
            "fucomip %st(1), %st\n\t"                                          \
            "jbe 5f\n\t"                                                       \
            "fstp %st(0)\n\t"          /* x */                                 \
            "fld %st(0)\n\t"                                                   \
            "fldt _x87_2_pi\n\t"                                               \
            "fmulp\n\t"                                                        \
            "frndint\n\t"              /* n x */                               \
            "pushl %eax\n\t"                                                   \
            "fistl (%esp)\n\t"                                                 \
            "popl %eax\n\t"                                                    \
            "fxch\n\t"                                                         \
            "fld %st(1)\n\t"                                                   \
            "fldt _x87_pio2_1\n\t"                                             \
            "fmulp\n\t"                                                        \
            "fsubrp\n\t"               /* d n: exact */                        \
            "fld %st(1)\n\t"                                                   \
            "fldt _x87_pio2_2\n\t"                                             \
            "fmulp\n\t"                /* q2 d n */                            \
            "fld %st(1)\n\t"                                                   \
            "fsub %st(1), %st\n\t"     /* a q2 d n */                          \
            "fxch %st(2)\n\t"                                                  \
            "fsub %st(2), %st\n\t"                                             \
            "fsubp\n\t"                /* e1 a n: (d-a)-q2 */                  \
            "fld %st(2)\n\t"                                                   \
            "fldt _x87_pio2_3\n\t"                                             \
            "fmulp\n\t"                /* q3 e1 a n */                         \
            "fld %st(2)\n\t"                                                   \
            "fsub %st(1), %st\n\t"     /* rh q3 e1 a n */                      \
            "fxch %st(3)\n\t"                                                  \
            "fsub %st(3), %st\n\t"                                             \
            "fsubp\n\t"                /* e2 e1 rh n */                        \
            "faddp\n\t"                /* rl rh n */                           \
            "fstp %st(2)\n\t"          /* rh rl */                             \
            "andl $3, %eax\n\t"                                                \
            QUADRANT                                                           \
            "fstp %st(1)\n\t"                                                  \
            "ret\n"                                                            \
            "5:\n\t"                                                           \
            "fldl _x87_2p63\n\t"                                               \
            "fucomip %st(1), %st\n\t"                                          \
            "fstp %st(0)\n\t"                                                  \
            "ja 6f\n\t"                                                        \
            "fldt _x87_2pi\n\t"                                                \
            "fxch\n\t"                                                         \
            X87_FPREM1_LOOP                                                    \
            "fstp %st(1)\n\t"                                                  \
            "jmp 6f\n"                                                         \
            "7:\n\t"                                                           \
            "fstp %st(0)\n"                                                    \
            "6:\n\t"                                                           \
            PLAIN                                                              \
            "ret");                                                            \
    }

// From rh rl: sin(rh + rl) = s + c*rl and cos(rh + rl) = c - s*rl.
#define SINE_OF_R "fsincos\n\tfmul %st(2), %st\n\tfaddp\n\t"
#define COSINE_OF_R "fsincos\n\tfxch\n\tfmul %st(2), %st\n\tfsubrp\n\t"

TRIG_KERNEL(sin_kernel, "fsin\n\t",
            "testl $1, %eax\n\t"
            "jnz 1f\n\t"
            SINE_OF_R
            "jmp 2f\n"
            "1:\n\t"
            COSINE_OF_R
            "2:\n\t"
            "testl $2, %eax\n\t"
            "jz 3f\n\t"
            "fchs\n"
            "3:\n\t")

TRIG_KERNEL(cos_kernel, "fcos\n\t",
            "testl $1, %eax\n\t"
            "jnz 1f\n\t"
            COSINE_OF_R
            "jmp 2f\n"
            "1:\n\t"
            SINE_OF_R
            "2:\n\t"
            "incl %eax\n\t"
            "testl $2, %eax\n\t"
            "jz 3f\n\t"
            "fchs\n"
            "3:\n\t")

// tan(rh + rl) = t + (1 + t*t)*rl; in the odd quadrants -cot(rh + rl) =
// -(c - (1 + c*c)*rl) with c = 1/tan(rh).
TRIG_KERNEL(tan_kernel, "fptan\n\tfstp %st(0)\n\t",
            "fptan\n\t"
            "testl $1, %eax\n\t"
            "jnz 1f\n\t"
            "fstp %st(0)\n\t"          /* t rl */
            "fld %st(0)\n\t"
            "fmul %st(0), %st\n\t"
            "fld1\n\t"
            "faddp\n\t"
            "fmul %st(2), %st\n\t"
            "faddp\n\t"
            "jmp 2f\n"
            "1:\n\t"
            "fdivp\n\t"                /* c rl */
            "fld %st(0)\n\t"
            "fmul %st(0), %st\n\t"
            "fld1\n\t"
            "faddp\n\t"
            "fmul %st(2), %st\n\t"
            "fsubrp\n\t"
            "fchs\n"
            "2:\n\t")

// ---- Complex modulus ---------------------------------------------------------------
// CABS#X: sqrt(a*a + b*b) unscaled.
X87_NAKED void cabs_kernel()
{
    asm("fmul %st(0), %st\n\t"
        "fxch\n\t"
        "fmul %st(0), %st\n\t"
        "faddp\n\t"
        "fsqrt\n\t"
        "ret");
}

// CABSCX#: M*sqrt(1 + (m/M)^2) with M the larger magnitude.
X87_NAKED void cabscx_kernel()
{
    asm("fabs\n\t"
        "fxch\n\t"
        "fabs\n\t"                  // b a
        "fcomi %st(1), %st\n\t"
        "jae 1f\n\t"
        "fxch\n"                    // M m
        "1:\n\t"
        "fldz\n\t"
        "fcomip %st(1), %st\n\t"
        "je 2f\n\t"                 // M = 0: 0.0
        "fdivr %st, %st(1)\n\t"     // M m/M
        "fxch\n\t"
        "fmul %st(0), %st\n\t"
        "fld1\n\t"
        "faddp\n\t"
        "fsqrt\n\t"
        "fmulp\n\t"
        "ret\n"
        "2:\n\t"
        "fstp %st(1)\n\t"
        "ret");
}

}  // extern "C"
