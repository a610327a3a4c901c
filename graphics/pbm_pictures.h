// The .PBM pictures of %fi as pure logic (no Windows header; also built
// natively by tests/host and fuzzed by tests/fuzz, `pbm_pictures`): a binary
// PPM laid out as 3 bytes of signature and line end, the width and height in
// decimal on one line, one more line (the maximum value), then the pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pbm {

struct header {
    int32_t width, height;  // 1-65535 each
    size_t pixels;          // offset of the first pixel byte (the data's size when none follow)
};

// False unless the header holds two numbers of 1 to 65535.
bool read_header(const uint8_t *data, size_t size, header *out);
// 4 + width * height * 3: the 16-bit width and height, then the pixels.
uint64_t picture_size(const header &h);
// The picture (picture_size bytes): what the data hold of its pixels, the rest 0.
void fill_picture(const uint8_t *data, size_t size, const header &h, uint8_t *out);

// The text after the last "." of name equals suffix, ignoring ASCII case
// (a name without "." has an empty one).
bool suffix_is(const char *name, const char *suffix);

}  // namespace pbm
