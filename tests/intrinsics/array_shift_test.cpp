// CSHIFT# and EOSHIFT# called as compiled code calls them: their argument
// words and the marker, elements of any size moved as byte blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "array_calls.h"
#include "brox_test.h"

namespace {

void (*const CSHIFT)() = brox::exported<void (*)()>("CSHIFT#");
void (*const EOSHIFT)() = brox::exported<void (*)()>("EOSHIFT#");

using ints = std::vector<int32_t>;
using harness::word;
using harness::words_call;
constexpr uint32_t kAbsent = 0xF0F0F0F0u;

// A SHIFT of `size` bytes per value (1, 2 or 4), scalar when `rank` is 0.
struct shift_argument {
    int32_t rank;
    ints values;
    int32_t size = 4;
    ints extents = {};
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b(values.size() * size_t(size));
        for (size_t i = 0; i < values.size(); ++i) std::memcpy(&b[i * size_t(size)], &values[i], size_t(size));
        return b;
    }
};

// ARRAY of INTEGER*4 values with `extents`, into a supplied result block.
struct shift_call {
    ints array;
    ints extents;
    words_call c;
    std::vector<uint8_t> shift;
    int32_t rank, size = 4, shift_rank, shift_size;

    shift_call(ints a, ints e, const shift_argument &s)
        : array(std::move(a)), extents(std::move(e)), shift(s.bytes()), rank(int32_t(extents.size())),
          shift_rank(s.rank), shift_size(s.size)
    {
        c.block[0] = word(c.storage.data());
        for (size_t k = 0; k < extents.size(); ++k) c.block[2 + k] = uint32_t(extents[k]);
    }
    ints cshift(const int32_t *dim, const int32_t *shift_extents)
    {
        c.run(CSHIFT, {word(&rank), word(array.data()), word(extents.data()), word(&size), word(&shift_rank),
                       word(shift.data()), word(shift_extents), word(&shift_size), dim ? word(dim) : kAbsent,
                       word(c.block)});
        return c.result(array.size() + 1);
    }
    ints eoshift(const int32_t *dim, const int32_t *shift_extents, int32_t boundary_rank, const int32_t *boundary,
                 const int32_t *boundary_extents)
    {
        const int32_t character = 0;
        c.run(EOSHIFT, {word(&rank), word(array.data()), word(extents.data()), word(&size), word(&shift_rank),
                        word(shift.data()), word(shift_extents), word(&shift_size), word(&boundary_rank),
                        boundary ? word(boundary) : kAbsent, word(boundary_extents), dim ? word(dim) : kAbsent,
                        word(&character), word(c.block)});
        return c.result(array.size() + 1);
    }
};

ints with_mark(ints v)
{
    v.push_back(int32_t(0xCCCCCCCC));
    return v;
}

TEST(Cshift, VectorByScalarShiftsOfEachSize)
{
    struct cshift_case {
        int32_t shift;
        ints expected;
    };
    const cshift_case cases[] = {
        {2, {3, 4, 5, 1, 2}},  {-1, {5, 1, 2, 3, 4}}, {7, {3, 4, 5, 1, 2}},  {0, {1, 2, 3, 4, 5}},
        {5, {1, 2, 3, 4, 5}},  {-5, {1, 2, 3, 4, 5}}, {-11, {5, 1, 2, 3, 4}}, {127, {3, 4, 5, 1, 2}},
        {-128, {3, 4, 5, 1, 2}},
    };
    const int32_t one = 1;
    for (const cshift_case &c : cases)
        for (const int32_t size : {1, 2, 4})
            for (const bool dim : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.shift << " as INTEGER*" << size << (dim ? " with DIM" : ""));
                shift_call s({1, 2, 3, 4, 5}, {5}, {0, {c.shift}, size});
                EXPECT_EQ(s.cshift(dim ? &one : nullptr, nullptr), with_mark(c.expected));
            }
}

TEST(Cshift, LinesAlongEachDimWithPerLineShifts)
{
    // The 2 x 3 array with rows (1, 3, 5) and (2, 4, 6).
    const ints a = {1, 2, 3, 4, 5, 6};
    struct line_case {
        int32_t dim;
        shift_argument shift;
        ints expected;
    };
    const line_case cases[] = {
        // Along DIM 2, row 1 left by 1 and row 2 right by 1: (3, 5, 1), (6, 2, 4).
        {2, {1, {1, -1}, 4, {2}}, {3, 6, 5, 2, 1, 4}},
        {2, {1, {1, -1}, 1, {2}}, {3, 6, 5, 2, 1, 4}},
        {2, {1, {1, -1}, 2, {2}}, {3, 6, 5, 2, 1, 4}},
        {2, {0, {2}}, {5, 6, 1, 2, 3, 4}},
        // Along DIM 1 each column of two swaps or stays.
        {1, {1, {1, 0, -3}, 4, {3}}, {2, 1, 3, 4, 6, 5}},
        {1, {0, {1}}, {2, 1, 4, 3, 6, 5}},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "DIM " << c.dim << ", SHIFT of rank " << c.shift.rank << " size "
                                        << c.shift.size);
        shift_call s(a, {2, 3}, c.shift);
        EXPECT_EQ(s.cshift(&c.dim, c.shift.extents.data()), with_mark(c.expected));
    }
    // (2, 2, 2) along DIM 2: the lines of each plane, the lowest subscript
    // fastest, take the SHIFT values in storage order.
    const int32_t dim = 2, extents[2] = {2, 2};
    shift_call s({1, 2, 3, 4, 5, 6, 7, 8}, {2, 2, 2}, {2, {0, 1, 1, 0}, 4});
    EXPECT_EQ(s.cshift(&dim, extents), with_mark({1, 4, 3, 2, 7, 6, 5, 8}));
}

TEST(Cshift, EmptyLinesAndAStackResult)
{
    // An extent of 0 along DIM: nothing written, no SHIFT value read.
    const int32_t dim = 1, zero = 0;
    shift_call e({}, {0}, {0, {3}});
    EXPECT_EQ(e.cshift(&dim, nullptr), with_mark({}));
    // (2, 0) along DIM 1 with a per-line SHIFT of no elements.
    shift_call f({}, {2, 0}, {1, {}, 4});
    EXPECT_EQ(f.cshift(&dim, &zero), with_mark({}));
    // On the stack: ARRAY's extents in the block, D = 24 + 128, the result
    // twelve words above the return address less the eleven pushed.
    shift_call s({1, 2, 3, 4, 5, 6}, {2, 3}, {0, {1}});
    s.c.block[0] = 0;
    s.c.block[2] = s.c.block[3] = 0;
    s.cshift(&dim, nullptr);
    EXPECT_EQ(s.c.call.esp_delta, -152);
    EXPECT_EQ(s.c.block[2], 2u);
    EXPECT_EQ(s.c.block[3], 3u);
    EXPECT_EQ(s.c.block[0], s.c.call.top + s.c.call.esp_delta + 4);
}

TEST(Eoshift, VectorWithAndWithoutBoundary)
{
    struct eoshift_case {
        int32_t shift;
        bool boundary;
        ints expected;
    };
    const eoshift_case cases[] = {
        {2, false, {3, 4, 5, 0, 0}},   {-2, false, {0, 0, 1, 2, 3}}, {9, false, {0, 0, 0, 0, 0}},
        {-9, false, {0, 0, 0, 0, 0}},  {0, false, {1, 2, 3, 4, 5}},  {5, false, {0, 0, 0, 0, 0}},
        {2, true, {3, 4, 5, 9, 9}},    {-1, true, {9, 1, 2, 3, 4}},  {-128, true, {9, 9, 9, 9, 9}},
    };
    const int32_t nine = 9, zero = 0;
    for (const eoshift_case &c : cases)
        for (const int32_t size : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << c.shift << " as INTEGER*" << size << (c.boundary ? ", BOUNDARY 9" : ""));
            shift_call s({1, 2, 3, 4, 5}, {5}, {0, {c.shift}, size});
            EXPECT_EQ(s.eoshift(nullptr, nullptr, zero, c.boundary ? &nine : nullptr, nullptr), with_mark(c.expected));
        }
}

TEST(Eoshift, PerLineShiftsAndBoundaries)
{
    // The 2 x 3 array with rows (1, 3, 5) and (2, 4, 6).
    const ints a = {1, 2, 3, 4, 5, 6};
    const int32_t two = 2, one = 1, line2[1] = {2}, line3[1] = {3};
    const ints boundary = {-1, -2, -3}, scalar = {7};
    struct line_case {
        const int32_t *dim;
        shift_argument shift;
        int32_t boundary_rank;
        const ints *boundary;
        ints expected;
    };
    const line_case cases[] = {
        // Row 1 left by 1, row 2 right by 2 (rank of SHIFT not compared).
        {&two, {5, {1, -2}, 4, {2}}, 0, nullptr, {3, 0, 5, 0, 0, 2}},
        {&two, {1, {1, -2}, 1, {2}}, 1, &boundary, {3, -2, 5, -2, -1, 2}},
        {&two, {0, {1}}, 0, &scalar, {3, 4, 5, 6, 7, 7}},
        // Absent DIM is 1: each column shifted by its own value.
        {nullptr, {1, {1, -1, 2}, 2, {3}}, 1, &boundary, {2, -1, -2, 3, -3, -3}},
        {&one, {0, {-1}}, 0, &scalar, {7, 1, 7, 3, 7, 5}},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "DIM " << (c.dim ? *c.dim : 0) << ", SHIFT " << c.shift.values[0]);
        shift_call s(a, {2, 3}, c.shift);
        const int32_t *others = (c.dim && *c.dim == 2) ? line2 : line3;
        EXPECT_EQ(s.eoshift(c.dim, others, c.boundary_rank, c.boundary ? c.boundary->data() : nullptr,
                            c.boundary_rank ? others : nullptr),
                  with_mark(c.expected));
    }
}

// Elements of other sizes: blanks for a CHARACTER*3 array without BOUNDARY,
// zeros for COMPLEX*16, a per-line BOUNDARY of the element size.
TEST(Eoshift, ElementsOfOtherSizes)
{
    const int32_t rank = 1, extent = 4, shift_rank = 0, shift_size = 4, shift = 1, minus = -2, zero = 0;
    struct size_case {
        int32_t size, character;
        const int32_t *shift;
        std::string array, boundary, expected;
    };
    const size_case cases[] = {
        {3, 1, &shift, "abcdefghijkl", "", "defghijkl   "},
        {3, 1, &minus, "abcdefghijkl", "", "      abcdef"},
        {3, 0, &shift, "abcdefghijkl", "", std::string("defghijkl") + std::string(3, '\0')},
        {3, 1, &shift, "abcdefghijkl", "xyz", "defghijklxyz"},
        {1, 1, &minus, "wxyz", "", "  wx"},
    };
    for (const size_case &c : cases) {
        SCOPED_TRACE(c.expected);
        std::string out(c.array.size() + 1, '#');
        uint32_t block[3] = {word(out.data()), 0, uint32_t(extent)};
        words_call w;
        w.run(EOSHIFT, {word(&rank), word(c.array.data()), word(&extent), word(&c.size), word(&shift_rank),
                        word(c.shift), word(&extent), word(&shift_size), word(&zero),
                        c.boundary.empty() ? kAbsent : word(c.boundary.data()), word(&extent), kAbsent,
                        word(&c.character), word(block)});
        EXPECT_EQ(out, c.expected + "#");
    }
    // COMPLEX*16: three elements, by -1 without BOUNDARY and CHARACTER 0.
    const double z[6] = {1, 2, 3, 4, 5, 6};
    double out[8];
    for (double &v : out) v = -1;
    const int32_t sixteen = 16, three = 3;
    uint32_t block[3] = {word(out), 0, 3};
    words_call w;
    const int32_t by = -1;
    w.run(EOSHIFT, {word(&rank), word(z), word(&three), word(&sixteen), word(&shift_rank), word(&by), word(&three),
                    word(&shift_size), word(&zero), kAbsent, word(&three), kAbsent, word(&zero), word(block)});
    EXPECT_EQ(std::vector<double>(out, out + 8), (std::vector<double>{0, 0, 1, 2, 3, 4, -1, -1}));
}

}  // namespace
