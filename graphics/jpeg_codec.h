// The library's JPEG codec as pure logic (no Windows header; also built
// natively by tests/host and fuzzed by tests/fuzz, `jpeg_decoder`).
//
// Pictures are 4 bytes a pixel, blue, green, red and a fourth byte (0 when
// decoded), rows top to bottom. The transforms are floating-point, made from
// the cosine constants of jpeg_constants.cpp (jpeg_cosine, computed at load:
// a native caller runs jpeg_constants_initialiser first).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" double jpeg_cosine[8][8];

namespace jpeg {

struct picture {
    int32_t width, height;
    int32_t pixel_count;   // width * height
    uint8_t *pixels;       // malloc'd, width * height * 4 bytes
};

// Decodes a stream of `size` bytes: baseline, extended (8-bit samples, 8- or
// 16-bit quantisation tables) and progressive Huffman coding; one component
// (grey) or three (YCbCr, or RGB when an Adobe marker says so); any sampling
// factors 1-4 that divide the largest ones. Chroma of half the width and/or
// height is interpolated (each output sample 3/4 of its nearer input and 1/4
// of the next, edges repeated); other ratios repeat their samples.
// A JFIF marker is not required. Returns null with `out` filled, or the
// refusal's message with `out` untouched. Never reads outside the bytes
// given nor writes outside the picture it allocates.
const char *decode(const void *data, size_t size, picture *out);

// Encodes a picture as baseline JFIF: an APP0 marker, the usual luminance and
// chrominance tables scaled to `quality` (1-100; 50 keeps them, below it
// they grow as 5000/q percent, above it shrink as 200-2q percent, each entry
// 1 to 255), 2x2 chroma subsampling and the usual Huffman tables. Returns the
// stream (malloc'd) and its size through `stream` and `size`, or null when
// memory runs out or the picture has no pixels.
const char *encode(const uint8_t *pixels, int32_t width, int32_t height, int quality, uint8_t **stream,
                   size_t *size);

// The process-wide quality the encoder is given, 75 at load.
extern uint32_t quality;
// Sets the quality from a fraction: clamped to 0.01..1.0, stored as
// trunc(fraction * 100.1); gives the previous quality * 0.01.
double set_quality(double fraction);

// The refusals, as decode gives them.
namespace message {
extern const char kNotJpeg[], kTruncated[], kBadMarker[], kArithmetic[], kLossless[], kHierarchical[],
    kPrecision[], kFourComponents[], kComponents[], kNoSize[], kTooLarge[], kSampling[], kBadHuffmanTable[],
    kBadQuantTable[], kNoHuffmanTable[], kNoQuantTable[], kBadScan[], kBadCode[], kRestart[], kNoFrame[],
    kNoScan[], kMemory[];
}  // namespace message

}  // namespace jpeg
