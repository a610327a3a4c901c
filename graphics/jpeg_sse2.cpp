// The decoder's inner loops on SSE2: the block transform, the same factored
// 8-point inverse transform as inverse_8 (jpeg_transforms.h) four columns or
// four rows a vector in single precision, and the conversion of rows whose
// chroma has half the width and height, in the scalar form's fixed point.
// Only this file's functions use SSE2; the decoder calls them when the
// processor has it.
#include "jpeg_transforms.h"

#include <cpuid.h>
#include <emmintrin.h>

namespace jpeg {

bool processor_has_sse2()
{
    static int known = -1;  // no constructors run for the library's globals
    if (known < 0) {
        unsigned a, b, c, d;
        known = __get_cpuid(1, &a, &b, &c, &d) && (d & bit_SSE2) ? 1 : 0;
    }
    return known != 0;
}

namespace {

#define SSE2 __attribute__((target("sse2"), always_inline)) inline

// inverse_8 on eight vectors d[0], d[step], ... d[7 step], in place.
SSE2 void inverse_8_sse2(__m128 *d, int step, const transform_constants &t)
{
    const __m128 r2 = _mm_set1_ps(t.r2), a = _mm_set1_ps(t.a), b = _mm_set1_ps(t.b), c = _mm_set1_ps(t.c);
    __m128 t0 = d[0], t1 = d[2 * step], t2 = d[4 * step], t3 = d[6 * step];
    __m128 t10 = _mm_add_ps(t0, t2), t11 = _mm_sub_ps(t0, t2), t13 = _mm_add_ps(t1, t3);
    __m128 t12 = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(t1, t3), r2), t13);
    const __m128 e0 = _mm_add_ps(t10, t13), e3 = _mm_sub_ps(t10, t13);
    const __m128 e1 = _mm_add_ps(t11, t12), e2 = _mm_sub_ps(t11, t12);
    const __m128 t4 = d[step], t5 = d[3 * step], t6 = d[5 * step], t7 = d[7 * step];
    const __m128 z13 = _mm_add_ps(t6, t5), z10 = _mm_sub_ps(t6, t5);
    const __m128 z11 = _mm_add_ps(t4, t7), z12 = _mm_sub_ps(t4, t7);
    const __m128 o7 = _mm_add_ps(z11, z13);
    const __m128 o11 = _mm_mul_ps(_mm_sub_ps(z11, z13), r2);
    const __m128 z5 = _mm_mul_ps(_mm_add_ps(z10, z12), a);
    const __m128 o10 = _mm_sub_ps(z5, _mm_mul_ps(z12, b));
    const __m128 o12 = _mm_sub_ps(z5, _mm_mul_ps(z10, c));
    const __m128 o6 = _mm_sub_ps(o12, o7), o5 = _mm_sub_ps(o11, o6), o4 = _mm_sub_ps(o10, o5);
    d[0] = _mm_add_ps(e0, o7);
    d[7 * step] = _mm_sub_ps(e0, o7);
    d[step] = _mm_add_ps(e1, o6);
    d[6 * step] = _mm_sub_ps(e1, o6);
    d[2 * step] = _mm_add_ps(e2, o5);
    d[5 * step] = _mm_sub_ps(e2, o5);
    d[3 * step] = _mm_add_ps(e3, o4);
    d[4 * step] = _mm_sub_ps(e3, o4);
}

// The 4 x 4 block of vectors from[0], from[step], ... transposed into to[0], to[step], ...
SSE2 void transpose_4(const __m128 *from, __m128 *to, int step)
{
    __m128 r0 = from[0], r1 = from[step], r2 = from[2 * step], r3 = from[3 * step];
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    to[0] = r0;
    to[step] = r1;
    to[2 * step] = r2;
    to[3 * step] = r3;
}

// An 8 x 8 block of floats as vectors: m[r][h] holds row r, columns 4h to 4h + 3.
using block_vectors = __m128[8][2];

// rows[r][h] from columns[c][g] (column c, rows 4g to 4g + 3), or back.
SSE2 void transpose_8(block_vectors &from, block_vectors &to)
{
    for (int g = 0; g < 2; ++g)
        for (int h = 0; h < 2; ++h)
            transpose_4(&from[4 * g][h], &to[4 * h][g], 2);
}

// forward_8 on eight vectors d[0], d[step], ... d[7 step], in place.
SSE2 void forward_8_sse2(__m128 *d, int step, const transform_constants &t)
{
    const __m128 t0 = _mm_add_ps(d[0], d[7 * step]), t7 = _mm_sub_ps(d[0], d[7 * step]);
    const __m128 t1 = _mm_add_ps(d[step], d[6 * step]), t6 = _mm_sub_ps(d[step], d[6 * step]);
    const __m128 t2 = _mm_add_ps(d[2 * step], d[5 * step]), t5 = _mm_sub_ps(d[2 * step], d[5 * step]);
    const __m128 t3 = _mm_add_ps(d[3 * step], d[4 * step]), t4 = _mm_sub_ps(d[3 * step], d[4 * step]);
    const __m128 t10 = _mm_add_ps(t0, t3), t13 = _mm_sub_ps(t0, t3), t11 = _mm_add_ps(t1, t2),
                 t12 = _mm_sub_ps(t1, t2);
    const __m128 half_r2 = _mm_set1_ps(t.half_r2);
    d[0] = _mm_add_ps(t10, t11);
    d[4 * step] = _mm_sub_ps(t10, t11);
    const __m128 z1 = _mm_mul_ps(_mm_add_ps(t12, t13), half_r2);
    d[2 * step] = _mm_add_ps(t13, z1);
    d[6 * step] = _mm_sub_ps(t13, z1);
    const __m128 u10 = _mm_add_ps(t4, t5), u11 = _mm_add_ps(t5, t6), u12 = _mm_add_ps(t6, t7);
    const __m128 z5 = _mm_mul_ps(_mm_sub_ps(u10, u12), _mm_set1_ps(t.f6));
    const __m128 z2 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(t.f26), u10), z5);
    const __m128 z4 = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(t.f2p6), u12), z5);
    const __m128 z3 = _mm_mul_ps(u11, half_r2);
    const __m128 z11 = _mm_add_ps(t7, z3), z13 = _mm_sub_ps(t7, z3);
    d[5 * step] = _mm_add_ps(z13, z2);
    d[3 * step] = _mm_sub_ps(z13, z2);
    d[step] = _mm_add_ps(z11, z4);
    d[7 * step] = _mm_sub_ps(z11, z4);
}

}  // namespace

__attribute__((target("sse2"), force_align_arg_pointer)) void
forward_quantise_sse2(const float *block, const float *divisor, const transform_constants &t, int32_t *out)
{
    block_vectors m, n;
    for (int r = 0; r < 8; ++r) {
        m[r][0] = _mm_loadu_ps(block + 8 * r);
        m[r][1] = _mm_loadu_ps(block + 8 * r + 4);
    }
    // Along the rows first, as forward_8 is applied, then down the columns.
    transpose_8(m, n);
    for (int g = 0; g < 2; ++g)
        forward_8_sse2(&n[0][g], 2, t);
    transpose_8(n, m);
    for (int h = 0; h < 2; ++h)
        forward_8_sse2(&m[0][h], 2, t);
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < 2; ++h)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8 * r + 4 * h),
                             _mm_cvtps_epi32(_mm_mul_ps(m[r][h], _mm_loadu_ps(divisor + 8 * r + 4 * h))));
}

__attribute__((target("sse2"), force_align_arg_pointer)) void
inverse_transform_sse2(const int16_t *in, const float *dequantise, const transform_constants &t, uint8_t *out,
                       size_t stride)
{
    const __m128i *coefficients = reinterpret_cast<const __m128i *>(in);
    // A block of DC alone is flat.
    __m128i ac = _mm_and_si128(_mm_loadu_si128(coefficients), _mm_set_epi16(-1, -1, -1, -1, -1, -1, -1, 0));
    for (int r = 1; r < 8; ++r)
        ac = _mm_or_si128(ac, _mm_loadu_si128(coefficients + r));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(ac, _mm_setzero_si128())) == 0xFFFF) {
        const int32_t value = round_to_int(in[0] * dequantise[0] + 128.0f);
        const uint8_t sample = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
        for (int row = 0; row < 8; ++row)
            __builtin_memset(out + row * stride, sample, 8);
        return;
    }
    block_vectors m, n;
    for (int r = 0; r < 8; ++r) {
        const __m128i row = _mm_loadu_si128(coefficients + r);
        // Sign-extended to 32 bits: each half in the upper halves of the words, shifted down.
        const __m128 low = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(row, row), 16));
        const __m128 high = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(row, row), 16));
        m[r][0] = _mm_mul_ps(low, _mm_loadu_ps(dequantise + 8 * r));
        m[r][1] = _mm_mul_ps(high, _mm_loadu_ps(dequantise + 8 * r + 4));
    }
    for (int h = 0; h < 2; ++h)
        inverse_8_sse2(&m[0][h], 2, t);
    transpose_8(m, n);
    // The level shift, through each row's DC term.
    for (int g = 0; g < 2; ++g) {
        n[0][g] = _mm_add_ps(n[0][g], _mm_set1_ps(128.0f));
        inverse_8_sse2(&n[0][g], 2, t);
    }
    transpose_8(n, m);
    for (int r = 0; r < 8; ++r) {
        const __m128i words = _mm_packs_epi32(_mm_cvtps_epi32(m[r][0]), _mm_cvtps_epi32(m[r][1]));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + r * stride), _mm_packus_epi16(words, words));
    }
}

namespace {

// The column sums 3 near + far of the 8 chroma samples from j.
SSE2 __m128i column_sums(const uint8_t *near, const uint8_t *far, int j)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i n = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(near + j)), zero);
    const __m128i f = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(far + j)), zero);
    return _mm_add_epi16(_mm_add_epi16(n, _mm_add_epi16(n, n)), f);
}

// The 16 chroma samples less 128 of pixels 2j to 2j + 15, in two vectors:
// 3/4 of the nearer column sum and 1/4 of its neighbour on the pixel's side.
SSE2 void chroma_16(const uint8_t *near, const uint8_t *far, int j, __m128i &low, __m128i &high)
{
    const __m128i previous = column_sums(near, far, j - 1), current = column_sums(near, far, j),
                  next = column_sums(near, far, j + 1);
    const __m128i three = _mm_add_epi16(current, _mm_add_epi16(current, current));
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, previous), _mm_set1_epi16(8)), 4);
    const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(three, next), _mm_set1_epi16(7)), 4);
    const __m128i bias = _mm_set1_epi16(128);
    low = _mm_sub_epi16(_mm_unpacklo_epi16(even, odd), bias);
    high = _mm_sub_epi16(_mm_unpackhi_epi16(even, odd), bias);
}

// (a f + b g + 32768) >> 16 for the 8 word pairs (a, b), with the word factors (f, g).
SSE2 __m128i fixed_sum(__m128i a, __m128i b, __m128i factors)
{
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i low = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), factors), half), 16);
    const __m128i high = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), factors), half), 16);
    return _mm_packs_epi32(low, high);
}

// Blue, green and red offsets of 8 pixels from their chroma less 128, as
// the scalar tables give them (1.772, -0.344136 and -0.714136, 1.402 in
// 16-bit fixed point), each factor split into whole units and a part below
// 32768 so that it fits a word multiply.
SSE2 void colour_offsets(__m128i cb, __m128i cr, __m128i &blue, __m128i &green, __m128i &red)
{
    const __m128i zero = _mm_setzero_si128();
    blue = _mm_add_epi16(_mm_add_epi16(cb, cb), fixed_sum(cb, zero, _mm_set1_epi32(0x0000C5A2)));  // 2 - 14942/65536
    green = _mm_sub_epi16(fixed_sum(cb, cr, _mm_set1_epi32(0x492EA7E6)), cr);  // -22554, 18734 - 65536
    red = _mm_add_epi16(cr, fixed_sum(cr, zero, _mm_set1_epi32(0x000066E9)));  // 1 + 26345/65536
}

}  // namespace

__attribute__((target("sse2"), force_align_arg_pointer)) int
half_chroma_pairs_sse2(const uint8_t *luma, const uint8_t *cb_near, const uint8_t *cb_far, const uint8_t *cr_near,
                       const uint8_t *cr_far, int j, int chroma_width, int width, uint8_t *out)
{
    // A group reads chroma j - 1 to j + 8 and luma 2j to 2j + 15.
    for (; j >= 1 && j + 8 < chroma_width && 2 * j + 16 <= width; j += 8) {
        __m128i cb[2], cr[2];
        chroma_16(cb_near, cb_far, j, cb[0], cb[1]);
        chroma_16(cr_near, cr_far, j, cr[0], cr[1]);
        const __m128i y16 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(luma + 2 * j));
        const __m128i zero = _mm_setzero_si128();
        const __m128i y[2] = {_mm_unpacklo_epi8(y16, zero), _mm_unpackhi_epi8(y16, zero)};
        __m128i planes[3][2];  // blue, green, red
        for (int h = 0; h < 2; ++h) {
            __m128i blue, green, red;
            colour_offsets(cb[h], cr[h], blue, green, red);
            planes[0][h] = _mm_add_epi16(y[h], blue);
            planes[1][h] = _mm_add_epi16(y[h], green);
            planes[2][h] = _mm_add_epi16(y[h], red);
        }
        const __m128i b = _mm_packus_epi16(planes[0][0], planes[0][1]);
        const __m128i g = _mm_packus_epi16(planes[1][0], planes[1][1]);
        const __m128i r = _mm_packus_epi16(planes[2][0], planes[2][1]);
        const __m128i bg[2] = {_mm_unpacklo_epi8(b, g), _mm_unpackhi_epi8(b, g)};
        const __m128i r0[2] = {_mm_unpacklo_epi8(r, zero), _mm_unpackhi_epi8(r, zero)};
        __m128i *o = reinterpret_cast<__m128i *>(out + 8 * j);
        for (int h = 0; h < 2; ++h) {
            _mm_storeu_si128(o + 2 * h, _mm_unpacklo_epi16(bg[h], r0[h]));
            _mm_storeu_si128(o + 2 * h + 1, _mm_unpackhi_epi16(bg[h], r0[h]));
        }
    }
    return j;
}

namespace {

// Blue, green and red of 4 pixels (blue in each word's lowest byte) as floats.
SSE2 void pixel_channels(const uint8_t *pixels, __m128 &blue, __m128 &green, __m128 &red)
{
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels)), byte = _mm_set1_epi32(0xFF);
    blue = _mm_cvtepi32_ps(_mm_and_si128(p, byte));
    green = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), byte));
    red = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), byte));
}

// A weighted sum of the three channels.
SSE2 __m128 weighted(__m128 blue, __m128 green, __m128 red, float b, float g, float r)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(r), red), _mm_mul_ps(_mm_set1_ps(g), green)),
                      _mm_mul_ps(_mm_set1_ps(b), blue));
}

// The quarter sums of neighbouring columns of 8 column sums (pixels 0-3 in
// low, 4-7 in high).
SSE2 __m128 square_averages(__m128 low, __m128 high)
{
    const __m128 even = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 odd = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
    return _mm_mul_ps(_mm_add_ps(even, odd), _mm_set1_ps(0.25f));
}

}  // namespace

__attribute__((target("sse2"), force_align_arg_pointer)) void
encoder_samples_8_sse2(const uint8_t *upper, const uint8_t *lower, float *luma_upper, float *luma_lower, float *cb,
                       float *cr)
{
    __m128 cb_sums[2], cr_sums[2];  // pixels 0-3 and 4-7, both rows
    for (int h = 0; h < 2; ++h) {
        __m128 cb_sum = _mm_setzero_ps(), cr_sum = _mm_setzero_ps();
        for (int row = 0; row < 2; ++row) {
            __m128 blue, green, red;
            pixel_channels((row ? lower : upper) + 16 * h, blue, green, red);
            const __m128 luma = _mm_sub_ps(weighted(blue, green, red, 0.114f, 0.587f, 0.299f), _mm_set1_ps(128.0f));
            _mm_storeu_ps((row ? luma_lower : luma_upper) + 4 * h, luma);
            cb_sum = _mm_add_ps(cb_sum, weighted(blue, green, red, 0.5f, -0.331264108f, -0.168735892f));
            cr_sum = _mm_add_ps(cr_sum, weighted(blue, green, red, -0.081312411f, -0.418687589f, 0.5f));
        }
        cb_sums[h] = cb_sum;
        cr_sums[h] = cr_sum;
    }
    _mm_storeu_ps(cb, square_averages(cb_sums[0], cb_sums[1]));
    _mm_storeu_ps(cr, square_averages(cr_sums[0], cr_sums[1]));
}

}  // namespace jpeg
