// The grid of occupied cells (layout_grid.h).
#include "layout_grid.h"

#include "window_records.h"

#include <cstdlib>

// Keeps one bit per cell, so placing a control is a test with block_is_occupied and then a mark
// with occupy_block, and the_bottom reads the used height back. Each window starts with
// new_layout_grid, which allocates for the current width and height; the index arithmetic relies
// on the width staying the same until the next call. Until then bits is null, and the other
// routines treat the grid as empty.
occupied_grid layout_grid = {1280, 1280, nullptr, 0};

namespace {

bool cell_set(int64_t index) { return (layout_grid.bits[index >> 3] >> (index & 7)) & 1; }

// The part of [start, start + length) inside [0, limit).
bool clip(int64_t &start, int64_t &length, int64_t limit)
{
    // A negative start uses up length: start -3 with length 10 becomes start 0 with length 7.
    if (start < 0) {
        length += start;
        start = 0;
    }
    if (start + length > limit)
        length = limit - start;
    return length > 0;
}

}  // namespace

void new_layout_grid()
{
    free(layout_grid.bits);
    const int64_t cells =
        layout_grid.width > 0 && layout_grid.height > 0 ? int64_t(layout_grid.width) * layout_grid.height : 0;
    // The extra byte keeps the request above zero even for a grid without cells, so a null result
    // means that memory ran out.
    layout_grid.bits = static_cast<uint8_t *>(calloc(static_cast<size_t>((cells + 7) / 8) + 1, 1));
    layout_grid.highest = 0;
    if (!layout_grid.bits)
        dialog_fatal("%s", kResourcesExhausted);
}

int block_is_occupied(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The sum is made in 64 bits so that it cannot wrap, and tested before clipping, which would
    // hide an overrun.
    if (int64_t(x) + width >= layout_grid.width)
        dialog_fatal("Window is too wide ");
    if (int64_t(y) + height >= layout_grid.height)
        dialog_fatal("Window is too tall ");
    int64_t left = x, columns = width, top = y, rows = height;
    if (!layout_grid.bits || !clip(left, columns, layout_grid.width) || !clip(top, rows, layout_grid.height))
        return 0;
    for (int64_t row = top; row < top + rows; ++row)
        for (int64_t column = left; column < left + columns; ++column)
            if (cell_set(row * layout_grid.width + column))
                return 1;
    return 0;
}

void occupy_block(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!layout_grid.bits)
        return;
    int64_t left = x, columns = width, top = y, rows = height;
    if (!clip(left, columns, layout_grid.width) || !clip(top, rows, layout_grid.height))
        return;
    for (int64_t row = top; row < top + rows; ++row)
        for (int64_t column = left; column < left + columns; ++column) {
            const int64_t index = row * layout_grid.width + column;
            layout_grid.bits[index >> 3] |= static_cast<uint8_t>(1u << (index & 7));
        }
    // For a block at 4, 8 of 20 by 8 cells and width 1280 this is 15 * 1280 + 24 = 19224, from
    // which the_bottom gets 16 rows.
    const int64_t end = (top + rows - 1) * layout_grid.width + left + columns;
    if (end > layout_grid.highest)
        layout_grid.highest = end;
}

int32_t the_bottom(int32_t extent_y)
{
    if (!layout_grid.bits || layout_grid.width <= 0)
        return extent_y;
    int64_t last = layout_grid.highest - 1;
    while (last >= 0 && !cell_set(last))
        --last;
    const int64_t rows = (last + 1 + layout_grid.width - 1) / layout_grid.width;
    return rows > extent_y ? static_cast<int32_t>(rows) : extent_y;
}
