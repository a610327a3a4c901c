// Complex arithmetic, the complex powers and the complex functions: the
// register helpers CDIV## and CMPY##, integer powers against a model that
// rounds each product part as the routines do, the mixed-operand powers
// against the power of their kind on the converted operands, and the values
// the branches and signs of zero decide.
#include "complex_calls.h"
#include "x87_harness.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using complex_calls::call;
using complex_calls::operand;
using complex_calls::parts;
using complex_calls::same_bits;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// CDIV## or CMPY## with ST0 to ST3 as given: the two values it leaves.
parts helper(const char *name, long double st0, long double st1, long double st2, long double st3)
{
    harness::x87_call c{};
    c.target = complex_calls::routine(name);
    c.control_word = harness::kNormalWord;
    c.fp_count = 4;
    const long double in[4] = {st3, st2, st1, st0};
    for (int i = 0; i < 4; ++i)
        memcpy(c.fp_in[i], &in[i], 10);
    harness::x87_harness(&c);
    EXPECT_EQ(c.depth, 2u) << name;
    EXPECT_EQ(c.status_word_out & 0x1F, 0) << name << ": an exception flag left";
    return {harness::st(c, 0), harness::st(c, 1)};
}

// Runs f with every exception masked and 64-bit precision; true when none
// of invalid, denormal, divide, overflow and underflow was raised.
template <typename F>
bool masked(F f)
{
    brox::fpu_guard guard;
    static const uint16_t all_masked = 0x037F;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(all_masked));
    f();
    uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    return (status & 0x1F) == 0;
}

// ---- CDIV## and CMPY## ---------------------------------------------------------------

struct cx {
    long double re, im;
};

// The textbook quotient in 80 bits, as CDIV## computes it where c^2 + d^2 stays in range.
cx textbook_quotient(cx n, cx d)
{
    long double s = d.re * d.re + d.im * d.im;
    return {(n.re * d.re + n.im * d.im) / s, (n.im * d.re - n.re * d.im) / s};
}

TEST(ComplexArithmetic, HelpersOnTheirFourOperands)
{
    struct row {
        const char *name;
        cx first, second;   // CMPY##: the factors; CDIV##: the divisor, then the dividend
        cx expect;
    } rows[] = {
        {"CDIV##", {0, 1}, {1, 0}, {0, -1}},
        {"CDIV##", {3, 4}, {1, 2}, {0.44L, 0.08L}},
        {"CMPY##", {1, 2}, {3, 4}, {-5, 10}},
        {"CMPY##", {0, 1}, {0, 1}, {-1, 0}},
        // c^2 + d^2 beyond the 80-bit range, or below it: scaled, no trap
        {"CDIV##", {1e3000L, 1e3000L}, {1e3000L, 1e3000L}, {1, 0}},
        {"CDIV##", {1e-3000L, 1e-3000L}, {1e-3000L, 1e-3000L}, {1, 0}},
        {"CDIV##", {1e4000L, 0}, {3e4000L, 1e4000L}, {3, 1}},
        {"CDIV##", {0, -1e-4000L}, {2e-4000L, 0}, {0, 2}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(static_cast<double>(r.first.re)));
        parts p = helper(r.name, r.first.re, r.first.im, r.second.re, r.second.im);
        EXPECT_NEAR(static_cast<double>(p.re), static_cast<double>(r.expect.re), 1e-18);
        EXPECT_NEAR(static_cast<double>(p.im), static_cast<double>(r.expect.im), 1e-18);
    }
}

// Wherever c^2 + d^2 stays in the 80-bit range the quotient is the
// textbook formula's to the bit, close to the range's ends too; beyond it
// the scaled quotient is close to the true one.
TEST(ComplexArithmetic, DivisionIsTheFormulaWhileTheDivisorsNormStaysInRange)
{
    const long double big = ldexpl(1.0L, 8191), small = ldexpl(1.0L, -8190);
    struct row {
        cx dividend, divisor;
    } in_range[] = {
        {{1, 0}, {3, -7}},
        {{-2.5L, 1e10L}, {1e-5L, 4}},
        {{1e300L, -1e-300L}, {7e200L, 3e100L}},
        {{big, 3 * big}, {big, 0}},             // c^2 = 2^16382
        {{big, big}, {1.5L * big, big}},        // c^2 + d^2 = 3.25 * 2^16382
        {{small, -small}, {small, small}},      // c^2 + d^2 = 2^-16379
        {{0, 1}, {1e2000L, -1e2000L}},
    };
    for (const row &r : in_range) {
        SCOPED_TRACE(static_cast<double>(r.divisor.re));
        parts p = helper("CDIV##", r.divisor.re, r.divisor.im, r.dividend.re, r.dividend.im);
        cx t{};
        ASSERT_TRUE(masked([&] { t = textbook_quotient(r.dividend, r.divisor); }));
        EXPECT_TRUE(same_bits(p.re, t.re)) << static_cast<double>(p.re) << " against " << static_cast<double>(t.re);
        EXPECT_TRUE(same_bits(p.im, t.im)) << static_cast<double>(p.im) << " against " << static_cast<double>(t.im);
    }
    // (1.5 + 1.5i) 2^8191 squared in modulus is 4.5 * 2^16382: beyond the range.
    parts p = helper("CDIV##", 1.5L * big, 1.5L * big, 3 * big, 0);
    EXPECT_NEAR(static_cast<double>(p.re), 1.0, 1e-18);
    EXPECT_NEAR(static_cast<double>(p.im), -1.0, 1e-18);
}

// ---- complex ** integer ----------------------------------------------------------------

TEST(ComplexIntegerPowers, Values)
{
    struct row {
        const char *name;
        operand base, exponent;
        cx expect;
    } rows[] = {
        {"XXCJ#", {'c', 0, 1}, {'j', 2}, {-1, 0}},
        {"XXCJ#", {'c', 0, 1}, {'j', -1}, {0, -1}},
        {"XXCJ#", {'c', 0, 0}, {'j', 0}, {1, 0}},
        {"XXCJ#", {'c', 2, 0}, {'j', 10}, {1024, 0}},
        {"XXCJ#", {'c', -1, 0}, {'j', -2147483648.0L}, {1, 0}},
        {"XXCK#", {'c', 1, 0}, {'k', -9223372036854775808.0L}, {1, 0}},
        {"XXCK#", {'c', 0, -1}, {'k', 9223372036854775807.0L}, {0, 1}},
        {"XXZJ#", {'z', 1, 1}, {'j', 2}, {0, 2}},
        {"XXZK#", {'z', 0, 1}, {'k', -9223372036854775808.0L}, {1, 0}},
        {"XXWJ#", {'w', 0.5L, 0}, {'j', -16}, {65536, 0}},
        {"XXWK#", {'w', 1, -1}, {'k', 8}, {16, 0}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        parts p = call(r.name, r.base, r.exponent);
        EXPECT_EQ(p.re, r.expect.re);
        EXPECT_EQ(p.im, r.expect.im);
    }
}

// XXCH# and XXCI# widen their exponent: each gives what XXCJ# gives.
TEST(ComplexIntegerPowers, NarrowExponentsAsInteger4)
{
    struct row {
        const char *narrow, *wide;
        char kind, exponent;
        int lowest, highest;
    } rows[] = {
        {"XXCH#", "XXCJ#", 'c', 'h', -128, 127},
        {"XXCI#", "XXCJ#", 'c', 'i', -32768, 32767},
        {"XXZH#", "XXZJ#", 'z', 'h', -128, 127},
        {"XXZI#", "XXZJ#", 'z', 'i', -32768, 32767},
        {"XXWH#", "XXWJ#", 'w', 'h', -128, 127},
        {"XXWI#", "XXWJ#", 'w', 'i', -32768, 32767},
    };
    const cx bases[] = {{0, 1}, {-1, 0}, {0.96L, -0.28L}, {1.0009765625L, 0.03125L}};
    for (const row &r : rows)
        for (const cx &b : bases)
            for (int n : {r.lowest, r.lowest + 1, -37, -1, 0, 1, 2, 99, r.highest}) {
                SCOPED_TRACE(std::string(r.narrow) + " " + std::to_string(n));
                operand base(r.kind, b.re, b.im);
                parts narrow = call(r.narrow, base, operand(r.exponent, n));
                parts wide = call(r.wide, base, operand('j', n));
                EXPECT_TRUE(same_bits(narrow.re, wide.re) && same_bits(narrow.im, wide.im));
            }
}

// The model: the rules' powering with every product part rounded to T.
template <typename T>
long double rounded(long double v)
{
    volatile T t = static_cast<T>(v);
    return t;
}

template <typename T>
cx product(cx p, cx r)
{
    return {rounded<T>(p.re * r.re - p.im * r.im), rounded<T>(p.re * r.im + p.im * r.re)};
}

template <typename T>
cx model_power(cx z, int64_t n)
{
    if (n == 0)
        return {1, 0};
    uint64_t u = static_cast<uint64_t>(n);
    if (n < 0) {
        const long double a = 1, b = 0, s = z.re * z.re + z.im * z.im;
        z = {rounded<T>((a * z.re + b * z.im) / s), rounded<T>((b * z.re - a * z.im) / s)};
        u = 0 - u;
    }
    cx r{1, 0}, p = z;
    for (;;) {
        uint64_t t = u;
        u >>= 1;
        if (t & 1)
            r = product<T>(p, r);
        if (!u)
            return r;
        p = product<T>(p, p);
    }
}

// 200 bases: a few on the axes and the unit circle, the rest of modulus
// 0.6 to 1.6 at any angle, in the kind T's precision.
template <typename T>
std::vector<cx> bases()
{
    std::vector<cx> out = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-0.0L, 1}, {0.6L, -0.8L},
                           {2, 0}, {0.5L, 0}, {-0.0L, -0.0L}, {1, 0x1p-30L}};
    uint64_t state = 0x2545F4914F6CDD1Dull;
    auto uniform = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<long double>(state >> 11) * 0x1p-53L;
    };
    while (out.size() < 200) {
        long double modulus = expl(-0.51L + 0.98L * uniform()), angle = kPi * (2 * uniform() - 1);
        out.push_back({modulus * cosl(angle), modulus * sinl(angle)});
    }
    for (cx &z : out)
        z = {rounded<T>(z.re), rounded<T>(z.im)};
    return out;
}

template <typename T>
void compare_with_model(const char *name, char kind, char exponent_kind, const std::vector<int64_t> &extremes)
{
    std::vector<int64_t> exponents;
    for (int n = -40; n <= 40; ++n)
        exponents.push_back(n);
    exponents.insert(exponents.end(), extremes.begin(), extremes.end());
    int run = 0, skipped = 0, ordinary = 0;
    for (const cx &z : bases<T>())
        for (int64_t n : exponents) {
            if (n < 0 && z.re == 0 && z.im == 0)
                continue;   // error 21
            cx expect{};
            if (!masked([&] { expect = model_power<T>(z, n); })) {
                ++skipped;  // beyond the kind's range: the routine would trap
                continue;
            }
            ++run;
            ordinary += n >= -40 && n <= 40;
            parts got = call(name, operand(kind, z.re, z.im), operand(exponent_kind, static_cast<long double>(n)));
            if (!same_bits(got.re, expect.re) || !same_bits(got.im, expect.im))
                ADD_FAILURE() << name << " (" << static_cast<double>(z.re) << ", " << static_cast<double>(z.im)
                              << ") ** " << n << " = (" << static_cast<double>(got.re) << ", "
                              << static_cast<double>(got.im) << "), the model (" << static_cast<double>(expect.re)
                              << ", " << static_cast<double>(expect.im) << ")";
        }
    std::printf("%s: %d cases to the bit, %d beyond the range left out\n", name, run, skipped);
    EXPECT_EQ(ordinary, 200 * 81 - 2 * 40) << "the exponents -40 to 40 all run (but zero to a negative power)";
}

TEST(ComplexIntegerPowers, MatchTheModelBitForBit)
{
    const std::vector<int64_t> int4 = {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX};
    const std::vector<int64_t> int8 = {INT64_MIN, INT64_MIN + 1, INT64_MAX - 1, INT64_MAX,
                                       int64_t(1) << 32, -(int64_t(1) << 40) - 1};
    compare_with_model<float>("XXCJ#", 'c', 'j', int4);
    compare_with_model<double>("XXZJ#", 'z', 'j', int4);
    compare_with_model<long double>("XXWJ#", 'w', 'j', int4);
    compare_with_model<double>("XXZK#", 'z', 'k', int8);
}

// ---- complex ** complex and the mixed operands ---------------------------------------------

TEST(ComplexPowers, Values)
{
    parts p = call("XXCC#", operand('c', 0, 0), operand('c', 1, 0));
    EXPECT_EQ(p.re, 0);
    EXPECT_EQ(p.im, 0);
    p = call("XXCC#", operand('c', 0, 0), operand('c', 0.5L, -3));
    EXPECT_EQ(p.re, 0);
    EXPECT_EQ(p.im, 0);
    // log(-1) = i pi rounded to REAL*4; the real part is cos of that pi / 2.
    p = call("XXCC#", operand('c', -1, 0), operand('c', 0.5L, 0));
    EXPECT_EQ(static_cast<float>(p.re), -4.371139e-08f);
    EXPECT_EQ(p.im, 1);
    EXPECT_EQ(p.re, static_cast<float>(cosl(static_cast<float>(kPi) / 2.0L))) << "rounded to REAL*4";
    for (const char *name : {"XXWD#", "XXWX#", "XXWR#"}) {
        char kind = name[3] == 'D' ? 'd' : name[3] == 'X' ? 'x' : 'r';
        p = call(name, operand('w', 2, 0), operand(kind, 3));
        EXPECT_LE(fabsl(p.re - 8), 8 * 0x1p-63L) << name;
        EXPECT_EQ(p.im, 0) << name;
    }
    p = call("XXZZ#", operand('z', 0, 2), operand('z', 0, 1));    // (2i)^i = e^(-pi/2) e^(i ln 2)
    EXPECT_NEAR(static_cast<double>(p.re), 0.15990905692806806, 2e-16);
    EXPECT_NEAR(static_cast<double>(p.im), 0.13282699942462059, 2e-16);
}

// Each mixed-operand routine is the power of its kind on the operands
// converted: an integer or real as the real part, a narrower complex widened.
TEST(ComplexPowers, MixedOperandsAreConvertedToTheKind)
{
    struct row {
        const char *name, *target;
    } rows[] = {
        {"XXHC#", "XXCC#"}, {"XXIC#", "XXCC#"}, {"XXJC#", "XXCC#"}, {"XXRC#", "XXCC#"}, {"XXCR#", "XXCC#"},
        {"XXHZ#", "XXZZ#"}, {"XXIZ#", "XXZZ#"}, {"XXJZ#", "XXZZ#"}, {"XXRZ#", "XXZZ#"}, {"XXDZ#", "XXZZ#"},
        {"XXCZ#", "XXZZ#"}, {"XXZR#", "XXZZ#"}, {"XXZD#", "XXZZ#"}, {"XXZC#", "XXZZ#"}, {"XXDC#", "XXZZ#"},
        {"XXCD#", "XXZZ#"}, {"XXHW#", "XXWW#"}, {"XXIW#", "XXWW#"}, {"XXJW#", "XXWW#"}, {"XXRW#", "XXWW#"},
        {"XXDW#", "XXWW#"}, {"XXXW#", "XXWW#"}, {"XXCW#", "XXWW#"}, {"XXZW#", "XXWW#"}, {"XXWR#", "XXWW#"},
        {"XXWD#", "XXWW#"}, {"XXWX#", "XXWW#"}, {"XXWC#", "XXWW#"}, {"XXWZ#", "XXWW#"},
    };
    // Values of each kind; 16777217 is not a REAL*4, so INTEGER*4 -> REAL*4 rounds.
    auto values = [](char kind) -> std::vector<cx> {
        switch (kind) {
        case 'H': return {{-5, 0}, {127, 0}, {1, 0}};
        case 'I': return {{-300, 0}, {7, 0}};
        case 'J': return {{16777217, 0}, {-3, 0}};
        case 'R': case 'D': case 'X': return {{2.5L, 0}, {-0.1L, 0}};
        default: return {{1.5L, -0.5L}, {-0.1L, 0.3L}};
        }
    };
    auto stored = [](char kind, cx v) {   // the operand's value as its kind holds it
        switch (kind) {
        case 'R': case 'C': return cx{static_cast<float>(v.re), static_cast<float>(v.im)};
        case 'D': case 'Z': return cx{static_cast<double>(v.re), static_cast<double>(v.im)};
        default: return v;
        }
    };
    for (const row &r : rows) {
        const char base = r.name[2], exponent = r.name[3], kind = static_cast<char>(tolower(r.target[2]));
        auto as_kind = [&](char k, cx v) {    // converted to the target's parts
            v = stored(k, v);
            if (kind == 'c' && strchr("HIJ", k))
                v.re = static_cast<float>(v.re);
            return operand(kind, v.re, v.im);
        };
        for (const cx &b : values(base))
            for (const cx &e : values(exponent)) {
                SCOPED_TRACE(std::string(r.name) + " " + std::to_string(static_cast<double>(b.re)) + " ** " +
                             std::to_string(static_cast<double>(e.re)));
                parts mixed = call(r.name, operand(static_cast<char>(tolower(base)), b.re, b.im),
                                   operand(static_cast<char>(tolower(exponent)), e.re, e.im));
                parts same = call(r.target, as_kind(base, b), as_kind(exponent, e));
                EXPECT_TRUE(same_bits(mixed.re, same.re) && same_bits(mixed.im, same.im))
                    << static_cast<double>(mixed.re) << " " << static_cast<double>(same.re);
            }
    }
}

// ---- complex functions -------------------------------------------------------------------

TEST(ComplexFunctions, BranchesAndSignsOfZero)
{
    const long double pi4 = static_cast<float>(kPi);
    struct row {
        const char *name;
        operand z;
        cx expect;
        bool zero_sign_matters;   // else a zero part may have either sign
    } rows[] = {
        {"CLOG#", {'c', -1, 0}, {0, pi4}, true},
        {"CLOG#", {'c', -1, -0.0L}, {0, pi4}, true},
        {"CDLOG#", {'z', -1, -0.0L}, {0, static_cast<double>(kPi)}, true},
        {"CXLOG#", {'w', -1, -0.0L}, {0, kPi}, true},
        {"CLOG#", {'c', 0, -2}, {static_cast<float>(0.6931471805599453L), static_cast<float>(-kPi / 2)}, true},
        {"CSQRT#", {'c', -4, 0}, {0, 2}, true},
        {"CSQRT#", {'c', -4, -0.0L}, {-0.0L, 2}, true},
        {"CSQRT#", {'c', 0, 2}, {1, 1}, true},
        {"CSQRT#", {'c', 3, -4}, {2, -1}, true},
        {"CSQRT#", {'c', -3, -4}, {1, -2}, true},
        {"CSQRT#", {'c', 0, 0}, {0, 0}, true},
        {"CDSQR#", {'z', -4, -0.0L}, {-0.0L, 2}, true},
        {"CXSQR#", {'w', -3, 4}, {1, 2}, true},
        {"CXSQR#", {'w', -0.0L, 0}, {0, 0}, true},
        {"CSIN#", {'c', 0, 0}, {0, 0}, false},
        {"CCOS#", {'c', 0, 0}, {1, 0}, false},
        {"CDSIN#", {'z', 0, 0}, {0, 0}, false},
        {"CXCOS#", {'w', 0, 0}, {1, 0}, false},
        {"CDEXP#", {'z', 0, 0}, {1, 0}, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        parts p = call(r.name, r.z);
        EXPECT_EQ(p.re, r.expect.re);
        EXPECT_EQ(p.im, r.expect.im);
        if (r.zero_sign_matters) {
            EXPECT_EQ(std::signbit(p.re), std::signbit(r.expect.re));
            EXPECT_EQ(std::signbit(p.im), std::signbit(r.expect.im));
        }
    }
}

TEST(ComplexFunctions, Values)
{
    // e^(i pi) with pi rounded to REAL*4: about -1 and sin of that pi.
    parts p = call("CEXP#", operand('c', static_cast<float>(0), static_cast<float>(kPi)));
    EXPECT_EQ(p.re, -1);
    EXPECT_NEAR(static_cast<double>(p.im), -8.742278e-08, 1e-13);
    // The modulus is never squared: 1e30 * sqrt 2 in REAL*4.
    p = call("CLOG#", operand('c', 1e30L, 1e30L));
    EXPECT_NEAR(static_cast<double>(p.re), 69.424126, 1e-5);
    EXPECT_NEAR(static_cast<double>(p.im), kPi / 4, 1e-7);
    p = call("CXLOG#", operand('w', 1e4000L, -1e4000L));
    EXPECT_NEAR(static_cast<double>(p.re), 9210.686945566463, 1e-11);
    EXPECT_NEAR(static_cast<double>(p.im), static_cast<double>(-kPi / 4), 1e-18);
    // |y| far below |x|: ln(1 + (y/x)^2) is left out, so no REAL*4 underflow.
    p = call("CLOG#", operand('c', 1e-20L, 1e20L));
    EXPECT_EQ(p.re, static_cast<float>(logl(static_cast<float>(1e20L))));
    EXPECT_EQ(p.im, static_cast<float>(kPi / 2));
    p = call("CDSQR#", operand('z', 1e300, 1e300));
    EXPECT_NEAR(static_cast<double>(p.re / 1.09868411346780999488e150L), 1.0, 2.3e-16);
    EXPECT_NEAR(static_cast<double>(p.im / 4.55089860562227353252e149L), 1.0, 2.3e-16);
}

}  // namespace
