// The JPEG encoder (jpeg_codec.h): baseline JFIF, luminance at full size
// and both chroma components averaged over 2x2 pixels (the picture's last
// column and row repeated to whole MCUs of 16x16), the usual tables.
#include "jpeg_transforms.h"

#include <stdlib.h>
#include <string.h>

namespace jpeg {

// A percentage from 1 to 100 as set_quality leaves it. encode does not read it: it takes its own q
// argument.
uint32_t quality = 75;

// Takes a fraction and returns the previous setting as a fraction, so a caller can hand the result
// back later to restore it.
double set_quality(double fraction)
{
    uint32_t old = quality;
    // Written as a negated test so that a NaN, which fails the comparison, also becomes 1.0
    // instead of reaching the integer cast below.
    if (!(fraction <= 1.0))
        fraction = 1.0;
    if (fraction < 0.01)
        fraction = 0.01;
    // The cast truncates, so the factor is slightly over 100 to absorb binary rounding: 0.29 * 100
    // can come out just under 29 and would drop to 28, while 0.29 * 100.1 = 29.029 gives 29. The
    // excess is at most 0.1, at 1.0, so it never reaches the next integer.
    quality = static_cast<uint32_t>(fraction * 100.1);
    return old * 0.01;
}

namespace {

// The usual quantisation tables at 50, row-major.
constexpr uint8_t kLuminanceQuant[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
    81, 104, 113, 92, 49, 64, 78,  87,  103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99};
constexpr uint8_t kChrominanceQuant[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The usual Huffman tables: codes per length 1-16, then the symbols.
constexpr uint8_t kDcLuminanceCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDcChrominanceCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kAcLuminanceCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kAcLuminanceSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
    0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4,
    0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kAcChrominanceCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kAcChrominanceSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62,
    0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29,
    0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3,
    0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2,
    0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Huffman codes indexed by symbol, right-aligned in 16 bits, ready to be passed to writer::put
// together with their length.
struct code_table {
    uint16_t code[256];
    uint8_t length[256];  // 0: no code
};

// Builds canonical codes: within a length they count upwards in symbol order, and moving to the
// next length appends a 0 bit. With the DC luminance counts, the single 2-bit code is 00, then the
// five 3-bit codes run from 010 to 110, and the 4-bit one is 1110. A decoder rebuilds the same
// codes from the counts and symbols in the headers, so both must come from the same tables.
void make_codes(code_table &t, const uint8_t *counts, const uint8_t *symbols)
{
    memset(&t, 0, sizeof t);
    unsigned code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++index, ++code) {
            t.code[symbols[index]] = static_cast<uint16_t>(code);
            t.length[symbols[index]] = static_cast<uint8_t>(length);
        }
        code <<= 1;
    }
}

// A growing byte buffer with a bit accumulator on top. byte, word and put do not check the
// capacity, so room has to be reserved before they are called. The buffer is not freed here;
// encode frees it or passes it on.
struct writer {
    uint8_t *data;
    size_t size, capacity;
    // The lowest `count` bits are still to be written; anything above them is stale and gets
    // masked off in put.
    uint32_t bits;
    int count;
    // Stays set after a failed growth, so later calls to reserve fail too and one check at the end
    // of encode is enough.
    bool failed;

    // Room for `n` more bytes.
    bool reserve(size_t n)
    {
        if (failed)
            return false;
        if (size + n <= capacity)
            return true;
        // At least doubles, so that repeated small requests cost few reallocations.
        size_t grown = capacity * 2 > size + n ? capacity * 2 : size + n;
        uint8_t *bigger = static_cast<uint8_t *>(realloc(data, grown));
        // A failed realloc leaves the old block allocated and `data` still pointing to it, so it
        // can still be freed.
        if (!bigger) {
            failed = true;
            return false;
        }
        data = bigger;
        capacity = grown;
        return true;
    }
    void byte(unsigned b) { data[size++] = static_cast<uint8_t>(b); }
    void word(unsigned w)
    {
        byte(w >> 8);
        byte(w & 0xFF);
    }
    // Up to 16 bits, most significant first, a 0 stuffed after each 0xFF.
    void put(unsigned value, int n)
    {
        // At most 7 bits are left over from the previous call, so with 16 new ones no more than 23
        // of the 32 are in use. With n = 0 nothing is added.
        bits = (bits << n) | (value & ((1u << n) - 1));
        count += n;
        while (count >= 8) {
            unsigned b = (bits >> (count - 8)) & 0xFF;
            byte(b);
            if (b == 0xFF)
                byte(0);
            count -= 8;
        }
    }
    void flush()
    {
        // At least one bit is pending here, so at most 7 ones are needed and 0x7F supplies enough.
        // Going through put also stuffs a 0 if the padded byte becomes 0xFF.
        if (count > 0)
            put(0x7F, 8 - count);  // the last byte padded with ones
        bits = 0;
    }
};

// The coding state of one colour component. Cb and Cr share tables and divisors, but each needs
// its own prediction.
struct channel {
    const code_table *dc, *ac;
    // Reciprocals, despite the name: coefficients are multiplied by these.
    const float *divisor;  // row-major
    // The quantised DC value of this component's previous block, 0 before the first. It carries on
    // across MCU rows.
    int prediction;
};

// The size category of a value: 0 gives 0, 1 and -1 give 1, 5 gives 3, -1023 gives 10. Zero is
// handled apart because __builtin_clz is undefined for it.
int magnitude_bits(int v)
{
    const unsigned a = static_cast<unsigned>(v < 0 ? -v : v);
    return a ? 32 - __builtin_clz(a) : 0;
}

// Transforms, quantises and entropy-codes one 8x8 block, and updates the channel's prediction, so
// blocks must arrive in stream order. The scalar path overwrites `block`. The caller must have
// reserved room: 63 coefficients of at most 16 + 10 bits plus the DC come to under 210 bytes, or
// under 420 if each one were stuffed, within the 512 per block that encode reserves.
void encode_block(writer &w, float *block, channel &c, const transform_constants &t, bool sse2)
{
    int32_t quantised[64];  // row-major
    if (sse2) {
        forward_quantise_sse2(block, c.divisor, t, quantised);
    } else {
        // A pass over the rows with stride 1, then over the columns with stride 8, both in place.
        for (int row = 0; row < 8; ++row)
            forward_8(block + row * 8, 1, t);
        for (int col = 0; col < 8; ++col)
            forward_8(block + col, 8, t);
        for (int k = 0; k < 64; ++k)
            quantised[k] = round_to_int(block[k] * c.divisor[k]);
    }
    // The AC coefficients in zigzag order, with a mask of the non-zero ones
    // (bit k - 1 for coefficient k) so that runs of zeros are skipped whole.
    int q[64];
    uint32_t nonzero[2] = {0, 0};
    for (int k = 1; k < 64; ++k) {
        const int v = quantised[kZigzag[k]];
        q[k] = v < 1024 && v > -1024 ? v : v < 0 ? -1023 : 1023;  // AC codes reach 10 bits
        nonzero[(k - 1) >> 5] |= static_cast<uint32_t>(v != 0) << ((k - 1) & 31);
    }
    // DC is coded as the difference from the previous block of the same component, and the
    // prediction must be the quantised value, since that is what a decoder has.
    const int diff = quantised[0] - c.prediction;
    c.prediction = quantised[0];
    int s = magnitude_bits(diff);
    w.put(c.dc->code[s], c.dc->length[s]);
    // The low s bits follow the code, with negative values lowered by one: 3 is sent as 11, -3 as
    // 00 (the low two bits of -4). A leading 0 therefore marks a negative. A difference of 0 has
    // no extra bits.
    if (s)
        w.put(static_cast<unsigned>(diff < 0 ? diff - 1 : diff), s);
    int last = 0;  // the last coefficient coded
    for (int half = 0; half < 2; ++half) {
        // Visits the set bits from the lowest up; bits & (bits - 1) clears the one just handled.
        // The first word covers coefficients 1 to 32, the second 33 to 63.
        for (uint32_t bits = nonzero[half]; bits; bits &= bits - 1) {
            const int k = 32 * half + __builtin_ctz(bits) + 1, v = q[k];
            int run = k - last - 1;
            // A symbol has four bits for the run, so longer ones are first cut down by 0xF0, which
            // stands for sixteen zeros. If the first non-zero coefficient is k = 20, run is 19:
            // one 0xF0 goes out, then a symbol with run 3.
            for (; run > 15; run -= 16)
                w.put(c.ac->code[0xF0], c.ac->length[0xF0]);
            s = magnitude_bits(v);
            const int symbol = run << 4 | s;
            w.put(c.ac->code[symbol], c.ac->length[symbol]);
            w.put(static_cast<unsigned>(v < 0 ? v - 1 : v), s);
            last = k;
        }
    }
    // Symbol 0 ends the block early. It is left out when coefficient 63 was coded, because the
    // block is then already full.
    if (last < 63)
        w.put(c.ac->code[0], c.ac->length[0]);
}

// Scales a base table to quality q, which must be at least 1 because of the division. At 50 the
// scale is 100 and the table is unchanged; at 75 it is 50, so 16 becomes (800 + 50) / 100 = 8; at
// 100 it is 0 and each entry is raised to 1. The upper limit of 255 keeps entries in the single
// byte that the header gives them.
void scaled_table(const uint8_t *base, int q, uint8_t *out)
{
    int scale = q < 50 ? 5000 / q : 200 - 2 * q;
    for (int k = 0; k < 64; ++k) {
        int v = (base[k] * scale + 50) / 100;
        out[k] = static_cast<uint8_t>(v < 1 ? 1 : v > 255 ? 255 : v);
    }
}

// Writes everything before the entropy-coded data, 619 bytes in all, without calling reserve: it
// relies on the initial capacity of at least 4096. It also sets `size`, so it must come first.
void write_headers(writer &w, int32_t width, int32_t height, const uint8_t *luma_q, const uint8_t *chroma_q)
{
    static const uint8_t kApp0[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    memcpy(w.data, kApp0, sizeof kApp0);
    w.size = sizeof kApp0;
    w.word(0xFFDB);
    // One segment holds both tables: the two length bytes, then an id byte and 64 entries for
    // each.
    w.word(2 + 2 * 65);
    for (int t = 0; t < 2; ++t) {
        w.byte(t);
        // Entries go out in zigzag order, although the tables are kept row-major in memory.
        for (int k = 0; k < 64; ++k)
            w.byte((t ? chroma_q : luma_q)[kZigzag[k]]);
    }
    w.word(0xFFC0);
    w.word(8 + 3 * 3);
    w.byte(8);
    w.word(static_cast<unsigned>(height));
    w.word(static_cast<unsigned>(width));
    w.byte(3);
    // Id, sampling factors and quantisation table per component. 0x22 gives Y two blocks each way
    // per MCU against one for Cb and Cr, which fixes the block order used in encode.
    static const uint8_t kComponents[] = {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    for (uint8_t b : kComponents)
        w.byte(b);
    struct table_text {
        // Table class in the high four bits (0 for DC, 1 for AC), table number in the low four.
        // kScan refers to these numbers: 0x00 for Y, 0x11 for both chroma components.
        unsigned slot;
        const uint8_t *counts, *symbols;
        int total;
    };
    const table_text tables[] = {{0x00, kDcLuminanceCounts, kDcSymbols, 12},
                                 {0x10, kAcLuminanceCounts, kAcLuminanceSymbols, 162},
                                 {0x01, kDcChrominanceCounts, kDcSymbols, 12},
                                 {0x11, kAcChrominanceCounts, kAcChrominanceSymbols, 162}};
    for (const table_text &t : tables) {
        w.word(0xFFC4);
        w.word(static_cast<unsigned>(2 + 17 + t.total));
        w.byte(t.slot);
        for (int i = 0; i < 16; ++i)
            w.byte(t.counts[i]);
        for (int i = 0; i < t.total; ++i)
            w.byte(t.symbols[i]);
    }
    static const uint8_t kScan[] = {0xFF, 0xDA, 0, 12, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
    for (uint8_t b : kScan)
        w.byte(b);
}

}  // namespace

// Takes rows of 4-byte pixels, blue first, top row first and without padding between rows. Returns
// nullptr on success and a message otherwise. On success the caller owns *stream, which comes from
// malloc or realloc; on failure neither output is touched.
const char *encode(const uint8_t *pixels, int32_t width, int32_t height, int q, uint8_t **stream, size_t *size)
{
    // The frame header stores each dimension in 16 bits, hence the limit of 65535.
    if (!pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return message::kNoSize;
    q = q < 1 ? 1 : q > 100 ? 100 : q;
    const transform_constants t = make_transform_constants();
    const bool sse2 = processor_has_sse2();
    uint8_t luma_q[64], chroma_q[64];
    scaled_table(kLuminanceQuant, q, luma_q);
    scaled_table(kChrominanceQuant, q, chroma_q);
    float luma_divisor[64], chroma_divisor[64];
    for (int k = 0; k < 64; ++k) {
        // The transform's own scale factors are folded into the divisors, so one multiplication
        // per coefficient does both the scaling and the quantising.
        float scale = t.scale[k >> 3] * t.scale[k & 7] * 8.0f;
        luma_divisor[k] = 1.0f / (luma_q[k] * scale);
        chroma_divisor[k] = 1.0f / (chroma_q[k] * scale);
    }
    code_table *codes = static_cast<code_table *>(malloc(4 * sizeof(code_table)));
    // One MCU row of samples, level-shifted: Y at full size, Cb and Cr halved.
    const int mcus = (width + 15) / 16, padded = mcus * 16;
    // Y needs padded * 16 floats, and Cb and Cr padded / 2 * 8 each, which makes padded * 24
    // together.
    float *rows = static_cast<float *>(malloc(sizeof(float) * static_cast<size_t>(padded) * 16 * 3 / 2));
    writer w{};
    // A first guess of two bits per pixel; reserve enlarges it when needed. The fixed part has to
    // hold the headers.
    w.capacity = 4096 + static_cast<size_t>(width) * static_cast<size_t>(height) / 4;
    w.data = static_cast<uint8_t *>(malloc(w.capacity));
    // Checked together, as free accepts the null pointers among them.
    if (!codes || !rows || !w.data) {
        free(codes);
        free(rows);
        free(w.data);
        return message::kMemory;
    }
    make_codes(codes[0], kDcLuminanceCounts, kDcSymbols);
    make_codes(codes[1], kAcLuminanceCounts, kAcLuminanceSymbols);
    make_codes(codes[2], kDcChrominanceCounts, kDcSymbols);
    make_codes(codes[3], kAcChrominanceCounts, kAcChrominanceSymbols);
    write_headers(w, width, height, luma_q, chroma_q);
    channel luma{&codes[0], &codes[1], luma_divisor, 0};
    // cr starts as a copy of cb, and from then on its prediction is separate.
    channel cb{&codes[2], &codes[3], chroma_divisor, 0}, cr = cb;
    float *luma_rows = rows, *cb_rows = rows + padded * 16, *cr_rows = cb_rows + padded * 4;
    const size_t half = static_cast<size_t>(padded) / 2;
    for (int top = 0; top < height; top += 16) {
        // Colour conversion, the last column and row repeated.
        for (int r = 0; r < 16; r += 2) {
            const uint8_t *lines[2];
            for (int dy = 0; dy < 2; ++dy)
                lines[dy] = pixels + static_cast<size_t>(top + r + dy < height ? top + r + dy : height - 1) * width * 4;
            // The SSE2 loop takes whole groups of 8 pixels that lie inside the picture, and the
            // scalar loop does the rest and the padding. With a width of 21, padded is 32: x = 0
            // and 8 go through SSE2, then 16 to 30 in steps of 2, where columns past 20 read pixel
            // 20. x stays even throughout, so x / 2 is exact.
            int x = 0;
            if (sse2)
                for (; x + 8 <= width; x += 8)
                    encoder_samples_8_sse2(lines[0] + 4 * x, lines[1] + 4 * x, luma_rows + r * padded + x,
                                           luma_rows + (r + 1) * padded + x, cb_rows + (r / 2) * half + x / 2,
                                           cr_rows + (r / 2) * half + x / 2);
            for (; x < padded; x += 2) {
                float cb_sum = 0, cr_sum = 0;
                for (int dy = 0; dy < 2; ++dy) {
                    const uint8_t *line = lines[dy];
                    for (int dx = 0; dx < 2; ++dx) {
                        int px = x + dx < width ? x + dx : width - 1;
                        const uint8_t *p = line + px * 4;
                        float blue = p[0], green = p[1], red = p[2];
                        // Only luminance is shifted by 128; the chroma sums are already centred on
                        // zero.
                        luma_rows[(r + dy) * padded + x + dx] = 0.299f * red + 0.587f * green + 0.114f * blue - 128.0f;
                        cb_sum += -0.168735892f * red - 0.331264108f * green + 0.5f * blue;
                        cr_sum += 0.5f * red - 0.418687589f * green - 0.081312411f * blue;
                    }
                }
                cb_rows[(r / 2) * half + x / 2] = cb_sum * 0.25f;
                cr_rows[(r / 2) * half + x / 2] = cr_sum * 0.25f;
            }
        }
        // Reserving once per MCU, six blocks at 512 bytes, keeps the checks out of the bit writer.
        // If growth fails, no further blocks are coded, and the reserve after the loops reports
        // it.
        for (int m = 0; m < mcus && w.reserve(6 * 512); ++m) {
            float block[64];
            // Four luminance blocks, left to right and then top to bottom, followed by Cb and Cr.
            // They are copied out because encode_block needs 64 contiguous values and may
            // overwrite them.
            for (int b = 0; b < 4; ++b) {
                const float *source = luma_rows + (b >> 1) * 8 * padded + m * 16 + (b & 1) * 8;
                for (int r = 0; r < 8; ++r)
                    __builtin_memcpy(block + r * 8, source + r * padded, 8 * sizeof(float));
                encode_block(w, block, luma, t, sse2);
            }
            for (int r = 0; r < 8; ++r)
                __builtin_memcpy(block + r * 8, cb_rows + r * half + m * 8, 8 * sizeof(float));
            encode_block(w, block, cb, t, sse2);
            for (int r = 0; r < 8; ++r)
                __builtin_memcpy(block + r * 8, cr_rows + r * half + m * 8, 8 * sizeof(float));
            encode_block(w, block, cr, t, sse2);
        }
    }
    free(codes);
    free(rows);
    // Room for the last partial byte, its possible stuffing and the end marker. This also catches
    // a growth that failed inside the loop, even if 16 bytes would still fit.
    if (!w.reserve(16)) {
        free(w.data);
        return message::kMemory;
    }
    // Must precede the marker, which has to start on a byte boundary. The marker itself goes
    // through word, as put would stuff a 0 after its 0xFF.
    w.flush();
    w.word(0xFFD9);
    *stream = w.data;
    *size = w.size;
    return nullptr;
}

}  // namespace jpeg
