// COUNT#, ANY# and ALL# called as compiled code calls them: six argument
// words (rank, MASK, its extents, its element size, DIM, the result block)
// and the marker, the result element size in R[1].
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "array_harness.h"
#include "brox_test.h"

namespace {

void (*const COUNT)() = brox::exported<void (*)()>("COUNT#");
void (*const ANY)() = brox::exported<void (*)()>("ANY#");
void (*const ALL)() = brox::exported<void (*)()>("ALL#");

// A call along DIM of a LOGICAL array whose elements are `size` bytes; the
// result block is supplied (its extents the reduced shape) unless on_stack.
struct mask_call {
    void (*routine)();
    std::vector<int32_t> extents;
    std::vector<uint8_t> data;
    int32_t size;
    int32_t dim;
    uint32_t width;
    bool on_stack = false;

    int32_t rank = 0;
    std::vector<uint8_t> storage = std::vector<uint8_t>(256, 0xCC);
    uint32_t block[10] = {};
    harness::array_call call = {};

    const uint8_t *run()
    {
        rank = int32_t(extents.size());
        block[0] = on_stack ? 0 : uint32_t(reinterpret_cast<uintptr_t>(storage.data()));
        block[1] = width;
        for (int k = 0, j = 2; !on_stack && k < rank; ++k)
            if (k != dim - 1) block[j++] = uint32_t(extents[k]);
        call.target = reinterpret_cast<void *>(routine);
        call.count = 6;
        const void *words[6] = {&rank, data.data(), extents.data(), &size, &dim, block};
        for (int i = 0; i < 6; ++i) call.words[i] = uint32_t(reinterpret_cast<uintptr_t>(words[i]));
        brox::fpu_guard guard;
        harness::array_harness(&call);
        return reinterpret_cast<const uint8_t *>(uintptr_t(block[0]));
    }

    // The first n bytes of the result.
    std::vector<uint8_t> bytes(size_t n)
    {
        const uint8_t *at = run();
        return std::vector<uint8_t>(at, at + n);
    }
};

// LOGICAL*4 elements from their first bytes.
std::vector<uint8_t> logical4(std::vector<uint8_t> first)
{
    std::vector<uint8_t> out(first.size() * 4, 0);
    for (size_t i = 0; i < first.size(); ++i) out[4 * i] = first[i];
    return out;
}

using bytes = std::vector<uint8_t>;
constexpr uint8_t kUntouched = 0xCC;

TEST(CountAnyAll, AlongEachDimOfATwoByThreeArray)
{
    // Rows T F T and F F T, stored by columns.
    const bytes a = logical4({1, 0, 0, 0, 1, 1});
    struct mask_case {
        void (*routine)();
        int32_t dim;
        uint32_t width;
        bytes expected;    // the result and the byte after it
    };
    const mask_case cases[] = {
        {COUNT, 2, 2, {2, 0, 1, 0, kUntouched}},
        {COUNT, 2, 4, {2, 0, 0, 0, 1, 0, 0, 0, kUntouched}},
        {COUNT, 1, 1, {1, 0, 2, kUntouched}},
        {ANY, 2, 4, {1, 0, 0, 0, 1, 0, 0, 0, kUntouched}},
        {ANY, 1, 4, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, kUntouched}},
        {ALL, 2, 4, {0, 0, 0, 0, 0, 0, 0, 0, kUntouched}},
        {ALL, 1, 2, {0, 0, 0, 0, 1, 0, kUntouched}},
        {ANY, 1, 1, {1, 0, 1, kUntouched}},
    };
    for (const mask_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dim " << c.dim << " width " << c.width);
        mask_call m{c.routine, {2, 3}, a, 4, c.dim, c.width};
        EXPECT_EQ(m.bytes(c.expected.size()), c.expected);
    }
}

TEST(CountAnyAll, OnlyAFirstByteOfOneIsTrueAndOnlyZeroIsFalse)
{
    // First bytes 2 (neither true nor false), 0xFF (-1 to COUNT) and a
    // LOGICAL*4 of 256 (first byte 0).
    struct truth_case {
        bytes first;
        int32_t count;
        uint8_t any, all;
    };
    const truth_case cases[] = {
        {{2}, 2, 0, 1},
        {{2, 2, 1}, 5, 1, 1},
        {{0xFF, 1, 1}, 1, 1, 1},
        {{2, 0}, 2, 0, 0},
        {{}, 0, 0, 1},          // an empty line
    };
    for (const truth_case &c : cases) {
        SCOPED_TRACE(c.count);
        const int32_t n = int32_t(c.first.size());
        mask_call count{COUNT, {n}, c.first, 1, 1, 4};
        int32_t got;
        std::memcpy(&got, count.run(), 4);
        EXPECT_EQ(got, c.count);
        EXPECT_EQ((mask_call{ANY, {n}, c.first, 1, 1, 1}.bytes(1)[0]), c.any);
        EXPECT_EQ((mask_call{ALL, {n}, c.first, 1, 1, 1}.bytes(1)[0]), c.all);
    }
    const bytes big = {0, 1, 0, 0};     // LOGICAL*4 256
    EXPECT_EQ((mask_call{ALL, {1}, big, 4, 1, 1}.bytes(1)[0]), 0);
    EXPECT_EQ((mask_call{ANY, {1}, big, 4, 1, 1}.bytes(1)[0]), 0);
}

TEST(CountAnyAll, EmptyLinesAndOtherWidths)
{
    // A DIM extent of 0: two result elements, COUNT 0, ANY F, ALL T.
    const bytes none;
    EXPECT_EQ((mask_call{COUNT, {0, 2}, none, 4, 1, 2}.bytes(5)), (bytes{0, 0, 0, 0, kUntouched}));
    EXPECT_EQ((mask_call{ANY, {0, 2}, none, 4, 1, 2}.bytes(5)), (bytes{0, 0, 0, 0, kUntouched}));
    EXPECT_EQ((mask_call{ALL, {0, 2}, none, 4, 1, 2}.bytes(5)), (bytes{1, 0, 1, 0, kUntouched}));
    // COUNT with R[1] of 8 or 3 stores nothing.
    const bytes t = {1, 1};
    EXPECT_EQ((mask_call{COUNT, {2}, t, 1, 1, 8}.bytes(8)), bytes(8, kUntouched));
    EXPECT_EQ((mask_call{COUNT, {2}, t, 1, 1, 3}.bytes(3)), bytes(3, kUntouched));
}

TEST(CountAnyAll, ResultOnTheCallersStack)
{
    // A (3,2,4) LOGICAL*1 array along DIM 2: a (3,4) result of INTEGER*2,
    // S = 24, D = 152, the extents written to the block.
    bytes a(24, 0);
    for (size_t i = 0; i < a.size(); ++i) a[i] = i % 5 == 0;
    mask_call m{COUNT, {3, 2, 4}, a, 1, 2, 2};
    m.on_stack = true;
    const uint8_t *result = m.run();
    EXPECT_EQ(m.call.esp_delta, -152);
    EXPECT_EQ(uintptr_t(result), m.call.top + m.call.esp_delta + 4);
    EXPECT_EQ(m.block[2], 3u);
    EXPECT_EQ(m.block[3], 4u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.call.above_after[i], m.call.above_before[i]) << i;
}

}  // namespace
