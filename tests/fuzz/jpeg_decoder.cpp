// JPEG streams from outside: any bytes are decoded from a block of exactly
// their size (ASan sees a read past it); a refusal is one of the codec's
// messages, and a picture that comes back has the size its frame gave, every
// pixel inside its block (ASan sees a write past it) with its fourth byte 0.
#include "graphics/graphics.h"
#include "graphics/jpeg_codec.h"
#include "fuzz_support.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    jpeg_constants_initialiser();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> block(data, data + size);
    jpeg::picture picture{};
    const char *refusal = jpeg::decode(block.data(), block.size(), &picture);
    if (refusal) {
        using namespace jpeg::message;
        const char *const refusals[] = {kNotJpeg,        kTruncated,       kBadMarker,   kArithmetic, kLossless,
                                        kHierarchical,   kPrecision,       kFourComponents, kComponents, kNoSize,
                                        kTooLarge,       kSampling,        kBadHuffmanTable, kBadQuantTable,
                                        kNoHuffmanTable, kNoQuantTable,    kBadScan,     kBadCode,    kRestart,
                                        kNoFrame,        kNoScan,          kMemory};
        bool known = false;
        for (const char *r : refusals)
            known |= r == refusal;
        fuzz::require(known, "a refusal of the codec's own");
        fuzz::require(picture.pixels == nullptr, "nothing made on a refusal");
        return 0;
    }
    fuzz::require(picture.width > 0 && picture.width <= 65535 && picture.height > 0 && picture.height <= 65535,
                  "a frame's size");
    fuzz::require(picture.pixel_count == picture.width * picture.height, "the pixel count");
    unsigned sum = 0;
    for (int i = 0; i < picture.pixel_count; ++i) {
        sum += picture.pixels[i * 4] + picture.pixels[i * 4 + 1] + picture.pixels[i * 4 + 2];
        fuzz::require(picture.pixels[i * 4 + 3] == 0, "the fourth byte");
    }
    std::free(picture.pixels);
    return static_cast<int>(sum & 0);
}
