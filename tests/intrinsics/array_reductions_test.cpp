// The typed array reductions called as compiled code calls them: the
// eight-argument form along DIM (SUM, PRODUCT, MAXVAL, MINVAL, MAXLOCD,
// MINLOCD), MAXLOC and MINLOC without DIM, a result on the caller's stack,
// and the whole-vector complex sums and products on the FPU stack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "array_harness.h"
#include "brox_test.h"

// Exercises the array routines at the level of raw argument words, comparing results, stack
// movement and x87 state with expected values. A typed call is described by a reduction object,
// whose run builds the eight words, loads the control word, goes through the harness and records
// the status word and MXCSR; values also copies the elements out. Expected answers come from small
// hand-worked arrays, from a C++ model of the rounding, or from a second run with an all-true mask
// that must agree bit for bit. The whole-vector routines return in x87 registers and are called
// through whole instead.
#define ARRAY_ROUTINE(name) void (*const name)() = brox::exported<void (*)()>(#name "#");
// The macro turns SUMI1 into both the constant's name and the export "SUMI1#", so an entry here
// must be spelled exactly like the exported routine without its final #.
ARRAY_ROUTINE(SUMI1) ARRAY_ROUTINE(SUMI4) ARRAY_ROUTINE(SUMI8) ARRAY_ROUTINE(SUMR4) ARRAY_ROUTINE(SUMR8)
ARRAY_ROUTINE(SUMRX) ARRAY_ROUTINE(SUMC8) ARRAY_ROUTINE(SUMCD) ARRAY_ROUTINE(SUMCX)
ARRAY_ROUTINE(PRODUCTI1) ARRAY_ROUTINE(PRODUCTI2) ARRAY_ROUTINE(PRODUCTI4) ARRAY_ROUTINE(PRODUCTI8)
ARRAY_ROUTINE(PRODUCTR4) ARRAY_ROUTINE(PRODUCTR8) ARRAY_ROUTINE(PRODUCTRX) ARRAY_ROUTINE(PRODUCTC8) ARRAY_ROUTINE(PRODUCTCD) ARRAY_ROUTINE(PRODUCTCX)
ARRAY_ROUTINE(MAXVALI1) ARRAY_ROUTINE(MAXVALI2) ARRAY_ROUTINE(MAXVALI4) ARRAY_ROUTINE(MAXVALI8)
ARRAY_ROUTINE(MAXVALR4) ARRAY_ROUTINE(MAXVALR8) ARRAY_ROUTINE(MAXVALRX)
ARRAY_ROUTINE(MINVALI1) ARRAY_ROUTINE(MINVALI2) ARRAY_ROUTINE(MINVALI4) ARRAY_ROUTINE(MINVALI8)
ARRAY_ROUTINE(MINVALR4) ARRAY_ROUTINE(MINVALR8) ARRAY_ROUTINE(MINVALRX)
ARRAY_ROUTINE(MAXLOCDI2) ARRAY_ROUTINE(MAXLOCDI4) ARRAY_ROUTINE(MINLOCDI4) ARRAY_ROUTINE(MAXLOCDR4)
ARRAY_ROUTINE(MAXLOCI4) ARRAY_ROUTINE(MINLOCI4) ARRAY_ROUTINE(MAXLOCI8) ARRAY_ROUTINE(MINLOCR4)
ARRAY_ROUTINE(MAXLOCRX) ARRAY_ROUTINE(MINLOCDR4) ARRAY_ROUTINE(MAXLOCDRX) ARRAY_ROUTINE(MAXLOCR4)
ARRAY_ROUTINE(MAXLOCDR8) ARRAY_ROUTINE(MINLOCDR8) ARRAY_ROUTINE(MINLOCDRX)
ARRAY_ROUTINE(MAXLOCR8) ARRAY_ROUTINE(MINLOCR8) ARRAY_ROUTINE(MINLOCRX)
ARRAY_ROUTINE(QSUMC8) ARRAY_ROUTINE(QSUMCD) ARRAY_ROUTINE(QSUMCX)
ARRAY_ROUTINE(QPRODUCTC8) ARRAY_ROUTINE(QPRODUCTCD) ARRAY_ROUTINE(QPRODUCTCX)
#undef ARRAY_ROUTINE

namespace {

// Stands in the MASK position of the argument words when a call has no mask.
constexpr uint32_t kAbsent = 0xF0F0F0F0u;
// Both words select 64-bit precision and rounding to nearest. In 0x0320 the precision exception is
// the only one masked, so an invalid operation traps; 0x0321 sets bit 0 and masks that one too.
constexpr uint16_t kNormalWord = 0x0320, kInvalidMasked = 0x0321;

// An extended real as the arrays hold it: ten bytes with no padding, so consecutive elements are
// 10 bytes apart. Equality compares the bytes, which tells -0 from +0 and one NaN from another.
struct real10 {
    uint8_t b[10];
    bool operator==(const real10 &o) const { return std::memcmp(b, o.b, 10) == 0; }
};
// Takes the ten value bytes of a long double and drops the padding that follows them in memory.
real10 x10(long double v)
{
    real10 r;
    std::memcpy(r.b, &v, 10);
    return r;
}
// Equality here is by value for each part, not by bits: a zero part matches whatever its sign, and
// a NaN part never matches.
struct c8 {
    float re, im;
    bool operator==(const c8 &) const = default;
};
struct cd {
    double re, im;
    bool operator==(const cd &) const = default;
};

// Gives the representation of a value, zero-extended to 64 bits, so that a comparison sees the
// sign of a zero and the payload of a NaN. The callers pass float and double; of a wider type only
// the first 8 bytes would be taken.
template <class T>
uint64_t bits(T v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v < 8 ? sizeof v : 8);
    return b;
}

// A call of the eight-argument form. The result block is supplied unless
// `on_stack`; MASK is absent when `mask` is empty.
struct reduction {
    void (*routine)();
    std::vector<int32_t> extents;
    const void *data;
    int32_t dim;
    std::vector<uint8_t> mask = {};
    int32_t mask_size = 1;
    // The byte size of a location result, such as 2 for INTEGER*2 positions. It stays 0 for the
    // sums, products and extreme values, whose element size follows from the routine.
    uint32_t width = 0;                 // R[1]
    bool on_stack = false;
    uint16_t control = kNormalWord;     // the x87 control word of the call
    uint16_t status = 0;                // the x87 status word after it
    uint32_t mxcsr = 0;                 // the MXCSR of the call (0: the program's)
    uint32_t mxcsr_after = 0;

    int32_t rank = 0;
    std::vector<int32_t> mask_extents;
    // Filled with 0xCC so that a test can tell bytes the routine wrote from bytes it left alone.
    std::vector<uint8_t> storage = std::vector<uint8_t>(4096, 0xCC);
    // Word 0 is the result address, word 1 the width, and the extents start at word 2. Ten words
    // leave room for eight extents.
    uint32_t block[10] = {};
    harness::array_call call = {};

    // Sets up the result block and the call's words: the block's extents
    // are the reduced shape.
    void prepare()
    {
        rank = int32_t(extents.size());
        mask_extents = extents;
        // A zero address asks the routine to put the result on the stack. The block's extents are
        // then left as the test preset them, so a changed value must come from the routine.
        block[0] = on_stack ? 0 : uint32_t(reinterpret_cast<uintptr_t>(storage.data()));
        block[1] = width;
        if (dim == 0 && !on_stack)      // MAXLOC, MINLOC without DIM: the rank
            block[2] = uint32_t(rank);
        // Copies the extents without the one at DIM: (2, 3, 2) along DIM 2 gives 2 and 2 in words
        // 2 and 3.
        for (int k = 0, j = 2; dim != 0 && !on_stack && k < rank; ++k)
            if (k != dim - 1) block[j++] = uint32_t(extents[k]);
        call.target = reinterpret_cast<void *>(routine);
        call.count = 8;
        // Each word is an address, even for the scalars, and several point into this object. It
        // must therefore stay where it is, with its vectors unchanged, from here until the call is
        // over.
        const void *words[8] = {&rank,
                                data,
                                extents.data(),
                                mask.empty() ? reinterpret_cast<const void *>(uintptr_t(kAbsent)) : mask.data(),
                                mask_extents.data(),
                                &mask_size,
                                &dim,
                                block};
        for (int i = 0; i < 8; ++i) call.words[i] = uint32_t(reinterpret_cast<uintptr_t>(words[i]));
    }

    // Runs the call.
    const uint8_t *run()
    {
        prepare();
        // Taken before the control word is changed below, and held until the state after the call
        // has been read.
        brox::fpu_guard guard;
        uint32_t program_mxcsr;
        asm volatile("stmxcsr %0" : "=m"(program_mxcsr));
        if (mxcsr) asm volatile("ldmxcsr %0" : : "m"(mxcsr));
        // Loaded immediately before the call so that the setup above does not run under the
        // control word being tested.
        asm volatile("fldcw %0" : : "m"(control));
        harness::array_harness(&call);
        // The status word is read first, before other x87 work could add exception flags to those
        // of the call.
        asm volatile("fnstsw %0" : "=m"(status));
        // The order matters: the value the call left is stored first, then the program's own MXCSR
        // is put back. The other way round, mxcsr_after would only show the program's value.
        asm volatile("stmxcsr %0\n\tldmxcsr %1" : "=m"(mxcsr_after) : "m"(program_mxcsr));
        // For a stack result this is the address the routine stored in the block. The space has
        // been given back by now, so the address may be compared but its elements must not be
        // read.
        return reinterpret_cast<const uint8_t *>(uintptr_t(block[0]));
    }

    // Runs the call and copies n elements out of the result. It needs a supplied result, since the
    // elements are read after the call has returned. Copying bytes also suits the unaligned
    // ten-byte reals.
    template <class R>
    std::vector<R> values(size_t n)
    {
        const uint8_t *at = run();
        std::vector<R> out(n);
        std::memcpy(out.data(), at, n * sizeof(R));
        return out;
    }
};

// ---- The conventions ----------------------------------------------------

TEST(ArrayConventions, ResultOnTheCallersStack)
{
    struct stack_case {
        std::vector<int32_t> extents;
        int32_t dim;
        int32_t lowered;        // D
        std::vector<uint32_t> written_extents;
    };
    static const int32_t data[30] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    const stack_case cases[] = {
        {{3, 10}, 1, 168, {10}},    // S = 40
        {{30}, 1, 136, {}},         // a scalar
        {{3, 0}, 1, 128, {0}},      // no element, still the 128 bytes
        {{0, 3}, 1, 144, {3}},      // a zero DIM extent: three zeros
    };
    for (const stack_case &c : cases) {
        SCOPED_TRACE(c.lowered);
        reduction r{SUMI4, c.extents, data, c.dim};
        r.on_stack = true;
        // A recognisable value that the routine has to replace wherever the result has an extent.
        r.block[2] = 0xDEADBEEF;
        const uint8_t *result = r.run();
        EXPECT_EQ(r.call.esp_delta, -c.lowered);
        const uint32_t esp = r.call.top + r.call.esp_delta;
        // The result starts one word above the new stack pointer; the word at the pointer itself
        // is checked next against the first word recorded above the old top.
        EXPECT_EQ(uintptr_t(result), esp + 4);
        EXPECT_EQ(r.call.word_at_new_esp, r.call.above_before[0]);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(r.call.above_after[i], r.call.above_before[i]) << i;
        for (size_t j = 0; j < c.written_extents.size(); ++j) EXPECT_EQ(r.block[2 + j], c.written_extents[j]);
        // With D = 168 the 40 bytes run from top - 164 to top - 124, so the bound holds with
        // equality.
        if (c.extents == std::vector<int32_t>{3, 10}) {
            // Only what the harness copied out before giving the space back.
            EXPECT_LE(uintptr_t(result) + 40, r.call.top - 124);
        }
    }
}

TEST(ArrayConventions, TwoStackResultsStackOneBelowTheOther)
{
    static const int32_t data[30] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                     16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    reduction first{SUMI4, {3, 10}, data, 1};     // S = 40, D = 168
    reduction second{SUMI4, {5, 2}, data, 1};     // S = 8, D = 136
    first.on_stack = second.on_stack = true;
    // Prepared by hand instead of through run, because both calls must happen inside one harness
    // entry with the first result still on the stack.
    first.prepare();
    second.prepare();
    // The sizes of the results in words, 10 and 2. The sums are checked in call.result further
    // down, not through the block addresses, whose stack space is gone by then.
    first.call.result_words = 10;
    second.call.result_words = 2;
    {
        brox::fpu_guard guard;
        harness::array_harness_pair(&first.call, &second.call);
    }
    const uint32_t t = first.call.top, t2 = second.call.top;
    EXPECT_EQ(first.call.esp_delta, -168);
    EXPECT_EQ(t2, t - 168);
    EXPECT_EQ(second.call.esp_delta, -136);
    EXPECT_EQ(first.block[0], t - 168 + 4);
    EXPECT_EQ(second.block[0], t2 - 136 + 4);
    // The second result ends at least 124 bytes below the first one's block.
    EXPECT_LE(second.block[0] + 8, t2 - 124);
    EXPECT_EQ(second.call.word_at_new_esp, second.call.above_before[0]);
    // The second call changed nothing at or above its T: the first result
    // (from T2 + 4 up) and the first call's words above T stay.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(second.call.above_after[i], second.call.above_before[i]) << i;
        EXPECT_EQ(first.call.above_after[i], first.call.above_before[i]) << i;
    }
    // The first array is read as ten columns of three, 1+2+3 = 6 up to 28+29+30 = 87. The second
    // reads the same data as two columns of five, giving 15 and 40.
    const uint32_t sums[10] = {6, 15, 24, 33, 42, 51, 60, 69, 78, 87};
    for (int j = 0; j < 10; ++j) EXPECT_EQ(first.call.result[j], sums[j]) << j;
    EXPECT_EQ(second.call.result[0], 15u);
    EXPECT_EQ(second.call.result[1], 40u);
}

TEST(ArrayConventions, LinesRunAlongDimInColumnMajorOrder)
{
    // A(2,3) = (1 2 3 / 4 5 6), stored by columns.
    static const int32_t a[6] = {1, 4, 2, 5, 3, 6};
    // Along DIM 1 a line is a column, 1+4, 2+5, 3+6. Along DIM 2 it is a row whose elements lie
    // two apart, 1+2+3 and 4+5+6.
    EXPECT_EQ((reduction{SUMI4, {2, 3}, a, 1}.values<int32_t>(3)), (std::vector<int32_t>{5, 7, 9}));
    EXPECT_EQ((reduction{SUMI4, {2, 3}, a, 2}.values<int32_t>(2)), (std::vector<int32_t>{6, 15}));
    // Rank 3, DIM 2: the result (2,2) in column-major order.
    static const int32_t b[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The lines step by 2 within each block of six: 1+3+5 = 9, 2+4+6 = 12, then 7+9+11 = 27 and
    // 8+10+12 = 30.
    EXPECT_EQ((reduction{SUMI4, {2, 3, 2}, b, 2}.values<int32_t>(4)), (std::vector<int32_t>{9, 12, 27, 30}));
}

TEST(ArrayConventions, OnlyAFirstByteOfOneSelects)
{
    // LOGICAL*4 elements: 1 counts; 256, 2 and 0xFF do not.
    static const int32_t a[4] = {1, 10, 100, 1000};
    // In memory the low byte comes first, so 256 starts with a 0 byte, while 2 and 0xFF start with
    // nonzero bytes that still do not select.
    const uint32_t logical4[4] = {1, 256, 2, 0xFF};
    reduction r{SUMI4, {4}, a, 1};
    r.mask.resize(16);
    std::memcpy(r.mask.data(), logical4, 16);
    r.mask_size = 4;
    EXPECT_EQ(r.values<int32_t>(1)[0], 1);
    // No byte here equals 1, so nothing is multiplied and the product keeps its initial 1.
    reduction all_false{PRODUCTI4, {4}, a, 1, {0, 2, 0xFF, 0}};
    EXPECT_EQ(all_false.values<int32_t>(1)[0], 1);
}

// ---- SUM and PRODUCT ----------------------------------------------------

TEST(SumAndProduct, IntegersWrapInTheirWidth)
{
    static const int8_t i1[2] = {100, 100}, i1m[2] = {-128, -1};
    static const int16_t i2[2] = {256, 256};
    static const int32_t i4[2] = {0x7FFFFFFF, 1};
    // 100 + 100 = 200, which is 200 - 256 = -56 in eight bits. Likewise -128 * -1 = 128 wraps to
    // -128, and 256 * 256 = 65536 leaves 0 in sixteen bits.
    EXPECT_EQ((reduction{SUMI1, {2}, i1, 1}.values<int8_t>(1)[0]), -56);
    EXPECT_EQ((reduction{PRODUCTI1, {2}, i1m, 1}.values<int8_t>(1)[0]), -128);
    EXPECT_EQ((reduction{PRODUCTI2, {2}, i2, 1}.values<int16_t>(1)[0]), 0);
    EXPECT_EQ((reduction{SUMI4, {2}, i4, 1}.values<int32_t>(1)[0]), INT32_MIN);
    static const int64_t big[2] = {int64_t(1) << 31, int64_t(1) << 31};
    static const int64_t low[2] = {-(int64_t(1) << 62), 2};
    // 2^31 * 2^31 = 2^62 needs the upper half of the 64-bit product, and -2^62 * 2 reaches exactly
    // the smallest value.
    EXPECT_EQ((reduction{PRODUCTI8, {2}, big, 1}.values<int64_t>(1)[0]), int64_t(1) << 62);
    EXPECT_EQ((reduction{PRODUCTI8, {2}, low, 1}.values<int64_t>(1)[0]), INT64_MIN);
    static const int64_t carry[2] = {0xFFFFFFFFll, 1};
    // The low halves overflow, so the carry has to reach the high half.
    EXPECT_EQ((reduction{SUMI8, {2}, carry, 1}.values<int64_t>(1)[0]), 0x100000000ll);
}

TEST(SumAndProduct, EveryPartialIsRoundedToTheElement)
{
    static const float r4[3] = {1e8f, 1, -1e8f};
    static const double r8[3] = {1e8, 1, -1e8};
    // Floats near 1e8 are 8 apart, so 1e8 + 1 is stored as 1e8 and the sum ends at 0. A double
    // holds 100000001 exactly and ends at 1. A sum kept in a wider register would give 1 for both.
    EXPECT_EQ((reduction{SUMR4, {3}, r4, 1}.values<float>(1)[0]), 0.0f);
    EXPECT_EQ((reduction{SUMR8, {3}, r8, 1}.values<double>(1)[0]), 1.0);
}

TEST(SumAndProduct, EmptyAndMaskedLinesGiveTheInitialValue)
{
    static const c8 c[2] = {{3, 4}, {5, 6}};
    static const int32_t i4[2] = {7, 8};
    EXPECT_EQ((reduction{SUMI4, {0}, i4, 1}.values<int32_t>(1)[0]), 0);
    EXPECT_EQ((reduction{PRODUCTI4, {2}, i4, 1, {0, 0}}.values<int32_t>(1)[0]), 1);
    // A mask byte of 0xFF does not select, so the complex product stays at its initial value 1 +
    // 0i.
    EXPECT_EQ((reduction{PRODUCTC8, {2}, c, 1, {0, 0xFF}}.values<c8>(1)[0]), (c8{1, 0}));
    EXPECT_EQ((reduction{SUMC8, {0}, c, 1}.values<c8>(1)[0]), (c8{0, 0}));
}

TEST(SumAndProduct, ComplexProductsAndSums)
{
    static const c8 ii[2] = {{0, 1}, {0, 1}}, ab[2] = {{1, 2}, {3, 4}};
    static const cd abd[2] = {{1, 2}, {3, 4}};
    EXPECT_EQ((reduction{PRODUCTC8, {2}, ii, 1}.values<c8>(1)[0]), (c8{-1, 0}));
    // (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i = -5 + 10i.
    EXPECT_EQ((reduction{PRODUCTC8, {2}, ab, 1}.values<c8>(1)[0]), (c8{-5, 10}));
    EXPECT_EQ((reduction{PRODUCTCD, {2}, abd, 1}.values<cd>(1)[0]), (cd{-5, 10}));
    EXPECT_EQ((reduction{SUMCD, {2}, abd, 1}.values<cd>(1)[0]), (cd{4, 6}));
    // Two complex elements as four consecutive ten-byte reals, real part first. The extent passed
    // is therefore 2, and values reads two reals for the one complex result.
    real10 w[4] = {x10(1), x10(2), x10(3), x10(4)};
    auto p = reduction{PRODUCTCX, {2}, w, 1}.values<real10>(2);
    EXPECT_EQ(p[0], x10(-5));
    EXPECT_EQ(p[1], x10(10));
    auto s = reduction{SUMCX, {2}, w, 1}.values<real10>(2);
    EXPECT_EQ(s[0], x10(4));
    EXPECT_EQ(s[1], x10(6));
}

// A model that combines in long double and stores to the element's type
// after every step.
template <class T>
T model(const std::vector<T> &v, bool product)
{
    // Being volatile, the accumulator is stored to memory in T at every step. Without that a
    // partial could stay in a register with more precision and the model would round differently.
    volatile T acc = product ? 1 : 0;
    for (T x : v) {
        const long double r = product ? (long double)acc * x : (long double)acc + x;
        acc = T(r);
    }
    return acc;
}

TEST(SumAndProduct, OrderAndRoundingMatchTheModel)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> uniform(-1000, 1000);
    // A million additions make the last bits depend on the order and on each rounding, so a
    // regrouped sum would almost surely differ. The fixed seed keeps the data the same from run to
    // run.
    const size_t n = 1000000;
    std::vector<float> f(n);
    std::vector<double> d(n);
    std::vector<long double> x(n);
    std::vector<real10> xs(n);
    for (size_t i = 0; i < n; ++i) {
        d[i] = uniform(random);
        f[i] = float(d[i]);
        // Dividing by 3 in long double fills the low significand bits that a converted double
        // leaves zero.
        x[i] = (long double)d[i] / 3;
        xs[i] = x10(x[i]);
    }
    EXPECT_EQ(bits((reduction{SUMR4, {int32_t(n)}, f.data(), 1}.values<float>(1)[0])), bits(model(f, false)));
    EXPECT_EQ(bits((reduction{SUMR8, {int32_t(n)}, d.data(), 1}.values<double>(1)[0])), bits(model(d, false)));
    EXPECT_EQ((reduction{SUMRX, {int32_t(n)}, xs.data(), 1}.values<real10>(1)[0]), x10(model(x, false)));
    // Factors this close to 1 keep the product of 1000 of them between about 0.37 and 2.72, far
    // from overflow and underflow.
    std::uniform_real_distribution<double> near_one(0.999, 1.001);
    std::vector<double> p(1000);
    for (double &v : p) v = near_one(random);
    EXPECT_EQ(bits((reduction{PRODUCTR8, {1000}, p.data(), 1}.values<double>(1)[0])), bits(model(p, true)));
}

// The unmasked lines of the reals take registers where the masked ones keep
// every partial and candidate in memory: over random arrays (partials that
// round twice, overflow, NaNs of either sign, signed zeros, denormals),
// under control words of every precision and rounding, both give the same
// bits and leave the same exception flags. An all-true MASK takes the
// memory step.
struct line_routine {
    void (*routine)();
    size_t size;            // element size
    int dim;                // 0: MAXLOC, MINLOC without DIM
    uint32_t width;         // R[1] of the location routines
};

template <class T>
std::vector<T> random_reals(std::mt19937 &random, int kind, size_t n)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> wide(-60, 60), pick(0, 9);
    const long double big = std::numeric_limits<T>::max(), tiny = std::numeric_limits<T>::min();
    std::vector<T> v(n);
    for (T &x : v) {
        const double u = unit(random);
        switch (kind) {
        case 0: x = T(1000 * u); break;                                   // partials far above the elements
        case 1: x = T(std::ldexp(u, wide(random))); break;                // exponents far apart
        // Each magnitude lies between half the largest value and the largest value, so two
        // elements of one sign add up to at least the maximum.
        case 2: x = T(u < 0 ? -big * (0.5 - u / 2) : big * (0.5 + u / 2)); break;   // overflow, inf - inf
        case 3: {                                                          // NaNs, infinities, signed zeros
            const int p = pick(random);
            // Of ten equally likely picks one is NaN, one +inf, one -inf, three are -0, two are +0
            // and two are ordinary values.
            x = p == 0 ? T(NAN) : p == 1 ? T(INFINITY) : p == 2 ? T(-INFINITY) : p < 6 ? T(-0.0) : p < 8 ? T(0.0) : T(u);
            break;
        }
        // Magnitudes stay under four times the smallest normal number; those with u below 1/4 in
        // magnitude are denormal themselves.
        case 4: x = T(tiny * 4 * u); break;                                // denormal partials and elements
        case 5: x = T(1 + u / 64); break;                                  // products near 1
        default: {                                                         // NaNs of two payloads, both signs
            // The payload is bit 40 or bit 41. Both lie above the 29 fraction bits lost in
            // narrowing to float, so the two NaNs stay distinct in every element type. The sign
            // comes from u.
            const uint64_t nan = 0x7FF8000000000000ull | uint64_t(1 + pick(random) % 2) << 40 |
                                 uint64_t(u < 0) << 63;
            double d;
            std::memcpy(&d, &nan, 8);
            x = pick(random) < 5 ? T(d) : T(u);
            break;
        }
        }
    }
    return v;
}

template <class T>
void compare_lines(const line_routine &r, const std::vector<uint16_t> &words)
{
    // Seeded anew for each routine, so that all the routines of one type see the same arrays.
    std::mt19937 random(2718);
    // Starts with the empty line and the shortest ones, where an error in a loop's start or
    // remainder would show; 64 and 1000 cover longer runs.
    const size_t sizes[] = {0, 1, 2, 3, 4, 5, 7, 9, 64, 1000};
    for (int kind = 0; kind < 7; ++kind)
        for (size_t n : sizes)
            for (int shape = 0; shape < 2; ++shape)
                for (uint16_t word : words) {
                    // Always 2n elements, enough for the (2, n) shape; the rank-1 shape uses the
                    // first n.
                    std::vector<T> v = random_reals<T>(random, kind, 2 * n);
                    // The routines expect extended reals ten bytes apart, while a vector of long
                    // double includes padding, so the elements are packed again here.
                    std::vector<real10> wide(2 * n);
                    constexpr bool extended = std::is_same_v<T, long double>;
                    if (extended)
                        for (size_t i = 0; i < v.size(); ++i) wide[i] = x10(v[i]);
                    const void *data = extended ? static_cast<const void *>(wide.data()) : v.data();
                    // A rank-1 line of n, or the (2, n) array along DIM 2:
                    // lines of stride two elements.
                    std::vector<int32_t> extents = shape ? std::vector<int32_t>{2, int32_t(n)}
                                                         : std::vector<int32_t>{int32_t(n)};
                    // DIM 0 marks the location routines called without DIM, for which prepare
                    // writes the rank into the block instead of extents.
                    const int32_t dim = r.dim == 0 ? 0 : shape ? 2 : 1;
                    reduction fast{r.routine, extents, data, dim};
                    // The mask gets one byte more than there are elements because an empty vector
                    // would mean an absent MASK. With n = 0 both runs would otherwise take the
                    // same path.
                    reduction memory{r.routine, extents, data, dim, std::vector<uint8_t>(2 * n + 1, 1)};
                    fast.width = memory.width = r.width;
                    fast.control = memory.control = word;
                    // Without DIM the result has one position per dimension. With DIM it has one
                    // element per line: two lines for the (2, n) shape, one for the vector. The
                    // size is that of a position when a width is set.
                    const size_t bytes = r.dim == 0 ? r.width * extents.size()
                                                    : (shape ? 2 : 1) * (r.width ? r.width : r.size);
                    const uint8_t *a = fast.run();
                    const uint8_t *b = memory.run();
                    SCOPED_TRACE(testing::Message() << "kind " << kind << " n " << n << " shape " << shape
                                                    << " word " << std::hex << word);
                    // Compared as bytes, because equal NaNs would fail a comparison by value and
                    // zeros of opposite sign would pass it.
                    EXPECT_EQ(std::memcmp(a, b, bytes), 0);
                    // The low six bits of the status word are the exception flags; the condition
                    // codes and the stack top above them may differ.
                    EXPECT_EQ(fast.status & 0x3F, memory.status & 0x3F);
                }
}

TEST(UnmaskedLines, MatchTheMemoryStepBitForBit)
{
    // All exceptions masked, with each precision and rounding in turn.
    const std::vector<uint16_t> words = {0x037F, 0x027F, 0x007F, 0x077F, 0x0B7F, 0x0F7F};
    const line_routine reals4[] = {{SUMR4, 4, 1, 0}, {PRODUCTR4, 4, 1, 0}, {MAXVALR4, 4, 1, 0},
                                   {MINVALR4, 4, 1, 0}, {MAXLOCDR4, 4, 1, 4}, {MINLOCDR4, 4, 1, 4},
                                   {MAXLOCR4, 4, 0, 4}, {MINLOCR4, 4, 0, 4}};
    const line_routine reals8[] = {{SUMR8, 8, 1, 0}, {PRODUCTR8, 8, 1, 0}, {MAXVALR8, 8, 1, 0},
                                   {MINVALR8, 8, 1, 0}, {MAXLOCDR8, 8, 1, 4}, {MINLOCDR8, 8, 1, 4},
                                   {MAXLOCR8, 8, 0, 4}, {MINLOCR8, 8, 0, 4}};
    const line_routine reals10[] = {{SUMRX, 10, 1, 0}, {PRODUCTRX, 10, 1, 0}, {MAXVALRX, 10, 1, 0},
                                    {MINVALRX, 10, 1, 0}, {MAXLOCDRX, 10, 1, 4}, {MINLOCDRX, 10, 1, 4},
                                    {MAXLOCRX, 10, 0, 4}, {MINLOCRX, 10, 0, 4}};
    for (const line_routine &r : reals4) compare_lines<float>(r, words);
    for (const line_routine &r : reals8) compare_lines<double>(r, words);
    for (const line_routine &r : reals10) compare_lines<long double>(r, words);
}

TEST(UnmaskedLines, KeepTheCallersMxcsr)
{
    // Rounding up, flush to zero, denormals as zero and two flags: the
    // lines follow the x87's rounding whatever the MXCSR says, and leave
    // it as it was.
    const uint32_t mxcsr = 0x1F80 | 0x4000 | 0x8000 | 0x0040 | 0x0021;
    std::mt19937 random(31);
    for (int kind : {0, 1, 4}) {
        std::vector<double> v = random_reals<double>(random, kind, 500);
        // The denormal-range doubles of kind 4 become zeros here, since they are far below the
        // smallest float.
        std::vector<float> f(v.begin(), v.end());
        for (void (*routine)() : {SUMR8, PRODUCTR8, SUMR4}) {
            const void *data = routine == SUMR4 ? static_cast<const void *>(f.data()) : v.data();
            reduction fast{routine, {500}, data, 1};
            reduction memory{routine, {500}, data, 1, std::vector<uint8_t>(500, 1)};
            fast.control = memory.control = 0x037F;
            fast.mxcsr = memory.mxcsr = mxcsr;
            const uint8_t *a = fast.run();
            const uint8_t *b = memory.run();
            EXPECT_EQ(std::memcmp(a, b, routine == SUMR4 ? 4 : 8), 0) << kind;
            EXPECT_EQ(fast.status & 0x3F, memory.status & 0x3F) << kind;
            // Tests the whole register, sticky flags included, so SSE arithmetic that raised
            // another flag, such as overflow, would be noticed.
            EXPECT_EQ(fast.mxcsr_after, mxcsr) << kind;
        }
    }
}

TEST(UnmaskedLines, APartialThatRoundsTwice)
{
    // 1 + (2^-53 + 2^-105): to 64 bits the midpoint 1 + 2^-53, then to
    // 53 bits the even 1.0; rounded once to 53 bits it is 1 + 2^-52.
    static const double v[3] = {1.0, std::ldexp(1 + std::ldexp(1.0, -52), -53), 0.0};
    // Runs under the default 0x0320, that is 64-bit precision, so each partial is rounded to 64
    // bits and again when it is stored as a double. The trailing 0.0 makes the critical sum a
    // partial, not the last step.
    reduction once{SUMR8, {3}, v, 1};
    EXPECT_EQ(once.values<double>(1)[0], 1.0);
    reduction at53{SUMR8, {3}, v, 1};
    // With 53-bit precision the addition itself rounds straight to 53 bits, and storing the result
    // changes nothing.
    at53.control = 0x027F;
    EXPECT_EQ(at53.values<double>(1)[0], 1 + std::ldexp(1.0, -52));
}

// ---- MAXVAL and MINVAL --------------------------------------------------

TEST(MaxvalAndMinval, StrictComparisonsAlongDim)
{
    // A(3,2) = (1 7 / 5 7 / 3 2) by columns: (1, 5, 3), (7, 7, 2).
    static const int32_t a[6] = {1, 5, 3, 7, 7, 2};
    EXPECT_EQ((reduction{MAXVALI4, {3, 2}, a, 1}.values<int32_t>(2)), (std::vector<int32_t>{5, 7}));
    EXPECT_EQ((reduction{MINVALI4, {3, 2}, a, 1}.values<int32_t>(2)), (std::vector<int32_t>{1, 2}));
    static const float zeros[2] = {-0.0f, 0.0f};
    // +0 is not greater than -0, so the first element stays and its sign bit survives.
    EXPECT_EQ(bits((reduction{MAXVALR4, {2}, zeros, 1}.values<float>(1)[0])), 0x80000000u);
    static const int8_t i1[2] = {-128, 127};
    EXPECT_EQ((reduction{MAXVALI1, {2}, i1, 1}.values<int8_t>(1)[0]), 127);
    // The two values differ only in the lowest bit, which a conversion to double would lose.
    static const int64_t i8[2] = {(int64_t(1) << 62) + 1, int64_t(1) << 62};
    EXPECT_EQ((reduction{MAXVALI8, {2}, i8, 1}.values<int64_t>(1)[0]), (int64_t(1) << 62) + 1);
    EXPECT_EQ((reduction{MINVALI8, {2}, i8, 1}.values<int64_t>(1)[0]), int64_t(1) << 62);
    static const float minus_inf[2] = {-INFINITY, -INFINITY}, plus_inf[1] = {INFINITY};
    // The answer has to be the infinity found in the line, not the largest finite magnitude that a
    // line with nothing selected gives.
    EXPECT_EQ((reduction{MAXVALR4, {2}, minus_inf, 1}.values<float>(1)[0]), -INFINITY);
    EXPECT_EQ((reduction{MINVALR4, {1}, plus_inf, 1}.values<float>(1)[0]), INFINITY);
}

TEST(MaxvalAndMinval, FullyMaskedLinesGiveTheStartingValue)
{
    // Sixteen zero bytes, enough for one element of any size in the table.
    static const uint8_t any[16] = {};
    struct masked_case {
        void (*routine)();
        size_t size;
        uint64_t expected;
    } cases[] = {
        {MAXVALI1, 1, 0x80},
        {MAXVALI2, 2, 0x8000},
        {MAXVALI4, 4, 0x80000000u},
        {MAXVALI8, 8, 0x8000000000000000ull},
        {MAXVALR4, 4, 0xFF7FFFFFu},
        {MAXVALR8, 8, 0xFFEFFFFFFFFFFFFFull},
        {MINVALI1, 1, 0x7F},
        {MINVALI2, 2, 0x7FFF},
        {MINVALI4, 4, 0x7FFFFFFFu},
        {MINVALI8, 8, 0x7FFFFFFFFFFFFFFFull},
        {MINVALR4, 4, 0x7F7FFFFFu},
        {MINVALR8, 8, 0x7FEFFFFFFFFFFFFFull},
    };
    for (const masked_case &c : cases) {
        // The single mask byte is 2, which is nonzero but does not select, so the starting value
        // comes out. For the reals that is the largest finite number, negative for MAXVAL and
        // positive for MINVAL.
        reduction r{c.routine, {1}, any, 1, {2}};
        const uint8_t *out = r.run();
        uint64_t value = 0;
        std::memcpy(&value, out, c.size);
        EXPECT_EQ(value, c.expected) << c.size;
    }
    static const real10 anyx[1] = {};
    // An empty line takes the place of the mask. The bytes are little-endian: a significand of all
    // ones, then sign and exponent 0xFFFE or 0x7FFE, the largest finite extended number of either
    // sign.
    const real10 max = reduction{MAXVALRX, {0}, anyx, 1}.values<real10>(1)[0];
    const real10 min = reduction{MINVALRX, {0}, anyx, 1}.values<real10>(1)[0];
    EXPECT_EQ(max, (real10{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF}}));
    EXPECT_EQ(min, (real10{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F}}));
}

// ---- MAXLOC and MINLOC --------------------------------------------------

TEST(MaxlocAndMinloc, WithoutDimTheFirstInArrayOrder)
{
    // A(2,3): the largest value 9 at (2,2) and (1,3).
    static const int32_t a[6] = {1, 2, 3, 9, 9, 4};
    reduction r{MAXLOCI4, {2, 3}, a, 0};
    r.width = 4;
    // The first 9 is at offset 3, which in columns of two is row 2 of column 2. The second, at
    // offset 4, is only equal and does not replace it.
    EXPECT_EQ(r.values<int32_t>(2), (std::vector<int32_t>{2, 2}));
    // Every element equals the lowest INTEGER*4, so no element exceeds a starting value of that
    // size; the first selected one must still be reported.
    static const int32_t low[6] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    reduction first{MAXLOCI4, {2, 3}, low, 0};
    first.width = 4;
    EXPECT_EQ(first.values<int32_t>(2), (std::vector<int32_t>{1, 1}));
    reduction selected{MAXLOCI4, {2, 3}, low, 0, {0, 0, 0, 1, 1, 0}};
    selected.width = 4;
    // The mask selects offsets 3 and 4, and the earlier one, (2, 2), wins the tie.
    EXPECT_EQ(selected.values<int32_t>(2), (std::vector<int32_t>{2, 2}));
    reduction none{MINLOCI4, {2, 3}, a, 0, {0, 0, 0, 0, 0, 0}};
    none.width = 4;
    // Without DIM, zeros mean that nothing was selected. The same holds for the empty array below,
    // there with two-byte positions.
    EXPECT_EQ(none.values<int32_t>(2), (std::vector<int32_t>{0, 0}));
    reduction empty{MINLOCI4, {2, 0}, a, 0};
    empty.width = 2;
    EXPECT_EQ(empty.values<int16_t>(2), (std::vector<int16_t>{0, 0}));
    static const int64_t i8[2] = {(int64_t(1) << 62) + 1, (int64_t(1) << 62) + 2};
    reduction wide{MAXLOCI8, {2}, i8, 0};
    wide.width = 4;
    EXPECT_EQ(wide.values<int32_t>(1)[0], 2);
}

TEST(MaxlocAndMinloc, WithDim)
{
    static const int32_t a[6] = {1, 5, 3, 7, 7, 2};
    reduction r{MAXLOCDI4, {3, 2}, a, 1};
    r.width = 4;
    // The lines are (1, 5, 3) and (7, 7, 2): 5 is second in its line, and the first of the two
    // sevens wins.
    EXPECT_EQ(r.values<int32_t>(2), (std::vector<int32_t>{2, 1}));
    reduction m{MINLOCDI4, {3, 2}, a, 1, {1, 1, 1, 0, 0, 0}};
    m.width = 4;
    EXPECT_EQ(m.values<int32_t>(2), (std::vector<int32_t>{1, 1}));   // a line with nothing selected: 1
    static const int16_t low[5] = {-32768, -32768, -32768, -32768, -32768};
    reduction third{MAXLOCDI2, {5}, low, 1, {0, 0, 1, 1, 1}};
    third.width = 2;
    // The position counts from the start of the line, masked elements included, so the first
    // selected element is number 3.
    EXPECT_EQ(third.values<int16_t>(1)[0], 3);
    reduction nothing{MAXLOCDI4, {3, 0}, a, 1};
    nothing.width = 4;
    // With a zero extent beside DIM there are no lines at all, so the result has no elements and
    // the storage keeps its filling. In the next case DIM itself is zero: two lines exist, and
    // each reports 1.
    EXPECT_EQ(nothing.values<uint32_t>(1)[0], 0xCCCCCCCCu);
    reduction empty_line{MAXLOCDI4, {0, 2}, a, 1};
    empty_line.width = 4;
    EXPECT_EQ(empty_line.values<int32_t>(2), (std::vector<int32_t>{1, 1}));
}

TEST(MaxlocAndMinloc, ResultWidths)
{
    std::vector<int32_t> v(300, 0);
    v[299] = 5;
    struct width_case {
        uint32_t width;
        uint64_t expected;
    } cases[] = {{1, 44}, {2, 300}, {4, 300}, {8, 300}};
    for (const width_case &c : cases) {
        reduction r{MAXLOCDI4, {300}, v.data(), 1};
        r.width = c.width;
        const uint8_t *out = r.run();
        uint64_t value = 0;
        std::memcpy(&value, out, c.width);
        EXPECT_EQ(value, c.expected) << c.width;
        // The byte after the element must still hold the filling, so a store wider than the
        // requested width fails here.
        EXPECT_EQ(out[c.width], 0xCC) << c.width;
        reduction d{MAXLOCI4, {300}, v.data(), 0};
        d.width = c.width;
        out = d.run();
        value = 0;
        std::memcpy(&value, out, c.width);
        EXPECT_EQ(value, c.expected) << c.width;
    }
    reduction odd{MAXLOCDI4, {300}, v.data(), 1};
    odd.width = 3;
    // Width 3 is none of 1, 2, 4 and 8, and nothing is stored for it.
    EXPECT_EQ(odd.values<uint32_t>(1)[0], 0xCCCCCCCCu);
}

TEST(MaxlocAndMinloc, StackResultWithoutDimHoldsTheRank)
{
    static const int32_t a[6] = {1, 2, 3, 9, 9, 4};
    reduction r{MAXLOCI4, {2, 3}, a, 0};
    r.width = 4;
    r.on_stack = true;
    r.block[2] = 77;
    const uint8_t *out = r.run();
    EXPECT_EQ(r.block[2], 2u);
    // Two positions of 4 bytes make 8, and 8 + 128 = 136.
    EXPECT_EQ(r.call.esp_delta, -136);
    EXPECT_EQ(uintptr_t(out), r.call.top + r.call.esp_delta + 4);
}

// With invalid operations masked, the unordered comparisons of a NaN.
TEST(MaxlocAndMinloc, NanWithInvalidOperationsMasked)
{
    static const float v4[4] = {1.0f, NAN, 3.0f, 2.0f};
    real10 vx[4] = {x10(1), x10(NAN), x10(3), x10(2)};
    struct nan_case {
        void (*routine)();
        const void *data;
        int32_t dim;
        int32_t expected;
    } cases[] = {
        {MINLOCR4, v4, 0, 4}, {MAXLOCRX, vx, 0, 3}, {MINLOCDR4, v4, 1, 4},
        {MAXLOCDRX, vx, 1, 3}, {MAXLOCR4, v4, 0, 3},
    };
    for (const nan_case &c : cases) {
        reduction r{c.routine, {4}, c.data, c.dim};
        r.width = 4;
        // The default word leaves invalid operations unmasked, so comparing with the NaN would
        // trap instead of giving a position.
        r.control = kInvalidMasked;
        EXPECT_EQ(r.values<int32_t>(1)[0], c.expected) << c.expected;
    }
}

// ---- QSUM and QPRODUCT --------------------------------------------------

struct whole_vector_result {
    long double re, im;
    uint16_t control_word;
    int depth;      // x87 registers the call added
};

whole_vector_result whole(void (*routine)(), const void *v, int32_t n, const void *mask, int32_t mask_size)
{
    // The routine leaves the real part on top of the x87 stack and the imaginary part below it, so
    // the result is collected from registers and no result block is passed.
    whole_vector_result r;
    uint16_t before, after;
    brox::fpu_guard guard;
    asm volatile("fldcw %0" : : "m"(kNormalWord));
    // Read before the call so that the stack top can be compared with the one afterwards.
    asm volatile("fnstsw %0" : "=m"(before));
    // The words are pushed from static storage, so no operand moves with ESP.
    static uint32_t words[5];
    static int32_t count, size;
    count = n;
    size = mask_size;
    words[0] = uint32_t(uintptr_t(v));
    words[1] = uint32_t(uintptr_t(&count));
    words[2] = uint32_t(uintptr_t(mask));
    words[3] = uint32_t(uintptr_t(&size));
    words[4] = uint32_t(uintptr_t(routine));
    // Arguments are pushed last to first: the marker word, then the addresses of the mask size,
    // the mask, the count and the vector. The caller removes all five words, 20 bytes. The status
    // word is taken at once, while both result parts are still in registers.
    asm volatile("pushl $0xF0F0F0F0\n\t"
                 "pushl %1+12\n\t"
                 "pushl %1+8\n\t"
                 "pushl %1+4\n\t"
                 "pushl %1\n\t"
                 "call *%1+16\n\t"
                 "addl $20, %%esp\n\t"
                 "fnstsw %%ax\n\t"
                 "movw %%ax, %0"
                 : "=m"(after)
                 : "m"(words)
                 : "eax", "ecx", "edx", "memory");
    asm volatile("fnstcw %0" : "=m"(r.control_word));
    // Two pops, the real part first; they also empty the registers that the call filled.
    asm volatile("fstpt %0\n\tfstpt %1" : "=m"(r.re), "=m"(r.im));
    // The stack top is bits 11 to 13 of the status word and goes down by one for each push, modulo
    // 8. From 0 to 6 this gives (0 - 6 + 8) & 7 = 2.
    r.depth = (((before >> 11) & 7) - ((after >> 11) & 7) + 8) & 7;
    return r;
}

TEST(WholeVector, SumsAndProducts)
{
    static const cd ab[2] = {{1, 2}, {3, 4}}, ones[2] = {{1, 1}, {1, 1}};
    const void *absent = reinterpret_cast<const void *>(uintptr_t(kAbsent));
    struct whole_case {
        void (*routine)();
        const void *v;
        int32_t n;
        long double re, im;
    } cases[] = {
        {QSUMCD, ab, 2, 4, 6},       {QPRODUCTCD, ab, 2, -5, 10}, {QPRODUCTCD, ones, 2, 0, 2},
        {QSUMCD, ab, 0, 0, 0},       {QPRODUCTCD, ab, -1, 1, 0},
    };
    for (const whole_case &c : cases) {
        const whole_vector_result r = whole(c.routine, c.v, c.n, absent, 0);
        EXPECT_EQ(r.re, c.re);
        EXPECT_EQ(r.im, c.im);
        EXPECT_EQ(r.depth, 2);
        // The routine must hand back the control word that whole loaded before the call.
        EXPECT_EQ(r.control_word & ~0x40, 0x0320);     // bit 6 reads as set
    }
    static const c8 abf[2] = {{1, 2}, {3, 4}};
    const whole_vector_result f = whole(QPRODUCTC8, abf, 2, absent, 0);
    EXPECT_EQ(f.re, -5);
    EXPECT_EQ(f.im, 10);
    real10 w[4] = {x10(1), x10(2), x10(3), x10(4)};
    const whole_vector_result x = whole(QPRODUCTCX, w, 2, absent, 0);
    EXPECT_EQ(x.re, -5);
    EXPECT_EQ(x.im, 10);
    const whole_vector_result xs = whole(QSUMCX, w, 2, absent, 0);
    EXPECT_EQ(xs.re, 4);
    EXPECT_EQ(xs.im, 6);
}

TEST(WholeVector, AnyNonZeroFirstByteSelects)
{
    static const cd v[3] = {{1, 0}, {10, 0}, {100, 0}};
    // LOGICAL*4 elements at offsets 0, 4 and 8: 0xFF and 2 count, 256 does not.
    const uint32_t mask[3] = {0xFF, 256, 2};
    const whole_vector_result r = whole(QSUMCD, v, 3, mask, 4);
    // Elements 1 and 3 are selected, 1 + 100 = 101. In the eight-argument form the same mask would
    // select nothing, because there only a first byte of 1 counts.
    EXPECT_EQ(r.re, 101);
    const uint8_t none[2] = {0, 0};
    // With one-byte mask elements that are all zero the product stays 1 + 0i, and the sum below
    // stays 0.
    const whole_vector_result p = whole(QPRODUCTCD, v, 2, none, 1);
    EXPECT_EQ(p.re, 1);
    EXPECT_EQ(p.im, 0);
    static const c8 f[2] = {{1, 2}, {3, 4}};
    const whole_vector_result s = whole(QSUMC8, f, 2, none, 1);
    EXPECT_EQ(s.re, 0);
}

}  // namespace
