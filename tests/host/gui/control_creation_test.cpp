// A control's pixel rectangle natively: the unit conversions with C
// truncation, the offsets, the inclusive right and bottom, and the explicit
// pixel sizes that replace only the created size.
#include "gui/dialog/control_creation.h"

#include <gtest/gtest.h>

namespace {

TEST(control_creation, the_pixel_rectangle)
{
    struct row {
        int32_t x, y, width, height, offset_x, offset_y, pixel_width, pixel_height, hu, vu;
        pixel_rectangle expected;
    } rows[] = {
        // The default margins of 10 units with base units 8 by 16.
        {10, 10, 40, 16, 0, 0, 0, 0, 8, 16, {20, 20, 99, 51, 80, 32}},
        // Truncation after the product: 3 * 7 / 4 = 5, 5 * 13 / 8 = 8.
        {3, 5, 5, 3, 0, 0, 0, 0, 7, 13, {5, 8, 12, 11, 8, 4}},
        // Offsets move the rectangle, not its size; they may be negative.
        {10, 10, 40, 16, 3, -2, 0, 0, 8, 16, {23, 18, 102, 49, 80, 32}},
        // Explicit pixel sizes replace the created size only.
        {10, 10, 40, 16, 0, 0, 123, 45, 8, 16, {20, 20, 99, 51, 123, 45}},
        {10, 10, 40, 16, 0, 0, -1, 0, 8, 16, {20, 20, 99, 51, 80, 32}},
        // An empty box ends before it starts.
        {0, 0, 0, 0, 0, 0, 0, 0, 8, 16, {0, 0, -1, -1, 0, 0}},
        // Negative units truncate towards zero: -3 * 7 / 4 = -5.
        {-3, -5, 4, 8, 0, 0, 0, 0, 7, 13, {-5, -8, 1, 4, 7, 13}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height);
        window_control c{};
        c.x = r.x, c.y = r.y, c.width = r.width, c.height = r.height;
        c.pixel_offset_x = r.offset_x, c.pixel_offset_y = r.offset_y;
        c.pixel_width = r.pixel_width, c.pixel_height = r.pixel_height;
        pixel_rectangle p = control_pixel_rectangle(c, r.hu, r.vu);
        EXPECT_EQ(p.left, r.expected.left);
        EXPECT_EQ(p.top, r.expected.top);
        EXPECT_EQ(p.right, r.expected.right);
        EXPECT_EQ(p.bottom, r.expected.bottom);
        EXPECT_EQ(p.width, r.expected.width);
        EXPECT_EQ(p.height, r.expected.height);
    }
}

}  // namespace
