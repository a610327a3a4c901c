// Where each type-free family's stack result lands: the move takes n words
// after the return address along, so that with m words pushed (arguments
// and marker) from T the caller's stack pointer ends at T - D and R[0] is
// T + 4 (n - m) - D; nothing at or above T changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "array_calls.h"
#include "brox_test.h"

namespace {

using harness::word;
using harness::words_call;
// Calls eight routines with a zero R[0] and checks where each leaves the stack pointer and its
// result. A table gives the words moved, the result's bytes and a builder for the arguments; the
// loop makes a fresh block, builds the words around its address, runs the call and compares with
// the formula above.
constexpr uint32_t kAbsent = 0xF0F0F0F0u;

struct placement_case {
    const char *routine;
    // Counts the return address and may exceed the words pushed: n - m is 2 for SPREAD#, 0 for
    // UNPACK# and RESHAPE#, and 1 for the others.
    uint32_t n;
    uint32_t result_bytes;
    // A function, because the block's address is known only once the loop has made its words_call.
    std::function<std::vector<uint32_t>(uint32_t block)> arguments;
};

TEST(StackResult, EachFamilyTakesItsWordsAlong)
{
    // Static, so that the lambdas can use these without a capture and still convert to the
    // function type.
    static const int32_t zero = 0, one = 1, two = 2, four = 4, six = 6;
    static const int32_t values[6] = {1, 2, 3, 4, 5, 6}, extents23[2] = {2, 3}, extents6[1] = {6};
    static const int32_t mask[6] = {1, 0, 1, 1, 0, 1}, shape[2] = {3, 2};
    const placement_case cases[] = {
        {"COUNT#", 8, 12,
         [](uint32_t r) {
             return std::vector<uint32_t>{word(&two), word(mask), word(extents23), word(&four), word(&one), r};
         }},
        {"TRANSPOSE#", 6, 24,
         [](uint32_t r) { return std::vector<uint32_t>{word(values), word(extents23), word(&four), r}; }},
        {"SPREAD#", 9, 48,
         [](uint32_t r) {
             return std::vector<uint32_t>{word(&one), word(values), word(extents6), word(&two), word(&one), r};
         }},
        {"CSHIFT#", 12, 24,
         [](uint32_t r) {
             return std::vector<uint32_t>{word(&two), word(values), word(extents23), word(&four), word(&zero),
                                          word(&one), word(extents23), word(&four), kAbsent, r};
         }},
        {"UNPACK#", 12, 24,
         [](uint32_t r) {
             return std::vector<uint32_t>{word(&two), word(values), word(&six), word(&four), word(mask),
                                          word(extents23), word(&four), word(&zero), word(&zero), word(extents23), r};
         }},
        {"PACK#", 13, 24,
         [](uint32_t r) {
             // The mask has four true elements, yet the space is for all six, 24 bytes.
             return std::vector<uint32_t>{word(&two), word(values), word(extents23), word(&four), word(&two),
                                          word(mask), word(extents23), word(&four), kAbsent, word(&zero), r};
         }},
        {"EOSHIFT#", 16, 24,
         [](uint32_t r) {
             return std::vector<uint32_t>{word(&two), word(values), word(extents23), word(&four), word(&zero),
                                          word(&one), word(extents23), word(&four), word(&zero), kAbsent,
                                          word(extents23), word(&two), word(&zero), r};
         }},
        {"RESHAPE#", 17, 24,
         [](uint32_t r) {
             // Sixteen words fill array_call's words completely; one more would run past its end.
             return std::vector<uint32_t>{word(&one), word(values), word(extents6), word(&four), word(&one),
                                          word(shape), word(&two), word(&four), word(&zero), kAbsent,
                                          word(&zero), word(&zero), kAbsent, word(&zero), word(&four), r};
         }},
    };
    for (const placement_case &c : cases) {
        SCOPED_TRACE(c.routine);
        words_call w;
        // R[1] is the result's element size: COUNT# along DIM 1 of (2,3) gives three elements of
        // 4, the 12 bytes of its row.
        w.block[1] = 4;
        const std::vector<uint32_t> arguments = c.arguments(word(w.block));
        w.run(brox::exported<void (*)()>(c.routine), arguments);
        // Rounded up to a multiple of 8: 12 bytes give 144, 24 give 152 and 48 give 176.
        const int32_t d = int32_t((c.result_bytes + 128 + 7) & ~7u);
        const uint32_t m = uint32_t(arguments.size()) + 1;
        EXPECT_EQ(w.call.esp_delta, -d);
        // For COUNT#, n = 8 and m = 7, so R[0] is T + 4 - 144 = T - 140.
        EXPECT_EQ(w.block[0], w.call.top + 4 * (c.n - m) - uint32_t(d));
        for (int k = 0; k < 16; ++k) EXPECT_EQ(w.call.above_after[k], w.call.above_before[k]) << k;
    }
}

}  // namespace
