/* <math.h>: HUGE_VAL and the twenty-two functions, with the library's
 * domain and range answers. */
#include <math.h>

typedef double (*one_argument)(double);
/* The order matters: main compares ones[i](0.5) with at_half[i], so a function added or moved here
   needs the same change in that table and in the loop's 16. */
static const one_argument ones[] = {acos, asin, atan, ceil, cos, cosh, exp, fabs, floor,
                                    log, log10, sin, sinh, sqrt, tan, tanh};
static double (*const atan2_of)(double, double) = atan2;
static double (*const fmod_of)(double, double) = fmod;
static double (*const pow_of)(double, double) = pow;
static double (*const frexp_of)(double, int *) = frexp;
static double (*const ldexp_of)(double, int) = ldexp;
static double (*const modf_of)(double, double *) = modf;

#include <errno.h>
#include "c89_check.h"

/* The tolerance is relative for large b and absolute near zero. For b = 0 it is 1e-12, so
   floor(0.5) can be compared with 0 without dividing by it. */
static int near(double a, double b) { return fabs(a - b) <= 1e-12 * (fabs(b) + 1); }

int main(void)
{
    static const double at_half[] = {1.0471975511965979, 0.52359877559829887, 0.46364760900080609, 1, 0.87758256189037276,
                                     1.1276259652063807, 1.6487212707001282, 0.5, 0, -0.69314718055994529,
                                     -0.30102999566398120, 0.47942553860420301, 0.52109530549374736,
                                     0.70710678118654752, 0.54630248984379051, 0.46211715726000974};
    double whole;
    int exponent, i;
    for (i = 0; i < 16; ++i)
        CHECK(near(ones[i](0.5), at_half[i]));
    /* The upper bound also rejects infinity: HUGE_VAL must be a finite value close to 1e308. */
    CHECK(HUGE_VAL > 0.99e308 && HUGE_VAL < 1.01e308);
    CHECK(near(atan2_of(1, 1), 0.78539816339744831));
    CHECK(fmod_of(7.5, 2) == 1.5 && pow_of(2, 10) == 1024);
    /* The fraction lies in [0.5, 1), so 48 splits into 0.75 * 2^6, and ldexp puts it together
       again. */
    CHECK(frexp_of(48, &exponent) == 0.75 && exponent == 6 && ldexp_of(0.75, 6) == 48);
    /* Both parts take the sign of the argument: -3.25 gives -3 and -0.25, not -4 and 0.75. */
    CHECK(modf_of(-3.25, &whole) == -0.25 && whole == -3);
    /* Library functions do not reset errno to zero, so it is cleared before each case to keep an
       earlier error from passing for a new one. */
    errno = 0;
    /* A value that differs from itself is a NaN. */
    CHECK(sqrt(-4) != sqrt(-4) || errno == EDOM);
    CHECK(errno == EDOM);
    errno = 0;
    CHECK(exp(1000) == HUGE_VAL && errno == ERANGE);
    errno = 0;
    CHECK(fabs(log(-1)) == HUGE_VAL && errno == EDOM);
    return report("math.h");
}
