// The JPEG codec natively: the factored transforms beside the cosine sums
// they stand for; every kind of stream cjpeg writes decoded beside djpeg's
// float decode; the refusals with their messages; truncated streams; the
// encoder's files read by djpeg, ImageMagick's quality estimate and PSNR
// beside cjpeg's; the quality setting.
#include "graphics/graphics.h"
#include "graphics/jpeg_transforms.h"
#include "tests/host/support/host_support.h"
#include "tests/support/pnm_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The constructor runs while the program loads, so jpeg_constants_initialiser has been called
// before the first test reads a constant. The object load exists for this effect and is not used
// by name.
struct constants_at_load {
    constants_at_load() { jpeg_constants_initialiser(); }
} load;

// The fixtures cjpeg and djpeg make (tests/graphics/jpeg_fixtures.py), once.
std::string fixture(const std::string &name)
{
    // A function-local static is set up once, so the script runs on the first call and later calls
    // only join the name to the folder.
    static const std::string folder = [] {
        std::string path = host::build_path("tests/graphics/jpeg_fixtures");
        host::run("python3 " + host::quoted(std::string(BROX_SOURCE_DIR) + "/tests/graphics/jpeg_fixtures.py") +
                  " " + host::quoted(path));
        return path;
    }();
    return folder + "/" + name;
}

// The outcome of one decode: error is null on success and a message otherwise. The struct owns the
// pixels and frees them, so pass it by reference, as a copy would free the same block twice. It
// sets nothing itself, so run decode_bytes on it before it goes out of scope.
struct decoded {
    const char *error;
    jpeg::picture picture;
    ~decoded() { free(picture.pixels); }
};

// Decodes from a block of exactly the stream's size, so ASan sees any read past it.
void decode_bytes(const std::vector<uint8_t> &bytes, decoded &out)
{
    std::vector<uint8_t> exact(bytes);
    out.picture = {};
    out.error = jpeg::decode(exact.data(), exact.size(), &out.picture);
}

// Our blue, green, red beside the reference's red, green, blue (or grey);
// pictures of different sizes differ by more than any sample can.
pnm_difference compare(const jpeg::picture &ours, const pnm_picture &reference)
{
    if (ours.width != reference.width || ours.height != reference.height)
        return {256, 256.0};
    // Only a bare pixel pointer is passed for our side, so the size test above is what keeps the
    // comparison inside our block.
    return bgrx_difference(ours.pixels, reference);
}

// ---- The transforms ---------------------------------------------------------------

TEST(JpegTransforms, FactoredFormsAreTheCosineSums)
{
    const jpeg::transform_constants t = jpeg::make_transform_constants();
    host::random_source random(47);
    for (int trial = 0; trial < 200; ++trial) {
        double coefficients[64], samples[64];
        for (double &c : coefficients)
            c = static_cast<int>(random.below(2001)) - 1000;
        // Inverse: f(x, y) = sum over u, v of cos[u][x] cos[v][y] F(v, u).
        float work[64];
        // k >> 3 is the row and k & 7 the column, so k = 10 takes the scales of row 1 and column
        // 2. The factored inverse expects these scales and the factor 1/8 to be in its input
        // already.
        for (int k = 0; k < 64; ++k)
            work[k] = static_cast<float>(coefficients[k] * t.scale[k >> 3] * t.scale[k & 7] * 0.125);
        for (int col = 0; col < 8; ++col)
            jpeg::inverse_8(work + col, 8, t);
        for (int row = 0; row < 8; ++row)
            jpeg::inverse_8(work + row * 8, 1, t);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                double sum = 0;
                for (int v = 0; v < 8; ++v)
                    for (int u = 0; u < 8; ++u)
                        sum += jpeg_cosine[u][x] * jpeg_cosine[v][y] * coefficients[v * 8 + u];
                samples[y * 8 + x] = sum;
                ASSERT_NEAR(work[y * 8 + x], sum, 2e-3 * (1 + std::fabs(sum))) << trial << " at " << x << "," << y;
            }
        }
        // Forward, of those samples: the coefficients again, times the scales and 8.
        for (int k = 0; k < 64; ++k)
            work[k] = static_cast<float>(samples[k]);
        for (int row = 0; row < 8; ++row)
            jpeg::forward_8(work + row * 8, 1, t);
        for (int col = 0; col < 8; ++col)
            jpeg::forward_8(work + col, 8, t);
        // The forward transform leaves the two scales and a factor of 8 in its result, so they are
        // divided out before the comparison.
        for (int k = 0; k < 64; ++k)
            ASSERT_NEAR(work[k] / (t.scale[k >> 3] * t.scale[k & 7] * 8), coefficients[k], 2e-2) << trial << " " << k;
    }
}

TEST(JpegTransforms, LowHalfFormIsTheFullOne)
{
    const jpeg::transform_constants t = jpeg::make_transform_constants();
    host::random_source random(8);
    for (int trial = 0; trial < 100; ++trial) {
        // The upper four entries stay zero, which is the input the low-half form is tested for.
        // The copy must be taken before inverse_8 overwrites full.
        float full[8] = {}, low[8];
        for (int k = 0; k < 4; ++k)
            full[k] = static_cast<float>(static_cast<int>(random.below(2001)) - 1000);
        memcpy(low, full, sizeof low);
        jpeg::inverse_8(full, 1, t);
        jpeg::inverse_low_8(low, 1, t);
        for (int k = 0; k < 8; ++k)
            ASSERT_NEAR(low[k], full[k], 1e-3 * (1 + std::fabs(full[k])));
    }
}

// The SSE2 block transform beside the x87 one, on blocks of every density,
// flat ones among them: samples agree to within one step, and a block whose
// samples leave 0-255 is limited at both ends (no wrap).
TEST(JpegTransforms, Sse2BlockTransformIsTheX87One)
{
    // Stops the test on a processor without SSE2, where the instructions of the second form would
    // fault.
    ASSERT_TRUE(jpeg::processor_has_sse2());
    const jpeg::transform_constants t = jpeg::make_transform_constants();
    host::random_source random(20);
    float dequantise[64];
    // Each entry joins a quantiser step of 1 to 7 with the scales and the 1/8, so one
    // multiplication both dequantises a coefficient and prepares it for the transform.
    for (int k = 0; k < 64; ++k)
        dequantise[k] = static_cast<float>((1 + (k % 7)) * t.scale[k >> 3] * t.scale[k & 7] * 0.125);
    for (int trial = 0; trial < 3000; ++trial) {
        int16_t in[64] = {};
        // 0 leaves the first coefficient alone, which is a flat block; 6 reaches into the first
        // row, 20 covers two rows and half of the third, and 64 the whole block. Within that reach
        // about one coefficient in three is drawn.
        const int spread = trial % 4 == 0 ? 0 : trial % 4 == 1 ? 6 : trial % 4 == 2 ? 20 : 64;
        in[0] = static_cast<int16_t>(static_cast<int>(random.below(801)) - 400);
        for (int k = 1; k < spread; ++k)
            if (random.below(3) == 0)
                in[k] = static_cast<int16_t>(static_cast<int>(random.below(61)) - 30);
        uint8_t x87[64], sse2[64];
        jpeg::inverse_transform(in, dequantise, t, x87, 8);
        jpeg::inverse_transform_sse2(in, dequantise, t, sse2, 8);
        for (int k = 0; k < 64; ++k)
            ASSERT_LE(std::abs(x87[k] - sse2[k]), 1) << trial << " at " << k;
    }
    // Far outside: the largest coefficient limits to 255, its negation to 0.
    for (int16_t dc : {int16_t(32767), int16_t(-32768)}) {
        int16_t in[64] = {dc, 1000};
        uint8_t out[64];
        jpeg::inverse_transform_sse2(in, dequantise, t, out, 8);
        EXPECT_EQ(out[0], dc > 0 ? 255 : 0);
    }
}

// The SSE2 conversion of half-chroma rows beside the fixed-point formulas
// the scalar form uses, on random rows of several widths: every pixel the
// groups cover is the same, and the groups stop before reading past a row.
TEST(JpegTransforms, Sse2HalfChromaRowsAreTheScalarOnes)
{
    host::random_source random(420);
    auto limit = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
    // Width 18 has only 9 chroma samples, so it and the narrower widths must convert nothing; from
    // 33 on, with 17 samples, the groups run.
    for (int width : {2, 17, 18, 33, 34, 48, 200, 201}) {
        const int w = (width + 1) / 2;
        std::vector<uint8_t> luma(width), rows[4];
        for (uint8_t &v : luma)
            v = static_cast<uint8_t>(random.below(256));
        for (auto &row : rows) {
            row.resize(w);
            for (uint8_t &v : row)
                v = static_cast<uint8_t>(random.below(256));
        }
        std::vector<uint8_t> out(4 * width + 64, 0xEE);
        // Rows 0 and 1 are the nearer and the farther row of cb, rows 2 and 3 those of cr. The
        // call starts at pair 1 and returns the first pair it did not convert, so a result of 1
        // means that it converted none.
        const int next = jpeg::half_chroma_pairs_sse2(luma.data(), rows[0].data(), rows[1].data(), rows[2].data(),
                                                      rows[3].data(), 1, w, width, out.data());
        ASSERT_GE(next, 1);
        ASSERT_LE(next, w) << width;
        EXPECT_EQ(next > 1, w >= 10 && width >= 18) << width;
        // A pair is two pixels of 4 bytes, so byte 8 * next is the first that must still hold the
        // filler.
        for (size_t k = 8u * next; k < out.size(); ++k)
            ASSERT_EQ(out[k], 0xEE) << "written past pair " << next << " at width " << width;
        auto sum = [&](int plane, int j) { return 3 * rows[plane][j] + rows[plane + 1][j]; };
        for (int x = 2; x < 2 * next; ++x) {
            // Pixels 2j and 2j + 1 share chroma sample j; the even one leans to sample j - 1 and
            // the odd one to j + 1. The weights 3 and 1, applied down and then across, add up to
            // 16, hence the shift by 4. With 200 everywhere sum gives 800, and (3200 + 8) >> 4 is
            // 200 again, so flat chroma is unchanged.
            const int j = x / 2, side = x % 2 ? j + 1 : j - 1, round = x % 2 ? 7 : 8;
            const int cb = ((3 * sum(0, j) + sum(0, side) + round) >> 4) - 128;
            const int cr = ((3 * sum(2, j) + sum(2, side) + round) >> 4) - 128;
            const int y = luma[x];
            // The factors are 1.772, 0.34414, 0.71414 and 1.402 times 65536, and 32768 is the half
            // that rounds. For cb = 72 the blue term is (8361360 + 32768) >> 16 = 128, so luma 100
            // gives 228.
            const int expected[3] = {limit(y + ((116130 * cb + 32768) >> 16)),
                                     limit(y + ((-22554 * cb - 46802 * cr + 32768) >> 16)),
                                     limit(y + ((91881 * cr + 32768) >> 16))};
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(out[4 * x + k], expected[k]) << "width " << width << " pixel " << x << " channel " << k;
            ASSERT_EQ(out[4 * x + 3], 0);
        }
    }
}

// The encoder's SSE2 forms beside the scalar ones: the forward transform
// and quantisation of random sample blocks to within one step, and the
// samples of two pixel rows to within float rounding.
TEST(JpegTransforms, Sse2EncoderFormsAreTheScalarOnes)
{
    const jpeg::transform_constants t = jpeg::make_transform_constants();
    host::random_source random(75);
    float divisor[64];
    // Holds reciprocals, so that quantising is a multiplication that also takes out the
    // transform's two scales and its factor of 8.
    for (int k = 0; k < 64; ++k)
        divisor[k] = 1.0f / ((1 + k % 11) * t.scale[k >> 3] * t.scale[k & 7] * 8.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        float block[64], scalar[64];
        for (float &v : block)
            v = static_cast<float>(static_cast<int>(random.below(256)) - 128);
        memcpy(scalar, block, sizeof block);
        for (int row = 0; row < 8; ++row)
            jpeg::forward_8(scalar + row * 8, 1, t);
        for (int col = 0; col < 8; ++col)
            jpeg::forward_8(scalar + col, 8, t);
        int32_t sse2[64];
        jpeg::forward_quantise_sse2(block, divisor, t, sse2);
        for (int k = 0; k < 64; ++k)
            ASSERT_LE(std::abs(sse2[k] - jpeg::round_to_int(scalar[k] * divisor[k])), 1) << trial << " at " << k;
    }
    for (int trial = 0; trial < 200; ++trial) {
        // Two rows of 8 pixels at 4 bytes each. The fourth byte is random too, but the expected
        // values use only the other three, so it must not affect the result.
        uint8_t rows[2][32];
        for (auto &row : rows)
            for (uint8_t &v : row)
                v = static_cast<uint8_t>(random.below(256));
        float luma[2][8], cb[4], cr[4];
        jpeg::encoder_samples_8_sse2(rows[0], rows[1], luma[0], luma[1], cb, cr);
        for (int x = 0; x < 8; x += 2) {
            // One chroma sample stands for 2 by 2 pixels, hence the division by 4 below. Luma
            // needs 128 taken off to centre it on zero; the chroma weights add up to zero, so
            // chroma is centred already.
            double cb_sum = 0, cr_sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t *p = rows[dy] + 4 * (x + dx);
                    ASSERT_NEAR(luma[dy][x + dx], 0.299 * p[2] + 0.587 * p[1] + 0.114 * p[0] - 128, 1e-3);
                    cb_sum += -0.168735892 * p[2] - 0.331264108 * p[1] + 0.5 * p[0];
                    cr_sum += 0.5 * p[2] - 0.418687589 * p[1] - 0.081312411 * p[0];
                }
            ASSERT_NEAR(cb[x / 2], cb_sum / 4, 1e-3) << trial << " at " << x;
            ASSERT_NEAR(cr[x / 2], cr_sum / 4, 1e-3) << trial << " at " << x;
        }
    }
}

TEST(JpegTransforms, RoundingNeedsNoControlWord)
{
    // No value lies exactly between two integers, so the test leaves open which way ties go.
    // 1000000.4f does keep a fraction: floats of that size are 1/16 apart, and it is stored as
    // 1000000.375.
    const struct {
        float value;
        int32_t nearest;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.51f, 1}, {-0.51f, -1}, {254.6f, 255}, {-300.2f, -300}, {1000000.4f, 1000000}};
    for (const auto &c : cases)
        EXPECT_EQ(jpeg::round_to_int(c.value), c.nearest) << c.value;
}

// ---- Decoding cjpeg's files -------------------------------------------------------

struct decoding_case {
    const char *file;
    int largest;  // per channel
};

// Carries only the parameter. Its tests run as CjpegFiles/JpegDecoding, apart from the plain
// JpegDecoding tests below, so a filter of JpegDecoding.* does not select them.
class JpegDecoding : public ::testing::TestWithParam<decoding_case> {};

TEST_P(JpegDecoding, MatchesDjpegFloatDecode)
{
    const decoding_case &c = GetParam();
    decoded ours;
    decode_bytes(host::read_file(fixture(std::string(c.file) + ".jpg")), ours);
    ASSERT_EQ(ours.error, nullptr) << ours.error;
    pnm_picture reference = read_pnm(host::read_file(fixture(std::string(c.file) + ".ref")));
    ASSERT_EQ(ours.picture.width, reference.width);
    ASSERT_EQ(ours.picture.height, reference.height);
    EXPECT_EQ(ours.picture.pixel_count, reference.width * reference.height);
    ASSERT_EQ(reference.samples.size(), static_cast<size_t>(reference.width) * reference.height * reference.channels);
    pnm_difference d = compare(ours.picture, reference);
    EXPECT_LE(d.largest, c.largest);
    // The limit on the largest difference lets single samples be off by a few steps; the mean
    // keeps a small shift of the whole picture from passing.
    EXPECT_LT(d.mean, 0.1);
    for (int i = 0; i < ours.picture.pixel_count; ++i)
        ASSERT_EQ(ours.picture.pixels[i * 4 + 3], 0) << "the fourth byte of pixel " << i;
}

// Colour files may differ by 3, the grey one, which has no chroma to interpolate or convert, by 1.
// The last argument names each test after its file, so file names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(CjpegFiles, JpegDecoding,
                         ::testing::Values(decoding_case{"b420", 3}, decoding_case{"b444", 3},
                                           decoding_case{"progressive", 3}, decoding_case{"restart", 3},
                                           decoding_case{"optimize", 3}, decoding_case{"grey", 1},
                                           decoding_case{"q1", 3}, decoding_case{"small", 3},
                                           decoding_case{"small_progressive", 3}, decoding_case{"b422", 3}),
                         [](const ::testing::TestParamInfo<decoding_case> &info) { return std::string(info.param.file); });

// The decoder's pixels on every fixture, as a 64-bit FNV-1a hash of all the
// picture's bytes: the faster paths (codes and magnitudes from one lookup,
// chroma interpolated as it is converted) give exactly what the plain ones
// gave when these were taken.
TEST(JpegDecoding, PixelsAreTheOnesTakenBefore)
{
    // b420, optimize, progressive and restart share one hash, and so do small and
    // small_progressive: streams laid out differently must give the same pixels. A change that is
    // meant to alter pixels needs the affected hashes taken again.
    const struct {
        const char *file;
        uint64_t hash;
    } cases[] = {{"b420", 0x33aaa8468711079eull},        {"b444", 0x71980e49d081eb21ull},
                 {"b422", 0x4a1896e25ba6c950ull},        {"grey", 0x0b82fcdcfe1b61aeull},
                 {"optimize", 0x33aaa8468711079eull},    {"progressive", 0x33aaa8468711079eull},
                 {"restart", 0x33aaa8468711079eull},     {"q1", 0x3701f5ff1f315567ull},
                 {"small", 0x7d0eb2b0cb0783ddull},       {"small_progressive", 0x7d0eb2b0cb0783ddull}};
    for (const auto &c : cases) {
        decoded ours;
        decode_bytes(host::read_file(fixture(std::string(c.file) + ".jpg")), ours);
        ASSERT_EQ(ours.error, nullptr) << c.file << ": " << ours.error;
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < static_cast<size_t>(ours.picture.pixel_count) * 4; ++i)
            hash = (hash ^ ours.picture.pixels[i]) * 1099511628211ull;
        EXPECT_EQ(hash, c.hash) << c.file;
    }
}

// The first segment of a marker, as offset of its FF.
size_t find_marker(const std::vector<uint8_t> &bytes, uint8_t marker)
{
    // Starts past the two bytes that open a stream. The scan does not follow segment lengths, so
    // the first matching pair counts wherever it lies; without a match the result is the stream's
    // size.
    for (size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == marker)
            return i;
    return bytes.size();
}

TEST(JpegDecoding, StreamsWithoutJfifMarkerDecodeTheSame)
{
    std::vector<uint8_t> jfif = host::read_file(fixture("small.jpg"));
    ASSERT_EQ(jfif[3], 0xE0);
    // The length in bytes 4 and 5 counts itself but not the marker, so a segment of length 16 ends
    // at 20.
    const size_t app0_end = 4 + (jfif[4] << 8 | jfif[5]);
    std::vector<uint8_t> bare(jfif.begin(), jfif.begin() + 2);
    bare.insert(bare.end(), jfif.begin() + static_cast<long>(app0_end), jfif.end());
    std::vector<uint8_t> exif = {0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), bare.begin() + 2, bare.end());
    decoded a, b, c;
    decode_bytes(jfif, a);
    decode_bytes(bare, b);
    decode_bytes(exif, c);
    ASSERT_EQ(a.error, nullptr);
    ASSERT_EQ(b.error, nullptr);
    ASSERT_EQ(c.error, nullptr);
    const size_t size = static_cast<size_t>(a.picture.pixel_count) * 4;
    EXPECT_EQ(0, memcmp(a.picture.pixels, b.picture.pixels, size));
    EXPECT_EQ(0, memcmp(a.picture.pixels, c.picture.pixels, size));
}

// ---- Refusals -----------------------------------------------------------------------

// small.jpg with one byte changed: at `offset` after the marker's FF.
std::vector<uint8_t> patched(uint8_t marker, size_t offset, uint8_t value, uint8_t new_marker = 0)
{
    // Offset 1 is the marker, 2 and 3 the segment's length. In a frame header 4 is the precision,
    // 5 to 8 are height and width, 9 is the number of components, and from 10 each component has
    // three bytes: identifier, sampling factors and quantisation table.
    std::vector<uint8_t> bytes = host::read_file(fixture("small.jpg"));
    size_t at = find_marker(bytes, marker);
    if (at + offset < bytes.size())
        bytes[at + offset] = value;
    // Done last, since the search needs the old marker. Writing 0xFF at offset 0 changes nothing,
    // so the cases that do so alter the marker alone.
    if (new_marker)
        bytes[at + 1] = new_marker;
    return bytes;
}

// bytes is a function and not a stored stream, so each stream is made when its test runs, and
// building the table does not start the fixture script.
struct refusal_case {
    const char *name;
    std::vector<uint8_t> (*bytes)();
    const char *message;
};

// In the patches, 0x51 at 11 is a horizontal factor of 5, 0x31 at 14 gives the second component a
// factor of 3, and 0x33 in the scan header asks for Huffman tables 3. A length of 1 cannot cover
// its own two bytes. The hand-written frame claims 65535 by 65535 pixels in a stream of 15 bytes.
const refusal_case kRefusals[] = {
    {"arithmetic", [] { return host::read_file(fixture("arithmetic.jpg")); }, jpeg::message::kArithmetic},
    {"cut_at_half", [] { return host::read_file(fixture("cut.jpg")); }, jpeg::message::kTruncated},
    {"seventeen_codes_of_length_1", [] { return host::read_file(fixture("huffman17.jpg")); },
     jpeg::message::kBadHuffmanTable},
    {"width_0", [] { return host::read_file(fixture("width0.jpg")); }, jpeg::message::kNoSize},
    {"height_0", [] { return patched(0xC0, 6, 0); }, jpeg::message::kNoSize},
    {"lossless", [] { return patched(0xC0, 0, 0xFF, 0xC3); }, jpeg::message::kLossless},
    {"hierarchical", [] { return patched(0xC0, 0, 0xFF, 0xC5); }, jpeg::message::kHierarchical},
    {"twelve_bits", [] { return patched(0xC0, 4, 12); }, jpeg::message::kPrecision},
    {"four_components", [] { return patched(0xC0, 9, 4); }, jpeg::message::kFourComponents},
    {"two_components", [] { return patched(0xC0, 9, 2); }, jpeg::message::kComponents},
    {"sampling_factor_5", [] { return patched(0xC0, 11, 0x51); }, jpeg::message::kSampling},
    {"sampling_factor_0", [] { return patched(0xC0, 11, 0x01); }, jpeg::message::kSampling},
    {"sampling_factors_3_of_2", [] { return patched(0xC0, 14, 0x31); }, jpeg::message::kSampling},
    {"quantisation_table_4", [] { return patched(0xC0, 12, 4); }, jpeg::message::kBadQuantTable},
    {"quantisation_table_undefined", [] { return patched(0xC0, 12, 3); }, jpeg::message::kNoQuantTable},
    {"huffman_table_undefined", [] { return patched(0xDA, 6, 0x33); }, jpeg::message::kNoHuffmanTable},
    {"scan_of_an_unknown_component", [] { return patched(0xDA, 5, 9); }, jpeg::message::kBadScan},
    {"marker_length_past_the_end", [] { return patched(0xDB, 2, 0xFF); }, jpeg::message::kTruncated},
    {"marker_length_1", [] { return patched(0xDB, 3, 1, 0xDB); }, jpeg::message::kBadMarker},
    {"not_jpeg", [] { return std::vector<uint8_t>{'B', 'M', 0, 0}; }, jpeg::message::kNotJpeg},
    {"empty", [] { return std::vector<uint8_t>{}; }, jpeg::message::kNotJpeg},
    {"no_picture", [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}; }, jpeg::message::kNoScan},
    {"scan_before_frame",
     [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0, 0}; },
     jpeg::message::kNoFrame},
    {"frame_larger_than_its_data",
     [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0x11, 0}; },
     jpeg::message::kTooLarge},
};

class JpegRefusals : public ::testing::TestWithParam<refusal_case> {};

TEST_P(JpegRefusals, GiveTheCodecsMessage)
{
    decoded ours;
    decode_bytes(GetParam().bytes(), ours);
    EXPECT_STREQ(ours.error, GetParam().message);
    // A refusal must not hand out a partly decoded picture, even when it comes in the middle of
    // the coded data, as in cut_at_half.
    EXPECT_EQ(ours.picture.pixels, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Streams, JpegRefusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<refusal_case> &info) { return std::string(info.param.name); });

// Every prefix of a stream is refused, never read past: one that ends in the
// coded data lacks a bit the decoder takes, any other lacks the end marker.
TEST(JpegRefusals, EveryTruncationIsRefused)
{
    for (const char *file : {"small.jpg", "small_progressive.jpg"}) {
        std::vector<uint8_t> whole = host::read_file(fixture(file));
        ASSERT_GT(whole.size(), 100u);
        // The stream has to finish with its end marker and nothing after it, or the longest
        // prefixes would be complete pictures.
        ASSERT_EQ(whole[whole.size() - 2], 0xFF);
        for (size_t n = 0; n < whole.size(); ++n) {
            decoded ours;
            decode_bytes(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)), ours);
            EXPECT_NE(ours.error, nullptr) << file << " cut to " << n;
        }
        // Without this a decoder that refuses everything would pass.
        decoded complete;
        decode_bytes(whole, complete);
        EXPECT_EQ(complete.error, nullptr);
    }
}

// ---- Encoding -------------------------------------------------------------------------

std::vector<uint8_t> bgrx_of(const pnm_picture &p)
{
    // Needs three samples per pixel, in the order red, green, blue.
    std::vector<uint8_t> out(static_cast<size_t>(p.width) * p.height * 4);
    for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) {
        out[i * 4] = p.samples[i * 3 + 2];
        out[i * 4 + 1] = p.samples[i * 3 + 1];
        out[i * 4 + 2] = p.samples[i * 3];
        out[i * 4 + 3] = 0;
    }
    return out;
}

std::vector<uint8_t> encoded(const pnm_picture &p, int quality)
{
    std::vector<uint8_t> pixels = bgrx_of(p);
    uint8_t *stream = nullptr;
    size_t size = 0;
    // A null return is success. This is EXPECT because the fatal ASSERT forms return without a
    // value and do not compile in a function that returns one.
    EXPECT_EQ(jpeg::encode(pixels.data(), p.width, p.height, quality, &stream, &size), nullptr);
    std::vector<uint8_t> out(stream, stream + size);
    free(stream);
    return out;
}

double psnr(const std::string &original, const std::string &jpeg_file)
{
    // compare prints the figure on stderr, hence 2>&1, and null: drops the difference picture. The
    // exit status is not used, as it is nonzero for pictures that merely differ.
    host::command_result r =
        host::run("compare -metric PSNR " + host::quoted(original) + " " + host::quoted(jpeg_file) + " null: 2>&1");
    return std::atof(r.output.c_str());
}

TEST(JpegEncoding, PictureAtQuality75IsReadByTheOtherTools)
{
    const std::string source = fixture("picture.ppm");
    pnm_picture original = read_pnm(host::read_file(source));
    ASSERT_EQ(original.width, 2000);
    std::vector<uint8_t> ours = encoded(original, 75);
    ASSERT_GT(ours.size(), 1000u);
    const uint8_t head[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    EXPECT_EQ(0, memcmp(ours.data(), head, sizeof head));
    const std::string file = host::scratch_file(ours, ".jpg");

    // The order of the redirections matters: stderr goes to the captured output first and only
    // then stdout to /dev/null, so djpeg's messages are kept without the picture.
    host::command_result djpeg = host::run("djpeg -ppm " + host::quoted(file) + " 2>&1 >/dev/null");
    EXPECT_EQ(djpeg.status, 0);
    EXPECT_EQ(djpeg.output, "") << "djpeg's complaints";
    // identify estimates the quality from the quantisation tables, since a JPEG stream has no
    // field for it.
    EXPECT_EQ(host::run("identify -format %Q " + host::quoted(file)).output, "75");

    const std::string theirs = host::scratch_file({}, ".jpg");
    host::run("cjpeg -quality 75 -outfile " + host::quoted(theirs) + " " + host::quoted(source));
    double our_psnr = psnr(source, file), their_psnr = psnr(source, theirs);
    // Guards the next comparison: text without a number reads as 0 dB, so a tool that failed would
    // otherwise let our figure win.
    EXPECT_GT(their_psnr, 20.0);
    EXPECT_GE(our_psnr, their_psnr - 0.5) << "ours " << our_psnr << " dB, cjpeg's " << their_psnr << " dB";

    decoded back;
    decode_bytes(ours, back);
    ASSERT_EQ(back.error, nullptr);
    host::command_result decode = host::run("djpeg -dct float -ppm " + host::quoted(file));
    pnm_picture reference = read_pnm(std::vector<uint8_t>(decode.output.begin(), decode.output.end()));
    ASSERT_EQ(reference.width, 2000);
    EXPECT_LE(compare(back.picture, reference).largest, 3);
}

// Sizes of partial MCUs and single rows or columns.
TEST(JpegEncoding, EverySizeRoundTrips)
{
    // Chroma is halved both ways, so an MCU covers 16 by 16 pixels: 17 by 13 needs two, the second
    // with one real column, and 1 by 33 needs three. Only the sizes are compared below, not the
    // samples.
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {17, 13}, {16, 16}, {15, 1}, {1, 33}, {31, 17}};
    for (const auto &s : sizes) {
        pnm_picture p{s.width, s.height, 3, {}};
        for (int i = 0; i < s.width * s.height * 3; ++i)
            p.samples.push_back(static_cast<uint8_t>(i * 37 % 251));
        std::vector<uint8_t> stream = encoded(p, 90);
        const std::string file = host::scratch_file(stream, ".jpg");
        host::command_result djpeg = host::run("djpeg -ppm " + host::quoted(file) + " 2>/dev/null");
        pnm_picture theirs = read_pnm(std::vector<uint8_t>(djpeg.output.begin(), djpeg.output.end()));
        EXPECT_EQ(theirs.width, s.width);
        EXPECT_EQ(theirs.height, s.height);
        decoded ours;
        decode_bytes(stream, ours);
        ASSERT_EQ(ours.error, nullptr);
        EXPECT_EQ(ours.picture.width, s.width);
        EXPECT_EQ(ours.picture.height, s.height);
    }
}

TEST(JpegEncoding, TablesFollowTheQuality)
{
    pnm_picture p{16, 16, 3, std::vector<uint8_t>(16 * 16 * 3, 100)};
    // The scale is 5000 / quality percent below 50 and 200 - 2 * quality from there on. At 75 it
    // is 50 percent: 16 gives 8, and 17 gives (850 + 50) / 100 = 9. Quality 1 would make 800 of 16
    // and is held at 255; 100 would make 0 and is raised to 1.
    const struct {
        int quality;
        uint8_t first_luma, first_chroma;  // the DC entries: 16 and 17 scaled
    } cases[] = {{50, 16, 17}, {75, 8, 9}, {100, 1, 1}, {10, 80, 85}, {1, 255, 255}};
    for (const auto &c : cases) {
        std::vector<uint8_t> stream = encoded(p, c.quality);
        size_t dqt = find_marker(stream, 0xDB);
        ASSERT_LT(dqt + 70, stream.size());
        // The first entry follows the marker, two length bytes and the table's number. The second
        // table is in the same segment, 65 bytes on, which is why offset 70 must lie inside the
        // stream.
        EXPECT_EQ(stream[dqt + 5], c.first_luma) << c.quality;
        EXPECT_EQ(stream[dqt + 5 + 65], c.first_chroma) << c.quality;
    }
}

// ---- The quality setting -------------------------------------------------------------

TEST(JpegQuality, FractionsAreClampedAndTruncated)
{
    // quality is shared state, and each expected previous value is what the step before stored,
    // divided by 100. The steps therefore depend on their order and on this start.
    jpeg::quality = 75;
    const struct {
        double fraction;
        double previous;
        uint32_t stored;
    } steps[] = {{2.0, 0.75, 100}, {0.755, 1.0, 75}, {0.005, 0.75, 1}, {0.5, 0.01, 50}, {1.0, 0.5, 100},
                 {0.01, 1.0, 1},   {-3.0, 0.01, 1},  {0.999, 0.01, 99}};
    // The fraction times 100 is cut, not rounded, and held between 1 and 100: 0.755 gives 75,
    // while 0.005 gives 0 and so 1.
    for (const auto &s : steps) {
        EXPECT_DOUBLE_EQ(jpeg::set_quality(s.fraction), s.previous) << s.fraction;
        EXPECT_EQ(jpeg::quality, s.stored) << s.fraction;
    }
    // Later tests must not inherit the 99 that the last step stored.
    jpeg::quality = 75;
}

}  // namespace
