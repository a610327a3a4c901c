// The polygon store: handles (smallest free, eight chains), definitions in
// both word widths, moving, combining, deleting, and the codes of every path.
#include "graphics/polygon_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace polygon_store;

namespace {

// The store is global, so definitions and the allocator hook would carry over from one test to the
// next. The tests count on handles starting at 1, which holds only because the fixture empties the
// store after each of them.
struct PolygonStore : ::testing::Test {
    void TearDown() override
    {
        // Deleting a handle that is not in use just returns kUndefined, so the loop need not know
        // which ones a test left. A test that makes handles of 200 or more would need a higher
        // bound.
        for (int h = 1; h < 200; ++h)
            delete_definition(h);
        // Puts back the plain allocator in case a test ended with the failing one still installed.
        allocate = malloc;
    }
};

using short_forms = forms<int16_t>;
using long_forms = forms<int32_t>;

// Defines a three-point polygon and returns its handle. The -5 is no handle the store gives out,
// so a create that fails without setting h shows up in the caller's comparison.
int32_t triangle()
{
    const int32_t x[] = {0, 10, 0}, y[] = {0, 0, 10};
    int32_t h = -5;
    EXPECT_EQ(long_forms::create(x, y, 3, &h), kDone);
    return h;
}

TEST_F(PolygonStore, HandlesAreTheSmallestFree)
{
    EXPECT_EQ(triangle(), 1);
    EXPECT_EQ(triangle(), 2);
    EXPECT_EQ(triangle(), 3);
    EXPECT_EQ(delete_definition(2), kDone);
    EXPECT_EQ(triangle(), 2);
    for (int i = 4; i <= 10; ++i)
        EXPECT_EQ(triangle(), i);
    // Handle 9 shares chain 0 with handle 1, in ascending order.
    polygon_node *one = find(1), *nine = find(9);
    ASSERT_TRUE(one && nine);
    // Links are node addresses held as integers, with -1 for no neighbour on either side.
    EXPECT_EQ(chains[0], reinterpret_cast<intptr_t>(one));
    EXPECT_EQ(one->next, reinterpret_cast<intptr_t>(nine));
    EXPECT_EQ(nine->prev, reinterpret_cast<intptr_t>(one));
    EXPECT_EQ(nine->next, -1);
    EXPECT_EQ(one->prev, -1);
    // Removing the first node of a chain has to update both the chain head and the next node's
    // prev.
    EXPECT_EQ(delete_definition(1), kDone);
    EXPECT_EQ(chains[0], reinterpret_cast<intptr_t>(nine));
    EXPECT_EQ(nine->prev, -1);
    // Handle 1 is free again and has to go in ahead of 9, since appending it would break the
    // ascending order.
    EXPECT_EQ(triangle(), 1);
    EXPECT_EQ(find(1)->next, reinterpret_cast<intptr_t>(nine));
}

TEST_F(PolygonStore, OpenListsAreClosed)
{
    // The stored count includes the closing point. Three open points become 4 and two become 3,
    // while a list that already ends where it starts keeps its 4 and a single point stays 1.
    struct { std::vector<int16_t> x, y; int16_t stored; } cases[] = {
        {{0, 5, 5}, {0, 0, 5}, 4}, {{0, 5, 5, 0}, {0, 0, 5, 0}, 4}, {{7}, {8}, 1}, {{1, 2}, {3, 4}, 3}};
    for (auto &c : cases) {
        int32_t h;
        ASSERT_EQ(short_forms::create(c.x.data(), c.y.data(), int32_t(c.x.size()), &h), kDone);
        auto *words = static_cast<int16_t *>(find(h)->points);
        // The block holds the number of parts, then for each part its point count, all x values
        // and all y values. With 4 points stored, the last x is word 5 and the last y is word 9,
        // and both must repeat the first point.
        EXPECT_EQ(words[0], 1);
        EXPECT_EQ(words[1], c.stored);
        EXPECT_EQ(words[2 + c.stored - 1], c.x[0]);
        EXPECT_EQ(words[2 + 2 * c.stored - 1], c.y[0]);
        delete_definition(h);
    }
}

// A count of 0 or less is turned down with kNoStorage, although no allocation failed. The caller's
// handle variable keeps its value and no handle is used up, so the next polygon is still 1.
TEST_F(PolygonStore, NoPointsCreatesNothing)
{
    int32_t h = 77;
    EXPECT_EQ(short_forms::create(nullptr, nullptr, 0, &h), kNoStorage);
    EXPECT_EQ(long_forms::create(nullptr, nullptr, -3, &h), kNoStorage);
    EXPECT_EQ(h, 77);
    EXPECT_EQ(triangle(), 1);
}

TEST_F(PolygonStore, MissingHandlesGiveCode2)
{
    flat_polygon flat;
    EXPECT_EQ(long_forms::flatten(99, flat), kUndefined);
    EXPECT_EQ(short_forms::move(99, 1, 1), kUndefined);
    EXPECT_EQ(delete_points(99), kUndefined);
    EXPECT_EQ(delete_definition(99), kUndefined);
    // The first handle is good and the second is missing, so combine has to give up as a whole,
    // leaving h alone and making no partial polygon.
    int32_t one = triangle(), h = -9;
    const int32_t handles[] = {one, 99};
    EXPECT_EQ(long_forms::combine(handles, 2, &h), kUndefined);
    EXPECT_EQ(h, -9);
    EXPECT_EQ(find(2), nullptr);  // nothing created
    // Released points: the handle stays allocated but has nothing to draw.
    EXPECT_EQ(delete_points(one), kDone);
    EXPECT_NE(find(one), nullptr);
    EXPECT_EQ(long_forms::flatten(one, flat), kUndefined);
    // Handle 1 is still taken by the polygon without points, so the next one is 2.
    EXPECT_EQ(triangle(), 2);
}

TEST_F(PolygonStore, CombineAndMoveKeepTheParts)
{
    const int16_t ax[] = {0, 4, 0}, ay[] = {0, 0, 4}, bx[] = {10, 12}, by[] = {10, 12};
    int32_t a, b, c;
    ASSERT_EQ(short_forms::create(ax, ay, 3, &a), kDone);
    ASSERT_EQ(short_forms::create(bx, by, 2, &b), kDone);
    // The same source may appear more than once, and the parts follow the order of this list. b is
    // closed to 3 points and a to 4, so the counts are 3, 4, 3 and the total is 10.
    const int16_t handles[] = {int16_t(b), int16_t(a), int16_t(b)};
    ASSERT_EQ(short_forms::combine(handles, 3, &c), kDone);
    EXPECT_EQ(short_forms::move(c, 100, -1), kDone);
    flat_polygon flat;
    ASSERT_EQ(short_forms::flatten(c, flat), kDone);
    ASSERT_EQ(flat.parts, 3);
    EXPECT_EQ(flat.counts[0], 3);
    EXPECT_EQ(flat.counts[1], 4);
    EXPECT_EQ(flat.counts[2], 3);
    EXPECT_EQ(flat.points, 10);
    // The flat arrays run through all parts without a gap. x[4] is the second point of the middle
    // part, 4 + 100 = 104, and y[1] is 12 - 1 = 11.
    EXPECT_EQ(flat.x[0], 110);
    EXPECT_EQ(flat.y[1], 11);
    EXPECT_EQ(flat.x[4], 104);
    free_flat(flat);
    // Combine copied the points, so moving c by 100 leaves a's second x at 4.
    ASSERT_EQ(short_forms::flatten(a, flat), kDone);  // the sources stay
    EXPECT_EQ(flat.x[1], 4);
    free_flat(flat);
    EXPECT_EQ(short_forms::combine(handles, 0, &c), kNoStorage);
}

TEST_F(PolygonStore, ShortMovesWrapInTheirWidth)
{
    const int16_t x[] = {32767}, y[] = {0};
    int32_t h;
    ASSERT_EQ(short_forms::create(x, y, 1, &h), kDone);
    EXPECT_EQ(short_forms::move(h, 1, 0), kDone);
    // Word 2 is the first x, after the part count and the point count. 32,767 + 1 wraps to -32,768
    // in the 16-bit form and the move still reports kDone.
    EXPECT_EQ(static_cast<int16_t *>(find(h)->points)[2], -32768);
}

TEST_F(PolygonStore, TheOtherWidthNeverReadsPastTheBlock)
{
    const int16_t x[] = {1, 2, 3}, y[] = {4, 5, 6};
    int32_t h;
    ASSERT_EQ(short_forms::create(x, y, 3, &h), kDone);
    flat_polygon flat;
    // Flattening still succeeds, with no parts, because the first point count read this way, 1 | 2
    // << 16 = 131,073, runs far past the 20-byte block.
    ASSERT_EQ(long_forms::flatten(h, flat), kDone);  // (1 | 4 << 16) parts claimed: none fit
    EXPECT_EQ(flat.parts, 0);
    free_flat(flat);
    EXPECT_EQ(long_forms::move(h, 1, 1), kDone);
}

// A caller's node and points from malloc, exactly the words of the layout:
// read in its own width in full, in the other width and when cut short only
// as far as the block goes (ASan holds every read to it), freed as it is.
TEST_F(PolygonStore, CallerBlocksFromMallocAreBoundedByTheirSize)
{
    // Two parts: 3 points with x 1, 2, 3 and y 4, 5, 6, then 1 point at 7, 8. Cutting the last
    // word takes the y of the second part, so that part is dropped whole and 1 part of 3 points
    // remains. One word alone leaves no part at all.
    const int32_t words[] = {2, 3, 1, 2, 3, 4, 5, 6, 1, 7, 8};
    struct { bool wide; size_t words; int32_t parts, points; } cases[] = {
        {true, 11, 2, 4}, {false, 11, 2, 4}, {true, 10, 1, 3}, {false, 10, 1, 3}, {true, 1, 0, 0}};
    for (auto &c : cases) {
        for (bool other : {false, true}) {
            // Each block is read once in the width it was written in and once in the other.
            const bool read_wide = c.wide != other;
            size_t bytes = c.words * (c.wide ? 4 : 2);
            void *points = malloc(bytes);
            for (size_t i = 0; i < c.words; ++i)
                if (c.wide)
                    static_cast<int32_t *>(points)[i] = words[i];
                else
                    static_cast<int16_t *>(points)[i] = int16_t(words[i]);
            auto *node = static_cast<polygon_node *>(malloc(sizeof(polygon_node)));
            // Only points is set here. The links hold whatever malloc left until allocate_handle
            // enters the node in a chain.
            node->points = points;
            int32_t h = allocate_handle(node);
            flat_polygon flat;
            ASSERT_EQ(read_wide ? long_forms::flatten(h, flat) : short_forms::flatten(h, flat), kDone);
            // Reading in the other width joins or splits words into different numbers, so only the
            // return codes are checked there.
            if (!other) {
                EXPECT_EQ(flat.parts, c.parts) << c.words;
                EXPECT_EQ(flat.points, c.points) << c.words;
                if (c.points) {
                    EXPECT_EQ(flat.y[2], 6);
                }
            }
            free_flat(flat);
            EXPECT_EQ(read_wide ? long_forms::move(h, 1, 1) : short_forms::move(h, 1, 1), kDone);
            EXPECT_EQ(delete_definition(h), kDone);
            EXPECT_EQ(find(h), nullptr);
        }
    }
}

// Allocation number fail_at (from 1) of the next call fails.
int allocations, fail_at;
// Exactly one allocation fails and the later ones go to malloc again, so a test can reach each
// failure path in turn.
void *failing_allocate(size_t size) { return ++allocations == fail_at ? nullptr : malloc(size); }
// The count starts over here, so this has to come right before the call under test. With n = 2 the
// first allocation succeeds and the second returns null.
void fail_allocation(int n)
{
    allocations = 0;
    fail_at = n;
    allocate = failing_allocate;
}

TEST_F(PolygonStore, NoStorageCreatesNothing)
{
    const int32_t x[] = {0, 1}, y[] = {0, 1};
    for (int n : {1, 2}) {  // the points, then the node
        int32_t h = 0;
        fail_allocation(n);
        // When the node cannot be had, the points are already allocated, yet no handle may be
        // entered or reported.
        EXPECT_EQ(long_forms::create(x, y, 2, &h), kNoStorage) << n;
        EXPECT_EQ(h, 0);
        EXPECT_EQ(find(1), nullptr);
    }
    allocate = malloc;
    int32_t one = triangle();
    for (int n : {1, 2, 3}) {  // each of the three working arrays
        flat_polygon flat;
        fail_allocation(n);
        EXPECT_EQ(long_forms::flatten(one, flat), kNoStorage) << n;
        // A failed flatten leaves counts null, so the caller has no arrays to release and the loop
        // makes no free_flat call.
        EXPECT_EQ(flat.counts, nullptr);
    }
    const int32_t handles[] = {one};
    int32_t h = 0;
    fail_allocation(1);
    EXPECT_EQ(long_forms::combine(handles, 1, &h), kNoStorage);
    // Handle 1 is the source, so a combined polygon would have been 2.
    EXPECT_EQ(find(2), nullptr);
}

}  // namespace
