// PCX files through the DLL's exports: netpbm's and ImageMagick's files read
// through PCX_TO_SCREEN_BLOCK# to ImageMagick's pixels (1-bit ones to
// pcxtoppm's); netpbm's BMP fixtures written through SCREEN_BLOCK_TO_PCX#
// into a folder that check_pcx_written.py reads with pcxtoppm, and read back
// to the same DIB bytes; errors of the reader and the writer; the C wrappers;
// PCX data made into image records; the current surface written as PCX.
#include "brox_test.h"
#include "fortran_calls.h"
#include "picture_bytes.h"

#include "graphics/surfaces.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace picture_bytes;

std::string pcx_fixture(const std::string &name) { return std::string(BROX_PCX_FIXTURES) + "/" + name; }
std::string bmp_fixture(const std::string &name) { return std::string(BROX_BMP_FIXTURES) + "/" + name; }
std::string written(const std::string &name) { return std::string(BROX_PCX_WRITTEN) + "/" + name; }

HGLOBAL handle_dib(int32_t handle) { return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(static_cast<uint32_t>(handle))); }

// The block of a packed DIB handle.
bytes dib_bytes(HGLOBAL dib)
{
    const auto *p = static_cast<const uint8_t *>(GlobalLock(dib));
    if (!p)
        return {};
    bytes b(p, p + GlobalSize(dib));
    GlobalUnlock(dib);
    return b;
}

// A packed DIB of a 40-byte header (1, 4, 8 or 24 bits, biClrUsed 0) as
// red-green-blue pixels from the top.
bytes dib_rgb(const bytes &d)
{
    const int32_t width = static_cast<int32_t>(u32(d, 4)), height = static_cast<int32_t>(u32(d, 8));
    const int bits = d[14];
    const size_t entries = bits <= 8 ? size_t{1} << bits : 0, row = (width * bits + 31) / 32 * 4;
    const uint8_t *table = d.data() + 40, *rows = table + entries * 4;
    bytes rgb;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *r = rows + (height - 1 - y) * row;
        for (int32_t x = 0; x < width; ++x) {
            unsigned index = 0;
            if (bits == 24) {
                rgb.insert(rgb.end(), {r[x * 3 + 2], r[x * 3 + 1], r[x * 3]});
                continue;
            }
            if (bits == 8)
                index = r[x];
            else if (bits == 4)
                index = x % 2 ? r[x / 2] & 15 : r[x / 2] >> 4;
            else
                index = r[x / 8] >> (7 - x % 8) & 1;
            rgb.insert(rgb.end(), {table[index * 4 + 2], table[index * 4 + 1], table[index * 4]});
        }
    }
    return rgb;
}

int32_t read_pcx(const std::string &path, int16_t *err)
{
    brox::character file(path.size() > 120 ? static_cast<int>(path.size()) : 120, path);
    int32_t handle = 0;
    uint8_t rgb[768];
    *err = -1;
    brox::fortran<void>("PCX_TO_SCREEN_BLOCK#", file, handle, rgb, *err);
    return handle;
}

TEST(PcxFiles, NetpbmAndImageMagickFilesReadThroughScreenBlocks)
{
    struct file_case {
        const char *name;
        int bits;
    };
    const file_case cases[] = {{"nb1", 1}, {"nb4", 4}, {"nb4p", 4}, {"nb8", 8}, {"nb24", 24}, {"im8", 8}};
    for (const file_case &c : cases) {
        SCOPED_TRACE(c.name);
        int16_t err;
        const int32_t handle = read_pcx(pcx_fixture(std::string(c.name) + ".pcx"), &err);
        ASSERT_EQ(err, 0);
        ASSERT_NE(handle, 0);
        const bytes dib = dib_bytes(handle_dib(handle));
        ASSERT_GE(dib.size(), 40u);
        EXPECT_EQ(u32(dib, 0), 40u);
        EXPECT_EQ(u32(dib, 4), 37u);
        EXPECT_EQ(u32(dib, 8), 23u);
        EXPECT_EQ(dib[14], c.bits);
        EXPECT_EQ(dib_rgb(dib), read_file(pcx_fixture(std::string(c.name) + ".rgb")));
        brox::fortran<void>("RELEASE_SCREEN_BLOCK#", handle);
        EXPECT_EQ(GlobalSize(handle_dib(handle)), 0u);
    }
    // The C form passes the name's strlen.
    int32_t handle = 0;
    int16_t err = -1;
    const std::string name = pcx_fixture("nb8.pcx");
    brox::call<void>("pcx_to_screen_block", name.c_str(), &handle, nullptr, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NE(handle, 0);
    brox::call<void>("__win_release_screen_block", &handle);
}

TEST(PcxFiles, ReaderErrors)
{
    int16_t err;
    EXPECT_EQ(read_pcx(pcx_fixture("cut_nb24.pcx"), &err), 0);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(read_pcx(pcx_fixture("missing.pcx"), &err), 0);
    EXPECT_EQ(err, 10);
    // A header of 2 bits a plane passes the bits test but no kind takes it.
    bytes two = read_file(pcx_fixture("nb8.pcx"));
    two[3] = 2;
    const std::string path = written("two_bits.pcx");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(two.data(), 1, two.size(), f);
    fclose(f);
    EXPECT_EQ(read_pcx(path, &err), 0);
    EXPECT_EQ(err, 6);
    int e = -1;
    EXPECT_EQ(brox::call<void *>("__import_pcx", nullptr, &e), nullptr);  // no memory source
    EXPECT_EQ(e, 10);
    // A name longer than any buffer is taken at its length.
    EXPECT_EQ(read_pcx(std::string(1500, 'a'), &err), 0);
    EXPECT_EQ(err, 10);
}

// Written from netpbm's BMPs (check_pcx_written.py reads them with pcxtoppm)
// and read back to the DIB's own table and rows.
TEST(PcxFiles, BmpFixturesWrittenAndReadBack)
{
    for (const char *name : {"nb1", "nb4", "nb8", "nb24"}) {
        SCOPED_TRACE(name);
        brox::character in(120, bmp_fixture(std::string(name) + ".bmp"));
        int32_t handle = 0;
        int16_t err = -1;
        brox::fortran<void>("BMP_TO_SCREEN_BLOCK#", in, handle, handle, err);
        ASSERT_EQ(err, 0);
        brox::character out(120, written(std::string(name) + ".pcx"));
        err = -1;
        brox::fortran<void>("SCREEN_BLOCK_TO_PCX#", out, handle, err);
        EXPECT_EQ(err, 0);
        const bytes bmp = read_file(bmp_fixture(std::string(name) + ".bmp"));
        const int32_t back = read_pcx(written(std::string(name) + ".pcx"), &err);
        ASSERT_EQ(err, 0);
        const bytes dib = dib_bytes(handle_dib(back));
        // The table and rows after the 40-byte headers, the same bytes.
        ASSERT_EQ(dib.size(), bmp.size() - 14);
        EXPECT_TRUE(std::equal(dib.begin() + 40, dib.end(), bmp.begin() + 54));
        EXPECT_EQ(dib_rgb(dib), read_file(bmp_fixture(std::string(name) + ".rgb")));
        brox::fortran<void>("RELEASE_SCREEN_BLOCK#", handle);
        brox::fortran<void>("RELEASE_SCREEN_BLOCK#", back);
    }
}

TEST(PcxFiles, WriterErrorsAndTheCForm)
{
    int e = -1;
    brox::call<void>("__export_pcx", nullptr, written("none.pcx").c_str(), &e);
    EXPECT_EQ(e, 9);
    int16_t err = -1;
    const int32_t handle = read_pcx(pcx_fixture("nb4.pcx"), &err);
    ASSERT_EQ(err, 0);
    brox::call<void>("__export_pcx", handle_dib(handle), "Z:\\no\\such\\folder\\x.pcx", &e);
    EXPECT_EQ(e, 1);
    // A number the library never made is no DIB.
    brox::character none(200, written("bad.pcx"));
    int32_t bad = 12345;
    err = -1;
    brox::fortran<void>("SCREEN_BLOCK_TO_PCX#", none, bad, err);
    EXPECT_EQ(err, 9);
    // A DIB its block cannot hold is not written.
    HGLOBAL small = GlobalAlloc(GHND, 48);
    auto *h = static_cast<BITMAPINFOHEADER *>(GlobalLock(small));
    h->biSize = 40;
    h->biWidth = 100;
    h->biHeight = 100;
    h->biPlanes = 1;
    h->biBitCount = 24;
    GlobalUnlock(small);
    brox::call<void>("__export_pcx", small, written("small.pcx").c_str(), &e);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(GetFileAttributesA(written("small.pcx").c_str()), INVALID_FILE_ATTRIBUTES);
    GlobalFree(small);
    // The C form, with a name of trailing blanks through the Fortran form.
    err = -1;
    const std::string path = written("c_form.pcx");
    brox::call<void>("screen_block_to_pcx", path.c_str(), &handle, &err);
    EXPECT_EQ(err, 0);
    const int32_t back = read_pcx(path, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(dib_bytes(handle_dib(back)), dib_bytes(handle_dib(handle)));
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", handle);
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", back);
}

// PCX data in memory become an image record of the picture's size; the
// current surface is written as a PCX file of its pixels.
TEST(PcxFiles, ImageRecordsAndTheSurfaceWritten)
{
    const bytes data = read_file(pcx_fixture("nb24.pcx"));
    struct record {
        int width, height, pixel_count;
        void *pixels;
        int type;
    };
    auto *image = brox::call<record *>("create_image", data.data(), static_cast<unsigned long>(data.size()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, 3);
    EXPECT_EQ(image->width, 37);
    EXPECT_EQ(image->height, 23);
    EXPECT_EQ(GetObjectType(image->pixels), static_cast<DWORD>(OBJ_BITMAP));
    brox::call<void>("destroy_image", image);
    const bytes cut(data.begin(), data.begin() + data.size() / 2);
    EXPECT_EQ(brox::call<record *>("create_image", cut.data(), static_cast<unsigned long>(cut.size())), nullptr);

    ASSERT_EQ(brox::call<int>("__create_graphics_region", 77, 30, 20), 1);
    auto *s = brox::call<GRAPHICS_CONTROL_BLOCK *>("__get_graphics_object", 77);
    RECT r = {5, 4, 15, 12};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(s->hdc, &r, red);
    DeleteObject(red);
    int e = -1;
    brox::call<void>("__write_graphics_to_pcx", written("surface.pcx").c_str(), &e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(brox::call<int>("__export_image", written("surface2.PCX").c_str()), 1);
    int16_t err;
    const int32_t handle = read_pcx(written("surface.pcx"), &err);
    ASSERT_EQ(err, 0);
    const bytes rgb = dib_rgb(dib_bytes(handle_dib(handle)));
    ASSERT_EQ(rgb.size(), 30u * 20 * 3);
    EXPECT_EQ(bytes(rgb.begin() + (4 * 30 + 5) * 3, rgb.begin() + (4 * 30 + 6) * 3), bytes({255, 0, 0}));
    EXPECT_EQ(bytes(rgb.begin() + (4 * 30 + 4) * 3, rgb.begin() + (4 * 30 + 5) * 3), bytes({0, 0, 0}));
    brox::fortran<void>("RELEASE_SCREEN_BLOCK#", handle);
    EXPECT_EQ(brox::call<int>("__delete_graphics_region", 77), 1);
}

}  // namespace
