// PACK# and UNPACK# called as compiled code calls them: eleven argument
// words and the marker, INTEGER*4 elements moved as byte blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "array_calls.h"
#include "brox_test.h"

namespace {

// Runs PACK# and UNPACK# through words_call on small INTEGER*4 arrays and compares what they leave
// in the result block and its storage. With R[0] set, the elements are read from the supplied
// storage and the mark after them must survive. With R[0] zero the result goes on the stack, where
// the harness has already given the space back, so the tests check its size, address and extents
// instead of its elements.
void (*const PACK)() = brox::exported<void (*)()>("PACK#");
void (*const UNPACK)() = brox::exported<void (*)()>("UNPACK#");

// Passed in place of VECTOR's address when there is none; it has the same value as the marker the
// harness pushes.
constexpr uint32_t kAbsent = 0xF0F0F0F0u;
using ints = std::vector<int32_t>;

using harness::word;
using harness::words_call;

struct pack_case {
    ints mask;              // empty: the scalar MASK in scalar_mask
    uint8_t scalar_mask;
    ints vector;            // empty: absent
    bool on_stack;
    // Zero in the stack cases, where the routine has to write the extent itself.
    int32_t room;           // R[2] of a supplied result
    ints expected;
    uint32_t extent;        // R[2] after the call
};

TEST(Pack, ArrayAndScalarMasksWithAndWithoutVector)
{
    // VECTOR fills the result from the position after the packed elements, not from its own start:
    // with two elements packed, {9, 8, 7, 6, 5} gives 7, 6, 5. The extent is then VECTOR's size,
    // otherwise the number of true elements.
    const pack_case cases[] = {
        {{1, 0, 1, 0}, 0, {}, false, 4, {1, 3}, 2},
        {{1, 0, 1, 0}, 0, {}, true, 0, {1, 3}, 2},
        {{1, 0, 1, 0}, 0, {9, 9, 9, 9}, false, 4, {1, 3, 9, 9}, 4},
        {{1, 0, 1, 0}, 0, {9, 8, 7, 6, 5}, true, 0, {1, 3, 7, 6, 5}, 5},
        {{2, 0, 1, 256}, 0, {}, false, 4, {3}, 1},          // only a first byte of 1
        {{}, 1, {}, false, 4, {1, 2, 3, 4}, 4},
        {{}, 1, {7, 7, 7, 7, 7}, false, 5, {1, 2, 3, 4, 7}, 5},
        {{}, 2, {7, 7}, true, 0, {7, 7}, 2},                // not true: nothing packed
        {{}, 0, {}, true, 0, {}, 0},
    };
    const ints array = {1, 2, 3, 4};
    for (const pack_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected.size() << " from a mask of " << c.mask.size());
        const int32_t rank = 1, extent = 4, size = 4, mask_rank = c.mask.empty() ? 0 : 1;
        const int32_t vector_size = int32_t(c.vector.size());
        // Four bytes because the mask's element size is passed as 4 for the scalar as well.
        const uint8_t scalar[4] = {c.scalar_mask, 0, 0, 0};
        words_call g;
        g.block[0] = c.on_stack ? 0 : word(g.storage.data());
        g.block[2] = uint32_t(c.room);
        g.call.result_words = 0;
        g.run(PACK, {word(&rank), word(array.data()), word(&extent), word(&size), word(&mask_rank),
                     c.mask.empty() ? word(scalar) : word(c.mask.data()), word(&extent), word(&size),
                     c.vector.empty() ? kAbsent : word(c.vector.data()), word(&vector_size), word(g.block)});
        EXPECT_EQ(g.block[2], c.extent);
        if (c.on_stack) {
            // Without VECTOR the space is that of the whole array, 16 bytes, even if just two
            // elements are packed: 16 + 128 rounded up to 8 is 144. A VECTOR of five gives 20 +
            // 128, rounded up to 152.
            const uint32_t room = uint32_t(c.vector.empty() ? 16 : 4 * c.vector.size());
            EXPECT_EQ(g.call.esp_delta, -int32_t((room + 128 + 7) & ~7u));
            EXPECT_EQ(g.block[0], g.call.top + g.call.esp_delta + 4);
            continue;   // the space is given back: only the supplied results are read
        }
        EXPECT_EQ(g.result(c.expected.size()), c.expected);
        // Without VECTOR, two packed elements leave the third word marked although the block
        // offers room for four.
        EXPECT_EQ(g.storage[c.expected.size()], int32_t(0xCCCCCCCC));
    }
}

TEST(Unpack, ScalarAndArrayFields)
{
    struct unpack_case {
        ints mask;
        ints field;         // one element: scalar FIELD
        ints expected;
    };
    // True elements take VECTOR's values in order, the others take FIELD's at their own position.
    // A mask of 2 is not true, so the third case starts with FIELD's -1 and the first VECTOR value
    // goes to the second place.
    const unpack_case cases[] = {
        {{0, 1, 0, 1}, {0}, {0, 1, 0, 2}},
        {{1, 0, 0, 1}, {5, 6, 7, 8}, {1, 6, 7, 2}},
        {{2, 1, 0, 0}, {-1}, {-1, 1, -1, -1}},
        {{0, 0, 0, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    const ints vector = {1, 2, 3};
    for (const unpack_case &c : cases) {
        SCOPED_TRACE(c.expected[0]);
        const int32_t rank = 1, extent = 4, size = 4, vector_size = 2;
        const int32_t field_rank = c.field.size() == 1 ? 0 : 1;
        words_call g;
        g.block[0] = word(g.storage.data());
        g.block[2] = 4;
        g.run(UNPACK, {word(&rank), word(vector.data()), word(&vector_size), word(&size), word(c.mask.data()),
                       word(&extent), word(&size), word(&field_rank), word(c.field.data()), word(&extent),
                       word(g.block)});
        // The fifth word is the mark behind the four result elements.
        EXPECT_EQ(g.result(5), (ints{c.expected[0], c.expected[1], c.expected[2],
                                                          c.expected[3], int32_t(0xCCCCCCCC)}));
    }
    // A (2,3) result on the stack: MASK's extents in the block, D = 24 + 128.
    const int32_t rank = 2, extents[2] = {2, 3}, size = 4, vector_size = 6, field_rank = 0, zero = 0;
    const ints mask = {1, 0, 0, 1, 1, 0};
    words_call g;
    // The block is zero here, so R[0] asks for a stack result.
    g.run(UNPACK, {word(&rank), word(vector.data()), word(&vector_size), word(&size), word(mask.data()),
                   word(extents), word(&size), word(&field_rank), word(&zero), word(extents), word(g.block)});
    EXPECT_EQ(g.call.esp_delta, -152);
    EXPECT_EQ(g.block[2], 2u);
    EXPECT_EQ(g.block[3], 3u);
}

}  // namespace
