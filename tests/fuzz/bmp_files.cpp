// BMP files and packed DIBs from outside: any bytes are read as a file and
// as a DIB (with its pixels after its table, and at an offset its first
// bytes give) from a block of exactly their size, so ASan sees a read past
// it; what reads has its rows inside the block, every row converted both
// ways, and survives a round trip through the 24-bit writer; a DIB's file
// header never reaches past its block.
#include "graphics/bmp_files.h"
#include "fuzz_support.h"

#include <cstring>
#include <vector>

namespace {

void read_whole(const bmp::layout &p, const uint8_t *block, size_t size)
{
    fuzz::require(p.width > 0 && p.height > 0, "a picture of some size");
    fuzz::require(p.pixels >= block && p.row_bytes * static_cast<uint64_t>(p.height) <=
                                           static_cast<uint64_t>(block + size - p.pixels),
                  "every row inside the block");
    fuzz::require(p.bits > 8 || (p.colour_count >= 1 && p.colour_count <= (1u << p.bits)), "a table pixels can name");
    if (static_cast<uint64_t>(p.width) * p.height > (1u << 20))
        return;  // large pictures of few bits a pixel: the checks above suffice
    std::vector<uint8_t> rgb(static_cast<size_t>(p.width) * p.height * 3), bgrx(static_cast<size_t>(p.width) * 4);
    for (int32_t r = 0; r < p.height; ++r) {
        bmp::row_to_rgb(p, r, 0, p.width, &rgb[static_cast<size_t>(r) * p.width * 3]);
        bmp::row_to_bgrx(p, r, 0, p.width, bgrx.data());
        for (int32_t x = 0; x < p.width; ++x) {
            const uint8_t *a = &rgb[(static_cast<size_t>(r) * p.width + x) * 3], *b = &bgrx[x * 4];
            fuzz::require(a[0] == b[2] && a[1] == b[1] && a[2] == b[0] && b[3] == 0, "both conversions agree");
        }
    }
    std::vector<uint8_t> file(static_cast<size_t>(bmp::rgb_dib_size(p.width, p.height)) + 14);
    bmp::write_rgb_file(file.data(), rgb.data(), static_cast<size_t>(p.width) * 3, p.width, p.height);
    bmp::layout back{};
    fuzz::require(bmp::read_file(file.data(), file.size(), &back) == bmp::kOk, "a written file reads");
    for (int32_t r = 0; r < p.height; ++r) {
        bmp::row_to_rgb(back, r, 0, p.width, bgrx.data());
        fuzz::require(memcmp(bgrx.data(), &rgb[static_cast<size_t>(r) * p.width * 3], p.width * 3u) == 0,
                      "a written file reads to its pixels");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> block(data, data + size);
    bmp::layout p{};
    int err = bmp::read_file(block.data(), block.size(), &p);
    fuzz::require(err == bmp::kOk || err == bmp::kUnreadable || err == bmp::kNoSignature, "a numbered error");
    if (err == bmp::kOk)
        read_whole(p, block.data(), block.size());
    if (bmp::read_dib(block.data(), block.size(), bmp::kAfterTable, &p) == bmp::kOk)
        read_whole(p, block.data(), block.size());
    if (size >= 2 && bmp::read_dib(block.data(), block.size(), data[size - 1] * 256u + data[size - 2], &p) == bmp::kOk)
        read_whole(p, block.data(), block.size());
    uint32_t off = 0, file_size = 0;
    if (bmp::file_header_of(block.data(), block.size(), &off, &file_size))
        fuzz::require(off >= 14 + 12 && off <= file_size && file_size <= size + 14, "the file header inside the block");
    fuzz::require(bmp::image_kind(block.data(), block.size()) >= 1 && bmp::image_kind(block.data(), block.size()) <= 3,
                  "a kind");
    return 0;
}
