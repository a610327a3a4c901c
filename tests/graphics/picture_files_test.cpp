// BMP files and picture files through the DLL's exports: netpbm's and
// ImageMagick's fixtures through the screen-block entries and the import
// and export routines byte for byte, and through __get_dib_block to
// ImageMagick's pixels; the bitmap of a DIB made once from its recorded
// pixels; the file headers of DIBs made in memory; blocks defaulted and
// clipped, with their errors; the information routines; the 24-bit writer;
// blocks painted on a surface; the .PBM picture of %fi; JPEG blocks through
// the image cache (a stand-in record).
#include "brox_test.h"
#include "fortran_calls.h"
#include "picture_bytes.h"
#include "surface_window.h"

#include "graphics/surfaces.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace picture_bytes;

// Runs pictures through the DLL's readers, writers and painters and compares the bytes with
// fixtures or with pictures built here. Exports are called by name, while routines and variables
// that are not exported are reached through this lookup, whose type argument must match the DLL's
// real signature since the cast checks nothing. Inputs are fixtures or files put into a scratch
// folder, and results are read back from there. Error variables are mostly preset to -1, so that a
// routine that reports nothing cannot pass for success.
template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(brox::call<void *>("__brox_test_seam", name));
}

// A failed ASSERT leaves this function but not the calling test, which then goes on with whatever
// file is there.
void write_file(const std::string &path, const bytes &data)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

std::string fixture(const std::string &name) { return std::string(BROX_BMP_FIXTURES) + "/" + name; }

// A file name in a scratch folder of this process.
std::string scratch(const std::string &name)
{
    // The folder is made once, at the first call, and its name holds the process number so that
    // test processes running together do not share files. GetTempPathA ends its path with a
    // backslash, so the name is appended directly.
    static const std::string folder = [] {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        std::string f = std::string(temp) + "brox_pictures_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(f.c_str(), nullptr);
        return f;
    }();
    return folder + "\\" + name;
}

// A 24-bit BMP file of width x height whose pixel (x, y) is (x, y, x ^ y)
// (red, green, blue), with its RGB array.
bytes grid_file(int width, int height, bytes *rgb)
{
    // Rows are padded to a multiple of 4 bytes: a width of 3 gives 9, padded to 12, and a width of
    // 10 gives 30, padded to 32.
    const int row = (width * 3 + 3) & ~3;
    // The vector starts zeroed, which leaves the compression field, the colour counts and the row
    // padding at 0 without writing them.
    bytes f(54 + row * height);
    f[0] = 'B';
    f[1] = 'M';
    put<uint32_t>(f, 2, static_cast<uint32_t>(f.size()));
    put<uint32_t>(f, 10, 54);
    put<uint32_t>(f, 14, 40);
    put<int32_t>(f, 18, width);
    put<int32_t>(f, 22, height);
    put<uint16_t>(f, 26, 1);
    put<uint16_t>(f, 28, 24);
    rgb->assign(width * height * 3, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The file keeps its bottom row first. In a 3 x 2 picture the top row, y = 0,
            // therefore starts at 54 + 12 = 66, while the RGB array starts with it.
            uint8_t *p = &f[54 + (height - 1 - y) * row + x * 3];
            p[0] = static_cast<uint8_t>(x ^ y);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x);
            uint8_t *q = &(*rgb)[(y * width + x) * 3];
            q[0] = static_cast<uint8_t>(x);
            q[1] = static_cast<uint8_t>(y);
            q[2] = static_cast<uint8_t>(x ^ y);
        }
    return f;
}

const char *const kNetpbm[] = {"nb1", "nb4", "nb8", "nb24"};
// All of these are 37 x 23 pictures, which the tests below rely on for their buffer sizes.
const char *const kReadable[] = {"nb1",   "nb4",    "nb8",   "nb24",  "im4",     "im8_16",
                                 "im_v5", "im_top", "im565", "im32", "gap_nb8", "gap_im565"};

TEST(BmpFiles, NetpbmFilesComeBackByteIdenticalThroughScreenBlocks)
{
    for (const char *name : kNetpbm) {
        SCOPED_TRACE(name);
        const std::string in = fixture(std::string(name) + ".bmp"), out = scratch(std::string(name) + ".bmp");
        int32_t handle = 0;
        int16_t err = -1;
        brox::character file(80, in);
        brox::fortran<void>("BMP_TO_SCREEN_BLOCK#", file, handle, handle, err);
        ASSERT_EQ(err, 0);
        ASSERT_NE(handle, 0);
        brox::character written(80, out);
        err = -1;
        brox::fortran<void>("SCREEN_BLOCK_TO_BMP#", written, handle, err);
        EXPECT_EQ(err, 0);
        // The DIB in memory has no file header, so equality of whole files also proves the 14
        // bytes that the writer has to make up.
        EXPECT_EQ(read_file(out), read_file(in));
        // The screen block's number is the global memory handle of the DIB, so it can be freed
        // directly.
        GlobalFree(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle)));
    }
}

TEST(BmpFiles, EveryFixtureReadsToImageMagicksPixelsAndRoundTrips)
{
    for (const char *name : kReadable) {
        SCOPED_TRACE(name);
        const std::string in = fixture(std::string(name) + ".bmp");
        const bytes expected = read_file(fixture(std::string(name) + ".rgb"));
        ASSERT_EQ(expected.size(), 37u * 23 * 3);
        // The filler 0xEE makes samples the routine failed to write stand out in the comparison.
        bytes rgb(expected.size(), 0xEE);
        int err = -1;
        // The eight zeros are the array's size, the position in it, the block's size and the
        // position in the picture. Zero sizes ask for the whole picture.
        brox::call<void>("__get_dib_block", in.c_str(), rgb.data(), 0, 0, 0, 0, 0, 0, 0, 0, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(rgb, expected);

        void *dib = brox::call<void *>("__import_bmp", in.c_str(), &err);
        ASSERT_EQ(err, 0);
        const std::string out = scratch(std::string("rt_") + name + ".bmp");
        brox::call<void>("__export_bmp", dib, out.c_str(), &err);
        EXPECT_EQ(err, 0);
        // The gap fixtures have extra bytes before their rows, so this holds only if the import
        // keeps those bytes and the export writes them again.
        EXPECT_EQ(read_file(out), read_file(in));
        BITMAPFILEHEADER header{};
        brox::call<void>("get_bmpheader", dib, &header);
        const bytes file = read_file(in);
        // With a gap before the rows this offset does not follow from the DIB's header alone; it
        // has to be remembered from the import.
        EXPECT_EQ(header.bfOffBits, u32(file, 10));
        EXPECT_EQ(header.bfSize, file.size());
        GlobalFree(dib);
    }
}

TEST(BmpFiles, DamagedFilesGiveTheirErrors)
{
    struct damaged {
        const char *name;
        bytes data;
        int err;
    };
    bytes rgb;
    const bytes good = grid_file(3, 2, &rgb);
    bytes lower = good, other = good, offset = good, rle = good;
    lower[0] = 'b';
    lower[1] = 'm';
    other[0] = 'Q';
    // The good file is 54 + 2 * 12 = 78 bytes long. Rows said to start at 60 would end at 84, past
    // the end of the file.
    put<uint32_t>(offset, 10, 60);
    // Offset 30 is the compression field, and 1 there means BI_RLE8.
    put<uint32_t>(rle, 30, 1);
    const damaged cases[] = {
        {"cut short", read_file(fixture("cut_nb24.bmp")), 2},
        {"bm in lower case", lower, 0},
        {"no signature", other, 5},
        {"rows past the end", offset, 2},
        {"RLE", rle, 2},
        {"a file header cut", bytes(good.begin(), good.begin() + 10), 2},
    };
    for (const damaged &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = scratch("damaged.bmp");
        write_file(name, c.data);
        bytes out(3 * 2 * 3);
        int err = -1;
        brox::call<void>("__get_dib_block", name.c_str(), out.data(), 0, 0, 0, 0, 0, 0, 0, 0, &err);
        EXPECT_EQ(err, c.err);
        err = -1;
        void *dib = brox::call<void *>("__import_bmp", name.c_str(), &err);
        EXPECT_EQ(err, c.err);
        // A handle comes back exactly when the error is 0, so the lower-case signature has to give
        // a usable DIB.
        EXPECT_EQ(dib != nullptr, c.err == 0);
        if (dib)
            GlobalFree(dib);
    }
    int err = -1;
    EXPECT_EQ(brox::call<void *>("__import_bmp", scratch("missing.bmp").c_str(), &err), nullptr);
    EXPECT_EQ(err, 10);
    std::vector<uint8_t> out(9);
    brox::call<void>("__get_dib_block", scratch("missing.bmp").c_str(), out.data(), 0, 0, 0, 0, 0, 0, 0, 0, &err);
    // The same missing file is error 10 from the import but 2 from the block reader.
    EXPECT_EQ(err, 2);
}

// Blocks of a 10 x 10 picture: defaults, clipping and the bad rectangles.
TEST(BmpFiles, BlocksAreDefaultedAndClipped)
{
    bytes picture;
    const std::string name = scratch("grid10.bmp");
    write_file(name, grid_file(10, 10, &picture));
    struct block_case {
        const char *name;
        int aw, ah, ax, ay, bw, bh, fx, fy;
        int err;
        int columns, rows;  // copied to the array at (ax, ay) from (fx, fy)
    };
    // The last two numbers are what survives clipping. From fx 8 in a picture 10 wide, 2 of 5
    // columns are left. In a 4 x 3 array at (2, 1), a 5 x 5 block keeps 4 - 2 = 2 columns and 3 -
    // 1 = 2 rows.
    const block_case cases[] = {
        {"all sizes 0: the whole picture", 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10},
        {"fx 10", 10, 10, 0, 0, 5, 5, 10, 0, 13, 0, 0},
        {"fy 10", 10, 10, 0, 0, 5, 5, 0, 10, 13, 0, 0},
        {"fx 8, width 5: 2 columns", 10, 10, 0, 0, 5, 3, 8, 2, 0, 2, 3},
        {"clipped to the array", 4, 3, 2, 1, 5, 5, 0, 0, 0, 2, 2},
        {"negative ax", 10, 10, -1, 0, 5, 5, 0, 0, 13, 0, 0},
        {"negative ay", 10, 10, 0, -1, 5, 5, 0, 0, 13, 0, 0},
        {"negative fx", 10, 10, 0, 0, 5, 5, -1, 0, 13, 0, 0},
        {"negative fy", 10, 10, 0, 0, 5, 5, 0, -2, 13, 0, 0},
    };
    for (const block_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A size of 0 stands for the picture's own, so the buffer here must be sized by the same
        // rule.
        const int aw = c.aw ? c.aw : 10, ah = c.ah ? c.ah : 10;
        // Both arrays start with the filler. Outside the copied block, and throughout when the
        // rectangle is refused, the caller's array has to stay untouched.
        bytes rgb(aw * ah * 3, 0xEE), expected = rgb;
        for (int r = 0; r < c.rows; ++r)
            memcpy(&expected[((c.ay + r) * aw + c.ax) * 3], &picture[((c.fy + r) * 10 + c.fx) * 3], c.columns * 3);
        int err = -1;
        brox::call<void>("__get_dib_block", name.c_str(), rgb.data(), c.aw, c.ah, c.ax, c.ay, c.bw, c.bh, c.fx, c.fy,
                         &err);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(rgb, expected);
    }
    int err = -1;
    brox::call<void>("__get_dib_block", name.c_str(), nullptr, 0, 0, 0, 0, 0, 0, 0, 0, &err);
    EXPECT_EQ(err, 16);
}

TEST(BmpFiles, BlocksAreWrittenAsTwentyFourBitFiles)
{
    // A 3 x 1 block of a 5 x 2 array from (1, 1): 54 bytes and one row padded to 12.
    bytes array(5 * 2 * 3);
    // Values run from 1 upwards, so a byte in the file tells where in the array it came from.
    for (size_t i = 0; i < array.size(); ++i)
        array[i] = static_cast<uint8_t>(i + 1);
    const std::string name = scratch("block.bmp");
    int err = -1;
    brox::call<void>("__put_dib_block", name.c_str(), array.data(), 5, 2, 1, 1, 3, 1, 24, &err);
    EXPECT_EQ(err, 0);
    const bytes file = read_file(name);
    ASSERT_EQ(file.size(), 66u);
    EXPECT_EQ(u32(file, 2), 66u);
    EXPECT_EQ(u32(file, 10), 54u);
    EXPECT_EQ(u32(file, 34), 12u);  // biSizeImage
    const bytes row(file.begin() + 54, file.end());
    // Pixel (1, 1) starts at byte (1 * 5 + 1) * 3 = 18 and holds 19, 20, 21. The file stores blue
    // first, hence 21, 20, 19, and three zeros pad 9 bytes to 12.
    EXPECT_EQ(row, bytes({21, 20, 19, 24, 23, 22, 27, 26, 25, 0, 0, 0}));
    // Read back: the 9 bytes of the block.
    bytes back(9);
    brox::call<void>("__get_dib_block", name.c_str(), back.data(), 0, 0, 0, 0, 0, 0, 0, 0, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(back, bytes(array.begin() + 18, array.begin() + 27));

    struct bad {
        const char *name;
        int aw, ah, ax, ay, bw, bh;
    };
    // Unlike reading, writing takes no default for a size of 0, because there is no picture to
    // take it from. An ax of 5 is already one past the last column.
    for (const bad &c : {bad{"array width 0", 0, 2, 0, 0, 1, 1}, bad{"block height 0", 5, 2, 0, 0, 1, 0},
                         bad{"negative ax", 5, 2, -1, 0, 1, 1}, bad{"ax past the array", 5, 2, 5, 0, 1, 1}}) {
        SCOPED_TRACE(c.name);
        err = -1;
        brox::call<void>("__put_dib_block", scratch("bad.bmp").c_str(), array.data(), c.aw, c.ah, c.ax, c.ay, c.bw,
                         c.bh, 24, &err);
        EXPECT_EQ(err, 13);
    }
    // A null array counts as a bad rectangle here, 13, whereas the reader reports 16 for it.
    brox::call<void>("__put_dib_block", scratch("none.bmp").c_str(), nullptr, 5, 2, 0, 0, 1, 1, 24, &err);
    EXPECT_EQ(err, 13);
    brox::call<void>("__put_dib_block", "Z:\\no\\such\\folder\\x.bmp", array.data(), 5, 2, 0, 0, 1, 1, 24, &err);
    EXPECT_EQ(err, 1);
}

TEST(BmpFiles, InformationOfBmpPcxAndOtherFiles)
{
    struct info_case {
        const char *name;
        bytes data;
        int err, width, height, colours, count;
        const char *kind;
        int bits;  // __get_dib_size
    };
    // Just the 128-byte PCX header, with no picture data behind it. The corners are inclusive:
    // columns 2 to 41 make a width of 40 and rows 3 to 22 a height of 20. Bits a plane times
    // planes gives the depth, 8 * 1 or 8 * 3.
    bytes pcx(128);
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    put<uint16_t>(pcx, 4, 2);
    put<uint16_t>(pcx, 6, 3);
    put<uint16_t>(pcx, 8, 41);
    put<uint16_t>(pcx, 10, 22);
    pcx[65] = 1;
    bytes pcx3 = pcx;
    pcx3[65] = 3;
    bytes text = {'H', 'e', 'l', 'l', 'o', '\n'};
    // An expected -7 means that the routine leaves the caller's variable alone. The 16-bit file
    // leaves its colours so, and the text file its sizes and bits, though its count becomes 0 and
    // its kind empty. The top-down picture reports its negative height unchanged.
    const info_case cases[] = {
        {"nb8", read_file(fixture("nb8.bmp")), 0, 37, 23, 256, 1, "BMP", 8},
        {"nb4", read_file(fixture("nb4.bmp")), 0, 37, 23, 16, 1, "BMP", 4},
        {"nb1", read_file(fixture("nb1.bmp")), 0, 37, 23, 2, 1, "BMP", 1},
        {"nb24", read_file(fixture("nb24.bmp")), 0, 37, 23, 0, 1, "BMP", 24},
        {"im_top", read_file(fixture("im_top.bmp")), 0, 37, -23, 0, 1, "BMP", 24},
        {"im565: colours unchanged", read_file(fixture("im565.bmp")), 0, 37, 23, -7, 1, "BMP", 16},
        {"a PCX of 1 plane", pcx, 0, 40, 20, 256, 1, "PCX", 8},
        {"a PCX of 3 planes", pcx3, 0, 40, 20, 0, 1, "PCX", 24},
        {"text", text, 15, -7, -7, -7, 0, "", -7},
    };
    for (const info_case &c : cases) {
        SCOPED_TRACE(c.name);
        // The neutral extension shows that the kind is told from the file's contents.
        const std::string name = scratch("info.dat");
        write_file(name, c.data);
        int width = -7, height = -7, colours = -7, count = -7, err = -1;
        // The array is filled without a terminator, so the string comparison depends on the
        // routine writing one. Three letters and a zero just fit.
        char kind[4] = {'x', 'x', 'x', 'x'};
        brox::call<void>("__get_im_info", name.c_str(), &width, &height, &colours, &count, kind, &err);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(count, c.count);
        EXPECT_STREQ(kind, c.kind);
        int bits = -7;
        width = height = -7;
        brox::call<void>("__get_dib_size", name.c_str(), &width, &height, &bits, &err);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(bits, c.bits);
    }
    int width, height, colours, count, err;
    // Three bits a plane is not a depth the PCX routine takes, so a complete header still gives 6,
    // while a header cut to 100 of its 128 bytes gives 2.
    bytes pcx6 = pcx;
    pcx6[3] = 3;
    write_file(scratch("six.pcx"), pcx6);
    brox::call<void>("__get_pcx_info", scratch("six.pcx").c_str(), &width, &height, &colours, &count, &err);
    EXPECT_EQ(err, 6);
    write_file(scratch("short.pcx"), bytes(pcx.begin(), pcx.begin() + 100));
    brox::call<void>("__get_pcx_info", scratch("short.pcx").c_str(), &width, &height, &colours, &count, &err);
    EXPECT_EQ(err, 2);
    write_file(scratch("short.bmp"), bytes({'B', 'M', 0, 0}));
    brox::call<void>("__get_bmp_info", scratch("short.bmp").c_str(), &width, &height, &colours, &count, &err);
    EXPECT_EQ(err, 2);
    // The picture count is set even though the header was too short to read.
    EXPECT_EQ(count, 1);
    // The BMP routine goes by the signature: a PCX header under a .bmp name is error 5.
    write_file(scratch("pcx.bmp"), pcx);
    brox::call<void>("__get_bmp_info", scratch("pcx.bmp").c_str(), &width, &height, &colours, &count, &err);
    EXPECT_EQ(err, 5);
    brox::call<void>("__get_im_info", scratch("none.bmp").c_str(), &width, &height, &colours, &count, nullptr, &err);
    EXPECT_EQ(err, 10);

    struct name_case {
        const char *name;
        int jpeg;
    };
    // Only the last extension counts, in either case of letters. A .jpg in a folder's name, a
    // longer extension or a name with no dot does not make a JPEG.
    for (const name_case &c : {name_case{"a.jpg", 1}, name_case{"A.JPEG", 1}, name_case{"dir.jpg\\a.bmp", 0},
                               name_case{"a.jpgx", 0}, name_case{"jpg", 0}, name_case{"a.b.Jpg", 1}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(brox::call<int>("isJPEG", c.name), c.jpeg);
    }
}

// The DIB's own pixels as 24-bit rows from the top, through a bitmap.
bytes bitmap_rgb(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    // The negative height asks GetDIBits for rows from the top, so the loop below needs no flip,
    // only the padding skipped and blue and red exchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB};
    const int row = (width * 3 + 3) & ~3;
    bytes lines(row * height);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, height, lines.data(), &info, DIB_RGB_COLORS), height);
    ReleaseDC(nullptr, dc);
    bytes rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t *p = &lines[y * row + x * 3];
            rgb.insert(rgb.end(), {p[2], p[1], p[0]});
        }
    return rgb;
}

TEST(BmpFiles, TheBitmapOfADibIsMadeOnceFromItsPixels)
{
    // The four differ in what can go wrong: bytes before the rows, plain 24-bit rows, 16-bit
    // colours, and rows stored from the top.
    for (const char *name : {"gap_nb8", "nb24", "im565", "im_top"}) {
        SCOPED_TRACE(name);
        int err = -1;
        void *dib = brox::call<void *>("__import_bmp", fixture(std::string(name) + ".bmp").c_str(), &err);
        ASSERT_EQ(err, 0);
        auto bitmap = brox::call<HBITMAP>("__bmp_conv", dib);
        ASSERT_NE(bitmap, nullptr);
        // A second call has to return the same handle, not another bitmap of the same pixels.
        EXPECT_EQ(brox::call<HBITMAP>("__bmp_conv", dib), bitmap);
        EXPECT_EQ(bitmap_rgb(bitmap, 37, 23), read_file(fixture(std::string(name) + ".rgb")));
        // Exported as a bitmap: a 24-bit file of the same pixels.
        const std::string out = scratch(std::string("bitmap_") + name + ".bmp");
        brox::call<void>("__export_bmp", bitmap, out.c_str(), &err);
        EXPECT_EQ(err, 0);
        bytes back(37 * 23 * 3);
        brox::call<void>("__get_dib_block", out.c_str(), back.data(), 0, 0, 0, 0, 0, 0, 0, 0, &err);
        EXPECT_EQ(back, read_file(fixture(std::string(name) + ".rgb")));
        // A row of 37 pixels is 111 bytes, padded to 112. The size is the same for the 8-bit and
        // 16-bit sources, since a bitmap is exported with 24 bits.
        EXPECT_EQ(read_file(out).size(), 54u + 112 * 23);
        GlobalFree(dib);
    }
}

// A DIB made in memory, with a header of 40 bytes.
HGLOBAL memory_dib(int width, int height, WORD bits, DWORD compression, DWORD used, size_t table, size_t extra = 0)
{
    // Rows are rounded up to 32 bits: 5 pixels of 4 bits are 20 bits and take 4 bytes, and 3
    // pixels of 16 bits are 48 and take 8.
    const size_t row = (width * bits + 31) / 32 * 4;
    // GHND zeroes the block, so a colour table or pixels not filled in later are 0. The table is
    // given in bytes, not entries, which lets a caller make one shorter than its header claims.
    HGLOBAL dib = GlobalAlloc(GHND, 40 + table + row * height + extra);
    auto *h = static_cast<BITMAPINFOHEADER *>(GlobalLock(dib));
    *h = {sizeof *h, width, height, 1, bits, compression, static_cast<DWORD>(row * height), 0, 0, used, 0};
    GlobalUnlock(dib);
    return dib;
}

TEST(BmpFiles, DibsMadeInMemoryGetTheirFileHeaders)
{
    struct header_case {
        const char *name;
        HGLOBAL dib;
        uint32_t off_bits, size;
    };
    // The offset is 14 + 40 plus the table or masks. With 4 bits that is 16 entries of 4 bytes, 54
    // + 64 = 118, and 3 rows of 4 bytes make 130. In the longer block the 100 spare bytes are not
    // counted: the file ends at 54 + 16 = 70.
    const header_case cases[] = {
        {"4 bits, width 5: rows of 4 bytes", memory_dib(5, 3, 4, BI_RGB, 0, 64), 40 + 78, 40 + 78 + 12},
        {"8 bits, 3 colours used", memory_dib(4, 2, 8, BI_RGB, 3, 12), 14 + 40 + 12, 14 + 40 + 12 + 8},
        {"16-bit bit fields", memory_dib(3, 2, 16, BI_BITFIELDS, 0, 12), 14 + 40 + 12, 14 + 40 + 12 + 16},
        {"24 bits and a longer block", memory_dib(2, 2, 24, BI_RGB, 0, 0, 100), 54, 54 + 16},
        {"1 bit", memory_dib(9, 1, 1, BI_RGB, 0, 8), 40 + 22, 40 + 22 + 4},
    };
    for (const header_case &c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPFILEHEADER header{};
        brox::call<void>("get_bmpheader", c.dib, &header);
        EXPECT_EQ(header.bfOffBits, c.off_bits);
        EXPECT_EQ(header.bfSize, c.size);
        const std::string out = scratch("memory.bmp");
        int err = -1;
        brox::call<void>("__export_bmp", c.dib, out.c_str(), &err);
        EXPECT_EQ(err, 0);
        const bytes file = read_file(out);
        ASSERT_EQ(file.size(), c.size);
        EXPECT_EQ(u32(file, 10), c.off_bits);
        bytes block(c.size - 14);
        memcpy(block.data(), GlobalLock(c.dib), block.size());
        GlobalUnlock(c.dib);
        EXPECT_EQ(bytes(file.begin() + 14, file.end()), block);
        GlobalFree(c.dib);
    }
    // A DIB its block cannot hold writes nothing.
    HGLOBAL broken = memory_dib(4, 2, 8, BI_RGB, 0, 12);  // 256 entries claimed
    int err = -1;
    // A file left by an earlier run would make the check for its absence fail.
    DeleteFileA(scratch("broken.bmp").c_str());
    brox::call<void>("__export_bmp", broken, scratch("broken.bmp").c_str(), &err);
    EXPECT_EQ(err, 3);
    EXPECT_EQ(GetFileAttributesA(scratch("broken.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(brox::call<HBITMAP>("__bmp_conv", broken), nullptr);
    GlobalFree(broken);

    // Not imported: the bitmap's pixels follow the masks of BI_BITFIELDS.
    HGLOBAL fields = memory_dib(2, 1, 16, BI_BITFIELDS, 0, 12);
    auto *block = static_cast<uint8_t *>(GlobalLock(fields));
    // Five bits red, six green, five blue. The masks fill the 12 bytes behind the header, so the
    // pixels start at 52; one has all red bits set and the other all blue ones, which widen to
    // 255.
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    memcpy(block + 40, masks, 12);
    const uint16_t pixels[2] = {0xF800, 0x001F};
    memcpy(block + 52, pixels, 4);
    GlobalUnlock(fields);
    HBITMAP bitmap = brox::call<HBITMAP>("__bmp_conv", fields);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap_rgb(bitmap, 2, 1), bytes({255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(brox::call<HBITMAP>("__bmp_conv", fields), bitmap);
    GlobalFree(fields);
}

TEST(BmpFiles, ImportRecordsAndFileLength)
{
    int err = -1;
    void *dib = brox::call<void *>("__import_bmp", fixture("gap_nb8.bmp").c_str(), &err);
    ASSERT_EQ(err, 0);
    // A view of the DLL's own record, so its fields must keep the DLL's order and sizes.
    struct record {
        record *next;
        void *dib, *bitmap;
        uint32_t bits_offset, size;
    };
    auto *r = brox::call<record *>("lookup_import", dib, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dib, dib);
    // Nothing has asked __bmp_conv for this DIB's bitmap yet.
    EXPECT_EQ(r->bitmap, nullptr);
    // Offsets in the record count from the DIB, 14 bytes into the file. Header and 256 entries
    // would end at 14 + 40 + 1024 = 1078; the rows start at 1094, behind a gap of 16 bytes.
    EXPECT_EQ(r->bits_offset, 1094u - 14);
    EXPECT_EQ(r->size, read_file(fixture("gap_nb8.bmp")).size() - 14);
    EXPECT_EQ(brox::call<record *>("lookup_import", reinterpret_cast<void *>(0x1234), 0), nullptr);
    GlobalFree(dib);

    // The file is opened, read and closed with the DLL's own runtime, because a FILE of one C
    // runtime cannot be handed to another.
    FILE *f = brox::call<FILE *>("fopen", fixture("nb24.bmp").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Moves the position off the start, so that the ftell below shows fsize leaving the file at 0
    // and not where it was.
    brox::call<int>("fgetc", f);
    EXPECT_EQ(brox::call<long>("fsize", f), 2630);
    EXPECT_EQ(brox::call<long>("ftell", f), 0);
    brox::call<int>("fclose", f);
}

using read_image = unsigned char *(*)(FILE *, const char *, int &, int &);

TEST(PbmPictures, ReadForFi)
{
    struct pbm_case {
        const char *name;
        std::string data;
        int width, height;
        bytes picture;  // after the sizes
    };
    // Missing pixels come back as zeros, but sizes that are absent, zero, negative or too large
    // for 16 bits give no picture and both sizes 0.
    const pbm_case cases[] = {
        {"2 x 1", std::string("P6\n2 1\n255\n") + "\x01\x02\x03\x04\x05\x06", 2, 1, {1, 2, 3, 4, 5, 6}},
        {"3 bytes short", std::string("P6\n2 1\n255\n") + "\x01\x02\x03", 2, 1, {1, 2, 3, 0, 0, 0}},
        {"no pixels line", "P6\n1 1\n", 1, 1, {0, 0, 0}},
        {"width 0", "P6\n0 1\n255\n", 0, 0, {}},
        {"a negative height", "P6\n1 -1\n255\n", 0, 0, {}},
        {"65,536 wide", "P6\n65536 1\n255\n", 0, 0, {}},
        {"no numbers", "P6\nxx\n", 0, 0, {}},
        {"empty", "", 0, 0, {}},
    };
    auto read = seam<read_image>("read_image_file");
    ASSERT_NE(read, nullptr);
    for (const pbm_case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = scratch("picture.pbm");
        write_file(name, bytes(c.data.begin(), c.data.end()));
        FILE *f = brox::call<FILE *>("fopen", name.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int width = -1, height = -1;
        unsigned char *p;
        {
            brox::fpu_guard guard;
            // The pixels come from the open file; the name passed here is a different one and has
            // its extension in mixed case.
            p = read(f, "picture.PbM", width, height);
        }
        brox::call<int>("fclose", f);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        if (c.width == 0) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        // The block begins with width and height as two 16-bit numbers, and the pixels follow at
        // byte 4 in red-green-blue order.
        uint16_t sizes[2];
        memcpy(sizes, p, 4);
        EXPECT_EQ(sizes[0], c.width);
        EXPECT_EQ(sizes[1], c.height);
        EXPECT_EQ(bytes(p + 4, p + 4 + c.picture.size()), c.picture);
        brox::call<void>("free", p);
    }
}

// The cache's record of a JPEG picture: its first five fields.
struct cached_record {
    int32_t width, height, pixel_count;
    uint8_t *pixels;
    int32_t type;
};
cached_record stand_in;
// Calls with keep set and calls without it are counted apart, so that a test can see whether a
// picture taken was also given back.
int kept, released;
std::string asked;
void *stand_in_cache(const char *name, int32_t keep)
{
    asked = name;
    (keep ? kept : released)++;
    return stand_in.pixels ? &stand_in : nullptr;
}

TEST(JpegBlocks, AreDefaultedAndClippedAsBmpBlocks)
{
    using hook = void *(*)(const char *, int32_t);
    auto *cell = seam<hook *>("image_cache_hook");
    ASSERT_NE(cell, nullptr);
    const hook saved = *cell;
    *cell = stand_in_cache;
    // A 4 x 3 picture: pixel (x, y) is red x, green y, blue 7.
    std::vector<uint8_t> pixels(4 * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t *p = &pixels[(y * 4 + x) * 4];
            p[0] = 7;
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x);
        }
    stand_in = {4, 3, 12, pixels.data(), 1};
    struct block_case {
        const char *name;
        int aw, ah, ax, ay, bw, bh, fx, fy;
        int err;
        int columns, rows;
    };
    // The rules are those of BMP blocks. From (2, 1) in a 4 x 3 picture, 2 columns and 2 rows are
    // left; at (1, 1) in a 3 x 2 array, there is room for 2 columns and 1 row.
    const block_case cases[] = {
        {"all sizes 0", 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 3},
        {"fx 4", 4, 3, 0, 0, 1, 1, 4, 0, 13, 0, 0},
        {"fx 2, width 5: 2 columns", 4, 3, 0, 0, 5, 5, 2, 1, 0, 2, 2},
        {"clipped to the array", 3, 2, 1, 1, 4, 3, 0, 0, 0, 2, 1},
        {"negative fy", 4, 3, 0, 0, 1, 1, 0, -1, 13, 0, 0},
    };
    for (const block_case &c : cases) {
        SCOPED_TRACE(c.name);
        kept = released = 0;
        const int aw = c.aw ? c.aw : 4, ah = c.ah ? c.ah : 3;
        bytes rgb(aw * ah * 3, 0xEE), expected = rgb;
        for (int r = 0; r < c.rows; ++r)
            for (int x = 0; x < c.columns; ++x) {
                uint8_t *e = &expected[((c.ay + r) * aw + c.ax + x) * 3];
                e[0] = static_cast<uint8_t>(c.fx + x);
                e[1] = static_cast<uint8_t>(c.fy + r);
                e[2] = 7;
            }
        int err = -1;
        brox::call<void>("__get_dib_block", "photo.JPG", rgb.data(), c.aw, c.ah, c.ax, c.ay, c.bw, c.bh, c.fx, c.fy,
                         &err);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(rgb, expected);
        // Whatever the outcome, a picture taken from the cache has to be released as often as it
        // was kept.
        EXPECT_EQ(kept, released);
        // A bad rectangle may be refused before or after the cache is asked, so the name is
        // checked only if it was. It arrives in braces, with its letters unchanged.
        if (kept)
            EXPECT_EQ(asked, "{photo.JPG}");
    }
    int width = 0, height = 0, bits = 0, err = -1;
    brox::call<void>("__get_dib_size", "photo.jpeg", &width, &height, &bits, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(bits, 24);
    stand_in.pixels = nullptr;  // cannot be loaded
    bytes rgb(12 * 3);
    brox::call<void>("__get_dib_block", "photo.jpg", rgb.data(), 0, 0, 0, 0, 0, 0, 0, 0, &err);
    EXPECT_EQ(err, 2);
    brox::call<void>("__get_dib_size", "photo.jpg", &width, &height, &bits, &err);
    EXPECT_EQ(err, 2);
    // A failed load clears the width of 4 that the earlier call left.
    EXPECT_EQ(width, 0);
    *cell = saved;
}

// A block written under a JPEG name: a JFIF file of the block, which the
// codec reads back close to it.
TEST(JpegBlocks, AreWrittenAsJfifFiles)
{
    // A smooth ramp loses little in JPEG coding, and its largest values, 39 * 6 = 234 and 23 * 10
    // = 230, still fit a byte.
    const int aw = 40, ah = 24;
    bytes array(aw * ah * 3);
    for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
            uint8_t *p = &array[(y * aw + x) * 3];
            p[0] = static_cast<uint8_t>(x * 6);
            p[1] = static_cast<uint8_t>(y * 10);
            p[2] = 128;
        }
    const std::string name = scratch("block.JPG");
    int err = -1;
    brox::call<void>("__put_dib_block", name.c_str(), array.data(), aw, ah, 8, 8, 32, 32, 24, &err);
    EXPECT_EQ(err, 0);
    const bytes file = read_file(name);
    ASSERT_GT(file.size(), 11u);
    EXPECT_EQ(bytes(file.begin(), file.begin() + 4), bytes({0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_EQ(std::string(file.begin() + 6, file.begin() + 10), "JFIF");
    struct jpeg_picture_fields {
        int32_t width, height, pixel_count;
        uint8_t *pixels;
    } picture{};
    using decode_routine = void (*)(const void *, uint32_t, jpeg_picture_fields *);
    {
        brox::fpu_guard guard;
        seam<decode_routine>("jpeg_decode_picture")(file.data(), static_cast<uint32_t>(file.size()), &picture);
    }
    ASSERT_EQ(picture.width, 32);   // clipped to the array: 40 - 8
    ASSERT_EQ(picture.height, 16);  // 24 - 8
    int worst = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c) {
                // The decoder's pixels are blue first in four bytes and the array's red first in
                // three, so channel c is byte 2 - c. The block began at (8, 8), which is added
                // back on the array's side.
                const int ours = picture.pixels[(y * 32 + x) * 4 + 2 - c];
                const int theirs = array[((y + 8) * aw + x + 8) * 3 + c];
                worst = std::max(worst, std::abs(ours - theirs));
            }
    EXPECT_LE(worst, 12);
    brox::call<void>("free", picture.pixels);
}

// Blocks of the fixtures painted on a surface: two pictures side by side,
// the second a block of it clipped to its array; shown and saved.
TEST(PictureBlocks, PaintedOnASurface)
{
    brox::call<void>("__delete_all_objects");
    brox::call<void>("__set_rgb_colours_default", 1);
    ASSERT_EQ(brox::call<int>("__create_graphics_region", 1, 160, 60), 1);
    // This grey reads the same with red or blue first, so the background checks below do not
    // depend on the colour order.
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 159, 59, 0x808080);
    const bytes im565 = read_file(fixture("im565.rgb")), nb8 = read_file(fixture("nb8.rgb"));
    ASSERT_EQ(brox::call<int>("__dib_block_paint", 5, 5, im565.data(), 37, 23, 0, 0), 1);
    int err = -1;
    // From (30, 20) a 20 x 20 block: clipped to the array's 7 x 3.
    brox::call<void>("__display_dib_block", 60, 5, nb8.data(), 37, 23, 30, 20, 20, 20, 0, 0, &err);
    EXPECT_EQ(err, 0);
    brox::call<void>("__display_dib_block", 60, 5, nb8.data(), 37, 23, -1, 0, 2, 2, 0, 0, &err);
    EXPECT_EQ(err, 13);
    // A width of 0 is an error when painting, where __get_dib_block would take it as the whole
    // picture.
    brox::call<void>("__display_dib_block", 60, 5, nb8.data(), 37, 23, 0, 0, 0, 2, 0, 0, &err);
    EXPECT_EQ(err, 13);
    EXPECT_EQ(brox::call<int>("__dib_block_paint", 5, 5, im565.data(), 0, 23, 0, 0), 0);
    brox::call<void>("__display_dib_block", 100, 5, nb8.data(), 37, 23, 0, 0, 37, 23, 0, 0, &err);
    EXPECT_EQ(err, 0);
    HDC dc = nullptr;
    brox::call<void>("__get_current_dc", &dc);
    // A COLORREF has red in its lowest byte. The 37 is the width of both fixtures.
    auto colour = [](const bytes &rgb, int x, int y) {
        const uint8_t *p = &rgb[(y * 37 + x) * 3];
        return static_cast<COLORREF>(p[0] | p[1] << 8 | p[2] << 16);
    };
    // First, middle and last rows and columns, so a picture flipped, shifted or cut at an edge is
    // noticed.
    for (int y : {0, 11, 22})
        for (int x : {0, 17, 36}) {
            EXPECT_EQ(GetPixel(dc, 5 + x, 5 + y), colour(im565, x, y));
            EXPECT_EQ(GetPixel(dc, 100 + x, 5 + y), colour(nb8, x, y));
        }
    EXPECT_EQ(GetPixel(dc, 60, 5), colour(nb8, 30, 20));
    // The clipped block is 37 - 30 = 7 wide and 23 - 20 = 3 high, so (66, 7) is its last pixel;
    // one further right or down is still background.
    EXPECT_EQ(GetPixel(dc, 66, 7), colour(nb8, 36, 22));
    EXPECT_EQ(GetPixel(dc, 67, 5), 0x808080u);  // past the clipped block
    EXPECT_EQ(GetPixel(dc, 60, 8), 0x808080u);
    auto *s = brox::call<GRAPHICS_CONTROL_BLOCK *>("__get_graphics_object", 1);
    // The surface has to exist while it is shown, so the objects are deleted after this.
    const shown_surface shown = show_and_save(s, "PictureBlocksTest", "Picture blocks", "picture_blocks");
    EXPECT_TRUE(shown.painted);
    EXPECT_EQ(shown.saved, 1);
    brox::call<void>("__delete_all_objects");
}

}  // namespace
