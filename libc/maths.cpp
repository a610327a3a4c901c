// The C maths functions on double: arguments checked against fixed bounds,
// errors through errno with a fixed substitute, the work done by the x87
// kernels of the intrinsics. The logarithms, acos and asin check their
// argument's bits in assembler (maths.S).
#include "maths_support.h"

using namespace maths;

namespace maths {

// Square-and-multiply over the bits of the exponent: for 3 to the power 5 the result goes 3, then
// 243, while x goes 3, 9, 81.
long double integer_power(long double x, int n)
{
    // Tested before n == 0, so zero to the power zero is a domain error, not 1.
    if (x == 0)
        return n > 0 ? fail(kRangeError, 0.0) : fail(kDomainError, kHuge);
    if (n == 0)
        return 1.0L;
    uint32_t count = static_cast<uint32_t>(n);
    if (n < 0) {
        x = 1.0L / x;
        // Unsigned negation also holds for the lowest int: -2147483648 becomes 2147483648.
        count = 0u - count;
    }
    bool negative = x < 0 && (count & 1);
    // The binary exponent of x times count gives the rough size before the loop runs: 8 to the
    // power 1000 gives 3 * 1000 and is refused at once. Infinities and NaNs have the field 0x7FFF,
    // so they end here too.
    int64_t estimate = static_cast<int64_t>(exponent_field(x) - 16383) * count;
    if (estimate >= 3000)
        return fail(kRangeError, negative ? -kHuge : kHuge);
    if (estimate <= -3000)
        return fail(kRangeError, 0.0);
    long double result = 1.0L;
    for (;;) {
        if (count & 1)
            result *= x;
        count >>= 1;
        if (!count)
            break;
        x *= x;
    }
    long double magnitude = result < 0 ? -result : result;
    // What the estimate let through is held to double's range, also when powl is the caller: 2 to
    // the power 2000 fits 80 bits but is refused here.
    if (magnitude > kDoubleMax)
        return fail(kRangeError, negative ? -kHuge : kHuge);
    if (magnitude < kDoubleMin)
        return fail(kRangeError, 0.0);
    return result;
}

long double real_power(long double x, long double y, bool extended)
{
    // Cleared first, so that a report from an earlier call is not taken for this one's.
    power_report_word = 0;
    long double r = extended ? x87::powerl(x, y) : x87::power(x, y);
    switch (power_report_word) {
    case 1: return fail(kDomainError, kHuge);
    case 2: return fail(kRangeError, kHuge);
    default: return r;
    }
}

long double power(long double x, long double y, bool extended)
{
    if (x == 0 && y <= 0)
        return fail(kDomainError, kHuge);
    // A negative base needs an integral exponent; a NaN exponent fails the comparison below and is
    // refused as well.
    if (x < 0) {
        long double whole = round_integral(y, kTruncate);
        if (whole != y)
            return fail(kDomainError, kHuge);
        if (whole > -2147483648.0L && whole < 2147483648.0L) {
            int n;
            asm("fistpl %0" : "=m"(n) : "t"(whole) : "st");
            return integer_power(x, n);
        }
        // An integral exponent beyond 32 bits: |x|^y with the sign of its parity.
        long double half = y * 0.5L;
        // An even exponent has an integral half: 4294967297 halves to 2147483648.5, so it is odd
        // and the result is negated.
        long double r = real_power(-x, y, extended);
        return round_integral(half, kTruncate) == half ? r : -r;
    }
    return real_power(x, y, extended);
}

}  // namespace maths

extern "C" {

double exp(double x)
{
    // A NaN goes on to the kernel. The bound lies a little under the largest double's logarithm,
    // about 709.78, so exp(709) already gives the substitute.
    if (!is_nan(x) && x > 708.25)
        return fail(kRangeError, kHuge);
    return to_double(x87::exp(x));
}

double frexp(double x, int *e)
{
    if (x == 0 || is_nan(x)) {
        *e = 0;
        return 0.0;
    }
    long double m, k;
    // FXTRACT splits a finite x into a significand of magnitude from 1 up to 2 and an exponent;
    // halving one and adding 1 to the other gives the C form: 8 is 1 and 3, returned as 0.5 and 4.
    asm(".p2align 4\n\tfxtract" : "=t"(m), "=u"(k) : "0"(static_cast<long double>(x)));   // see round_integral
    int exponent;
    asm("fistpl %0" : "=m"(exponent) : "t"(k) : "st");
    *e = exponent + 1;
    return to_double(m * 0.5L);
}

double ldexp(double x, int n)
{
    long double r;
    asm("fscale" : "=t"(r) : "0"(static_cast<long double>(x)), "u"(static_cast<long double>(n)));
    return to_double(r);
}

// log, log10, logl and log10l: maths.S.

double modf(double x, double *ip)
{
    // Truncation gives both parts the sign of x: -2.75 splits into -2 and -0.75.
    long double t = round_integral(x, kTruncate);
    *ip = to_double(t);
    return to_double(x - t);
}

double pow(double x, double y) { return to_double(power(x, y, false)); }

double sqrt(double x)
{
    if (x == 0)
        return 0.0;
    if (is_nan(x) || x < 0)
        return fail(kDomainError, kHuge);
    long double r = x;
    asm("fsqrt" : "+t"(r));
    return to_double(r);
}

long double sqrtl(long double x)
{
    if (x == 0)
        return 0.0L;
    if (!is_nan(x) && x < 0)
        return fail(kDomainError, kHuge);
    asm("fsqrt" : "+t"(x));
    return x;
}

double ceil(double x) { return to_double(round_integral(x, kUp)); }
long double ceill(long double x) { return round_integral(x, kUp); }
double floor(double x) { return to_double(round_integral(x, kDown)); }
long double floorl(long double x) { return round_integral(x, kDown); }
double fabs(double x) { return __builtin_fabs(x); }
long double fabsl(long double x) { return __builtin_fabsl(x); }

double fmod(double x, double y)
{
    if (y == 0)
        return fail(kDomainError, kHuge);
    return to_double(x87::remainder(x, y));
}

double hypot(double x, double y)
{
    // Squares of doubles fit the 80-bit exponent range, so no scaling is needed: 1e308 squared is
    // 1e616.
    long double a = x, b = y, r = a * a + b * b;
    asm("fsqrt" : "+t"(r));
    return to_double(r);
}

// acos and asin: maths.S.

double atan(double x) { return to_double(x87::atan(x)); }
long double atanl(long double x) { return x87::atan(x); }

double atan2(double y, double x)
{
    if (y == 0 && x == 0)
        return fail(kDomainError, kHuge);
    return to_double(x87::atan2(y, x));
}

double cos(double x) { return to_double(x87::cos(x)); }
double sin(double x) { return to_double(x87::sin(x)); }
double tan(double x) { return to_double(x87::tan(x)); }
long double cosl(long double x) { return x87::cos(x); }
long double sinl(long double x) { return x87::sin(x); }
long double tanl(long double x) { return x87::tan(x); }

double sinh(double x)
{
    if (!is_nan(x) && x > 708.25)
        return fail(kRangeError, kHuge);
    if (!is_nan(x) && x < -708.25)
        return fail(kRangeError, -kHuge);
    return to_double(x87::sinh(x));
}

double cosh(double x)
{
    // Unlike in sinh, a NaN is reported as a range error; the function is even, so both ends give
    // the positive substitute.
    if (is_nan(x) || x > 710.0 || x < -710.0)
        return fail(kRangeError, kHuge);
    return to_double(x87::cosh(x));
}

double tanh(double x) { return to_double(x87::tanh(x)); }

// __xxii and __xxiil (maths.S): base on the x87 stack, exponent in EAX.
long double integer_power_entry(int n, long double x) { return integer_power(x, n); }

// __sqrt_recovery: maths.S.

}  // extern "C"
