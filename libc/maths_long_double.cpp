// The long double forms of the C maths functions: the double forms' checks
// and kernels, with the extended bounds only for expl and powl.
#include "maths_support.h"

using namespace maths;

extern "C" {

long double frexpl(long double x, int *e)
{
    // A NaN gives 0.0 and exponent 0, and errno is left alone.
    if (x == 0 || is_nan(x)) {
        *e = 0;
        return 0.0L;
    }
    long double m, k;
    asm(".p2align 4\n\tfxtract" : "=t"(m), "=u"(k) : "0"(x));   // see round_integral
    int exponent;
    asm("fistpl %0" : "=m"(exponent) : "t"(k) : "st");
    *e = exponent + 1;
    return m * 0.5L;
}

long double ldexpl(long double x, int n)
{
    long double r;
    // The result stays in 80 bits, so scaling past double's range is kept; errno is not touched.
    asm("fscale" : "=t"(r) : "0"(x), "u"(static_cast<long double>(n)));
    return r;
}

long double modfl(long double x, long double *ip)
{
    long double t = round_integral(x, kTruncate);
    *ip = t;
    return x - t;
}

long double fmodl(long double x, long double y)
{
    if (y == 0)
        return fail(kDomainError, kHuge);
    return x87::remainder(x, y);
}

long double powl(long double x, long double y) { return power(x, y, true); }

// The kernel raises error 25 from 11356.5 on, so that value is refused too.
long double expl(long double x)
{
    // Unlike in exp, a NaN is refused here, as a range error.
    if (is_nan(x) || x >= 11356.5L)
        return fail(kRangeError, kHuge);
    return x87::expl(x);
}

long double acosl(long double x)
{
    if (is_nan(x) || x > 1 || x < -1)
        return fail(kDomainError, kHuge);
    return x87::acos(x);
}

long double asinl(long double x)
{
    if (is_nan(x) || x > 1 || x < -1)
        return fail(kDomainError, kHuge);
    return x87::asin(x);
}

long double atan2l(long double y, long double x)
{
    if (y == 0 && x == 0)
        return fail(kDomainError, kHuge);
    return x87::atan2(y, x);
}

long double sinhl(long double x)
{
    // A NaN takes the range error here, whereas sinh hands it to its kernel.
    if (is_nan(x) || x > 708.25L)
        return fail(kRangeError, kHuge);
    if (x < -708.25L)
        return fail(kRangeError, -kHuge);
    return x87::sinh(x);
}

long double coshl(long double x)
{
    if (is_nan(x) || x > 710.0L || x < -710.0L)
        return fail(kRangeError, kHuge);
    return x87::cosh(x);
}

long double tanhl(long double x) { return x87::tanh(x); }

// Scaled where a square could leave the extended range.
long double hypotl(long double x, long double y)
{
    long double a = __builtin_fabsl(x), b = __builtin_fabsl(y);
    // Factors out the larger value so that only a ratio is squared: 4 and 3 give q 0.75, s 1.5625,
    // root 1.25, result 5.
    auto scaled = [](long double big, long double small) {
        long double q = small / big, s = 1.0L + q * q;
        asm("fsqrt" : "+t"(s));
        return big * s;
    };
    // A field of 0x5FFD is 24573, an exponent of 8190: such values are below 2 to the power 8191,
    // and the sum of two squares stays below 2 to the power 16383, inside the extended range.
    constexpr int kSquareLimit = 0x5FFD;
    int ea = exponent_field(a), eb = exponent_field(b);
    // With equal exponents either may be the larger; for finite values the ratio is then below 2,
    // so its square cannot overflow.
    if (ea > kSquareLimit)
        return ea > eb ? scaled(a, b) : scaled(b, a);
    if (eb > kSquareLimit)
        return scaled(b, a);
    long double r = a * a + b * b;
    asm("fsqrt" : "+t"(r));
    return r;
}

}  // extern "C"
