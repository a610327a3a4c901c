// MATMULR4# to MATMULCX# called with their seven by-value words: the shapes
// (the result in storage order, nothing written for an empty C, zeros for
// K = 0) and the sums held in 80 bits until they are stored. The bit-for-bit
// comparison with the kernels is the program test matmul_kernels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "brox_test.h"

namespace {

using matmul = void(const void *, const void *, int32_t, int32_t, int32_t, int32_t, void *);
matmul *const MATMULR4 = brox::exported<matmul *>("MATMULR4#");
matmul *const MATMULR8 = brox::exported<matmul *>("MATMULR8#");
matmul *const MATMULRX = brox::exported<matmul *>("MATMULRX#");
matmul *const MATMULC8 = brox::exported<matmul *>("MATMULC8#");
matmul *const MATMULCD = brox::exported<matmul *>("MATMULCD#");
matmul *const MATMULCX = brox::exported<matmul *>("MATMULCX#");

// A kind: its routine, the size of a part and whether it is complex.
struct kind {
    const char *name;
    matmul *routine;
    int part;
    bool complex_kind;
    int element() const { return complex_kind ? 2 * part : part; }
};
const kind kinds[] = {
    {"R4", MATMULR4, 4, false}, {"R8", MATMULR8, 8, false}, {"RX", MATMULRX, 10, false},
    {"C8", MATMULC8, 4, true},  {"CD", MATMULCD, 8, true},  {"CX", MATMULCX, 10, true},
};

void put(char *at, int part, long double v)
{
    if (part == 4) {
        const float f = float(v);
        std::memcpy(at, &f, 4);
    } else if (part == 8) {
        const double d = double(v);
        std::memcpy(at, &d, 8);
    } else {
        std::memcpy(at, &v, 10);
    }
}

long double get(const char *at, int part)
{
    if (part == 4) {
        float f;
        std::memcpy(&f, at, 4);
        return f;
    }
    if (part == 8) {
        double d;
        std::memcpy(&d, at, 8);
        return d;
    }
    long double v = 0;
    std::memcpy(&v, at, 10);
    return v;
}

// A matrix of a kind from values (re, im pairs for the complex kinds).
std::vector<char> matrix(const kind &k, const std::vector<long double> &values)
{
    std::vector<char> out(values.size() * size_t(k.part));
    for (size_t i = 0; i < values.size(); ++i) put(out.data() + i * size_t(k.part), k.part, values[i]);
    return out;
}

std::vector<long double> values_of(const kind &k, const std::vector<char> &m)
{
    std::vector<long double> out(m.size() / size_t(k.part));
    for (size_t i = 0; i < out.size(); ++i) out[i] = get(m.data() + i * size_t(k.part), k.part);
    return out;
}

TEST(Matmul, TextbookProductsInStorageOrder)
{
    for (const kind &k : kinds) {
        SCOPED_TRACE(k.name);
        // A(2,3) = (1 2 3 / 4 5 6), B(3,2) = (7 8 / 9 10 / 11 12), by columns;
        // the complex kinds take (1 + i) times each value of B.
        std::vector<long double> a = {1, 4, 2, 5, 3, 6}, b = {7, 9, 11, 8, 10, 12};
        std::vector<long double> expected = {58, 139, 64, 154};
        if (k.complex_kind) {
            std::vector<long double> ac, bc, ec;
            for (long double v : a) ac.insert(ac.end(), {v, 0});
            for (long double v : b) bc.insert(bc.end(), {v, v});
            for (long double v : expected) ec.insert(ec.end(), {v, v});
            a = ac, b = bc, expected = ec;
        }
        const std::vector<char> am = matrix(k, a), bm = matrix(k, b);
        std::vector<char> c(size_t(4 * k.element() + 1), char(0xCC));
        k.routine(am.data(), bm.data(), 1, 2, 2, 1, c.data());
        EXPECT_EQ(uint8_t(c.back()), 0xCC);
        c.pop_back();
        EXPECT_EQ(values_of(k, c), expected);
    }
    // A complex 2x2 product: each element from its own row and column.
    const kind &cd = kinds[4];
    // A = (1+2i 3 / -i 4-i), B = (2 i / 1-i 5).
    const std::vector<char> a = matrix(cd, {1, 2, 0, -1, 3, 0, 4, -1}), b = matrix(cd, {2, 0, 1, -1, 0, 1, 5, 0});
    std::vector<char> c(64);
    MATMULCD(a.data(), b.data(), 1, 1, 1, 1, c.data());
    // C11 = (1+2i)2 + 3(1-i) = 5+i; C21 = -2i + (4-i)(1-i) = 3-7i;
    // C12 = (1+2i)i + 15 = 13+i; C22 = -i*i + (4-i)5 = 21-5i.
    EXPECT_EQ(values_of(cd, c), (std::vector<long double>{5, 1, 3, -7, 13, 1, 21, -5}));
}

TEST(Matmul, EmptyResultsAndEmptySums)
{
    const std::vector<char> a(200, 1), b(200, 1);
    for (const kind &k : kinds) {
        SCOPED_TRACE(k.name);
        struct shape_case {
            int32_t m, kk, n;
            bool zeros;     // C filled with zeros, else untouched
        };
        for (const shape_case s : {shape_case{0, 3, 2, false}, shape_case{2, 3, 0, false},
                                   shape_case{0, 0, 0, false}, shape_case{2, 0, 3, true}}) {
            std::vector<char> c(size_t(6 * k.element() + 1), char(0xCC));
            k.routine(a.data(), b.data(), s.m - 1, s.kk - 1, s.kk - 1, s.n - 1, c.data());
            const size_t written = s.zeros ? size_t(s.m * s.n * k.element()) : 0;
            for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(uint8_t(c[i]), i < written ? 0 : 0xCC) << i;
        }
    }
}

TEST(Matmul, SumsStayInEightyBitsUntilStored)
{
    // REAL*4 and REAL*8: 1e8 + 1 - 1e8 is 1 in 80 bits (0 in REAL*4), and so
    // are 2^60 + 1 - 2^60 in REAL*8 and REAL*10 (rounding: 2^64 + 1 - 2^64 is
    // 0 in 80 bits as well).
    struct sum_case {
        const kind &k;
        long double big, expected;
    };
    for (const sum_case &s : {sum_case{kinds[0], 1e8L, 1}, sum_case{kinds[1], 1e8L, 1},
                              sum_case{kinds[1], 0x1p60L, 1}, sum_case{kinds[2], 0x1p60L, 1},
                              sum_case{kinds[2], 0x1p64L, 0}}) {
        SCOPED_TRACE(s.k.name);
        const std::vector<char> row = matrix(s.k, {s.big, 1, -s.big}), ones = matrix(s.k, {1, 1, 1});
        std::vector<char> c(size_t(s.k.part));
        s.k.routine(row.data(), ones.data(), 0, 2, 2, 0, c.data());
        EXPECT_EQ(get(c.data(), s.k.part), s.expected);
    }
    // Four rows at once and two left: each row's sum keeps its own 80 bits.
    const kind &r4 = kinds[0];
    const std::vector<char> a = matrix(r4, {1e8, 2e8, 3e8, 4e8, 5e8, 1, 1, 2, 3, 4, 5, 1, -1e8, -2e8, -3e8, -4e8, -5e8, -1});
    std::vector<char> c(24);
    MATMULR4(a.data(), matrix(r4, {1, 1, 1}).data(), 5, 2, 2, 0, c.data());
    EXPECT_EQ(values_of(r4, c), (std::vector<long double>{1, 2, 3, 4, 5, 1}));
}

}  // namespace
