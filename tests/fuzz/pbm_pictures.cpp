// The .PBM pictures of %fi from outside: any bytes and a name's suffix; a
// header that reads has sizes of 1 to 65,535 and its pixels' offset inside
// the data; the picture is filled within its own block (ASan sees a write
// past it) from the data's block of exactly their size, with the sizes in
// front and every pixel the data do not hold 0.
#include "graphics/pbm_pictures.h"
#include "fuzz_support.h"

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> block(data, data + size);
    const std::string name(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), size));
    const bool pbm = pbm::suffix_is(name.c_str(), "pbm");
    const size_t dot = name.rfind('.');
    const std::string suffix = dot == std::string::npos ? "" : name.substr(dot + 1);
    fuzz::require(pbm == (suffix.size() == 3 && (suffix[0] | 32) == 'p' && (suffix[1] | 32) == 'b' &&
                          (suffix[2] | 32) == 'm'),
                  "the suffix rule");
    pbm::header h{};
    if (!pbm::read_header(block.data(), block.size(), &h))
        return 0;
    fuzz::require(h.width >= 1 && h.width <= 65535 && h.height >= 1 && h.height <= 65535, "sizes of 16 bits");
    fuzz::require(h.pixels >= 3 && h.pixels <= size, "the pixels' offset inside the data");
    if (pbm::picture_size(h) > (1u << 24))
        return 0;
    std::vector<uint8_t> picture(static_cast<size_t>(pbm::picture_size(h)), 0xAA);
    pbm::fill_picture(block.data(), block.size(), h, picture.data());
    uint16_t sizes[2];
    memcpy(sizes, picture.data(), 4);
    fuzz::require(sizes[0] == h.width && sizes[1] == h.height, "the sizes in front");
    const size_t held = size - h.pixels;
    for (size_t i = 4; i < picture.size(); ++i)
        fuzz::require(picture[i] == (i - 4 < held ? data[h.pixels + i - 4] : 0), "the pixels held, the rest 0");
    return 0;
}
