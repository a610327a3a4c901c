// Packed DIBs: the colour counts of both header forms, the header set-up,
// and the check of blocks from outside (every DIB that fits is read within
// its block; every other one is refused).
#include "graphics/packed_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace packed_dib;

namespace {

// A block with a 40-byte header (or a 12-byte core header) and `extra` bytes after it.
std::vector<uint8_t> info_dib(int32_t width, int32_t height, uint16_t bits, uint32_t used, size_t extra,
                              uint32_t compression = 0, uint32_t image = 0)
{
    // The vector starts zeroed, so the header fields not copied below stay 0. Fields go in through
    // memcpy at their byte offsets, in host byte order, which needs no struct packing or
    // alignment.
    std::vector<uint8_t> b(40 + extra);
    const uint32_t size = 40;
    const uint16_t planes = 1;
    memcpy(&b[0], &size, 4);
    memcpy(&b[4], &width, 4);
    memcpy(&b[8], &height, 4);
    memcpy(&b[12], &planes, 2);
    memcpy(&b[14], &bits, 2);
    memcpy(&b[16], &compression, 4);
    memcpy(&b[20], &image, 4);
    memcpy(&b[32], &used, 4);
    return b;
}

// The core form keeps width and height as 16-bit words, so the plane count moves to byte 8 and the
// bit count to byte 10. It has no fields for compression, image size or colours used.
std::vector<uint8_t> core_dib(uint16_t width, uint16_t height, uint16_t bits, size_t extra)
{
    std::vector<uint8_t> b(12 + extra);
    const uint32_t size = 12;
    const uint16_t planes = 1;
    memcpy(&b[0], &size, 4);
    memcpy(&b[4], &width, 2);
    memcpy(&b[6], &height, 2);
    memcpy(&b[8], &planes, 2);
    memcpy(&b[10], &bits, 2);
    return b;
}

// The blocks end with their headers, so the three functions must work from header fields alone. A
// colour takes 4 bytes after a 40-byte header and 3 after a core header, and the pixels follow the
// table: 17 colours give 17 * 4 = 68 bytes and offset 40 + 68 = 108, while a core table of 256
// gives 768 and offset 780.
TEST(PackedDib, ColourCountsAndOffsets)
{
    struct count_case {
        const char *name;
        std::vector<uint8_t> dib;
        uint32_t entries;
        // The palette size is 16 bits wide and wraps. 100,000 colours need 400,000 bytes, which
        // leaves 400,000 - 6 * 65,536 = 6,784, and the last case expects the offset to be built
        // from that wrapped size.
        uint16_t palette;
        size_t offset;
    };
    // Up to 8 bits, a used count of 0 means the full 1 << bits colours. A count other than 0 is
    // taken as it stands, even above 256.
    const count_case cases[] = {
        {"8 bits, 17 used", info_dib(4, 4, 8, 17, 0), 17, 68, 108},
        {"8 bits", info_dib(4, 4, 8, 0, 0), 256, 1024, 1064},
        {"4 bits", info_dib(4, 4, 4, 0, 0), 16, 64, 104},
        {"1 bit", info_dib(4, 4, 1, 0, 0), 2, 8, 48},
        {"24 bits, used ignored", info_dib(4, 4, 24, 9, 0), 0, 0, 40},
        {"16 bits, 3 used", info_dib(4, 4, 16, 3, 0), 3, 12, 52},
        {"32 bits", info_dib(4, 4, 32, 0, 0), 0, 0, 40},
        {"core, 4 bits", core_dib(4, 4, 4, 0), 16, 48, 60},
        {"core, 8 bits", core_dib(4, 4, 8, 0), 256, 768, 780},
        {"core, 1 bit", core_dib(4, 4, 1, 0), 2, 6, 18},
        {"used 100,000 in 16 bits", info_dib(4, 4, 8, 100000, 0), 100000, static_cast<uint16_t>(400000), 40 + 6784},
    };
    for (const count_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(colour_entries(c.dib.data()), c.entries);
        EXPECT_EQ(palette_size(c.dib.data()), c.palette);
        EXPECT_EQ(bits_offset(c.dib.data()), c.offset);
    }
}

TEST(PackedDib, HeaderSetUpAndInformation)
{
    struct header_case {
        int bits, count;
        int32_t width, height;
        uint32_t image;
    };
    // A bit count that is no DIB depth moves up to the next one (0 to 1, 3 to 4), and anything
    // above 8 here becomes 24, even 32. The image size uses rows padded to 4 bytes: 33 pixels of 1
    // bit need 8 bytes, so 2 rows make 16.
    for (const header_case &c : {header_case{0, 1, 33, 2, 16}, header_case{3, 4, 9, 3, 24}, header_case{8, 8, 5, 2, 16},
                                 header_case{16, 24, 3, 2, 24}, header_case{32, 24, 1, 1, 4}}) {
        SCOPED_TRACE(c.bits);
        uint8_t h[40];
        // The filler makes any header byte that init_info_header leaves unwritten show up in the
        // checks for 0 below.
        memset(h, 0xAA, sizeof h);
        init_info_header(h, c.width, c.height, c.bits);
        const information info = read_information(h);
        EXPECT_EQ(info.header_size, 40u);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.bits, c.count);
        uint32_t image, zero = 0;
        memcpy(&image, h + 20, 4);
        EXPECT_EQ(image, c.image);
        EXPECT_EQ(memcmp(h + 16, &zero, 4), 0);  // BI_RGB
        for (int i = 24; i < 40; ++i)
            EXPECT_EQ(h[i], 0) << i;
    }
    // A width of 300 does not fit in one byte, so both bytes of the core header's 16-bit field
    // have to be read.
    const std::vector<uint8_t> core = core_dib(300, 200, 24, 0);
    const information info = read_information(core.data());
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 200);
    EXPECT_EQ(info.header_size, 12u);
    EXPECT_EQ(info.bits, 24);
}

TEST(PackedDib, BlocksFromOutsideFitOrAreRefused)
{
    struct fit_case {
        const char *name;
        std::vector<uint8_t> dib;
        bool fits;
    };
    // Space needed is header, masks or colour table, then rows padded to 4 bytes. At 3 pixels of
    // 24 bits a row is 9 bytes padded to 12, so 2 rows need 24, and a negative height counts by
    // its magnitude. Compression 3 needs 12 bytes of masks ahead of the pixels. Run-length data
    // has no size that follows from width and height, so the header's image size decides, and 0 is
    // refused. The largest width at 32 bits makes a row of 8,589,934,588 bytes, more than 32 bits
    // can hold.
    const fit_case cases[] = {
        {"8 bits 4 x 4", info_dib(4, 4, 8, 0, 1024 + 16), true},
        {"one byte short", info_dib(4, 4, 8, 0, 1024 + 15), false},
        {"a 1 KB block claiming 100,000 colours", info_dib(4, 4, 8, 100000, 1024 - 40), false},
        {"top-down 24 bits", info_dib(3, -2, 24, 0, 24), true},
        {"24 bits short a row", info_dib(3, 2, 24, 0, 12), false},
        {"bit count 7", info_dib(4, 4, 7, 0, 4096), false},
        {"bit count 0", info_dib(4, 4, 0, 0, 4096), false},
        {"width 0", info_dib(0, 4, 8, 0, 4096), false},
        {"height 0", info_dib(4, 0, 8, 0, 4096), false},
        {"width past memory", info_dib(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 64), false},
        {"bit fields with masks", info_dib(2, 2, 16, 0, 12 + 8, 3), true},
        {"bit fields without masks", info_dib(2, 2, 16, 0, 8, 3), false},
        {"run lengths, image fits", info_dib(8, 8, 8, 2, 8 + 30, 1, 30), true},
        {"run lengths, image past the block", info_dib(8, 8, 8, 2, 8 + 30, 1, 31), false},
        {"run lengths of no size", info_dib(8, 8, 8, 2, 100, 1, 0), false},
        {"unknown compression", info_dib(2, 2, 8, 2, 100, 9), false},
        {"core 4 bits", core_dib(3, 2, 4, 48 + 8), true},
        {"core short", core_dib(3, 2, 4, 48 + 7), false},
        {"header too small", std::vector<uint8_t>(11, 0), false},
    };
    for (const fit_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fits(c.dib.data(), c.dib.size()), c.fits);
    }
    // With 2,040 bytes, this block has room for its 1,024-byte table and 8 bytes of pixels. Only
    // the header size overwritten below can therefore cause the refusals.
    std::vector<uint8_t> odd = info_dib(2, 2, 8, 0, 2000);
    const uint32_t header = 39;
    memcpy(odd.data(), &header, 4);
    EXPECT_FALSE(fits(odd.data(), odd.size()));  // neither header form
    const uint32_t huge = 5000;
    memcpy(odd.data(), &huge, 4);
    EXPECT_FALSE(fits(odd.data(), odd.size()));  // a header past the block
    // A null block is refused even when the size passed with it is not 0.
    EXPECT_FALSE(fits(nullptr, 100));
}

}  // namespace
