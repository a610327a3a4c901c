// The C maths functions through their exports: bounds, substitute results
// and errno, the integer power's register interface, the x87 status calls.
#include "brox_test.h"
#include "x87_harness.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Runs the library's maths exports and checks two things per call, the value returned and what was
// left in the library's errno. Most tests walk a table: clear errno, call the export by name,
// compare the result, then compare errno, so the clearing has to come before each call that is
// judged. Exports that take their operand on the x87 stack go through the harness, which also
// reports stack depth and the control word. Tests that change the control word by hand hold an
// fpu_guard for their whole scope.
constexpr int kRange = -1001, kDomain = -1002;
// Written without the L suffix on purpose: 1e308L would be rounded to 64 bits rather than 53, and
// the exact comparisons against this value depend on the narrower rounding.
constexpr long double kHugeL = 1e308;   // the double 1e308, widened
constexpr double kPi = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives the address of the library's own errno, so a test can both clear it and read it.
int *errno_cell() { return brox::call<int *>("__errno_address"); }

struct unary_case {
    const char *name;
    double x;
    double expect;
    int error;  // errno afterwards; 0: left as it was (cleared before)
};

struct binary_case {
    const char *name;
    double x, y;
    double expect;
    int error;
};

// Results compared to the last bit but one (the library rounds its 80-bit
// results to double).
void expect_result(double got, double expect)
{
    // Zero and infinity need an exact comparison: a relative tolerance would be 0 for the one, and
    // for the other the difference of two infinities is NaN. Otherwise the tolerance scales with
    // the value: for 2.0 it is 6e-16, which admits one step of 4.4e-16 but not two.
    if (expect == 0 || std::isinf(expect))
        EXPECT_EQ(got, expect);
    else
        EXPECT_NEAR(got, expect, std::fabs(expect) * 3e-16) << got;
}

TEST(CMaths, OneArgumentBoundsAndSubstitutes)
{
    // The bounds are on the argument, not on the result: exp(708.25) is returned, yet exp(708.3),
    // about 4.1e307, is already replaced by 1e308. cosh(710) shows the opposite, a true result
    // larger than the substitute. Underflow, as in exp(-800), gives 0 and leaves errno alone. NaN
    // is a domain error for log, sqrt and acos but a range error for cosh.
    const unary_case cases[] = {
        {"exp", 708.25, 3.882100801635755e307, 0},
        {"exp", 708.3, 1e308, kRange},
        {"exp", -800.0, 0.0, 0},
        {"exp", 1.0, 2.718281828459045, 0},
        {"log", 0.0, -1e308, kRange},
        {"log", -1.0, 1e308, kDomain},
        {"log", kNaN, 1e308, kDomain},
        {"log", 10.0, 2.302585092994046, 0},
        {"log10", 0.0, -1e308, kRange},
        {"log10", -5.0, 1e308, kDomain},
        {"log10", 1000.0, 3.0, 0},
        {"sqrt", 0.0, 0.0, 0},
        {"sqrt", -1.0, 1e308, kDomain},
        {"sqrt", kNaN, 1e308, kDomain},
        {"sqrt", 2.0, 1.4142135623730951, 0},
        {"acos", 1.5, 1e308, kDomain},
        {"acos", kNaN, 1e308, kDomain},
        {"acos", -1.0, kPi, 0},
        {"asin", -1.0000001, 1e308, kDomain},
        {"asin", 0.5, kPi / 6, 0},
        {"atan", 1.0, kPi / 4, 0},
        {"sinh", -709.0, -1e308, kRange},
        {"sinh", 709.0, 1e308, kRange},
        {"sinh", 708.25, 1.9410504008178778e307, 0},
        {"sinh", 1.0, 1.1752011936438014, 0},
        {"cosh", -711.0, 1e308, kRange},
        {"cosh", kNaN, 1e308, kRange},
        {"cosh", 710.0, 1.1169973830808555e308, 0},
        {"tanh", 1000.0, 1.0, 0},
        {"tanh", -0.5, -0.46211715726000974, 0},
        {"ceil", -1.5, -1.0, 0},
        {"ceil", 1.25, 2.0, 0},
        {"floor", -1.5, -2.0, 0},
        {"floor", 2.75, 2.0, 0},
        {"fabs", -3.0, 3.0, 0},
        {"sin", kPi / 6, 0.5, 0},
        {"cos", 1e6, 0.9367521275331447, 0},
        {"tan", -1.0, -1.5574077246549023, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ")");
        *errno_cell() = 0;
        double got = brox::call<double>(c.name, c.x);
        expect_result(got, c.expect);
        EXPECT_EQ(*errno_cell(), c.error);
    }
}

TEST(CMaths, TwoArgumentBoundsAndSubstitutes)
{
    // pow(0, 0) is a domain error here, not 1. The exponent 1099511627777 is 2^40 + 1, so its low
    // bit must be found beyond 32 bits to give the overflow its minus sign. Underflow in pow(2,
    // -1080) is silent, unlike the same power through __xxii. In fmod(1e308, 1e-300) the quotient
    // is near 1e608 and fits no double, so the remainder can't be had from one division.
    const binary_case cases[] = {
        {"pow", 0.0, 0.0, 1e308, kDomain},
        {"pow", 0.0, -1.0, 1e308, kDomain},
        {"pow", -8.0, 1.0 / 3, 1e308, kDomain},
        {"pow", -2.0, 3.0, -8.0, 0},
        {"pow", -2.0, -3.0, -0.125, 0},
        {"pow", -1.0, 1e20, 1.0, 0},             // an integral exponent beyond 32 bits
        {"pow", -2.0, 1099511627777.0, -1e308, kRange},   // odd: a negative overflow
        {"pow", 2.0, 0.5, 1.4142135623730951, 0},
        {"pow", 0.0, 2.0, 0.0, 0},
        {"pow", 10.0, 400.0, 1e308, kRange},
        {"pow", 2.0, -1080.0, 0.0, 0},
        {"pow", 10.0, -2.0, 0.01, 0},
        {"fmod", 7.0, 0.0, 1e308, kDomain},
        {"fmod", -7.0, 2.0, -1.0, 0},
        {"fmod", 1e308, 1e-300, 3.0195000970293847e-301, 0},   // exact for any ratio
        {"fmod", 5.5, -2.0, 1.5, 0},
        {"atan2", 0.0, 0.0, 1e308, kDomain},
        {"atan2", 1.0, 0.0, kPi / 2, 0},
        {"atan2", -1.0, -1.0, -3 * kPi / 4, 0},
        {"hypot", 3.0, 4.0, 5.0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        *errno_cell() = 0;
        // The fields are passed in the order they stand, so for atan2 the first one is the
        // ordinate: {1.0, 0.0} means straight up, pi / 2.
        double got = brox::call<double>(c.name, c.x, c.y);
        expect_result(got, c.expect);
        EXPECT_EQ(*errno_cell(), c.error);
    }
}

TEST(CMaths, SplittingFunctions)
{
    // One variable serves all the frexp calls, and each expected exponent differs from the one
    // before it, so a call that failed to store would be noticed. All comparisons are exact
    // because scaling by powers of two loses no bits.
    int e = -1;
    EXPECT_EQ(brox::call<double>("frexp", 8.0, &e), 0.5);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(brox::call<double>("frexp", -0.375, &e), -0.75);
    EXPECT_EQ(e, -1);
    EXPECT_EQ(brox::call<double>("frexp", 0.0, &e), 0.0);
    EXPECT_EQ(e, 0);
    double ip = 0;
    EXPECT_EQ(brox::call<double>("modf", -2.5, &ip), -0.5);
    EXPECT_EQ(ip, -2.0);
    EXPECT_EQ(brox::call<double>("ldexp", 3.0, 10), 3072.0);
    long double lip = 0;
    EXPECT_EQ(brox::call<long double>("modfl", 7.25L, &lip), 0.25L);
    EXPECT_EQ(lip, 7.0L);
    // 1e4000 is about 2^13287.7, so the fraction in [0.5, 1) goes with exponent 13288. The value
    // is far outside the range of double, which shows that the argument stays in extended
    // precision.
    EXPECT_EQ(brox::call<long double>("frexpl", 1e4000L, &e), 1e4000L / ldexpl(1.0L, 13288));
    EXPECT_EQ(e, 13288);
    EXPECT_EQ(brox::call<long double>("ldexpl", 1.0L, 16000), ldexpl(1.0L, 16000));
}

TEST(CMaths, LongDoubleBounds)
{
    struct ld_case {
        const char *name;
        long double x;
        long double expect;
        int error;
    };
    // sinhl and coshl are refused near the limits of double although long double could hold the
    // results, and the substitute is the same 1e308. expl, in contrast, runs on to the extended
    // range.
    const ld_case cases[] = {
        {"expl", 1000.0L, 1.970071114017046993888879e434L, 0},
        {"expl", 11356.5L, kHugeL, kRange},       // the kernel's own limit is refused too
        {"expl", 11357.0L, kHugeL, kRange},
        {"expl", -11400.0L, 0.0L, 0},
        {"sinhl", 709.0L, kHugeL, kRange},
        {"sinhl", -709.0L, -kHugeL, kRange},
        {"coshl", 710.5L, kHugeL, kRange},
        {"logl", 0.0L, -kHugeL, kRange},
        {"log10l", -1.0L, kHugeL, kDomain},
        {"acosl", 2.0L, kHugeL, kDomain},
        {"asinl", 1.0L, 1.570796326794896619231322L, 0},
        {"asinl", -1e-3000L, -1e-3000L, 0},                  // a^2 would underflow: asin(a) = a
        {"acosl", 1e-3000L, 1.570796326794896619231322L, 0},
        {"sqrtl", -4.0L, kHugeL, kDomain},
        {"sqrtl", 0.0L, 0.0L, 0},
        {"tanhl", 0.5L, 0.4621171572600097585023184L, 0},
        {"ceill", -0.5L, -0.0L, 0},
        {"floorl", -0.5L, -1.0L, 0},
        {"fabsl", -2.0L, 2.0L, 0},
        {"atanl", 1.0L, 0.7853981633974483096156608L, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        *errno_cell() = 0;
        long double got = brox::call<long double>(c.name, c.x);
        // The quotient is compared because EXPECT_NEAR takes doubles, and a value such as 1.97e434
        // would become infinite in one. Doubles near 1 lie about 1e-16 apart, so the quotient must
        // round to exactly 1. A zero can't be a divisor and is compared directly, which treats -0
        // and 0 as equal.
        if (c.expect == 0)
            EXPECT_EQ(got, c.expect);
        else
            EXPECT_NEAR(static_cast<double>(got / c.expect), 1.0, 1e-18);
        EXPECT_EQ(*errno_cell(), c.error);
    }
    *errno_cell() = 0;
    EXPECT_EQ(brox::call<long double>("fmodl", 7.0L, 0.0L), kHugeL);
    EXPECT_EQ(*errno_cell(), kDomain);
    EXPECT_EQ(brox::call<long double>("fmodl", -7.5L, 2.0L), -1.5L);
    EXPECT_EQ(brox::call<long double>("atan2l", 0.0L, -1.0L), 3.141592653589793238462643L);
    EXPECT_NEAR(static_cast<double>(brox::call<long double>("powl", 10.0L, 400.0L) / 1e400L), 1.0, 1e-17);
    EXPECT_EQ(brox::call<long double>("powl", -2.0L, 3.0L), -8.0L);
    *errno_cell() = 0;
    // The largest long double is just under 2^16384, so this power overflows even the extended
    // format.
    EXPECT_EQ(brox::call<long double>("powl", 2.0L, 16385.0L), kHugeL);
    EXPECT_EQ(*errno_cell(), kRange);
    // The square of 1e3000 is beyond the extended range, so a result of sqrt(2) * big can't have
    // come from simply adding squares.
    long double big = 1e3000L;
    EXPECT_NEAR(static_cast<double>(brox::call<long double>("hypotl", big, big) / big), 1.4142135623730951, 1e-16);
    EXPECT_EQ(brox::call<long double>("hypotl", 3.0L, -4.0L), 5.0L);
}

// ALOG#X on one value, as compiled code calls it.
long double alog_kernel(long double x)
{
    harness::x87_call call{};
    call.target = reinterpret_cast<void *>(GetProcAddress(brox::library(), "ALOG#X"));
    call.control_word = harness::kNormalWord;
    call.fp_count = 1;
    // Only 10 bytes carry the x87 value; the rest of a long double is padding.
    memcpy(call.fp_in[0], &x, 10);
    harness::x87_harness(&call);
    // The routine must consume its operand and leave just the result on the x87 stack.
    EXPECT_EQ(call.depth, 1u);
    return harness::st(call, 0);
}

// logl, ALOG#X and log take the natural logarithm's table method for every
// positive normal number: at the ends of the exponent range, on both sides of
// 1, at the centres where the reciprocal is halved (1.4140625) and at the last
// centre (2), they agree to the bit with each other and within an ulp with
// FYL2X (the logl of the mingw run time).
TEST(CMaths, NaturalLogarithmEntriesAgree)
{
    const long double cases[] = {
        1.0L, 1.0L + 0x1p-63L, 1.0L - 0x1p-64L, 1.0L + 0x1p-9L, 1.0L - 0x1p-9L, 1.00390625L, 0.998046875L,
        1.41015625L, 1.4140625L, 1.4140625L - 0x1p-62L, 1.41796875L, 1.99609375L, 2.0L - 0x1p-62L, 0.5L,
        0.70703125L, 3.0L, 10.0L, 1e-300L, 1e300L, 1e-4000L, 1e4000L, 0x1p-16382L, 0x1.fffffffffffffffep16383L,
    };
    for (long double x : cases) {
        // Scaling by 2^-1000 and 2^1000 moves each mantissa to other exponents, so the table
        // lookup is tried apart from the exponent handling.
        for (long double v : {x, x * 0x1p-1000L, x * 0x1p1000L}) {
            // Drops products that left the normal range: the smallest normal scaled down becomes
            // 0, and the largest value scaled up becomes infinite.
            if (!(v >= 0x1p-16382L) || v > 0x1.fffffffffffffffep16383L)
                continue;
            SCOPED_TRACE(static_cast<double>(v));
            long double by_logl = brox::call<long double>("logl", v);
            EXPECT_EQ(alog_kernel(v), by_logl);
            long double reference = logl(v);
            // One unit in the last of 64 mantissa bits: for ln 10 = 2.30 the binary exponent is 1,
            // so the unit is 2^-62. At v = 1 the reference is 0 and no error at all is allowed.
            long double ulp = ldexpl(1.0L, ilogbl(reference) - 63);
            EXPECT_LE(fabsl(by_logl - reference), reference == 0 ? 0 : ulp);
            double d = static_cast<double>(v);
            // log is compared only where v is exactly a normal double, since otherwise the two
            // functions would see different arguments: 1 + 2^-63 becomes 1.0 and is left out.
            if (d == v && d >= 0x1p-1022 && d <= 0x1.fffffffffffffp1023)
                EXPECT_EQ(brox::call<double>("log", d), static_cast<double>(by_logl));
        }
    }
}

// __xxii, __xxiil: base on the x87 stack, exponent in EAX.
long double integer_power(const char *name, long double x, int n, int *error)
{
    harness::x87_call call{};
    call.target = reinterpret_cast<void *>(GetProcAddress(brox::library(), name));
    // The cast keeps the two's-complement bits, so -2 travels as 0xFFFFFFFE.
    call.eax = static_cast<uint32_t>(n);
    call.control_word = harness::kNormalWord;
    call.fp_count = 1;
    memcpy(call.fp_in[0], &x, 10);
    *errno_cell() = 0;
    harness::x87_harness(&call);
    *error = *errno_cell();
    EXPECT_EQ(call.depth, 1u);
    // Bit 6 of the control word is reserved and may read as set, so it is masked out.
    EXPECT_EQ(call.control_word_out & ~0x40, harness::kNormalWord);
    return harness::st(call, 0);
}

TEST(CMaths, IntegerPower)
{
    struct power_case {
        const char *name;
        long double x;
        int n;
        long double expect;
        int error;
    };
    // Unlike pow, a zero base with a positive exponent and an underflow both report a range error
    // while returning 0. The exponent -2147483648 has no positive counterpart in 32 bits, so code
    // that negates it first must cope with that; 0.5 to that power is 2^2147483648. __xxiil
    // refuses 10^400 although powl returns it.
    const power_case cases[] = {
        {"__xxii", 2.0L, -2, 0.25L, 0},
        {"__xxii", 0.0L, 3, 0.0L, kRange},
        {"__xxii", 0.0L, 0, kHugeL, kDomain},
        {"__xxii", 0.0L, -1, kHugeL, kDomain},
        {"__xxii", 5.0L, 0, 1.0L, 0},
        {"__xxii", 2.0L, 1024, kHugeL, kRange},
        {"__xxii", -2.0L, 1025, -kHugeL, kRange},
        {"__xxii", 2.0L, -1080, 0.0L, kRange},
        {"__xxii", -3.0L, 5, -243.0L, 0},
        {"__xxii", 0.5L, -2147483647 - 1, kHugeL, kRange},
        {"__xxiil", 10.0L, 400, kHugeL, kRange},
        {"__xxiil", 10.0L, 300, 1e300L, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.n));
        int error = 0;
        long double got = integer_power(c.name, c.x, c.n, &error);
        if (c.expect == 0 || c.expect == kHugeL || c.expect == -kHugeL)
            EXPECT_EQ(got, c.expect);
        else
            EXPECT_NEAR(static_cast<double>(got / c.expect), 1.0, 1e-17);
        EXPECT_EQ(error, c.error);
    }
}

TEST(CMaths, SqrtRecovery)
{
    int error = 0;
    // Shares the harness call of the integer power, as the operand is also on the x87 stack; the 0
    // merely fills EAX.
    EXPECT_EQ(integer_power("__sqrt_recovery", -4.0L, 0, &error), kHugeL);
    EXPECT_EQ(error, kDomain);
}

TEST(CMaths, RoundingFunctionsLeaveTheNormalWord)
{
    brox::fpu_guard guard;
    for (const char *name : {"floor", "ceil", "modf"}) {
        // 0x0F20 selects truncation and 0x0320 rounding to nearest. Expecting the second
        // afterwards means that the functions load the normal word and do not put the caller's
        // back.
        unsigned short other = 0x0F20, after = 0;
        asm volatile("fldcw %0" : : "m"(other));
        double ip;
        if (!strcmp(name, "modf"))
            brox::exported<double (*)(double, double *)>(name)(-2.5, &ip);
        else
            brox::exported<double (*)(double)>(name)(-2.5);
        asm volatile("fnstcw %0" : "=m"(after));
        EXPECT_EQ(after & ~0x40, 0x0320) << name;
    }
}

TEST(CMaths, StatusCalls)
{
    brox::fpu_guard guard;
    unsigned short masked = 0x037F;
    // Exceptions must be masked before the division, or 1 / 0 would trap instead of setting a
    // flag.
    asm volatile("fninit\n\tfldcw %0" : : "m"(masked));
    // volatile keeps the division from being folded at compile time, which would set no flag.
    volatile double zero = 0;
    volatile double r = 1.0 / zero;   // sets the divide-by-zero flag
    (void)r;
    unsigned status = brox::exported<unsigned (*)()>("_status87")();
    EXPECT_TRUE(status & 0x04);
    // The call returns the flags as they were before clearing; the next line shows that all six
    // are then down.
    EXPECT_TRUE(brox::exported<unsigned (*)()>("_clear87")() & 0x04);
    EXPECT_EQ(brox::exported<unsigned (*)()>("_status87")() & 0x3F, 0u);
    // Loads a word that differs from the expected one, so that the final check can pass only if
    // _fpreset changes it.
    asm volatile("fldcw %0" : : "m"(masked));
    brox::exported<void (*)()>("_fpreset")();
    unsigned short word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    EXPECT_EQ(word & ~0x40, 0x0320);
}

}  // namespace
