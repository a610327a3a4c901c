// Where the parts of cursor, bitmap and icon images lie, what is refused,
// and the snapshot's sizes and headers.
#include "gui/core/image_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace image_layouts;
using bytes = std::vector<uint8_t>;

// Low byte first, whatever the host's byte order. The caller keeps at + 1 inside the vector, since
// operator[] checks nothing.
void put16(bytes &b, size_t at, unsigned v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(bytes &b, size_t at, unsigned v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
unsigned get32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<unsigned>(p[3]) << 24; }

// Builds the shortest cursor file that read_cursor accepts, all zeros but for the fields set here.
// The tests damage a copy of it, so a refusal comes from the one change made.
bytes cursor_image()
{
    bytes b(kCursorMasksOffset + 2 * kCursorMaskBytes, 0);
    put16(b, 2, 2);
    b[6] = b[7] = 32;
    put16(b, 10, 5);
    put16(b, 12, 7);
    put32(b, 22, 40);
    put16(b, 36, 1);
    return b;
}

TEST(image_layouts, a_cursor_of_32_by_32_one_bit_pixels_has_its_masks_from_byte_70)
{
    bytes image = cursor_image();
    cursor_layout layout{};
    ASSERT_TRUE(read_cursor(image.data(), image.size(), layout));
    EXPECT_EQ(layout.hot_x, 5);
    EXPECT_EQ(layout.hot_y, 7);
    // 22 + 40 + 8 = 70: the two colours take 4 bytes each. The XOR mask is 32 rows of 4 bytes,
    // which puts the AND mask at 198.
    EXPECT_EQ(layout.xor_offset, 70u);
    EXPECT_EQ(layout.and_offset, 70u + 128);
}

TEST(image_layouts, a_cursor_header_other_than_32_by_32_one_bit_type_2_is_refused)
{
    struct damage {
        const char *what;
        size_t at;
        uint8_t value;
    };
    const damage cases[] = {
        {"reserved 1", 0, 1}, {"type 1", 2, 1}, {"width 16", 6, 16}, {"height 64", 7, 64},
        {"width 0", 6, 0},    {"4 bits", 36, 4}, {"32 bits", 36, 32},
    };
    for (const damage &d : cases) {
        bytes image = cursor_image();
        image[d.at] = d.value;
        cursor_layout layout{};
        EXPECT_FALSE(read_cursor(image.data(), image.size(), layout)) << d.what;
    }
    bytes image = cursor_image();
    cursor_layout layout{};
    EXPECT_FALSE(read_cursor(image.data(), image.size() - 1, layout)) << "masks cut short";
    EXPECT_FALSE(read_cursor(nullptr, 0, layout));
}

// A 4 x 3 8-bit BMP with a colour table of 2 entries (biClrUsed).
bytes bitmap_image()
{
    // File header, information header and two colours of 4 bytes: the pixels start at 62. Rows of
    // four 8-bit pixels need no padding, so the whole file is 62 + 12 = 74 bytes.
    const size_t bits = 14 + 40 + 8;
    bytes b(bits + 4 * 3, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, bits);
    put32(b, 14, 40);
    put32(b, 18, 4);
    put32(b, 22, 3);
    put16(b, 26, 1);
    put16(b, 28, 8);
    // Without this count an 8-bit bitmap has 256 colours, whose 1024 bytes would reach past the
    // pixels at 62.
    put32(b, 46, 2);
    return b;
}

TEST(image_layouts, a_bitmap_has_its_information_at_14_and_its_pixels_at_the_stored_offset)
{
    bytes image = bitmap_image();
    bitmap_layout layout{};
    ASSERT_EQ(read_bitmap(image.data(), image.size(), layout), bitmap_verdict::usable);
    EXPECT_EQ(layout.info_offset, 14u);
    EXPECT_EQ(layout.bits_offset, 62u);
    // -3 is stored as 0xFFFFFFFD. The sign only gives the order of the rows, so the size is still
    // that of 3 rows.
    put32(image, 22, static_cast<unsigned>(-3));  // top-down
    EXPECT_EQ(read_bitmap(image.data(), image.size(), layout), bitmap_verdict::usable);
}

TEST(image_layouts, a_bitmap_without_bm_is_not_one_and_a_header_that_reaches_no_pixels_is_bad)
{
    bitmap_layout layout{};
    // The letters are judged first: too few bytes for them means no bitmap, while BM with nothing
    // behind it is a bitmap with a bad header.
    EXPECT_EQ(read_bitmap(reinterpret_cast<const uint8_t *>("XX"), 2, layout), bitmap_verdict::not_a_bitmap);
    EXPECT_EQ(read_bitmap(reinterpret_cast<const uint8_t *>("B"), 1, layout), bitmap_verdict::not_a_bitmap);
    EXPECT_EQ(read_bitmap(reinterpret_cast<const uint8_t *>("BM"), 2, layout), bitmap_verdict::bad_header);
    struct damage {
        const char *what;
        size_t at;
        unsigned value;
    };
    // Each value breaks one rule of the 74-byte image. Pixels at 20 would lie inside the
    // information header; at 63 the 12 pixel bytes would end at 75, one past the end.
    const damage cases[] = {
        {"header of 20 bytes", 14, 20}, {"width 0", 18, 0},          {"height 0", 22, 0},
        {"width 70000", 18, 70000},     {"planes 0", 26, 0},         {"bit count 7", 28, 7},
        {"compression 4", 30, 4},       {"RLE4 at 8 bits", 30, 2},   {"300 colours at 8 bits", 46, 300},
        {"pixels at 20", 10, 20},       {"pixels past the end", 10, 63},
    };
    for (const damage &d : cases) {
        bytes image = bitmap_image();
        // Planes and bit count are neighbouring 16-bit fields. A 32-bit write at 26 would also
        // clear the bit count at 28, and the refusal would no longer prove that planes are
        // checked.
        if (d.at == 26 || d.at == 28)
            put16(image, d.at, d.value);
        else
            put32(image, d.at, d.value);
        EXPECT_EQ(read_bitmap(image.data(), image.size(), layout), bitmap_verdict::bad_header) << d.what;
    }
    bytes image = bitmap_image();
    EXPECT_EQ(read_bitmap(image.data(), image.size() - 1, layout), bitmap_verdict::bad_header) << "cut short";
}

// An icon file of one image: directory entry at 6, header at 22.
bytes icon_image(int width_byte, int bit_count, unsigned used = 0, unsigned image_size = 0)
{
    const size_t side = width_byte ? width_byte : 256;
    // Only depths up to 8 bits have a colour table; a count of 0 means the full one, 16 entries at
    // 4 bits.
    const size_t colours = bit_count <= 8 ? (used ? used : 1u << bit_count) : 0;
    // Rows are rounded up to 32 bits: 5 pixels of 4 bits are 20 bits, and (20 + 31) / 32 * 4 = 4
    // bytes. The mask has one bit for each pixel whatever the colour depth.
    const size_t xor_row = (side * bit_count + 31) / 32 * 4, and_row = (side + 31) / 32 * 4;
    bytes b(22 + 40 + colours * 4 + (xor_row + and_row) * side, 0);
    b[6] = b[7] = static_cast<uint8_t>(width_byte);
    put32(b, 18, 22);
    // The header's own width and height stay 0, so the side the tests expect has to come from the
    // directory entry.
    put32(b, 22, 40);
    put16(b, 22 + 14, bit_count);
    put32(b, 22 + 20, image_size);
    put32(b, 22 + 32, used);
    return b;
}

TEST(image_layouts, icon_rows_and_their_places)
{
    // The work rows are rounded up to 16 bits instead of 32: 5 pixels of 4 bits take 3 bytes, so
    // 4, and their 5 mask bits take 1 byte, so 2.
    struct icon_case {
        const char *what;
        int width_byte, bit_count;
        unsigned used, image_size;
        int side;
        size_t xor_offset, xor_row, and_row, xor_work, and_work;
    };
    const icon_case cases[] = {
        {"32 x 32 of 4 bits", 32, 4, 0, 0, 32, 22 + 40 + 64, 16, 4, 16, 4},
        {"16 x 16 of 1 bit", 16, 1, 0, 0, 16, 22 + 40 + 8, 4, 4, 2, 2},
        {"16 x 16 of 8 bits, 20 colours used", 16, 8, 20, 0, 16, 22 + 40 + 80, 16, 4, 16, 2},
        {"24 x 24 of 24 bits: no colour table", 24, 24, 0, 0, 24, 22 + 40, 72, 4, 72, 4},
        {"width byte 0: 256", 0, 32, 0, 0, 256, 22 + 40, 1024, 32, 1024, 32},
        {"5 x 5 of 4 bits", 5, 4, 0, 0, 5, 22 + 40 + 64, 4, 4, 4, 2},
        {"an image size that is wrong", 16, 1, 0, 12345, 16, 22 + 40 + 8, 4, 4, 2, 2},
    };
    for (const icon_case &c : cases) {
        bytes image = icon_image(c.width_byte, c.bit_count, c.used, c.image_size);
        icon_layout layout{};
        ASSERT_TRUE(read_icon(image.data(), image.size(), layout)) << c.what;
        EXPECT_EQ(layout.side, c.side) << c.what;
        EXPECT_EQ(layout.xor_offset, c.xor_offset) << c.what;
        EXPECT_EQ(layout.xor_row_bytes, c.xor_row) << c.what;
        EXPECT_EQ(layout.and_row_bytes, c.and_row) << c.what;
        EXPECT_EQ(layout.and_offset, c.xor_offset + c.xor_row * c.side) << c.what;
        EXPECT_EQ(layout.xor_work_row_bytes, c.xor_work) << c.what;
        EXPECT_EQ(layout.and_work_row_bytes, c.and_work) << c.what;
        // The mask must end exactly with the file. For 16 x 16 of 1 bit it starts at 70 + 64 = 134
        // and ends at 198.
        EXPECT_EQ(layout.and_offset + c.and_row * c.side, image.size()) << c.what;
    }
}

TEST(image_layouts, an_icon_whose_header_or_rows_lie_outside_is_refused)
{
    icon_layout layout{};
    bytes image = icon_image(16, 1);
    EXPECT_FALSE(read_icon(image.data(), image.size() - 1, layout)) << "mask cut short";
    bytes far = image;
    // Added in 32 bits, this offset and a 40-byte header wrap round to 24, which lies inside the
    // file; the range check must not be taken in by that.
    put32(far, 18, 0xFFFFFFF0u);
    EXPECT_FALSE(read_icon(far.data(), far.size(), layout)) << "header past the end";
    bytes odd = image;
    put16(odd, 22 + 14, 3);
    EXPECT_FALSE(read_icon(odd.data(), odd.size(), layout)) << "3 bits";
    bytes small = image;
    put32(small, 22, 12);
    EXPECT_FALSE(read_icon(small.data(), small.size(), layout)) << "header of 12 bytes";
    bytes many = icon_image(16, 4);
    put32(many, 22 + 32, 17);
    EXPECT_FALSE(read_icon(many.data(), many.size(), layout)) << "17 colours at 4 bits";
    EXPECT_FALSE(read_icon(nullptr, 0, layout));
}

TEST(image_layouts, rows_are_turned_top_down_and_padded_with_zeros)
{
    const uint8_t source[] = {1, 1, 1, 9, 2, 2, 2, 9, 3, 3, 3, 9};
    uint8_t target[3 * 4];
    std::memset(target, 0xEE, sizeof target);
    // Both strides are 4 but only 2 bytes of each row count, so the third value and the 9 must not
    // reach the target.
    flip_rows(source, 4, target, 4, 2, 3);
    const uint8_t expected[] = {3, 3, 0, 0, 2, 2, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(0, std::memcmp(target, expected, sizeof expected));
}

TEST(image_layouts, snapshot_rows_are_padded_to_4_bytes)
{
    struct size_case {
        int width, height;
        size_t row, image, file;
    };
    // Three bytes for each pixel: 3 pixels are 9 bytes, padded to 12; two rows are 24, and the 54
    // header bytes make 78.
    for (const size_case &c : {size_case{3, 2, 12, 24, 78}, size_case{4, 2, 12, 24, 78}, size_case{1, 1, 4, 4, 58},
                               size_case{5, 3, 16, 48, 102}}) {
        snapshot_layout layout{};
        ASSERT_TRUE(snapshot_sizes(c.width, c.height, layout));
        EXPECT_EQ(layout.row_bytes, c.row) << c.width;
        EXPECT_EQ(layout.image_bytes, c.image) << c.width;
        EXPECT_EQ(layout.file_bytes, c.file) << c.width;
    }
    snapshot_layout layout{};
    EXPECT_FALSE(snapshot_sizes(0, 2, layout));
    EXPECT_FALSE(snapshot_sizes(3, -1, layout));
    // A row alone would be over 3 GB, and the product is far beyond the header's 32-bit sizes.
    EXPECT_FALSE(snapshot_sizes(0x40000000, 0x40000000, layout));
}

TEST(image_layouts, the_snapshot_header_has_its_54_bytes)
{
    snapshot_layout layout{};
    ASSERT_TRUE(snapshot_sizes(3, 2, layout));
    uint8_t header[kSnapshotHeaderBytes];
    snapshot_header(layout, 3, 2, header);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    // The two letters and 13 words of 4 bytes cover all 54 bytes. The word at 26 holds two fields,
    // 1 plane in the low half and 24 bits in the high half.
    const struct {
        size_t at;
        unsigned value;
    } words[] = {{2, 78}, {6, 0}, {10, 54}, {14, 40}, {18, 3}, {22, 2}, {26, 1 | 24 << 16},
                 {30, 0}, {34, 24}, {38, 2000}, {42, 2000}, {46, 0}, {50, 0}};
    for (const auto &w : words)
        EXPECT_EQ(get32(header + w.at), w.value) << "offset " << w.at;
}

}  // namespace
