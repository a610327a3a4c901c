// What the JPEG decoder and encoder share (jpeg_codec.h): the zigzag order,
// the scaled 8-point transforms made from jpeg_cosine, and rounding that
// needs no change of the x87 control word. The small copies of the inner
// loops are written as built-ins: the library is built freestanding, where
// a plain memcpy is always a call.
#pragma once

#include <stdint.h>
#include <string.h>

#include "jpeg_codec.h"

namespace jpeg {

// kZigzag[k]: the row-major index of the k-th coefficient of a block's stream.
inline constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The factored transforms' constants, from the cosine table: scale[k] is
// sqrt 2 * cos(k pi/16) (1 for k = 0); the rest are the rotations' factors.
struct transform_constants {
    float scale[8];
    float r2;              // sqrt 2 (inverse), cos(pi/4) (forward)
    float a, b, c;         // inverse: 2 cos(pi/8), 2(cos(pi/8) - cos(3pi/8)), 2(cos(pi/8) + cos(3pi/8))
    float f6, f26, f2p6;   // forward: cos(3pi/8), cos(pi/8) - cos(3pi/8), cos(pi/8) + cos(3pi/8)
    float half_r2;         // cos(pi/4)
};

inline transform_constants make_transform_constants()
{
    transform_constants t;
    // jpeg_cosine[k][0] is cos(k pi/16) / 2 for k > 0.
    double c2 = 2 * jpeg_cosine[2][0], c6 = 2 * jpeg_cosine[6][0], c4 = 2 * jpeg_cosine[4][0];
    double root2 = 2 * c4;
    t.scale[0] = 1.0f;
    for (int k = 1; k < 8; ++k)
        t.scale[k] = static_cast<float>(root2 * 2 * jpeg_cosine[k][0]);
    t.r2 = static_cast<float>(root2);
    t.a = static_cast<float>(2 * c2);
    t.b = static_cast<float>(2 * (c2 - c6));
    t.c = static_cast<float>(2 * (c2 + c6));
    t.f6 = static_cast<float>(c6);
    t.f26 = static_cast<float>(c2 - c6);
    t.f2p6 = static_cast<float>(c2 + c6);
    t.half_r2 = static_cast<float>(c4);
    return t;
}

// The nearest integer of x, |x| < 2^22 (ties to even): x + 1.5 * 2^23 as a
// float has x's units in its low bits. Any other x gives some value, taken
// in unsigned arithmetic so that none overflows.
inline constexpr float kRoundingShift = 12582912.0f;
inline constexpr int32_t kRoundingBits = 0x4B400000;
inline int32_t round_to_int(float x)
{
    float stored = x + kRoundingShift;
    uint32_t bits;
    __builtin_memcpy(&bits, &stored, sizeof bits);
    return static_cast<int32_t>(bits - static_cast<uint32_t>(kRoundingBits));
}

// Whether the processor has SSE2 (asked once).
bool processor_has_sse2();
// One block of coefficients (row-major) dequantised, inverse transformed,
// level shifted and stored as 8 rows of 8 samples 0-255 at out, stride
// apart: inverse_transform in x87 floats, inverse_transform_sse2 (only with
// SSE2) four columns or rows at a time. They agree to within one step on
// samples inside 0-255; beyond it the x87 form takes its range table.
void inverse_transform(const int16_t *in, const float *dequantise, const transform_constants &t,
                       uint8_t *out, size_t stride);
void inverse_transform_sse2(const int16_t *in, const float *dequantise, const transform_constants &t,
                            uint8_t *out, size_t stride);

// Pixel pairs j, j + 1, ... of a picture row whose chroma has half the width
// and height, converted in groups of 8 as the decoder's scalar form does,
// while a group's samples lie inside the rows (j from 1, chroma j - 1 to
// j + 8 below chroma_width, pixels below width); returns the next pair.
int half_chroma_pairs_sse2(const uint8_t *luma, const uint8_t *cb_near, const uint8_t *cb_far, const uint8_t *cr_near,
                           const uint8_t *cr_far, int j, int chroma_width, int width, uint8_t *out);

// The encoder's forms on SSE2. A block of samples (row-major) transformed
// as forward_8 along the rows and then down the columns, each coefficient
// times its divisor and rounded to the nearest (ties to even), row-major.
void forward_quantise_sse2(const float *block, const float *divisor, const transform_constants &t, int32_t *out);
// Pixels 0-7 of two picture rows: the luma less 128 of each row, and Cb and
// Cr averaged over the four 2 x 2 squares.
void encoder_samples_8_sse2(const uint8_t *upper, const uint8_t *lower, float *luma_upper, float *luma_lower, float *cb,
                            float *cr);

// The inverse forms' last butterflies, of their even part e0-e3 and odd part o4-o7.
inline void inverse_outputs(float *d, int step, float e0, float e1, float e2, float e3, float o4, float o5, float o6,
                            float o7)
{
    d[0] = e0 + o7;
    d[7 * step] = e0 - o7;
    d[step] = e1 + o6;
    d[6 * step] = e1 - o6;
    d[2 * step] = e2 + o5;
    d[5 * step] = e2 - o5;
    d[3 * step] = e3 + o4;
    d[4 * step] = e3 - o4;
}

// One 8-point inverse transform of inputs already multiplied by
// scale[u] (and the caller's factors), in place with stride `step`.
inline void inverse_8(float *d, int step, const transform_constants &t)
{
    float t0 = d[0], t1 = d[2 * step], t2 = d[4 * step], t3 = d[6 * step];
    float t10 = t0 + t2, t11 = t0 - t2, t13 = t1 + t3;
    float t12 = (t1 - t3) * t.r2 - t13;
    t0 = t10 + t13;
    t3 = t10 - t13;
    t1 = t11 + t12;
    t2 = t11 - t12;
    float t4 = d[step], t5 = d[3 * step], t6 = d[5 * step], t7 = d[7 * step];
    float z13 = t6 + t5, z10 = t6 - t5, z11 = t4 + t7, z12 = t4 - t7;
    t7 = z11 + z13;
    t11 = (z11 - z13) * t.r2;
    float z5 = (z10 + z12) * t.a;
    t10 = z5 - z12 * t.b;
    t12 = z5 - z10 * t.c;
    t6 = t12 - t7;
    t5 = t11 - t6;
    t4 = t10 - t5;
    inverse_outputs(d, step, t0, t1, t2, t3, t4, t5, t6, t7);
}

// inverse_8 of inputs whose upper half (4-7) is 0.
inline void inverse_low_8(float *d, int step, const transform_constants &t)
{
    float t0 = d[0], t1 = d[2 * step], t4 = d[step], t5 = d[3 * step];
    float t12 = t1 * t.r2 - t1;
    float e0 = t0 + t1, e3 = t0 - t1, e1 = t0 + t12, e2 = t0 - t12;
    float o7 = t4 + t5;
    float o11 = (t4 - t5) * t.r2;
    float z5 = (t4 - t5) * t.a;
    float o10 = z5 - t4 * t.b;
    float o12 = z5 + t5 * t.c;
    float o6 = o12 - o7, o5 = o11 - o6, o4 = o10 - o5;
    inverse_outputs(d, step, e0, e1, e2, e3, o4, o5, o6, o7);
}

// One 8-point forward transform in place with stride `step`: output k is
// the coefficient times 2 * sqrt 2 * scale[k], which the caller divides out.
inline void forward_8(float *d, int step, const transform_constants &t)
{
    float t0 = d[0] + d[7 * step], t7 = d[0] - d[7 * step];
    float t1 = d[step] + d[6 * step], t6 = d[step] - d[6 * step];
    float t2 = d[2 * step] + d[5 * step], t5 = d[2 * step] - d[5 * step];
    float t3 = d[3 * step] + d[4 * step], t4 = d[3 * step] - d[4 * step];
    float t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
    d[0] = t10 + t11;
    d[4 * step] = t10 - t11;
    float z1 = (t12 + t13) * t.half_r2;
    d[2 * step] = t13 + z1;
    d[6 * step] = t13 - z1;
    t10 = t4 + t5;
    t11 = t5 + t6;
    t12 = t6 + t7;
    float z5 = (t10 - t12) * t.f6;
    float z2 = t.f26 * t10 + z5;
    float z4 = t.f2p6 * t12 + z5;
    float z3 = t11 * t.half_r2;
    float z11 = t7 + z3, z13 = t7 - z3;
    d[5 * step] = z13 + z2;
    d[3 * step] = z13 - z2;
    d[step] = z11 + z4;
    d[7 * step] = z11 - z4;
}

}  // namespace jpeg
