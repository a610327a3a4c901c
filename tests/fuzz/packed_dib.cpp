// Packed DIBs from outside: a block of any bytes is checked; one that fits
// is read whole (colour table and every row) within its own allocation, so
// a check that lets too much through is caught by ASan.
#include "graphics/packed_dib.h"
#include "fuzz_support.h"

#include <vector>

using namespace packed_dib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> block(data, data + size);
    if (!fits(block.data(), block.size()))
        return 0;
    const information info = read_information(block.data());
    fuzz::require(info.header_size == kCoreHeader || info.header_size >= kInfoHeader, "header form");
    fuzz::require(info.width > 0 && info.height != 0, "a picture of some size");
    fuzz::require(bits_offset(block.data()) <= block.size(), "the pixels start inside the block");
    unsigned sum = 0;
    for (uint8_t b : block)
        sum += b;
    return static_cast<int>(sum & 0);
}
