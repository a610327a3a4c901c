// Image records through the exports: cjpeg's files made into records beside
// djpeg's float decode, "IMAGE" resources, drawing and sizes; named images
// drawn on a region (the screenshot pictures.bmp); the current surface
// written to files by their extensions.
#include "brox_test.h"
#include "picture_bytes.h"
#include "pnm_pictures.h"
#include "graphics/image_records.h"
#include "graphics/surfaces.h"
#include "surface_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using surface = GRAPHICS_CONTROL_BLOCK;

template <typename T>
T seam(const char *name)
{
    void *address = brox::call<void *>("__brox_test_seam", name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<T>(address);
}

using picture_bytes::read_file;

bool file_exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string jpeg_fixture(const std::string &name) { return std::string(BROX_JPEG_FIXTURES) + "/" + name; }
std::string image_fixture(const std::string &name) { return std::string(BROX_IMAGE_FIXTURES) + "/" + name; }

image_record *create(const std::vector<uint8_t> &data)
{
    return brox::call<image_record *>("create_image", data.empty() ? nullptr : data.data(),
                                      static_cast<unsigned long>(data.size()));
}
void destroy(image_record *image) { brox::call<void>("destroy_image", image); }

// A picture drawn on a 24-bit memory context, read back as 4-byte pixels.
struct drawn_picture {
    int result = 0;
    std::vector<uint8_t> pixels;
};
drawn_picture draw_and_read(const image_record *image, int width, int height, int x = 0, int y = 0)
{
    drawn_picture out;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, width, height, BLACKNESS);
    out.result = brox::call<int>("draw_image", memory, x, y, image);
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    out.pixels.resize(static_cast<size_t>(width) * height * 4);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), out.pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}

// ---- Decoding -------------------------------------------------------------------

struct decoding_case {
    const char *file;
    int largest;
};

class CreateImageDecoding : public ::testing::TestWithParam<decoding_case> {};

// Every cjpeg fixture becomes a JPEG record of the stream's size whose pixels
// lie within the bounds of djpeg -dct float.
TEST_P(CreateImageDecoding, MatchesDjpegFloatDecode)
{
    const decoding_case &c = GetParam();
    std::vector<uint8_t> stream = read_file(jpeg_fixture(std::string(c.file) + ".jpg"));
    pnm_picture reference = read_pnm(read_file(jpeg_fixture(std::string(c.file) + ".ref")));
    ASSERT_FALSE(stream.empty());
    ASSERT_GT(reference.channels, 0);
    image_record *image = create(stream);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, kImageJpeg);
    EXPECT_EQ(image->data_size, stream.size());
    ASSERT_EQ(image->width, reference.width);
    ASSERT_EQ(image->height, reference.height);
    EXPECT_EQ(image->pixel_count, reference.width * reference.height);
    pnm_difference d = bgrx_difference(static_cast<const uint8_t *>(image->pixels), reference);
    EXPECT_LE(d.largest, c.largest);
    EXPECT_LT(d.mean, 0.1);
    int32_t width = 0, height = 0;
    brox::call<void>("size_image", image, &width, &height);
    EXPECT_EQ(width, reference.width);
    EXPECT_EQ(height, reference.height);
    destroy(image);
}

INSTANTIATE_TEST_SUITE_P(CjpegFiles, CreateImageDecoding,
                         ::testing::Values(decoding_case{"b420", 3}, decoding_case{"b444", 3},
                                           decoding_case{"progressive", 3}, decoding_case{"restart", 3},
                                           decoding_case{"optimize", 3}, decoding_case{"grey", 1},
                                           decoding_case{"q1", 3}, decoding_case{"small", 3}),
                         [](const ::testing::TestParamInfo<decoding_case> &info) { return std::string(info.param.file); });

// The kind of data by its first bytes: "BM" is BMP even when the bytes are
// also a PCX header; FF D8 FF is JPEG whatever marker follows; anything else
// is taken as PCX.
TEST(ImageRecords, ImageTypeBySignature)
{
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        int type;
    } cases[] = {
        {"BM", {'B', 'M', 0x36, 0, 1, 0, 0, 0, 0, 0}, kImageBmp},
        {"BM over a PCX header", {'B', 'M', 1, 8, 0, 0, 0, 0, 15, 0, 15, 0}, kImageBmp},
        {"JFIF", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0}, kImageJpeg},
        {"EXIF", {0xFF, 0xD8, 0xFF, 0xE1, 0x12, 0x34, 'E', 'x', 'i', 'f', 0}, kImageJpeg},
        {"Adobe", {0xFF, 0xD8, 0xFF, 0xEE, 0, 0x0E, 'A', 'd', 'o', 'b', 'e'}, kImageJpeg},
        {"SOI then DQT", {0xFF, 0xD8, 0xFF, 0xDB, 0, 0x43, 0, 0, 0, 0, 0}, kImageJpeg},
        {"PCX", {0x0A, 5, 1, 8, 0, 0, 0, 0, 15, 0, 15, 0}, kImagePcx},
        {"bm", {'b', 'm', 0, 0, 0, 0, 0, 0, 0, 0}, kImagePcx},
        {"FF D8 00", {0xFF, 0xD8, 0x00, 0xE0, 0, 0, 0, 0, 0, 0}, kImagePcx},
        {"text", {'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0, 0}, kImagePcx},
    };
    for (const auto &c : cases)
        EXPECT_EQ(brox::call<int>("image_type", c.bytes.data()), c.type) << c.what;
}

// A JPEG stream whose APP0 marker is replaced by an EXIF APP1 one is still a
// JPEG record, with the same pixels.
TEST(ImageRecords, ExifJpegIsDecoded)
{
    std::vector<uint8_t> jfif = read_file(jpeg_fixture("small.jpg"));
    ASSERT_GT(jfif.size(), 20u);
    ASSERT_EQ(jfif[3], 0xE0);
    const size_t app0 = 4 + (jfif[4] << 8 | jfif[5]);
    std::vector<uint8_t> exif = {0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), jfif.begin() + static_cast<long>(app0), jfif.end());
    image_record *a = create(jfif), *b = create(exif);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type, kImageJpeg);
    ASSERT_EQ(b->pixel_count, a->pixel_count);
    EXPECT_EQ(0, std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pixel_count) * 4));
    destroy(a);
    destroy(b);
}

// No data gives no record; PCX data (anything without a JPEG or BMP
// signature) give none until PCX pictures are read; null records measure 0
// by 0 and are ignored.
TEST(ImageRecords, NoDataNullRecordsAndUnreadablePictures)
{
    EXPECT_EQ(brox::call<image_record *>("create_image", nullptr, 10ul), nullptr);
    std::vector<uint8_t> pcx = {0x0A, 5, 1, 8, 0, 0, 0, 0, 15, 0, 15, 0};
    pcx.resize(200);
    EXPECT_EQ(create(pcx), nullptr);
    int32_t width = -1, height = -1;
    brox::call<void>("size_image", nullptr, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    brox::call<void>("destroy_image", nullptr);
    EXPECT_EQ(brox::call<int>("draw_image", GetDC(nullptr), 0, 0, nullptr), 0);
}

// ---- BMP pictures -----------------------------------------------------------------

std::vector<uint8_t> rgb_of_ppm(const std::string &path) { return read_pnm(read_file(path)).samples; }

// A BMP record's bitmap drawn on a 24-bit context, as red, green, blue bytes.
std::vector<uint8_t> drawn_rgb(const image_record *image)
{
    drawn_picture drawn = draw_and_read(image, image->width, image->height);
    EXPECT_EQ(drawn.result, 1);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < drawn.pixels.size(); i += 4)
        rgb.insert(rgb.end(), {drawn.pixels[i + 2], drawn.pixels[i + 1], drawn.pixels[i]});
    return rgb;
}

using picture_bytes::u32;
void put_word(std::vector<uint8_t> &d, size_t at, uint32_t v) { picture_bytes::put(d, at, v); }

// photo.bmp (ppmtobmp, 24 bits, bottom-up) changed as a test needs.
std::vector<uint8_t> top_down(std::vector<uint8_t> d)
{
    const uint32_t off = u32(d, 10), width = u32(d, 18), height = u32(d, 22);
    const size_t row = (width * 3 + 3) & ~3u;
    std::vector<uint8_t> out(d.begin(), d.begin() + off);
    for (uint32_t r = height; r-- > 0;)
        out.insert(out.end(), d.begin() + off + r * row, d.begin() + off + (r + 1) * row);
    put_word(out, 22, static_cast<uint32_t>(-static_cast<int32_t>(height)));
    return out;
}
std::vector<uint8_t> with_gap(std::vector<uint8_t> d)
{
    const uint32_t off = u32(d, 10);
    d.insert(d.begin() + off, 16, 0xEE);
    put_word(d, 10, off + 16);
    put_word(d, 2, static_cast<uint32_t>(d.size()));
    return d;
}
// The 40-byte header as a 12-byte core header (no table at 24 bits).
std::vector<uint8_t> core_header(const std::vector<uint8_t> &d)
{
    const uint32_t off = u32(d, 10), width = u32(d, 18), height = u32(d, 22);
    std::vector<uint8_t> out(d.begin(), d.begin() + 26);
    put_word(out, 10, 26);
    put_word(out, 14, 12);
    const uint16_t core[4] = {static_cast<uint16_t>(width), static_cast<uint16_t>(height), 1, 24};
    std::memcpy(&out[18], core, sizeof core);
    out.insert(out.end(), d.begin() + off, d.end());
    put_word(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

struct bmp_case {
    const char *name;
    const char *file;        // in the image fixtures
    const char *expected;    // photo.ppm's samples, or a .rgb file of convert's
    std::vector<uint8_t> (*change)(std::vector<uint8_t>);
};

std::vector<uint8_t> as_read(std::vector<uint8_t> d) { return d; }
std::vector<uint8_t> as_core(std::vector<uint8_t> d) { return core_header(d); }

class CreateImageBmp : public ::testing::TestWithParam<bmp_case> {};

// Each form becomes a BMP record of the file's size and the picture's pixels
// exactly: those of the source picture, or of convert's reading of the file.
TEST_P(CreateImageBmp, PixelsOfEveryForm)
{
    const bmp_case &c = GetParam();
    std::vector<uint8_t> file = c.change(read_file(image_fixture(c.file)));
    ASSERT_FALSE(file.empty());
    std::vector<uint8_t> expected = std::strstr(c.expected, ".ppm") ? rgb_of_ppm(image_fixture(c.expected))
                                                                    : read_file(image_fixture(c.expected));
    ASSERT_EQ(expected.size(), 160u * 120 * 3);
    image_record *image = create(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, kImageBmp);
    EXPECT_EQ(image->data_size, file.size());
    ASSERT_EQ(image->width, 160);
    ASSERT_EQ(image->height, 120);
    EXPECT_EQ(GetObjectType(image->pixels), static_cast<DWORD>(OBJ_BITMAP));
    std::vector<uint8_t> rgb = drawn_rgb(image);
    size_t wrong = 0;
    for (size_t i = 0; i < rgb.size(); ++i)
        wrong += rgb[i] != expected[i];
    EXPECT_EQ(wrong, 0u);
    destroy(image);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CreateImageBmp,
    ::testing::Values(bmp_case{"ppmtobmp_24", "photo.bmp", "photo.ppm", as_read},
                      bmp_case{"top_down", "photo.bmp", "photo.ppm", top_down},
                      bmp_case{"gap_of_16", "photo.bmp", "photo.ppm", with_gap},
                      bmp_case{"core_header", "photo.bmp", "photo.ppm", as_core},
                      bmp_case{"v5_header", "v5.bmp", "v5.rgb", as_read},
                      bmp_case{"bit_fields_565", "rgb565.bmp", "rgb565.rgb", as_read},
                      bmp_case{"bit_fields_32", "argb32.bmp", "argb32.rgb", as_read},
                      bmp_case{"bmp3_16_colours", "bmp3_16.bmp", "bmp3_16.rgb", as_read}),
    [](const ::testing::TestParamInfo<bmp_case> &info) { return std::string(info.param.name); });

// BMP data that cannot be read (cut short, RLE, pixels past the end, a bad
// header size) make no record.
TEST(ImageRecords, UnreadableBmpMakesNoRecord)
{
    const std::vector<uint8_t> photo = read_file(image_fixture("photo.bmp"));
    ASSERT_GT(photo.size(), 100u);
    const struct {
        const char *what;
        size_t at;
        uint32_t value;
        size_t keep;
    } cases[] = {
        {"cut short", 0, 0, photo.size() - 5},
        {"RLE", 30, 1, photo.size()},
        {"pixels past the end", 10, static_cast<uint32_t>(photo.size()), photo.size()},
        {"header of 41 bytes", 14, 41, photo.size()},
        {"headers only", 0, 0, 54},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> d(photo.begin(), photo.begin() + static_cast<long>(c.keep));
        if (c.at)
            put_word(d, c.at, c.value);
        EXPECT_EQ(create(d), nullptr) << c.what;
    }
}

// ---- Resources and drawing ------------------------------------------------------

// The program's "IMAGE" resource PHOTO (cjpeg's file) is a JPEG record drawn
// at (x, y) within 3 of djpeg's decode; a record of no width, no height or
// an unknown kind draws nothing.
TEST(ImageRecords, ImageResourceLoadedAndDrawn)
{
    HMODULE program = GetModuleHandleA(nullptr);
    EXPECT_EQ(brox::call<image_record *>("Load_Image", program, "NOPE"), nullptr);
    image_record *image = brox::call<image_record *>("Load_Image", program, "PHOTO");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type, kImageJpeg);
    EXPECT_EQ(image->data_size, read_file(image_fixture("photo.jpg")).size());
    pnm_picture reference = read_pnm(read_file(image_fixture("photo.ref")));
    ASSERT_EQ(image->width, reference.width);
    ASSERT_EQ(image->height, reference.height);

    drawn_picture drawn = draw_and_read(image, 170, 125, 10, 5);
    EXPECT_EQ(drawn.result, 1);
    std::vector<uint8_t> placed(static_cast<size_t>(image->width) * image->height * 4);
    for (int y = 0; y < image->height; ++y)
        std::memcpy(&placed[static_cast<size_t>(y) * image->width * 4], &drawn.pixels[((y + 5) * 170 + 10) * 4],
                    static_cast<size_t>(image->width) * 4);
    pnm_difference d = bgrx_difference(placed.data(), reference);
    EXPECT_LE(d.largest, 3);
    EXPECT_EQ(drawn.pixels[0] | drawn.pixels[1] | drawn.pixels[2], 0);  // left of and above it: untouched

    const struct {
        int width, height, type;
    } refused[] = {{0, 120, kImageJpeg}, {160, 0, kImageJpeg}, {160, 120, 7}};
    for (const auto &r : refused) {
        image_record changed = *image;
        changed.width = r.width;
        changed.height = r.height;
        changed.type = r.type;
        drawn_picture none = draw_and_read(&changed, 20, 20);
        EXPECT_EQ(none.result, 0) << r.width << " " << r.height << " " << r.type;
        EXPECT_EQ(none.pixels[0] | none.pixels[1] | none.pixels[2], 0);
    }
    destroy(image);
}

// ---- Surfaces -------------------------------------------------------------------

struct Surfaces : ::testing::Test {
    void SetUp() override
    {
        brox::call<void>("__initialise_lumipane_plus");
        brox::call<void>("__delete_all_objects");
        brox::call<void>("__set_rgb_colours_default", 1);
    }
    void TearDown() override { brox::call<void>("__delete_all_objects"); }
    surface *region(int id, int width, int height)
    {
        brox::fpu_guard guard;
        return seam<surface *(*)(int, int, int)>("make_region_surface")(id, width, height);
    }
    void drop(surface *s)
    {
        brox::fpu_guard guard;
        seam<void (*)(surface *)>("delete_region_surface")(s);
    }
};

// A region with a red rectangle at its top left, written as a JPEG, reads
// back with red at the top left (the right way up) and the rest white.
TEST_F(Surfaces, JpegExportKeepsTheTopLeft)
{
    surface *s = region(21, 64, 48);
    ASSERT_NE(s, nullptr);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 63, 47, 0xFFFFFF);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 23, 15, 0x0000FF);
    std::remove("export_test.jpg");
    EXPECT_EQ(brox::call<int>("__export_image", "export_test.jpg"), 1);
    std::vector<uint8_t> stream = read_file("export_test.jpg");
    ASSERT_GT(stream.size(), 100u);
    EXPECT_EQ(0, std::memcmp(stream.data(), "\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    image_record *back = create(stream);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->width, 64);
    ASSERT_EQ(back->height, 48);
    const uint8_t *p = static_cast<const uint8_t *>(back->pixels);
    auto at = [&](int x, int y) { return p + (y * 64 + x) * 4; };
    EXPECT_GT(at(4, 4)[2], 220);
    EXPECT_LT(at(4, 4)[1], 40);
    EXPECT_LT(at(4, 4)[0], 40);
    EXPECT_GT(at(50, 40)[0], 220);
    EXPECT_GT(at(50, 40)[1], 220);
    EXPECT_GT(at(50, 40)[2], 220);
    destroy(back);
    std::remove("export_test.jpg");
    int err = -1;
    brox::call<void>("write_graphics_to_jpg", "no\\such\\folder\\x.jpg", &err);
    EXPECT_EQ(err, 3);  // the picture was read, the file not written
    drop(s);
}

// The region written as a BMP file (either case of the extension) reads back
// as a BMP record of the region's pixels exactly.
TEST_F(Surfaces, BmpExportKeepsEveryPixel)
{
    surface *s = region(25, 37, 23);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            SetPixel(s->hdc, x, y, RGB(x * 7, y * 11, (x * y * 5 + 3) % 256));
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 9, 5, 0x0000FF);
    for (const char *name : {"export_test.bmp", "export_test.BMP"}) {
        std::remove(name);
        EXPECT_EQ(brox::call<int>("__export_image", name), 1) << name;
        std::vector<uint8_t> file = read_file(name);
        std::remove(name);
        ASSERT_GT(file.size(), 54u) << name;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        image_record *back = create(file);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(back->type, kImageBmp);
        ASSERT_EQ(back->width, 37);
        ASSERT_EQ(back->height, 23);
        drawn_picture drawn = draw_and_read(back, 37, 23);
        size_t wrong = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const uint8_t *p = &drawn.pixels[(y * 37 + x) * 4];
                wrong += RGB(p[2], p[1], p[0]) != GetPixel(s->hdc, x, y);
            }
        EXPECT_EQ(wrong, 0u) << name;
        EXPECT_EQ(GetPixel(s->hdc, 2, 2), 0x0000FFu);
        destroy(back);
    }
    int err = -1;
    brox::call<void>("__write_graphics_to_bmp", "no\\such\\folder\\x.bmp", &err);
    EXPECT_EQ(err, 1);
    drop(s);
    brox::call<void>("__write_graphics_to_bmp", "export_test.bmp", &err);  // no surface
    EXPECT_EQ(err, 1);
    EXPECT_FALSE(file_exists("export_test.bmp"));
}

// The recorded drawing written by either metafile extension is an enhanced
// metafile ("Brennox Graphics"); a surface that records nothing writes none.
TEST_F(Surfaces, MetafileExportsAnEnhancedMetafile)
{
    surface *s = region(22, 80, 60);
    ASSERT_NE(s, nullptr);
    std::remove("export_test.WMF");
    EXPECT_EQ(brox::call<int>("__export_image", "export_test.WMF"), 0);  // nothing recorded
    EXPECT_FALSE(file_exists("export_test.WMF"));
    int err = -1;
    brox::call<void>("__write_graphics_to_emf", "export_test.WMF", &err);
    EXPECT_EQ(err, 1);
    ASSERT_EQ(brox::call<int>("__open_metafile", 22), 1);
    brox::call<void>("__win_draw_line_l", 0, 0, 79, 59, 0x00FF00);
    for (const char *name : {"export_test.WMF", "export_test.emf"}) {
        EXPECT_EQ(brox::call<int>("__export_image", name), 1) << name;
        std::vector<uint8_t> file = read_file(name);
        ASSERT_GT(file.size(), 44u) << name;
        EXPECT_EQ(std::string(file.begin() + 40, file.begin() + 44), " EMF") << name;
        HENHMETAFILE emf = GetEnhMetaFileA(name);
        ASSERT_NE(emf, nullptr);
        char description[64] = {};
        EXPECT_GT(GetEnhMetaFileDescriptionA(emf, sizeof description, description), 0u);
        EXPECT_STREQ(description, "Brennox Graphics");
        DeleteEnhMetaFile(emf);
        std::remove(name);
    }
    err = -1;
    brox::call<void>("__write_graphics_to_emf", "no\\such\\folder\\x.emf", &err);
    EXPECT_EQ(err, 1);
    // The recording goes on: the line was filed, a new recording started.
    EXPECT_NE(s->metafile_dc, nullptr);
    EXPECT_NE(s->metafiles, nullptr);
    drop(s);
}

// Names the exports do not take: nothing is written and the result is 0.
TEST_F(Surfaces, NamesWithoutAFormatWriteNothing)
{
    surface *s = region(23, 40, 30);
    ASSERT_NE(s, nullptr);
    brox::call<int>("__open_metafile", 23);
    for (const char *name : {"export_none", "export_test.gif", "export_test.", "export.jpg\\x"}) {
        std::remove(name);
        EXPECT_EQ(brox::call<int>("__export_image", name), 0) << name;
        EXPECT_FALSE(file_exists(name)) << name;
    }
    // PCX is a format: the region is written.
    std::remove("export_test.pcx");
    EXPECT_EQ(brox::call<int>("__export_image", "export_test.pcx"), 1);
    EXPECT_TRUE(file_exists("export_test.pcx"));
    std::remove("export_test.pcx");
    drop(s);
    int err = -1;
    brox::call<void>("write_graphics_to_jpg", "export_test.jpg", &err);  // no surface
    EXPECT_EQ(err, 1);
    EXPECT_FALSE(file_exists("export_test.jpg"));
    EXPECT_EQ(brox::call<int>("__export_image", "export_test.jpg"), 0);
}

// A JPEG file drawn by name on a region, and the program's "IMAGE" resource
// of a BMP file beside it: both pictures where they were put, the update rectangle grown to cover
// them; the screenshot pictures.bmp shows them side by side.
TEST_F(Surfaces, ImportedPicturesSideBySide)
{
    surface *s = region(24, 350, 140);
    ASSERT_NE(s, nullptr);
    brox::call<void>("__win_fill_rectangle_l", 0, 0, 349, 139, 0x303030);
    const int32_t empty[4] = {1000000, 1000000, 0, 0};
    std::memcpy(s->update_rect, empty, sizeof empty);
    EXPECT_EQ(brox::call<int>("__import_image", "{nowhere.jpg}", 0, 0), 0);
    const std::string jpeg = "{" + image_fixture("photo.jpg") + "}";
    EXPECT_EQ(brox::call<int>("__import_image", jpeg.c_str(), 10, 10), 1);
    int l, t, r, b;
    brox::call<void>("__get_update_rectangle", &l, &t, &r, &b);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(t, 10);
    EXPECT_EQ(r, 170);
    EXPECT_EQ(b, 130);
    HDC dc = s->hdc;
    COLORREF red = GetPixel(dc, 10 + 40, 10 + 40), blue = GetPixel(dc, 10 + 120, 10 + 80);
    EXPECT_GT(GetRValue(red), 200);
    EXPECT_LT(GetBValue(red), 50);
    EXPECT_GT(GetBValue(blue), 200);
    EXPECT_LT(GetRValue(blue), 50);
    EXPECT_EQ(GetPixel(dc, 5, 5), 0x303030u);
    EXPECT_EQ(brox::call<int>("__import_image", "PHOTOBMP", 180, 10), 1);
    brox::call<void>("__get_update_rectangle", &l, &t, &r, &b);
    EXPECT_EQ(r, 340);
    EXPECT_EQ(b, 130);
    const std::vector<uint8_t> photo = rgb_of_ppm(image_fixture("photo.ppm"));
    size_t wrong = 0;
    for (int y = 0; y < 120; y += 7)
        for (int x = 0; x < 160; x += 5) {
            const uint8_t *p = &photo[(y * 160 + x) * 3];
            wrong += GetPixel(dc, 180 + x, 10 + y) != RGB(p[0], p[1], p[2]);
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(GetPixel(dc, 175, 60), 0x303030u);  // the gap between them
    shown_surface shown = show_and_save(s, "ImagesTestRegion", "pictures", "pictures");
    EXPECT_TRUE(shown.painted);
    EXPECT_EQ(shown.saved, 1);
    drop(s);
}

}  // namespace
