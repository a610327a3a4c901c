// TRANSPOSE# and SPREAD# called as compiled code calls them: their argument
// words and the marker, INTEGER*4 elements moved as byte blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "array_calls.h"
#include "brox_test.h"

namespace {

// Calls two array routines through their exported entry points and checks the elements, the result
// block and the stack pointer afterwards. A test fills the block of a words_call, passes the
// arguments as addresses and compares what the run left behind. Word 0 of the block decides the
// path: an address sends the elements to that storage, while a word 0 left unset makes the routine
// place the result on the stack and fill in the extents itself. A 0xCCCCCCCC element after a
// result shows that nothing was written past it.
void (*const TRANSPOSE)() = brox::exported<void (*)()>("TRANSPOSE#");
void (*const SPREAD)() = brox::exported<void (*)()>("SPREAD#");

using ints = std::vector<int32_t>;
using harness::word;
using harness::words_call;

TEST(Transpose, ColumnsBecomeRows)
{
    const ints m = {1, 2, 3, 4, 5, 6};
    const int32_t extents[2] = {2, 3}, size = 4;
    words_call t;
    t.block[0] = word(t.storage.data());
    t.block[2] = 3;
    t.block[3] = 2;
    t.run(TRANSPOSE, {word(m.data()), word(extents), word(&size), word(t.block)});
    // By columns the source is (1 2), (3 4), (5 6), so its first row 1 3 5 becomes the first
    // result column. The seventh element is the guard.
    EXPECT_EQ(t.result(7), (ints{1, 3, 5, 2, 4, 6, int32_t(0xCCCCCCCC)}));
    // On the stack: the extents (3, 2) in the block, D = 24 + 128.
    words_call s;
    s.run(TRANSPOSE, {word(m.data()), word(extents), word(&size), word(s.block)});
    EXPECT_EQ(s.block[2], 3u);
    EXPECT_EQ(s.block[3], 2u);
    EXPECT_EQ(s.call.esp_delta, -152);
}

TEST(Spread, CopiesAlongEachDim)
{
    struct spread_case {
        int32_t dim, copies;
        ints extents;       // of the result
        ints expected;
    };
    const spread_case cases[] = {
        {1, 3, {3, 2}, {1, 1, 1, 2, 2, 2}},
        {2, 3, {2, 3}, {1, 2, 1, 2, 1, 2}},
        {1, 1, {1, 2}, {1, 2}},
    };
    const ints source = {1, 2};
    const int32_t rank = 1, extent = 2;
    for (const spread_case &c : cases) {
        SCOPED_TRACE(c.dim);
        words_call s;
        s.block[0] = word(s.storage.data());
        // SPREAD has no size argument, unlike TRANSPOSE, so the 4 bytes of an element travel in
        // word 1, which is set for stack results too.
        s.block[1] = 4;
        // The result has one extent more than the source: a vector of 2 copied 3 times along DIM 1
        // has the shape (3, 2).
        for (size_t k = 0; k < c.extents.size(); ++k) s.block[2 + k] = uint32_t(c.extents[k]);
        s.run(SPREAD, {word(&rank), word(source.data()), word(&extent), word(&c.copies), word(&c.dim), word(s.block)});
        ints expected = c.expected;
        expected.push_back(int32_t(0xCCCCCCCC));
        EXPECT_EQ(s.result(expected.size()), expected);
        // The same on the stack writes the extents.
        words_call t;
        t.block[1] = 4;
        t.run(SPREAD, {word(&rank), word(source.data()), word(&extent), word(&c.copies), word(&c.dim), word(t.block)});
        for (size_t k = 0; k < c.extents.size(); ++k) EXPECT_EQ(t.block[2 + k], uint32_t(c.extents[k]));
    }
    // (2,2) along DIM 2: each column copied as a run.
    const ints m = {1, 2, 3, 4};
    const int32_t rank2 = 2, extents[2] = {2, 2}, copies = 2, dim = 2;
    words_call s;
    s.block[0] = word(s.storage.data());
    s.block[1] = 4;
    s.block[2] = 2, s.block[3] = 2, s.block[4] = 2;
    s.run(SPREAD, {word(&rank2), word(m.data()), word(extents), word(&copies), word(&dim), word(s.block)});
    EXPECT_EQ(s.result(8), (ints{1, 2, 1, 2, 3, 4, 3, 4}));
    // A scalar SOURCE: a vector of NCOPIES copies.
    const int32_t rank0 = 0, seven = 7, four = 4, one = 1;
    words_call v;
    v.block[0] = word(v.storage.data());
    v.block[1] = 4;
    v.block[2] = 4;
    // Rank 0 means the source has no extents, so NCOPIES alone gives the length, 4.
    v.run(SPREAD, {word(&rank0), word(&seven), word(extents), word(&four), word(&one), word(v.block)});
    EXPECT_EQ(v.result(5), (ints{7, 7, 7, 7, int32_t(0xCCCCCCCC)}));
}

TEST(Spread, NoCopiesClearsOnlyAStackResultsBlock)
{
    const ints source = {1, 2};
    const int32_t rank = 1, extent = 2, dim = 9;    // DIM is not examined
    for (const int32_t copies : {0, -1}) {
        SCOPED_TRACE(copies);
        words_call s;
        s.block[1] = 4;
        s.block[2] = 5, s.block[3] = 6, s.block[4] = 7;
        s.run(SPREAD, {word(&rank), word(source.data()), word(&extent), word(&copies), word(&dim), word(s.block)});
        EXPECT_EQ(s.call.esp_delta, 0);
        // The four cleared words are the address, the size and the two extents of a rank 2 result.
        // Word 4 lies past them and keeps its 7.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s.block[k], 0u) << k;
        EXPECT_EQ(s.block[4], 7u);
        // A supplied result keeps its block and its elements.
        words_call t;
        t.block[0] = word(t.storage.data());
        t.block[1] = 4;
        t.block[2] = 5, t.block[3] = 6;
        t.run(SPREAD, {word(&rank), word(source.data()), word(&extent), word(&copies), word(&dim), word(t.block)});
        EXPECT_EQ(t.block[0], word(t.storage.data()));
        EXPECT_EQ(t.block[1], 4u);
        EXPECT_EQ(t.block[2], 5u);
        EXPECT_EQ(t.block[3], 6u);
        EXPECT_EQ(t.storage[0], int32_t(0xCCCCCCCC));
    }
}

}  // namespace
