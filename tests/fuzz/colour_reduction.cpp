// Packed DIBs from outside brought onto a palette: the first byte is the
// number of entries less one, then 3 bytes (red, green, blue) per entry, then
// the DIB's block. Each copy is made into a block of exactly the size its
// routine gives, so a write past it is caught by ASan; a reduced copy holds
// its whole DIB, and every pixel and table entry names the palette.
#include "graphics/colour_reduction.h"
#include "graphics/packed_dib.h"
#include "fuzz_support.h"

#include <cstring>
#include <vector>

using namespace colour_reduction;

namespace {

bool in_palette(const uint8_t *e, const std::vector<palette_entry> &pal)
{
    for (const palette_entry &p : pal)
        if (e[0] == p.blue && e[1] == p.green && e[2] == p.red)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int n = data[0] + 1;
    if (size < 1 + 3 * size_t(n))
        return 0;
    std::vector<palette_entry> pal;
    for (int i = 0; i < n; ++i)
        pal.push_back({data[1 + 3 * i], data[2 + 3 * i], data[3 + 3 * i], 0});
    const std::vector<uint8_t> dib(data + 1 + 3 * n, data + size);

    if (const size_t copy_size = remapped_size(dib.data(), dib.size())) {
        std::vector<uint8_t> copy(copy_size);
        remap_dib(dib.data(), dib.size(), pal.data(), n, copy.data());
        const packed_dib::information info = packed_dib::read_information(copy.data());
        const uint32_t entry = info.header_size == packed_dib::kCoreHeader ? 3 : 4;
        if (info.bits == 1 || info.bits == 4 || info.bits == 8)
            for (uint32_t i = 0; i < packed_dib::colour_entries(copy.data()); ++i)
                fuzz::require(in_palette(&copy[info.header_size + i * entry], pal), "remapped entries");
    }

    const size_t reduced = reduced_size(dib.data(), dib.size(), n);
    if (!reduced)
        return 0;
    std::vector<uint8_t> copy(reduced);
    fuzz::require(reduce_dib(dib.data(), pal.data(), n, copy.data()) == status::done, "reduced");
    fuzz::require(packed_dib::fits(copy.data(), copy.size()), "the copy holds its DIB");
    const packed_dib::information info = packed_dib::read_information(copy.data());
    const uint32_t entry = info.header_size == packed_dib::kCoreHeader ? 3 : 4;
    fuzz::require(info.bits == 1 || info.bits == 8, "1 or 8 bits");
    if (info.bits == 8) {
        fuzz::require(packed_dib::bits_offset(copy.data()) == info.header_size + 256 * entry, "a whole table");
        for (size_t i = packed_dib::bits_offset(copy.data()); i < copy.size(); ++i)
            fuzz::require(copy[i] < n, "pixels name entries");
    } else {
        for (uint32_t i = 0; i < 2; ++i)
            fuzz::require(in_palette(&copy[info.header_size + i * entry], pal), "remapped entries");
    }
    return 0;
}
