// The grid of occupied cells of a razad window's layout: one bit per layout
// unit square, row by row (cell index = y * width + x). Pure: no Windows
// header, so it also builds natively (tests/host).
#pragma once

#include <cstdint>

struct occupied_grid {
    int32_t width, height;   // 1280 by 1280 unless __set_max_dialog_size set another
    uint8_t *bits;
    int64_t highest;         // one past the last cell set
};
extern occupied_grid layout_grid;

// A cleared grid of the current size for a new window (the old one freed);
// stops with the resources message when it cannot be had.
void new_layout_grid();
// Stops with "Window is too wide " when x + width reaches the grid width and
// "Window is too tall " when y + height reaches its height; then 1 when any
// cell of the block is occupied. Cells left of or above the grid are free.
int block_is_occupied(int32_t x, int32_t y, int32_t width, int32_t height);
// Marks the block, clipped to the grid (negative x or y shorten it).
void occupy_block(int32_t x, int32_t y, int32_t width, int32_t height);
// The first row below every occupied cell (a partial row counted whole), at
// least extent_y.
int32_t the_bottom(int32_t extent_y);
