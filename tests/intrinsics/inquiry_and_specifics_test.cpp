// Kind selection, NEAREST and MODULO, and the rules of the specific
// functions that need care: rounding to nearest, remainders, sign transfer.
#include "brox_test.h"
#include "x87_harness.h"

#include <cmath>
#include <cstring>

namespace {

TEST(KindSelection, SelectedIntKind)
{
    // The first entry knows kinds 1 to 3, the second adds kind 4, the INTEGER*8.
    struct row {
        int r, kind, kind_with_integer8;
    };
    // The rows sit on both sides of each limit: 10^2 fits in a signed byte, 10^4 in 16 bits, 10^9
    // in 32 and 10^18 in 64, so 2, 4, 9 and 18 are the last ranges of kinds 1 to 4. A negative
    // range gives the smallest kind.
    const row rows[] = {{-5, 1, 1}, {2, 1, 1}, {3, 2, 2}, {4, 2, 2}, {5, 3, 3}, {9, 3, 3},
                        {10, -1, 4}, {18, -1, 4}, {19, -1, -1}};
    for (const row &r : rows) {
        EXPECT_EQ(brox::call<int>("SELECTED_INT_KIND#", &r.r), r.kind) << r.r;
        EXPECT_EQ(brox::call<int>("SELECTED_INT_KIND1#", &r.r), r.kind_with_integer8) << r.r;
    }
}

TEST(KindSelection, SelectedRealKind)
{
    struct row {
        int p, r, kind, kind2, clr_kind;
    };
    // P alone, R alone and both together cross each limit. The first two entries differ only in
    // the number of the 80-bit kind, 3 or 4. The third stops at REAL*8, and its failures show the
    // codes: -1 for the precision (16, 0), -2 for the range (15, 308), -3 for both (18, 4931).
    const row rows[] = {
        {6, 0, 1, 1, 1},       {7, 0, 2, 2, 2},          {0, 38, 2, 2, 2},    {15, 307, 2, 2, 2},
        {15, 308, 3, 4, -2},   {16, 0, 3, 4, -1},        {18, 4931, 3, 4, -3}, {19, 0, -1, -1, -1},
        {0, 5000, -2, -2, -2}, {19, 5000, -3, -3, -3},   {-3, -40, 1, 1, 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.p) + ", " + std::to_string(r.r));
        EXPECT_EQ(brox::call<int>("SELECTED_REAL_KIND#", &r.p, &r.r), r.kind);
        EXPECT_EQ(brox::call<int>("SELECTED_REAL_KIND2#", &r.p, &r.r), r.kind2);
        EXPECT_EQ(brox::call<int>("CLR_SELECTED_REAL_KIND#", &r.p, &r.r), r.clr_kind);
    }
}

// Calls a NEAREST or MODULO entry: first operand in ST0, second in ST1.
long double x87_pair(const char *name, long double st0, long double st1)
{
    harness::x87_call call{};
    call.target = reinterpret_cast<void *>(GetProcAddress(brox::library(), name));
    call.control_word = harness::kNormalWord;
    call.fp_count = 2;
    // The slots run from the bottom of the stack up, so ST1 goes in first. Ten bytes are the x87
    // value without the padding of a long double.
    memcpy(call.fp_in[0], &st1, 10);
    memcpy(call.fp_in[1], &st0, 10);
    harness::x87_harness(&call);
    // Of the two operands one must be popped: a depth of 2 would leak a register at each call.
    EXPECT_EQ(call.depth, 1u) << name;
    return harness::st(call, 0);
}

// Comparing bits instead of values tells -0 from +0 and shows a step of one unit in the last
// place.
uint32_t bits4(long double v)
{
    float f = static_cast<float>(v);
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}

uint64_t bits8(long double v)
{
    double d = static_cast<double>(v);
    uint64_t b;
    memcpy(&b, &d, 8);
    return b;
}

// Widening to long double is exact, so a pattern such as the smallest normal number reaches the
// routine unchanged.
long double from4(uint32_t b)
{
    float f;
    memcpy(&f, &b, 4);
    return f;
}

long double from8(uint64_t b)
{
    double d;
    memcpy(&d, &b, 8);
    return d;
}

// Little-endian x87 layout: the significand with its explicit top bit, then the sign and the
// 15-bit exponent with bias 0x3FFF. extended(0x8000000000000000, 0x3FFF) is 1.0. The 12 bytes are
// the size of a long double on 32-bit x86.
long double extended(uint64_t significand, uint16_t sign_exponent)
{
    unsigned char bytes[12] = {};
    memcpy(bytes, &significand, 8);
    memcpy(bytes + 8, &sign_exponent, 2);
    long double v;
    memcpy(&v, bytes, sizeof v);
    return v;
}

TEST(Nearest, BitPatterns)
{
    struct row {
        const char *name;
        long double x, s;
        uint64_t expect;   // the result's bits in X's kind
    };
    // Only the sign of S counts, not its size. Zero steps to the smallest normal number, not to a
    // denormal, and that number steps back to zero. At -1.5 a downward step makes the magnitude
    // grow, so the pattern goes up from 0xBFC00000.
    const row rows[] = {
        {"NEARESTR4#", 1.0L, 1.0L, 0x3F800001},
        {"NEARESTR4#", 1.0L, -1.0L, 0x3F7FFFFF},
        {"NEARESTR4#", 0.0L, -2.0L, 0x80800000},
        {"NEARESTR4#", -0.0L, 3.0L, 0x00800000},
        {"NEARESTR4#", from4(0x00800000), -1.0L, 0x00000000},
        {"NEARESTR4#", -1.5L, -1.0L, 0xBFC00001},
        {"NEARESTR8#", 1.0L, 1.0L, 0x3FF0000000000001},
        {"NEARESTR8#", 1.0L, -1.0L, 0x3FEFFFFFFFFFFFFF},
        {"NEARESTR8#", 0.0L, -2.0L, 0x8010000000000000},
        {"NEARESTR8#", from8(0x0010000000000000), -1.0L, 0},
        {"NEAREST##", 1.0L, -0.5L, 0},   // below: checked as 80-bit patterns
    };
    for (const row &r : rows) {
        // A 64-bit expect cannot hold an 80-bit result, so this entry is tested after the loop.
        if (!strcmp(r.name, "NEAREST##"))
            continue;
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(static_cast<double>(r.x)));
        long double got = x87_pair(r.name, r.x, r.s);
        // Character 8 of the name is the digit of the kind.
        if (r.name[8] == '4')
            EXPECT_EQ(bits4(got), r.expect);
        else
            EXPECT_EQ(bits8(got), r.expect);
    }
    // REAL*10: the significand steps with its carry into the exponent.
    EXPECT_EQ(x87_pair("NEARESTRX#", 1.0L, 1.0L), extended(0x8000000000000001ull, 0x3FFF));
    // Going below 1.0 lowers the exponent to 0x3FFE and sets all 64 significand bits: 1 - 2^-64.
    EXPECT_EQ(x87_pair("NEAREST##", 1.0L, -1.0L), extended(0xFFFFFFFFFFFFFFFFull, 0x3FFE));
    // A full significand at exponent 0x3FFF is 2 - 2^-63; the step carries out of it and gives
    // 2.0.
    EXPECT_EQ(x87_pair("NEARESTRX#", extended(~0ull, 0x3FFF), 1.0L), 2.0L);
    EXPECT_EQ(x87_pair("NEARESTRX#", 0.0L, -1.0L), -extended(0x8000000000000000ull, 1));
    EXPECT_EQ(x87_pair("NEARESTRX#", extended(0x8000000000000000ull, 1), -1.0L), 0.0L);
}

// The result takes the sign of P, unlike DMOD# and its like below: for -7 and 3 the quotient is
// floored to -3, and -7 + 9 = 2.
TEST(Modulo, SignOfP)
{
    struct row {
        long double a, p, expect;
    };
    const row rows[] = {{7, 3, 1}, {8, 3, 2}, {-7, 3, 2}, {7, -3, -2}, {6, 3, 0}, {-8, -3, -2}, {5.5L, 2, 1.5L}};
    for (const row &r : rows) {
        EXPECT_EQ(x87_pair("MODULORX#", r.a, r.p), r.expect) << static_cast<double>(r.a);
        EXPECT_EQ(x87_pair("MODULO##", r.a, r.p), r.expect);
    }
}

TEST(Specifics, NearestIntegerHalvesAwayFromZero)
{
    // The third value is the largest REAL*8 below 0.5. Adding 0.5 to it in REAL*8 rounds to 1, so
    // truncating such a sum would give 1 instead of 0. The last two values round to the ends of
    // INTEGER*2.
    const double d[] = {2.5, -2.5, 0.49999999999999994, -0.5, 1.5, 32767.4, -32768.4};
    const int expect[] = {3, -3, 0, -1, 2, 32767, -32768};
    for (int i = 0; i < 7; ++i) {
        float f = static_cast<float>(d[i]);
        EXPECT_EQ(brox::call<int>("JDNIN#", &d[i]), expect[i]) << d[i];
        EXPECT_EQ(brox::call<short>("IDNIN#", &d[i]), expect[i]) << d[i];
        EXPECT_EQ(brox::call<double>("DNINT#", &d[i]), expect[i]) << d[i];
        // As REAL*4 the third value becomes 0.5 itself, which rounds to 1 and not to 0.
        if (i != 2) {
            EXPECT_EQ(brox::call<int>("JNINT#", &f), expect[i]) << d[i];
            EXPECT_EQ(brox::call<short>("ININT#", &f), expect[i]) << d[i];
            EXPECT_EQ(brox::call<float>("ANINT#", &f), expect[i]) << d[i];
        }
    }
    double tiny = -0.4;
    // -0.0 compares equal to 0.0, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(std::signbit(brox::call<double>("DNINT#", &tiny)));
}

TEST(Specifics, RemaindersAndSigns)
{
    struct real_row {
        double a, p, mod;
    };
    // The remainder takes the sign of A. For 1e22 and 7 the quotient has more digits than a REAL*8
    // holds, and the answer 4 comes out only if the reduction is exact; 1e250 by 0.3 goes far
    // beyond 64 bits of quotient.
    const real_row rows[] = {{-7, 3, -1}, {7, -3, 1}, {-7, -3, -1}, {1e22, 7, 4}, {-1e250, 0.3, -0.10311105648594304}, {5.5, 2, 1.5}};
    for (const real_row &r : rows) {
        EXPECT_EQ(brox::call<double>("DMOD#", &r.a, &r.p), r.mod) << r.a << " " << r.p;
        float a = static_cast<float>(r.a), p = static_cast<float>(r.p);
        if (std::fabs(r.a) < 1e6)   // exact as REAL*4 too
            EXPECT_EQ(brox::call<float>("AMOD#", &a, &p), static_cast<float>(r.mod));
    }
    struct int_row {
        int a, p, mod;
    };
    // The quotient of -2^31 by -1 is 2^31, which does not fit, and a plain idiv would raise a
    // divide error; the remainder still has to be 0.
    const int_row ints[] = {{-7, 3, -1}, {7, -3, 1}, {-7, -3, -1}, {-2147483647 - 1, -1, 0}, {-2147483647 - 1, 3, -2}};
    for (const int_row &r : ints)
        EXPECT_EQ(brox::call<int>("JMOD#", &r.a, &r.p), r.mod) << r.a << " " << r.p;

    double five = 5, minus_zero = -0.0, minus_three = -3, two = 2;
    // A minus zero as second argument counts as positive.
    EXPECT_EQ(brox::call<double>("DSIGN#", &five, &minus_zero), 5.0);
    EXPECT_EQ(brox::call<double>("DSIGN#", &minus_three, &two), 3.0);
    EXPECT_EQ(brox::call<double>("DSIGN#", &five, &minus_three), -5.0);
    int most_negative = -2147483647 - 1, one = 1, zero = 0, j5 = 5;
    // The magnitude 2^31 has no INTEGER*4 form, so the value comes back negative in spite of the
    // positive sign asked for.
    EXPECT_EQ(brox::call<int>("JSIGN#", &most_negative, &one), most_negative);
    EXPECT_EQ(brox::call<int>("JSIGN#", &j5, &zero), 5);
    short i_min = -32768, i_one = 1;
    EXPECT_EQ(brox::call<short>("ISIGN#", &i_min, &i_one), -32768);
    signed char h100 = 100, hm100 = -100;
    // The true difference is 200; in 8 bits it wraps to -56, and a negative difference gives 0.
    EXPECT_EQ(brox::call<signed char>("HDIM#", &h100, &hm100), 0);
}

// DREAL_COMP#: the flags of FCOM a, b (ST0 = a) turned into a signed compare.
int compare_branch(double a, double b)
{
    void *comp = reinterpret_cast<void *>(GetProcAddress(brox::library(), "DREAL_COMP#"));
    int greater, less, equal;
    brox::fpu_guard guard;
    // b is loaded first so that a is ST0. sahf puts the x87 condition bits into CF, PF and ZF,
    // which suit unsigned jumps; the routine must leave flags that setg and setl read correctly.
    // setcc and movzbl leave the flags alone, so one call serves all three tests.
    asm volatile("fldl %4\n\t"
                 "fldl %3\n\t"
                 "fcompp\n\t"
                 "fnstsw %%ax\n\t"
                 "sahf\n\t"
                 "call *%5\n\t"
                 "setg %%al\n\t"
                 "movzbl %%al, %0\n\t"
                 "setl %%al\n\t"
                 "movzbl %%al, %1\n\t"
                 "sete %%al\n\t"
                 "movzbl %%al, %2"
                 : "=&r"(greater), "=&r"(less), "=&r"(equal)
                 : "m"(a), "m"(b), "r"(comp)
                 : "eax", "cc");
    return greater ? 1 : less ? -1 : equal ? 0 : 99;
}

TEST(Specifics, RealComparisonFlags)
{
    EXPECT_EQ(compare_branch(2.0, 1.0), 1);
    EXPECT_EQ(compare_branch(1.0, 2.0), -1);
    EXPECT_EQ(compare_branch(-3.0, -3.0), 0);
    EXPECT_EQ(compare_branch(-1e300, 5.0), -1);
}

}  // namespace
