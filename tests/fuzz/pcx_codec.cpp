// PCX data from outside: any bytes are read from a block of exactly their
// size (ASan sees a read past it) into a DIB of exactly the size the header
// gives (and a write past it); a picture that reads is a DIB the BMP reader
// takes whole, and written again it reads back to the same pixels.
#include "graphics/pcx_codec.h"
#include "graphics/bmp_files.h"
#include "fuzz_support.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> block(data, data + size);
    pcx::layout p{};
    const int err = pcx::read_header(block.data(), block.size(), &p);
    fuzz::require(err == pcx::kOk || err == pcx::kTooShort || err == pcx::kUnsupported, "a numbered error");
    if (err != pcx::kOk)
        return 0;
    fuzz::require(p.width >= 1 && p.width <= 65536 && p.height >= 1 && p.height <= 65536, "sizes of 16 bits");
    if (p.dib_size > (1u << 24))
        return 0;  // larger pictures than the data could fill are refused before any DIB (host test)
    std::vector<uint8_t> dib(static_cast<size_t>(p.dib_size));
    const int decoded = pcx::decode(block.data(), block.size(), p, dib.data());
    fuzz::require(decoded == pcx::kOk || decoded == pcx::kTooShort, "decoded or too short");
    if (decoded != pcx::kOk)
        return 0;
    bmp::layout b{};
    fuzz::require(bmp::read_dib(dib.data(), dib.size(), bmp::kAfterTable, &b) == bmp::kOk, "a whole DIB");
    fuzz::require(b.width == p.width && b.height == p.height, "the header's size");
    pcx::source s{};
    s.width = b.width;
    s.height = b.height;
    s.bits = b.bits;
    s.table = b.table;
    s.colour_count = b.colour_count;
    s.rows = b.pixels;
    s.row_bytes = b.row_bytes;
    std::vector<uint8_t> out(static_cast<size_t>(pcx::encoded_limit(s))), line(static_cast<size_t>(pcx::line_room(s)));
    out.resize(pcx::encode(s, line.data(), out.data()));
    pcx::layout again{};
    fuzz::require(pcx::read_header(out.data(), out.size(), &again) == pcx::kOk, "a written header reads");
    std::vector<uint8_t> back(static_cast<size_t>(again.dib_size));
    fuzz::require(pcx::decode(out.data(), out.size(), again, back.data()) == pcx::kOk, "a written file reads");
    // The bytes past a row's pixels are not written: the pixels compare.
    bmp::layout c{};
    fuzz::require(bmp::read_dib(back.data(), back.size(), bmp::kAfterTable, &c) == bmp::kOk, "a whole DIB again");
    fuzz::require(c.width == b.width && c.height == b.height && c.bits == b.bits, "the same form");
    std::vector<uint8_t> one(static_cast<size_t>(b.width) * 3), two(one.size());
    for (int32_t r = 0; r < b.height; ++r) {
        bmp::row_to_rgb(b, r, 0, b.width, one.data());
        bmp::row_to_rgb(c, r, 0, c.width, two.data());
        fuzz::require(one == two, "written and read back to the same pixels");
    }
    return 0;
}
