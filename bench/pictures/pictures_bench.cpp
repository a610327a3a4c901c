// JPEG in memory through the DLL: the decode of the 2000 x 1500 baseline
// 4:2:0 file of quality 90 (tests/graphics/jpeg_fixtures.py) into BGR rows,
// and the encode of the same picture at quality 75; a 4000 x 3000 24-bit
// BMP file (written once by __put_dib_block) read by BMP_TO_SCREEN_BLOCK#
// and by __get_dib_block into an RGB array; megapixels per second, the
// median of five rounds of at least a second. The figures also go to a
// file, for bench_pictures_native to set beside tjbench's and convert's.
#include "bench.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The decoder fills this record through its last argument. The pixels buffer comes from the
// library and the caller must release it, so each decode needs a matching release.
struct jpeg_picture_fields {
    int32_t width, height, pixel_count;
    uint8_t *pixels;
};
using decode_routine = void (*)(const void *, uint32_t, jpeg_picture_fields *);
using encode_routine = int (*)(const void *, int32_t, int32_t, int, uint8_t **, uint32_t *);
using import_routine = void (*)(const char *, int32_t *, void *, int16_t *, int);
using block_routine = void (*)(const char *, unsigned char *, int, int, int, int, int, int, int, int, int *);
using put_routine = void (*)(const char *, const unsigned char *, int, int, int, int, int, int, int, int *);

// An unopenable file and an empty one both give an empty vector, so main needs only one test for
// either case.
std::vector<uint8_t> read_file(const char *path)
{
    std::vector<uint8_t> data;
    if (FILE *f = std::fopen(path, "rb")) {
        uint8_t block[65536];
        // Each pass appends exactly the n bytes that were read, so a short last block adds no
        // stale bytes; a count of zero ends the loop.
        for (size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
            data.insert(data.end(), block, block + n);
        std::fclose(f);
    }
    return data;
}

}  // namespace

int main()
{
    bench::start_library();
    auto seam = bench::exported<void *(*)(const char *)>("__brox_test_seam");
    // The two codec entries come from a lookup by name inside the library rather than from its
    // export table. bench::exported has not checked them, so they are tested for null below before
    // use.
    auto decode = reinterpret_cast<decode_routine>(seam("jpeg_decode_picture"));
    auto encode = reinterpret_cast<encode_routine>(seam("jpeg_encode_memory"));
    // Buffers handed out by the codec go back to the library's own free, not to this program's
    // runtime, whose heap did not supply them.
    auto release = bench::exported<void (*)(void *)>("free");
    std::vector<uint8_t> stream = read_file(BROX_PICTURE_FIXTURES "/b420.jpg");
    std::vector<uint8_t> ppm = read_file(BROX_PICTURE_FIXTURES "/picture.ppm");
    // 9000000 is 2000 * 1500 * 3, the size of the RGB samples alone. A smaller file would put the
    // rgb pointer below before the start of the buffer.
    if (stream.empty() || ppm.size() < 9000000 || !decode || !encode) {
        std::fprintf(stderr, "the picture fixtures or the codec's entries are missing\n");
        return 2;
    }
    const int width = 2000, height = 1500;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // The samples are counted back from the end of the file, so the length of the PPM header need
    // not be parsed.
    const uint8_t *rgb = ppm.data() + ppm.size() - static_cast<size_t>(width) * height * 3;
    // Each RGB triple becomes four bytes in the order blue, green, red, and the fourth byte keeps
    // the vector's initial zero. A pixel of 10, 20, 30 is stored as 30, 20, 10, 0.
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        pixels[i * 4] = rgb[i * 3 + 2];
        pixels[i * 4 + 1] = rgb[i * 3 + 1];
        pixels[i * 4 + 2] = rgb[i * 3];
    }
    // One picture is 3.0 megapixels, so 40 calls per second would be printed as 120 Mpixel/s.
    const double megapixels = width * height / 1e6;
    double decodes, encodes;
    {
        // The guard covers both codec measurements and gives this program its control word back
        // before the results are formatted.
        bench::fpu_guard guard;
        decodes = bench::median_calls_per_second([&] {
            // A zeroed record starts each call, and the release inside the timed body keeps memory
            // level over thousands of calls. The cost of freeing is therefore part of the figure.
            jpeg_picture_fields picture{};
            decode(stream.data(), static_cast<uint32_t>(stream.size()), &picture);
            release(picture.pixels);
        });
        encodes = bench::median_calls_per_second([&] {
            uint8_t *out = nullptr;
            uint32_t size = 0;
            encode(pixels.data(), width, height, 75, &out, &size);
            release(out);
        });
    }
    std::printf("jpeg decode 2000x1500 4:2:0 q90   %8.1f Mpixel/s\n", decodes * megapixels);
    std::printf("jpeg encode 2000x1500 4:2:0 q75   %8.1f Mpixel/s\n", encodes * megapixels);

    // The BMP: the JPEG fixture's picture tiled to 4000 x 3000.
    const int bw = 4000, bh = 3000;
    std::vector<uint8_t> big(static_cast<size_t>(bw) * bh * 3), back(big.size());
    // The modulo repeats the picture in both directions: the pixel at x 2500, y 1600 copies the
    // one at x 500, y 100.
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            for (int c = 0; c < 3; ++c)
                big[(static_cast<size_t>(y) * bw + x) * 3 + c] = rgb[(static_cast<size_t>(y % height) * width + x % width) * 3 + c];
    auto put = bench::exported<put_routine>("__put_dib_block");
    auto import = bench::exported<import_routine>("BMP_TO_SCREEN_BLOCK#");
    auto block = bench::exported<block_routine>("__get_dib_block");
    const char *bmp = BROX_PICTURE_BMP;
    // Both error variables start nonzero, so a routine that never stores its status counts as
    // failed.
    int err = -1;
    put(bmp, big.data(), bw, bh, 0, 0, bw, bh, 24, &err);
    int check = -1;
    block(bmp, back.data(), 0, 0, 0, 0, 0, 0, 0, 0, &check);
    // The file must read back byte for byte before anything is timed, since both timed readers
    // below depend on it.
    if (err || check || back != big) {
        std::fprintf(stderr, "the 4000 x 3000 BMP does not read back (%d, %d)\n", err, check);
        return 2;
    }
    const double bmp_megapixels = bw * bh / 1e6;
    const int length = static_cast<int>(std::strlen(bmp));
    const double imports = bench::median_calls_per_second([&] {
        int32_t handle = 0;
        int16_t e = 0;
        import(bmp, &handle, nullptr, &e, length);
        // Each import yields a new global memory handle, held in 32 bits and widened here for
        // GlobalFree. Without the free, every round would keep more picture memory.
        GlobalFree(reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(handle)));
    });
    const double blocks = bench::median_calls_per_second([&] {
        int e = 0;
        block(bmp, back.data(), 0, 0, 0, 0, 0, 0, 0, 0, &e);
    });
    // Times add where rates do not: 10 imports and 40 block reads per second take 0.1 + 0.025 s
    // together, which gives 8 pairs per second.
    const double both = 1.0 / (1.0 / imports + 1.0 / blocks);
    std::printf("BMP_TO_SCREEN_BLOCK# 4000x3000 24  %8.1f Mpixel/s\n", imports * bmp_megapixels);
    std::printf("__get_dib_block 4000x3000 to RGB   %8.1f Mpixel/s\n", blocks * bmp_megapixels);
    std::printf("both, one after the other          %8.1f Mpixel/s\n", both * bmp_megapixels);
    if (FILE *f = std::fopen(BROX_PICTURE_FIGURES, "w")) {
        std::fprintf(f, "decode %.3f\nencode %.3f\n", decodes * megapixels, encodes * megapixels);
        std::fprintf(f, "bmp_import %.3f\nbmp_block %.3f\nbmp_both %.3f\n", imports * bmp_megapixels,
                     blocks * bmp_megapixels, both * bmp_megapixels);
        std::fclose(f);
    }
    return 0;
}
