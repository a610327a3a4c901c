// The C maths functions on double: arguments checked against fixed bounds,
// errors through errno with a fixed substitute, the work done by the x87
// kernels of the intrinsics.
#include "maths_support.h"

using namespace maths;

namespace maths {

long double integer_power(long double x, int n)
{
    if (x == 0)
        return n > 0 ? fail(kRangeError, 0.0) : fail(kDomainError, kHuge);
    if (n == 0)
        return 1.0L;
    uint32_t count = static_cast<uint32_t>(n);
    if (n < 0) {
        x = 1.0L / x;
        count = 0u - count;
    }
    bool negative = x < 0 && (count & 1);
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
    if (magnitude > kDoubleMax)
        return fail(kRangeError, negative ? -kHuge : kHuge);
    if (magnitude < kDoubleMin)
        return fail(kRangeError, 0.0);
    return result;
}

long double real_power(long double x, long double y, bool extended)
{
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
        long double r = real_power(-x, y, extended);
        return round_integral(half, kTruncate) == half ? r : -r;
    }
    return real_power(x, y, extended);
}

}  // namespace maths

extern "C" {

double exp(double x)
{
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

// log and log10 in assembler: the checks on the argument's bits, then the
// kernel and the rounding store, with no frame (they are called in loops).
// NaN or below zero: -1002 and 1e308; zero: -1001 and -1e308.
extern const double maths_huge = 1e308, maths_minus_huge = -1e308;

#define LOG_ERRORS                                                             \
    "8:\n\t"                                   /* below zero or NaN */         \
    "pushl $-1002\n\t"                                                         \
    "call _set_errno\n\t"                                                      \
    "addl $4, %esp\n\t"                                                        \
    "fldl _maths_huge\n\t"                                                     \
    "ret\n"                                                                    \
    "9:\n\t"                                   /* zero */                      \
    "pushl $-1001\n\t"                                                         \
    "call _set_errno\n\t"                                                      \
    "addl $4, %esp\n\t"                                                        \
    "fldl _maths_minus_huge\n\t"                                               \
    "ret\n\t"

// The double at 4(%esp): in range when its bits less one, as a 64-bit
// number, lie below those of +inf (so +0 < x <= +inf, in one branch);
// otherwise +-0 to 9, a set sign or NaN to 8. FAST, placed before, takes
// the numbers it can.
#define LOG_DOUBLE(name, kernel, FAST)                                         \
    __attribute__((naked)) double name(double)                                 \
    {                                                                          \
        asm(FAST                                                               \
            "movl 8(%esp), %eax\n\t"                                           \
            "cmpl $1, 4(%esp)\n\t"                                             \
            "sbbl $0, %eax\n\t"                                                \
            "cmpl $0x7FF00000, %eax\n\t"                                       \
            "jae 7f\n\t"                                                       \
            "fldl 4(%esp)\n\t"                                                 \
            "call " kernel "\n\t"                                              \
            "fstpl 4(%esp)\n\t"                                                \
            "fldl 4(%esp)\n\t"                                                 \
            "ret\n"                                                            \
            "7:\n\t"                                                           \
            "movl 8(%esp), %eax\n\t"                                           \
            "andl $0x7FFFFFFF, %eax\n\t"                                       \
            "orl 4(%esp), %eax\n\t"                                            \
            "jz 9f\n\t"                                                        \
            "jmp 8f\n"                                                         \
            LOG_ERRORS);                                                       \
    }

// log of a positive normal double: its significand widened to 64 bits and
// its exponent handed to the natural logarithm's table method.
#define LN_NORMAL_DOUBLE                                                       \
    "movl 8(%esp), %eax\n\t"                                                   \
    "leal -0x100000(%eax), %edx\n\t"                                           \
    "cmpl $0x7FE00000, %edx\n\t"                                               \
    "jae 1f\n\t"                                                               \
    "movl 4(%esp), %edx\n\t"                                                   \
    "movl %eax, %ecx\n\t"                                                      \
    "shldl $11, %edx, %ecx\n\t"                                                \
    "orl $0x80000000, %ecx\n\t"                                                \
    "shll $11, %edx\n\t"                                                       \
    "shrl $20, %eax\n\t"                                                       \
    "subl $1023, %eax\n\t"                                                     \
    "call _ln_significand\n\t"                                                 \
    "fstpl 4(%esp)\n\t"                                                        \
    "fldl 4(%esp)\n\t"                                                         \
    "ret\n"                                                                    \
    "1:\n\t"

LOG_DOUBLE(log, "_alog_kernel", LN_NORMAL_DOUBLE)
LOG_DOUBLE(log10, "_al10_kernel", "")

// The long double at 4(%esp): exponent and sign at 12(%esp).
#define LOG_LONG_DOUBLE(name, kernel, FAST)                                    \
    __attribute__((naked)) long double name(long double)                       \
    {                                                                          \
        asm(FAST                                                               \
            "movzwl 12(%esp), %eax\n\t"                                        \
            "movl 8(%esp), %edx\n\t"                                           \
            "orl 4(%esp), %edx\n\t"                                            \
            "jnz 2f\n\t"                                                       \
            "testl $0x7FFF, %eax\n\t"                                          \
            "jz 9f\n"                  /* zero */                              \
            "2:\n\t"                                                           \
            "testl $0x8000, %eax\n\t"                                          \
            "jnz 8f\n\t"                                                       \
            "cmpl $0x7FFF, %eax\n\t"                                           \
            "jne 1f\n\t"                                                       \
            "movl 8(%esp), %edx\n\t"   /* NaN: a fraction beside the top bit */ \
            "andl $0x7FFFFFFF, %edx\n\t"                                       \
            "orl 4(%esp), %edx\n\t"                                            \
            "jnz 8f\n"                                                         \
            "1:\n\t"                                                           \
            "fldt 4(%esp)\n\t"                                                 \
            "jmp " kernel "\n"                                                 \
            LOG_ERRORS);                                                       \
    }

// logl of a positive normal number: straight to the table method.
#define LN_NORMAL_LONG_DOUBLE                                                  \
    "movzwl 12(%esp), %eax\n\t"                                                \
    "movl 8(%esp), %ecx\n\t"                                                   \
    "leal -1(%eax), %edx\n\t"                                                  \
    "cmpl $0x7FFE, %edx\n\t"                                                   \
    "jae 3f\n\t"               /* exponent field 0 or 0x7FFF, or the sign */   \
    "testl %ecx, %ecx\n\t"                                                     \
    "jns 3f\n\t"               /* no integer bit */                            \
    "movl 4(%esp), %edx\n\t"                                                   \
    "subl $16383, %eax\n\t"                                                    \
    "jmp _ln_significand\n"                                                    \
    "3:\n\t"

LOG_LONG_DOUBLE(logl, "_alog_kernel", LN_NORMAL_LONG_DOUBLE)
LOG_LONG_DOUBLE(log10l, "_al10_kernel", "")

double modf(double x, double *ip)
{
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
    long double a = x, b = y, r = a * a + b * b;
    asm("fsqrt" : "+t"(r));
    return to_double(r);
}

// acos and asin in assembler too: |x| above 1 or NaN (|x|'s bits from
// 0x3FF00000_00000001 on, one 64-bit comparison) is -1002 and 1e308;
// otherwise the kernels' body, which takes its choices from the bits.
#define ARC_DOUBLE(name, selector)                                             \
    __attribute__((naked)) double name(double)                                 \
    {                                                                          \
        asm("movl 8(%esp), %edx\n\t"                                           \
            "movl %edx, %eax\n\t"                                              \
            "andl $0x7FFFFFFF, %eax\n\t"                                       \
            "cmpl $1, 4(%esp)\n\t"                                             \
            "sbbl $0x3FF00000, %eax\n\t"                                       \
            "jns 8f\n\t"                                                       \
            "movl $" selector ", %eax\n\t"                                     \
            "fldl 4(%esp)\n\t"                                                 \
            "call _arc_of_double\n\t"                                          \
            "fstpl 4(%esp)\n\t"                                                \
            "fldl 4(%esp)\n\t"                                                 \
            "ret\n"                                                            \
            "8:\n\t"                                                           \
            "pushl $-1002\n\t"                                                 \
            "call _set_errno\n\t"                                              \
            "addl $4, %esp\n\t"                                                \
            "fldl _maths_huge\n\t"                                             \
            "ret");                                                            \
    }

ARC_DOUBLE(acos, "1")
ARC_DOUBLE(asin, "0")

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
    if (is_nan(x) || x > 710.0 || x < -710.0)
        return fail(kRangeError, kHuge);
    return to_double(x87::cosh(x));
}

double tanh(double x) { return to_double(x87::tanh(x)); }

// __xxii and __xxiil: base on the x87 stack, exponent in EAX, the result
// replacing the base.
long double integer_power_entry(int n, long double x) { return integer_power(x, n); }

__attribute__((naked)) void __xxii()
{
    asm("subl $12, %esp\n\t"
        "fstpt (%esp)\n\t"
        "pushl %eax\n\t"
        "call _integer_power_entry\n\t"
        "addl $16, %esp\n\t"
        "ret");
}

// Compiled inline square roots call this with a negative argument on the stack.
extern const double sqrt_recovery_result = 1e308;
__attribute__((naked)) void __sqrt_recovery()
{
    asm("fstp %st(0)\n\t"
        "pushl $-1002\n\t"
        "call _set_errno\n\t"
        "addl $4, %esp\n\t"
        "fldl _sqrt_recovery_result\n\t"
        "ret");
}

}  // extern "C"
