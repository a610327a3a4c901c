// RESHAPE# called as compiled code calls it: sixteen argument words and the
// marker, INTEGER*4 elements, SHAPE and ORDER of 1, 2 or 4 bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "array_harness.h"
#include "brox_test.h"

namespace {

void (*const RESHAPE)() = brox::exported<void (*)()>("RESHAPE#");

constexpr uint32_t kAbsent = 0xF0F0F0F0u;
using ints = std::vector<int32_t>;
// Addresses travel as plain 32-bit words, so whatever a pointer refers to must stay alive until
// the harness returns, and the cast keeps the whole address only in a 32-bit process.
uint32_t word(const void *p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

// SHAPE or ORDER values stored in `size` bytes each.
std::vector<uint8_t> narrow(const ints &values, int32_t size)
{
    std::vector<uint8_t> out(values.size() * size_t(size));
    // Takes the low bytes of the value, which come first on x86: 2 becomes 02 for size 1 and 02 00
    // for size 2.
    for (size_t i = 0; i < values.size(); ++i) std::memcpy(out.data() + i * size_t(size), &values[i], size_t(size));
    return out;
}

struct reshape_case {
    ints source, shape, pad, order;     // empty PAD, ORDER: absent
    int32_t size;                       // of SHAPE and ORDER
    ints expected;
};

TEST(Reshape, ShapeOrderAndPad)
{
    const ints six = {1, 2, 3, 4, 5, 6};
    // ORDER lists the result's dimensions from fastest to slowest as SOURCE is consumed. With
    // shape (2, 3) and order (2, 1), 1, 2, 3 fill the first row and 4, 5, 6 the second, which
    // reads 1, 4, 2, 5, 3, 6 in column-major storage.
    const reshape_case cases[] = {
        {six, {2, 3}, {}, {}, 4, {1, 2, 3, 4, 5, 6}},
        {six, {2, 3}, {}, {2, 1}, 4, {1, 4, 2, 5, 3, 6}},
        {six, {2, 3}, {}, {2, 1}, 1, {1, 4, 2, 5, 3, 6}},
        {six, {2, 3}, {}, {2, 1}, 2, {1, 4, 2, 5, 3, 6}},
        {six, {3, 2}, {}, {}, 2, {1, 2, 3, 4, 5, 6}},
        {{1, 2}, {2, 2}, {0}, {}, 4, {1, 2, 0, 0}},
        {{1}, {5}, {8, 9}, {}, 1, {1, 8, 9, 8, 9}},           // PAD again from its start
        {six, {2, 2}, {}, {}, 4, {1, 2, 3, 4}},               // surplus SOURCE ignored
        {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 2, 2}, {}, {3, 1, 2}, 4, {1, 3, 5, 7, 2, 4, 6, 8}},
    };
    for (const reshape_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape.size() << " extents, order " << c.order.size()
                                        << ", size " << c.size);
        const int32_t rank = 1, source_extent = int32_t(c.source.size()), element = 4, one = 1;
        const int32_t shape_extent = int32_t(c.shape.size()), pad_extent = int32_t(c.pad.size());
        const std::vector<uint8_t> shape = narrow(c.shape, c.size), order = narrow(c.order, c.size);
        uint32_t block[10] = {};
        ints storage(16, int32_t(0xCCCCCCCC));
        // A nonzero first word supplies the result's address; the extents start at word 2.
        block[0] = word(storage.data());
        for (size_t k = 0; k < c.shape.size(); ++k) block[2 + k] = uint32_t(c.shape[k]);
        const uint32_t words[16] = {word(&rank), word(c.source.data()), word(&source_extent), word(&element),
                                    word(&one), word(shape.data()), word(&shape_extent), word(&c.size),
                                    word(&one), c.pad.empty() ? kAbsent : word(c.pad.data()), word(&pad_extent),
                                    word(&one), c.order.empty() ? kAbsent : word(order.data()), word(&shape_extent),
                                    word(&c.size), word(block)};
        harness::array_call call = {};
        call.target = reinterpret_cast<void *>(RESHAPE);
        call.count = 16;
        std::memcpy(call.words, words, sizeof words);
        {
            brox::fpu_guard guard;
            harness::array_harness(&call);
        }
        ints expected = c.expected;
        // The element after the result must still hold the fill pattern, which catches a write
        // past the end.
        expected.push_back(int32_t(0xCCCCCCCC));
        EXPECT_EQ(ints(storage.begin(), storage.begin() + ptrdiff_t(expected.size())), expected);
        // On the stack: SHAPE's values in the block.
        uint32_t stack_block[10] = {};
        // The zero first word asks for a result on the stack, and the extents, also zero here,
        // must be filled in by the call.
        call.words[15] = word(stack_block);
        {
            brox::fpu_guard guard;
            harness::array_harness(&call);
        }
        for (size_t k = 0; k < c.shape.size(); ++k) EXPECT_EQ(stack_block[2 + k], uint32_t(c.shape[k]));
        // The stack drops by the data plus 128 bytes, rounded up to a multiple of 8. Six elements
        // give 24 + 128 = 152; five give 148, which also becomes 152.
        EXPECT_EQ(call.esp_delta, -int32_t((4 * c.expected.size() + 128 + 7) & ~size_t(7)));
    }
}

}  // namespace
