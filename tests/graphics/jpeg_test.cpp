// The JPEG codec as the DLL has it built (x87, through the test seam): the
// fixtures cjpeg made, decoded beside djpeg's float decode; a picture
// written at each quality and read back close to itself.
#include "brox_test.h"
#include "picture_bytes.h"
#include "pnm_pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Decodes JPEG streams through routines looked up inside the DLL and compares the pixels with
// references. The DLL fills this record through a pointer, so the order and sizes of its fields
// must agree with the DLL's own. A picture goes from decode to the comparison and then to release,
// because its pixel buffer belongs to the DLL's heap. The pixels are four bytes wide, blue first.
struct jpeg_picture_fields {
    int32_t width, height, pixel_count;
    uint8_t *pixels;
};
using decode_routine = void (*)(const void *, uint32_t, jpeg_picture_fields *);
using write_routine = int (*)(const char *, int32_t, int32_t, const void *);

template <typename T>
T seam(const char *name)
{
    return reinterpret_cast<T>(brox::call<void *>("__brox_test_seam", name));
}

using picture_bytes::read_file;

std::string fixture(const std::string &name) { return std::string(BROX_JPEG_FIXTURES) + "/" + name; }

// The record starts zeroed, and the caller must pass the result to release once it has finished
// with the pixels.
jpeg_picture_fields decode(const std::vector<uint8_t> &stream)
{
    jpeg_picture_fields picture{};
    brox::fpu_guard guard;
    seam<decode_routine>("jpeg_decode_picture")(stream.data(), static_cast<uint32_t>(stream.size()), &picture);
    return picture;
}

void release(jpeg_picture_fields &p) { brox::call<void>("free", p.pixels); }

// The limit is per file: the grey picture may differ by 1 in a sample, the others by 3.
struct decoding_case {
    const char *file;
    int largest;
};

class DllJpegDecoding : public ::testing::TestWithParam<decoding_case> {};

TEST_P(DllJpegDecoding, MatchesDjpegFloatDecode)
{
    const decoding_case &c = GetParam();
    std::vector<uint8_t> stream = read_file(fixture(std::string(c.file) + ".jpg"));
    pnm_picture reference = read_pnm(read_file(fixture(std::string(c.file) + ".ref")));
    ASSERT_FALSE(stream.empty());
    ASSERT_GT(reference.channels, 0);
    jpeg_picture_fields ours = decode(stream);
    ASSERT_EQ(ours.width, reference.width);
    ASSERT_EQ(ours.height, reference.height);
    ASSERT_EQ(ours.pixel_count, reference.width * reference.height);
    // The comparison reads the DLL's buffer, so it has to come before release.
    const pnm_difference d = bgrx_difference(ours.pixels, reference);
    release(ours);
    EXPECT_LE(d.largest, c.largest);
    EXPECT_LT(d.mean, 0.1);
}

INSTANTIATE_TEST_SUITE_P(CjpegFiles, DllJpegDecoding,
                         ::testing::Values(decoding_case{"b420", 3}, decoding_case{"progressive", 3},
                                           decoding_case{"restart", 3}, decoding_case{"grey", 1},
                                           decoding_case{"q1", 3}, decoding_case{"small", 3}),
                         [](const ::testing::TestParamInfo<decoding_case> &info) { return std::string(info.param.file); });

// The generated picture written at a few qualities: the file's quantiser
// follows the quality, and what comes back is the closer the higher it is.
TEST(DllJpegEncoding, PictureComesBackCloserAtHigherQuality)
{
    pnm_picture source = read_pnm(read_file(fixture("picture.ppm")));
    ASSERT_EQ(source.width, 2000);
    // Samples turn from red-green-blue into blue-green-red with a fourth byte, which stays 0.
    std::vector<uint8_t> pixels(static_cast<size_t>(source.width) * source.height * 4);
    for (size_t i = 0; i < pixels.size() / 4; ++i) {
        pixels[i * 4] = source.samples[i * 3 + 2];
        pixels[i * 4 + 1] = source.samples[i * 3 + 1];
        pixels[i * 4 + 2] = source.samples[i * 3];
    }
    // The expected entries follow the usual scaling of a base value of 16: quality 50 keeps 16, 75
    // halves it to 8, and 95 takes a tenth, 1.6, rounded to 2.
    const struct {
        double fraction;
        uint8_t first_luma;
    } cases[] = {{0.5, 16}, {0.75, 8}, {0.95, 2}};
    // Larger than the greatest possible mean square, 255 * 255, so the first quality has nothing
    // to beat.
    double previous_error = 1e9;
    for (const auto &c : cases) {
        brox::call<double>("__set_jpeg_quality", c.fraction);
        int written;
        {
            brox::fpu_guard guard;
            written = seam<write_routine>("jpeg_write_file")("dll_jpeg_test.jpg", source.width, source.height,
                                                             pixels.data());
        }
        ASSERT_EQ(written, 1);
        std::vector<uint8_t> stream = read_file("dll_jpeg_test.jpg");
        std::remove("dll_jpeg_test.jpg");
        ASSERT_GT(stream.size(), 200u);
        EXPECT_EQ(0, std::memcmp(stream.data(), "\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
        // SOI takes 2 bytes and APP0 18, then the DQT marker, its length and the table's
        // identifier take 5, which makes 25.
        EXPECT_EQ(stream[25], c.first_luma) << c.fraction;  // the first DQT entry, after SOI and APP0
        jpeg_picture_fields back = decode(stream);
        ASSERT_EQ(back.width, source.width);
        double squared = 0;
        // The fourth byte of a pixel carries no colour and is left out, hence the divisor of three
        // samples a pixel.
        for (size_t i = 0; i < pixels.size(); ++i)
            if (i % 4 != 3)
                squared += (back.pixels[i] - pixels[i]) * double(back.pixels[i] - pixels[i]);
        release(back);
        double error = squared / (pixels.size() / 4 * 3);
        EXPECT_LT(error, previous_error) << c.fraction;
        previous_error = error;
    }
    // The quality is a setting that outlasts the call; without this line later tests would write
    // at 0.95.
    brox::call<double>("__set_jpeg_quality", 0.75);
}

}  // namespace
