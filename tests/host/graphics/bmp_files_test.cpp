// BMP files natively: netpbm's and ImageMagick's files of every depth and
// header read to the pixels ImageMagick reads from them; every cut of them
// refused; hostile headers refused; bit fields, core headers and short
// tables; the file header of a DIB beside the files' own; the 24-bit writer
// read back by ImageMagick; the kinds of picture data.
#include "graphics/bmp_files.h"
#include "tests/host/support/host_support.h"
#include "tests/support/picture_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace picture_bytes;

// The fixtures ppmtobmp and convert make (tests/graphics/bmp_fixtures.py), once.
std::string fixture(const std::string &name)
{
    static const std::string folder = [] {
        std::string path = host::build_path("tests/graphics/bmp_fixtures");
        host::run("python3 " + host::quoted(std::string(BROX_SOURCE_DIR) + "/tests/graphics/bmp_fixtures.py") + " " +
                  host::quoted(path));
        return path;
    }();
    return folder + "/" + name;
}

// Every row of a read picture as red, green, blue.
bytes rows_rgb(const bmp::layout &p)
{
    bytes out(static_cast<size_t>(p.width) * p.height * 3);
    for (int32_t r = 0; r < p.height; ++r)
        bmp::row_to_rgb(p, r, 0, p.width, &out[static_cast<size_t>(r) * p.width * 3]);
    return out;
}

const struct fixture_case {
    const char *name;
    int bits;
    uint32_t header;
} kFixtures[] = {
    {"nb1", 1, 40},    {"nb4", 4, 40},       {"nb8", 8, 40},        {"nb24", 24, 40},
    {"im4", 4, 40},    {"im8_16", 8, 40},    {"im_v5", 24, 124},    {"im_top", 24, 124},
    {"im565", 16, 124}, {"im32", 32, 124},   {"gap_nb8", 8, 40},    {"gap_im565", 16, 124},
};

TEST(BmpFiles, FixturesReadToImageMagicksPixels)
{
    for (const fixture_case &c : kFixtures) {
        SCOPED_TRACE(c.name);
        const bytes file = host::read_file(fixture(std::string(c.name) + ".bmp"));
        bmp::layout p{};
        ASSERT_EQ(bmp::read_file(file.data(), file.size(), &p), bmp::kOk);
        EXPECT_EQ(p.width, 37);
        EXPECT_EQ(p.height, 23);
        EXPECT_EQ(p.bits, c.bits);
        EXPECT_EQ(p.header_size, c.header);
        EXPECT_EQ(p.top_down, std::string(c.name) == "im_top");
        const bytes expected = host::read_file(fixture(std::string(c.name) + ".rgb"));
        EXPECT_EQ(rows_rgb(p), expected);
        // A part of a row, both ways, from an odd column (a low nibble, a mid-byte bit).
        uint8_t rgb[5 * 3], bgrx[5 * 4];
        bmp::row_to_rgb(p, 9, 3, 5, rgb);
        bmp::row_to_bgrx(p, 9, 3, 5, bgrx);
        for (int i = 0; i < 5; ++i) {
            const uint8_t *want = &expected[(9 * 37 + 3 + i) * 3];
            EXPECT_EQ(bytes(rgb + i * 3, rgb + i * 3 + 3), bytes(want, want + 3));
            EXPECT_EQ(bytes(bgrx + i * 4, bgrx + i * 4 + 4), bytes({want[2], want[1], want[0], 0}));
        }
    }
}

// A prefix reads only when it holds every row; read from a block of exactly
// its size, so ASan sees any read past it.
TEST(BmpFiles, EveryCutIsRefused)
{
    for (const fixture_case &c : kFixtures) {
        SCOPED_TRACE(c.name);
        const bytes file = host::read_file(fixture(std::string(c.name) + ".bmp"));
        bmp::layout whole{};
        ASSERT_EQ(bmp::read_file(file.data(), file.size(), &whole), bmp::kOk);
        const size_t need = u32(file, 10) + whole.row_bytes * whole.height;
        for (size_t n = 0; n < file.size(); ++n) {
            bytes cut(file.begin(), file.begin() + n);
            bmp::layout p{};
            const int err = bmp::read_file(cut.data(), cut.size(), &p);
            ASSERT_EQ(err, n >= need ? bmp::kOk : bmp::kUnreadable) << n;
            if (err == bmp::kOk)
                rows_rgb(p);
        }
    }
    const bytes cut = host::read_file(fixture("cut_nb24.bmp"));
    bmp::layout p{};
    EXPECT_EQ(bmp::read_file(cut.data(), cut.size(), &p), bmp::kUnreadable);
}

// A file of a 40-byte header: width x height at bits, table entries, then
// `extra` bytes; bfOffBits after the table.
bytes info_file(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t used, uint32_t entries,
                size_t extra)
{
    bytes b(14 + 40 + entries * 4 + extra);
    b[0] = 'B';
    b[1] = 'M';
    put<uint32_t>(b, 2, static_cast<uint32_t>(b.size()));
    put<uint32_t>(b, 10, 54 + entries * 4);
    put<uint32_t>(b, 14, 40);
    put<int32_t>(b, 18, width);
    put<int32_t>(b, 22, height);
    put<uint16_t>(b, 26, 1);
    put<uint16_t>(b, 28, bits);
    put<uint32_t>(b, 30, compression);
    put<uint32_t>(b, 46, used);
    return b;
}

TEST(BmpFiles, HostileHeadersAreRefused)
{
    struct hostile {
        const char *name;
        bytes file;
        int err;
    };
    auto edited = [](bytes b, size_t at, uint32_t v) {
        put<uint32_t>(b, at, v);
        return b;
    };
    auto edited16 = [](bytes b, size_t at, uint16_t v) {
        put<uint16_t>(b, at, v);
        return b;
    };
    const bytes good = info_file(3, 2, 24, 0, 0, 0, 24);
    bytes lower = good;
    lower[0] = 'b';
    lower[1] = 'm';
    bytes other = good;
    other[0] = 'P';
    const hostile cases[] = {
        {"a good file", good, bmp::kOk},
        {"bm in lower case", lower, bmp::kOk},
        {"no signature", other, bmp::kNoSignature},
        {"shorter than its file header", bytes(good.begin(), good.begin() + 13), bmp::kUnreadable},
        {"bfOffBits below 14", edited(good, 10, 13), bmp::kUnreadable},
        {"bfOffBits inside the info header", edited(good, 10, 40), bmp::kUnreadable},
        {"bfOffBits past the end", edited(good, 10, 0xFFFFFFF0u), bmp::kUnreadable},
        {"bfOffBits leaving too few rows", edited(good, 10, 58), bmp::kUnreadable},
        {"a header of 20 bytes", edited(good, 14, 20), bmp::kUnreadable},
        {"a header longer than the file", edited(good, 14, 124), bmp::kUnreadable},
        {"width 0", edited(good, 18, 0), bmp::kUnreadable},
        {"negative width", edited(good, 18, 0xFFFFFFFFu), bmp::kUnreadable},
        {"height 0", edited(good, 22, 0), bmp::kUnreadable},
        {"the most negative height", edited(good, 22, 0x80000000u), bmp::kUnreadable},
        {"a huge width", edited(good, 18, 0x7FFFFFFFu), bmp::kUnreadable},
        {"a huge height", edited(good, 22, 0x7FFFFFFFu), bmp::kUnreadable},
        {"2 bits", edited16(good, 28, 2), bmp::kUnreadable},
        {"RLE8", edited(edited16(good, 28, 8), 30, 1), bmp::kUnreadable},
        {"RLE4", edited(edited16(good, 28, 4), 30, 2), bmp::kUnreadable},
        {"bit fields at 24 bits", edited(good, 30, 3), bmp::kUnreadable},
        {"JPEG data", edited(good, 30, 4), bmp::kUnreadable},
        {"a table past the end", info_file(1, 1, 8, 0, 0, 0, 4), bmp::kUnreadable},
        {"16-bit masks beyond 16 bits",
         edited(edited(info_file(2, 1, 16, 3, 0, 3, 4), 54, 0x10000), 58, 0xFF), bmp::kUnreadable},
    };
    for (const hostile &c : cases) {
        SCOPED_TRACE(c.name);
        bytes block = c.file;
        bmp::layout p{};
        EXPECT_EQ(bmp::read_file(block.data(), block.size(), &p), c.err);
        if (c.err == bmp::kOk)
            rows_rgb(p);
    }
}

TEST(BmpFiles, BitFieldsCoreHeadersAndShortTables)
{
    // 16 bits, 4-4-4 masks after a 40-byte header: 4 bits repeated to 8.
    bytes f = info_file(2, 1, 16, 3, 0, 3, 4);
    put<uint32_t>(f, 54, 0x0F00);
    put<uint32_t>(f, 58, 0x00F0);
    put<uint32_t>(f, 62, 0x000F);
    put<uint16_t>(f, 66, 0x0F81);
    put<uint16_t>(f, 68, 0x0008);
    bmp::layout p{};
    ASSERT_EQ(bmp::read_file(f.data(), f.size(), &p), bmp::kOk);
    EXPECT_EQ(rows_rgb(p), bytes({0xFF, 0x88, 0x11, 0, 0, 0x88}));

    // 32 bits, 2-10-10-10: the top 8 bits of each; BI_RGB 32: bytes blue, green, red.
    f = info_file(1, 1, 32, 3, 0, 3, 4);
    put<uint32_t>(f, 54, 0x3FF00000);
    put<uint32_t>(f, 58, 0x000FFC00);
    put<uint32_t>(f, 62, 0x000003FF);
    put<uint32_t>(f, 66, (0x3FCu << 20) | (0x004u << 10) | 0x2FF);
    ASSERT_EQ(bmp::read_file(f.data(), f.size(), &p), bmp::kOk);
    EXPECT_EQ(rows_rgb(p), bytes({0xFF, 0x01, 0xBF}));
    f = info_file(1, 1, 32, 0, 0, 0, 4);
    put<uint32_t>(f, 54, 0xAA112233);
    ASSERT_EQ(bmp::read_file(f.data(), f.size(), &p), bmp::kOk);
    EXPECT_EQ(rows_rgb(p), bytes({0x11, 0x22, 0x33}));
    // 16-bit BI_RGB is 5-5-5.
    f = info_file(1, 1, 16, 0, 0, 0, 4);
    put<uint16_t>(f, 54, 0x7C1F);
    ASSERT_EQ(bmp::read_file(f.data(), f.size(), &p), bmp::kOk);
    EXPECT_EQ(rows_rgb(p), bytes({0xFF, 0x00, 0xFF}));

    // A core header: 3-byte entries, 16-bit sizes, 2^bits entries.
    bytes core(14 + 12 + 16 * 3 + 4);
    core[0] = 'B';
    core[1] = 'M';
    put<uint32_t>(core, 10, 14 + 12 + 48);
    put<uint32_t>(core, 14, 12);
    put<uint16_t>(core, 18, 3);
    put<uint16_t>(core, 20, 1);
    put<uint16_t>(core, 22, 1);
    put<uint16_t>(core, 24, 4);
    for (int i = 0; i < 16; ++i) {
        core[26 + i * 3] = static_cast<uint8_t>(i);          // blue
        core[26 + i * 3 + 2] = static_cast<uint8_t>(i * 16);  // red
    }
    core[74] = 0x1F;
    core[75] = 0x20;
    ASSERT_EQ(bmp::read_file(core.data(), core.size(), &p), bmp::kOk);
    EXPECT_EQ(p.entry_size, 3u);
    EXPECT_EQ(rows_rgb(p), bytes({0x10, 0, 1, 0xF0, 0, 0x0F, 0x20, 0, 2}));

    // 8 bits, biClrUsed 0 but the pixels two entries on: the table is cut
    // there, and an index past it is black.
    f = info_file(3, 1, 8, 0, 0, 2, 4);
    put<uint32_t>(f, 54, 0x00102030);
    put<uint32_t>(f, 58, 0x00405060);
    f[62] = 1;
    f[63] = 0;
    f[64] = 7;
    ASSERT_EQ(bmp::read_file(f.data(), f.size(), &p), bmp::kOk);
    EXPECT_EQ(p.colour_count, 2u);
    EXPECT_EQ(rows_rgb(p), bytes({0x40, 0x50, 0x60, 0x10, 0x20, 0x30, 0, 0, 0}));

    // A packed DIB without a recorded offset: its pixels after biClrUsed entries.
    bytes dib(f.begin() + 14, f.end());
    put<uint32_t>(dib, 32, 2);
    ASSERT_EQ(bmp::read_dib(dib.data(), dib.size(), bmp::kAfterTable, &p), bmp::kOk);
    EXPECT_EQ(p.pixels - dib.data(), 48);
    put<uint32_t>(dib, 32, 0);  // 256 entries: the block cannot hold them
    EXPECT_EQ(bmp::read_dib(dib.data(), dib.size(), bmp::kAfterTable, &p), bmp::kUnreadable);
}

// netpbm's files have full tables and no gap, and ImageMagick's V5 files
// their masks inside the header: the header made from the DIB is theirs.
TEST(BmpFiles, FileHeaderOfADib)
{
    for (const char *name : {"nb1", "nb4", "nb8", "nb24", "im4", "im8_16", "im_v5", "im565", "im32"}) {
        SCOPED_TRACE(name);
        const bytes file = host::read_file(fixture(std::string(name) + ".bmp"));
        const bytes dib(file.begin() + 14, file.end());
        uint32_t off = 0, size = 0;
        ASSERT_TRUE(bmp::file_header_of(dib.data(), dib.size(), &off, &size));
        EXPECT_EQ(off, u32(file, 10));
        EXPECT_EQ(size, file.size());
        uint8_t header[14];
        bmp::put_file_header(header, size, off);
        EXPECT_EQ(bytes(header, header + 14), bytes(file.begin(), file.begin() + 14));
        // A block too short for its rows has no file header.
        EXPECT_FALSE(bmp::file_header_of(dib.data(), dib.size() - 1, &off, &size));
    }
    // RLE: biSizeImage bytes after the table.
    bytes rle = info_file(4, 4, 8, 1, 3, 3, 10);
    bytes dib(rle.begin() + 14, rle.end());
    put<uint32_t>(dib, 20, 10);
    uint32_t off = 0, size = 0;
    ASSERT_TRUE(bmp::file_header_of(dib.data(), dib.size(), &off, &size));
    EXPECT_EQ(off, 14u + 40 + 12);
    EXPECT_EQ(size, 14u + 40 + 12 + 10);
    put<uint32_t>(dib, 20, 11);
    EXPECT_FALSE(bmp::file_header_of(dib.data(), dib.size(), &off, &size));
}

TEST(BmpFiles, TwentyFourBitFilesReadBackByImageMagick)
{
    struct write_case {
        int32_t width, height;
        size_t file_size;
    };
    for (const write_case &c : {write_case{3, 1, 66}, write_case{37, 23, 54 + 112 * 23}, write_case{4, 2, 54 + 24}}) {
        SCOPED_TRACE(c.width);
        // A block from an array 2 pixels wider than the block.
        const size_t stride = (c.width + 2) * 3;
        bytes array(stride * c.height), block;
        for (size_t i = 0; i < array.size(); ++i)
            array[i] = static_cast<uint8_t>(i * 7 + 1);
        for (int32_t r = 0; r < c.height; ++r)
            block.insert(block.end(), array.begin() + r * stride, array.begin() + r * stride + c.width * 3);
        ASSERT_EQ(bmp::rgb_dib_size(c.width, c.height) + 14, c.file_size);
        bytes file(c.file_size);
        bmp::write_rgb_file(file.data(), array.data(), stride, c.width, c.height);
        EXPECT_EQ(u32(file, 2), c.file_size);
        EXPECT_EQ(u32(file, 10), 54u);
        EXPECT_EQ(u32(file, 34), c.file_size - 54);
        const std::string name = host::scratch_file(file, ".bmp");
        host::command_result back = host::run("convert " + host::quoted(name) + " -depth 8 rgb:-");
        EXPECT_EQ(bytes(back.output.begin(), back.output.end()), block);
        bmp::layout p{};
        ASSERT_EQ(bmp::read_file(file.data(), file.size(), &p), bmp::kOk);
        EXPECT_EQ(rows_rgb(p), block);
    }
}

TEST(BmpFiles, KindsOfPictureData)
{
    struct kind_case {
        const char *name;
        bytes data;
        int kind;
    };
    bytes bm_pcx = {'B', 'M', 1, 8, 0, 0, 0, 0};
    const kind_case cases[] = {
        {"BM, also a PCX header", bm_pcx, 2},
        {"JFIF", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}, 1},
        {"EXIF", {0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f'}, 1},
        {"Adobe", {0xFF, 0xD8, 0xFF, 0xEE, 0, 14}, 1},
        {"SOI then DQT", {0xFF, 0xD8, 0xFF, 0xDB}, 1},
        {"SOI alone", {0xFF, 0xD8}, 3},
        {"bm in lower case", {'b', 'm', 0, 0}, 3},
        {"PCX", {0x0A, 5, 1, 8}, 3},
        {"nothing", {}, 3},
    };
    for (const kind_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bmp::image_kind(c.data.data(), c.data.size()), c.kind);
        if (c.data.size() >= 3)
            EXPECT_EQ(image_type(c.data.data()), c.kind);
    }
}

}  // namespace
