// The grid of occupied cells natively: occupied and free blocks, the stops
// at the grid's right and bottom edges, clipping, rows that never run into
// the next, and the first row below everything.
#include "dialog_fake_platform.h"
#include "gui/dialog/layout_grid.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class layout_grid_test : public testing::Test {
protected:
    void SetUp() override { size(100, 50); }
    static void size(int32_t width, int32_t height)
    {
        layout_grid.width = width;
        layout_grid.height = height;
        new_layout_grid();
    }
    static std::string stop(int32_t x, int32_t y, int32_t w, int32_t h)
    {
        try {
            return std::to_string(block_is_occupied(x, y, w, h));
        } catch (const dialog_fatal_error &e) {
            return e.what();
        }
    }
};

TEST_F(layout_grid_test, blocks_are_occupied_where_cells_were_marked)
{
    EXPECT_EQ(stop(0, 0, 10, 10), "0");
    occupy_block(10, 5, 4, 8);
    struct {
        int32_t x, y, w, h;
        const char *result;
    } cases[] = {
        {10, 5, 1, 1, "1"},   {13, 12, 1, 1, "1"}, {0, 0, 11, 6, "1"},  {14, 5, 4, 8, "0"},
        {10, 13, 4, 8, "0"},  {6, 5, 4, 8, "0"},   {-5, -5, 16, 11, "1"}, {-5, -5, 15, 10, "0"},
        {0, 0, 0, 0, "0"},    {99, 0, 1, 1, "Window is too wide "}, {90, 0, 10, 1, "Window is too wide "},
        {89, 0, 10, 1, "0"},  {0, 49, 1, 1, "Window is too tall "}, {0, 40, 1, 10, "Window is too tall "},
        {2147483000, 0, 2000, 1, "Window is too wide "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        EXPECT_EQ(stop(c.x, c.y, c.w, c.h), c.result);
    }
}

TEST_F(layout_grid_test, marks_are_clipped_to_the_grid_and_never_wrap_into_the_next_row)
{
    occupy_block(-2, -1, 4, 3);   // cells 0..1 of rows 0..1
    EXPECT_EQ(stop(1, 1, 1, 1), "1");
    EXPECT_EQ(stop(2, 0, 1, 1), "0");
    EXPECT_EQ(stop(0, 2, 1, 1), "0");
    occupy_block(98, 10, 10, 1);  // past the right edge: only 98 and 99 of row 10
    EXPECT_EQ(stop(0, 11, 5, 1), "0");
    occupy_block(0, 48, 5, 10);   // past the bottom: rows 48 and 49
    EXPECT_EQ(layout_grid.highest, 49 * 100 + 5);
    occupy_block(5, 5, 0, 3);
    occupy_block(5, 5, 3, -1);
    EXPECT_EQ(stop(5, 5, 1, 1), "0");
}

TEST_F(layout_grid_test, the_bottom_is_the_first_row_below_every_mark)
{
    EXPECT_EQ(the_bottom(0), 0);
    EXPECT_EQ(the_bottom(7), 7);
    occupy_block(0, 0, 1, 8);
    EXPECT_EQ(the_bottom(0), 8);
    occupy_block(60, 9, 1, 1);
    EXPECT_EQ(the_bottom(3), 10);
    EXPECT_EQ(the_bottom(20), 20);
    // A new window's grid starts clear.
    new_layout_grid();
    EXPECT_EQ(the_bottom(0), 0);
    EXPECT_EQ(stop(0, 0, 99, 49), "0");
}

TEST_F(layout_grid_test, a_grid_of_another_size_stops_at_its_own_edges)
{
    size(1280, 1280);
    EXPECT_EQ(stop(1279 - 30, 0, 30, 8), "0");
    EXPECT_EQ(stop(1250, 0, 30, 8), "Window is too wide ");
    size(0, 0);
    EXPECT_EQ(the_bottom(4), 4);
    occupy_block(0, 0, 1, 1);
    EXPECT_EQ(stop(-5, -5, 1, 1), "0");
}

}  // namespace
