/* <float.h>: every macro, equal to the compiler's own description of the
 * types (long double being the x87 extended format), and the arithmetic
 * they describe done by the library's x87 code. */
#include <float.h>

#if FLT_RADIX != __FLT_RADIX__ || FLT_ROUNDS != 1
#error "FLT_RADIX, FLT_ROUNDS"
#endif
#if FLT_MANT_DIG != __FLT_MANT_DIG__ || FLT_DIG != __FLT_DIG__ || FLT_MIN_EXP != __FLT_MIN_EXP__ || \
    FLT_MIN_10_EXP != __FLT_MIN_10_EXP__ || FLT_MAX_EXP != __FLT_MAX_EXP__ || FLT_MAX_10_EXP != __FLT_MAX_10_EXP__
#error "float"
#endif
#if DBL_MANT_DIG != __DBL_MANT_DIG__ || DBL_DIG != __DBL_DIG__ || DBL_MIN_EXP != __DBL_MIN_EXP__ || \
    DBL_MIN_10_EXP != __DBL_MIN_10_EXP__ || DBL_MAX_EXP != __DBL_MAX_EXP__ || DBL_MAX_10_EXP != __DBL_MAX_10_EXP__
#error "double"
#endif
#if LDBL_MANT_DIG != __LDBL_MANT_DIG__ || LDBL_DIG != __LDBL_DIG__ || LDBL_MIN_EXP != __LDBL_MIN_EXP__ || \
    LDBL_MIN_10_EXP != __LDBL_MIN_10_EXP__ || LDBL_MAX_EXP != __LDBL_MAX_EXP__ || \
    LDBL_MAX_10_EXP != __LDBL_MAX_10_EXP__ || LDBL_MANT_DIG != 64
#error "long double"
#endif

#include <math.h>
#include "c89_check.h"

int main(void)
{
    volatile long double one = 1.0L, x = one + LDBL_EPSILON, y = one + LDBL_EPSILON / 2;
    volatile double d = 1.0 + DBL_EPSILON;
    int exponent;
    /* Equal to the compiler's own, also as x87 extended values (C89 mode
     * evaluates constants in that precision). */
    CHECK(FLT_MAX == __FLT_MAX__ && FLT_MIN == __FLT_MIN__ && FLT_EPSILON == __FLT_EPSILON__);
    CHECK(DBL_MAX == __DBL_MAX__ && DBL_MIN == __DBL_MIN__ && DBL_EPSILON == __DBL_EPSILON__);
    CHECK(LDBL_MAX == __LDBL_MAX__ && LDBL_MIN == __LDBL_MIN__ && LDBL_EPSILON == __LDBL_EPSILON__);
    CHECK(x > one && y == one);
    CHECK(d > 1.0);
    CHECK(frexpl(LDBL_MAX, &exponent) > 0.99L && exponent == LDBL_MAX_EXP);
    CHECK(frexpl(LDBL_MIN, &exponent) == 0.5L && exponent == LDBL_MIN_EXP);
    CHECK(frexp(DBL_MAX, &exponent) > 0.99 && exponent == DBL_MAX_EXP);
    CHECK(frexp(DBL_MIN, &exponent) == 0.5 && exponent == DBL_MIN_EXP);
    CHECK(ldexpl(1.0L, 1 - LDBL_MANT_DIG) == LDBL_EPSILON);
    return report("float.h");
}
