// The bit intrinsics by reference: the RT, LT, BITS and SHFT families of
// each kind, MVBITS and ISHFTC8#. (MVBITS's errors are program tests.)
#include "brox_test.h"

#include <cstdint>

namespace {

constexpr uint32_t kMarker = 0xF0F0F0F0;

// A function of X (of the kind) and one or two INTEGER*2 counts; the result
// compared in the kind's width.
struct bits_case {
    const char *routine;
    int width;   // 8, 16, 32
    uint32_t x;
    int16_t m, n;
    uint32_t expected;
    bool two_counts;
};

uint32_t call_bits(const bits_case &k)
{
    // X is narrowed to an object of its own kind, so the routine gets the address of a value that
    // is exactly 1, 2 or 4 bytes wide.
    const int8_t x8 = static_cast<int8_t>(k.x);
    const int16_t x16 = static_cast<int16_t>(k.x);
    const int32_t x32 = static_cast<int32_t>(k.x);
    const void *x = k.width == 8 ? static_cast<const void *>(&x8)
                    : k.width == 16 ? static_cast<const void *>(&x16)
                                    : static_cast<const void *>(&x32);
    uint32_t r = k.two_counts ? brox::call<uint32_t>(k.routine, x, &k.m, &k.n, kMarker)
                              : brox::call<uint32_t>(k.routine, x, &k.m, kMarker);
    // Bits of the return register above the kind's width are dropped before comparing; width 8
    // keeps r & 0xFF. Width 32 is handled apart because shifting 1u by 32 is undefined.
    return k.width == 32 ? r : r & ((1u << k.width) - 1);
}

// The single count goes into the m slot and n stays 0, because call_bits passes m alone when
// two_counts is false.
bits_case one(const char *routine, int width, uint32_t x, int16_t n, uint32_t expected)
{
    return {routine, width, x, n, 0, expected, false};
}

bits_case two(const char *routine, int width, uint32_t x, int16_t m, int16_t n, uint32_t expected)
{
    return {routine, width, x, m, n, expected, true};
}

TEST(BitIntrinsics, RightmostLeftmostFieldsAndShifts)
{
    // BITS positions count from 1 at the left and include both ends: 5 to 8 of 0x1234 is its
    // second hex digit, 2. SHFT applies its two counts in turn, positive to the right and negative
    // to the left, and fills with zeros: 0x81 by 1 and then -1 goes through 0x40 to 0x80. A count
    // equal to the width gives 0, although the x86 shift instruction would treat 32 as 0.
    const bits_case cases[] = {
        one("IRT#", 16, 0x1234, 8, 0x0034),
        one("ILT#", 16, 0x1234, 4, 0x1000),
        one("HRT#", 8, 0xB5, 4, 0x05),
        one("HRT#", 8, 0xB5, 8, 0xB5),
        one("HLT#", 8, 0xB5, 4, 0xB0),
        one("HLT#", 8, 0xB5, 0, 0),
        one("JRT#", 32, 0x89ABCDEF, 0, 0),
        one("JRT#", 32, 0x89ABCDEF, 32, 0x89ABCDEF),
        one("JRT#", 32, 0x89ABCDEF, 12, 0xDEF),
        one("JLT#", 32, 0x89ABCDEF, 0, 0),
        one("JLT#", 32, 0x89ABCDEF, 32, 0x89ABCDEF),
        one("JLT#", 32, 0x89ABCDEF, 8, 0x89000000),
        two("IBITS#", 16, 0x1234, 5, 8, 2),
        two("IBITS#", 16, 0x1234, 1, 16, 0x1234),
        two("IBITS#", 16, 0x8234, 1, 1, 1),
        two("HBITS#", 8, 0xB0, 1, 4, 11),
        two("HBITS#", 8, 0xB0, 3, 5, 6),
        two("JBITS#", 32, 0x80000001, 32, 32, 1),
        two("JBITS#", 32, 0x80000001, 1, 1, 1),
        two("JBITS#", 32, 0x12345678, 9, 16, 0x34),
        two("ISHFT#", 16, 0x8001, 15, 0, 1),
        two("ISHFT#", 16, 0x8001, -1, 1, 0x0001),
        two("ISHFT#", 16, 0x00F0, -4, 8, 0x000F),
        two("ISHFT#", 16, 0x8000, 16, 0, 0),
        two("JSHFT#", 32, 0xFFFFFFFF, 32, 0, 0),
        two("JSHFT#", 32, 0x80000000, 31, -4, 0x10),
        two("JSHFT#", 32, 0x00000001, -31, 31, 1),
        two("HSHFT#", 8, 0x81, -8, 0, 0),
        two("HSHFT#", 8, 0x81, 1, -1, 0x80),
        two("HSHFT#", 8, 0x81, -1, 1, 0x01),
    };
    for (const auto &k : cases)
        EXPECT_EQ(call_bits(k), k.expected) << k.routine << "(0x" << std::hex << k.x << std::dec << ", " << k.m
                                            << (k.two_counts ? ", " + std::to_string(k.n) : "") << ")";
}

TEST(BitIntrinsics, MvbitsMovesAFieldAndKeepsTheRest)
{
    // The lambda's own copy of `to` is what the routine modifies. Returning it unsigned keeps
    // 0xFFFF from being compared as -1. Positions here count from 0 at the right, so four bits
    // taken from position 4 of 0x00F0 and put at 8 give 0x0F00.
    auto mv2 = [](int16_t from, int frompos, int len, int16_t to, int topos) {
        brox::call<void>("MVBITSI2#", &from, &frompos, &len, &to, &topos, kMarker);
        return static_cast<uint16_t>(to);
    };
    auto mv4 = [](int32_t from, int frompos, int len, int32_t to, int topos) {
        brox::call<void>("MVBITSI4#", &from, &frompos, &len, &to, &topos, kMarker);
        return static_cast<uint32_t>(to);
    };
    auto mv1 = [](int8_t from, int frompos, int len, int8_t to, int topos) {
        brox::call<void>("MVBITSI1#", &from, &frompos, &len, &to, &topos, kMarker);
        return static_cast<uint8_t>(to);
    };
    EXPECT_EQ(mv2(0x00F0, 4, 4, 0, 8), 0x0F00);
    EXPECT_EQ(mv2(0x00F0, 4, 4, static_cast<int16_t>(0xFFFF), 8), 0xFFFF);
    EXPECT_EQ(mv2(0x0000, 0, 16, static_cast<int16_t>(0xABCD), 0), 0);
    EXPECT_EQ(mv4(static_cast<int32_t>(0xDEADBEEF), 0, 32, 0x12345678, 0), 0xDEADBEEFu);
    // A length of 0 leaves TO as it was, while the length of 32 in the row above replaces it
    // whole.
    EXPECT_EQ(mv4(static_cast<int32_t>(0xDEADBEEF), 0, 0, 0x12345678, 0), 0x12345678u);
    EXPECT_EQ(mv4(0x3, 0, 2, 0, 30), 0xC0000000u);
    EXPECT_EQ(mv4(static_cast<int32_t>(0x80000000), 31, 1, 0x10, 0), 0x11u);
    EXPECT_EQ(mv1(static_cast<int8_t>(0xA5), 4, 4, 0x0F, 0), 0x0A);
    EXPECT_EQ(mv1(static_cast<int8_t>(0xA5), 0, 8, 0, 0), 0xA5);

    // FROM and TO may be one variable.
    int32_t v = 0x000000F0;
    const int from = 4, len = 4, to = 0;
    // The same address serves as source and destination: bits 4 to 7 of 0xF0 are copied into bits
    // 0 to 3 and the original field survives, giving 0xFF.
    brox::call<void>("MVBITSI4#", &v, &from, &len, &v, &to, kMarker);
    EXPECT_EQ(v, 0xFF);
}

TEST(BitIntrinsics, Ishftc8RotatesTheRightmostBits)
{
    // The value and SHIFT are 8-byte integers but SIZE is a 4-byte one, so the variables behind
    // the three addresses must keep these widths.
    auto ishftc = [](uint64_t i, int64_t shift, int32_t size) {
        int64_t a = static_cast<int64_t>(i);
        return static_cast<uint64_t>(brox::call<int64_t>("ISHFTC8#", &a, &shift, &size, kMarker));
    };
    // Positive shifts rotate left within the low SIZE bits: 0xF1 by 4 in 8 bits becomes 0x1F, and
    // by -4 gives the same because half a turn is equal both ways. Bits above SIZE stay put, as
    // 0xABCD00F1 shows.
    EXPECT_EQ(ishftc(0xF1, 4, 8), 0x1Fu);
    EXPECT_EQ(ishftc(0xF1, -4, 8), 0x1Fu);
    EXPECT_EQ(ishftc(0xABCD00F1, 4, 8), 0xABCD001Fu);
    EXPECT_EQ(ishftc(0x8000000000000001ull, 1, 64), 0x0000000000000003ull);
    EXPECT_EQ(ishftc(0x8000000000000001ull, -1, 64), 0xC000000000000000ull);
    EXPECT_EQ(ishftc(0x0123456789ABCDEFull, 16, 64), 0x456789ABCDEF0123ull);
    EXPECT_EQ(ishftc(0x0123456789ABCDEFull, 0, 8), 0x0123456789ABCDEFull);
    // With a SIZE of 0 or below there is no field to rotate, so the value comes back unchanged.
    EXPECT_EQ(ishftc(0x0123456789ABCDEFull, 4, 0), 0x0123456789ABCDEFull);
    EXPECT_EQ(ishftc(0x0123456789ABCDEFull, 4, -1), 0x0123456789ABCDEFull);
    EXPECT_EQ(ishftc(0x0123456789ABCDEFull, 8, 100), 0x23456789ABCDEF01ull);   // SIZE above 64 is 64
    EXPECT_EQ(ishftc(0x1, 35, 40), 0x800000000ull);
    EXPECT_EQ(ishftc(0x1, 0x100000000ll + 3, 8), 0x8u);                          // the low 32 bits of SHIFT
}

}  // namespace
