// The JPEG decoder (jpeg_codec.h). Every scan's coefficients are kept for
// the whole frame, so sequential and progressive streams end the same way:
// each component is transformed into a plane of samples, then the planes are
// brought to the picture's size and converted to blue, green, red rows.
// A refusal is noted once (`fail`) and every loop stops at its next check;
// the bit reader gives zero bits past the data, and taking one of them is a
// refusal, so no read leaves the stream and no write leaves a buffer.
#include "jpeg_transforms.h"

#include <stdlib.h>
#include <string.h>

namespace jpeg {

namespace message {
const char kNotJpeg[] = "JPEG data do not start with a start-of-image marker";
const char kTruncated[] = "JPEG data are truncated or damaged";
const char kBadMarker[] = "JPEG data hold a marker of a bad length or an unknown marker";
const char kArithmetic[] = "JPEG files of arithmetic coding are not supported";
const char kLossless[] = "Lossless JPEG files are not supported";
const char kHierarchical[] = "Hierarchical JPEG files are not supported";
const char kPrecision[] = "JPEG files of other than 8-bit samples are not supported";
const char kFourComponents[] = "CMYK and YCCK JPEG files are not supported";
const char kComponents[] = "JPEG frame of a bad number of components";
const char kNoSize[] = "JPEG picture of no width or no height";
const char kTooLarge[] = "JPEG picture too large for its data";
const char kSampling[] = "JPEG frame of bad sampling factors";
const char kBadHuffmanTable[] = "JPEG data hold a bad Huffman table";
const char kBadQuantTable[] = "JPEG data hold a bad quantisation table";
const char kNoHuffmanTable[] = "JPEG scan uses an undefined Huffman table";
const char kNoQuantTable[] = "JPEG frame uses an undefined quantisation table";
const char kBadScan[] = "JPEG scan does not fit its frame";
const char kBadCode[] = "JPEG data hold a bad Huffman code";
const char kRestart[] = "JPEG data lack a restart marker";
const char kNoFrame[] = "JPEG scan before its frame header";
const char kNoScan[] = "JPEG data hold no picture";
const char kMemory[] = "Not enough memory for the JPEG picture";
}  // namespace message

namespace {

using namespace message;

constexpr int kLookupBits = 9;

struct huffman_table {
    bool defined;
    uint8_t lookup_length[1 << kLookupBits];  // 0: the code is longer than kLookupBits
    uint8_t lookup_symbol[1 << kLookupBits];
    int32_t max_code[17];                     // the largest code of each length, -1 for none
    int32_t offset[17];                       // symbol index of a code of that length, less the code
    uint8_t symbols[256];
    // An AC code and its magnitude bits both within the first kLookupBits:
    // value * 65536 + run * 256 + bits taken, 0 for none.
    int32_t ac_fast[1 << kLookupBits];
};

struct component {
    uint8_t id, h, v, quant_table;
    uint8_t dc_table, ac_table;
    int blocks_w, blocks_h;      // blocks kept, whole MCUs
    int used_w, used_h;          // blocks that hold the picture's samples
    int width, height;           // samples
    int16_t *coefficients;       // progressive frames only
    uint8_t *samples;            // used_w * 8 by used_h * 8
    size_t stride;
    float dequantise[64];        // quantiser times the transform's scales, row-major
    bool quantiser_taken;        // at its first scan
    bool dc_done;                // a progressive DC scan has been read
    int dc_prediction;
};

struct bit_reader {
    const uint8_t *data;
    size_t position, end;
    uint32_t bits;     // next bits at the top
    int count;         // bits held
    int padding;       // the last `padding` held bits lie past the data
    bool stopped;      // at a marker or the end: zero bits follow
};

struct decoder {
    const uint8_t *data;
    size_t size;
    const char *error;
    transform_constants constants;
    bool sse2;                               // the processor has SSE2
    decltype(&inverse_transform) transform;  // SSE2 when it has
    huffman_table dc[4], ac[4];
    uint16_t quant[4][64];        // row-major
    bool quant_defined[4];
    bool frame, progressive;
    int adobe_transform;          // -1 without an Adobe marker
    int width, height, count;
    component components[3];
    int h_max, v_max, mcus_x, mcus_y;
    unsigned restart_interval;
    bool scanned;
    // The scan being read.
    component *scan[4];
    int scan_count, ss, se, ah, al;
    unsigned eob_run;
    bit_reader reader;

    void fail(const char *message)
    {
        if (!error)
            error = message;
    }
};

unsigned read16(const uint8_t *p) { return static_cast<unsigned>(p[0]) << 8 | p[1]; }

// ---- Bits ---------------------------------------------------------------------------

void fill(bit_reader &r)
{
    while (r.count <= 24) {
        uint32_t byte = 0;
        if (!r.stopped) {
            if (r.position >= r.end) {
                r.stopped = true;
            } else if (r.data[r.position] != 0xFF) {
                byte = r.data[r.position++];
            } else if (r.position + 1 < r.end && r.data[r.position + 1] == 0) {
                byte = 0xFF;
                r.position += 2;
            } else {
                r.stopped = true;  // a marker: left for the reader of markers
            }
        }
        if (r.stopped)
            r.padding += 8;
        r.bits |= byte << (24 - r.count);
        r.count += 8;
    }
}

inline void consume(decoder &d, int n)
{
    bit_reader &r = d.reader;
    r.bits <<= n;
    r.count -= n;
    if (r.count < r.padding)
        d.fail(kTruncated);
}

inline unsigned get_bits(decoder &d, int n)
{
    bit_reader &r = d.reader;
    if (r.count < n)
        fill(r);
    unsigned value = r.bits >> (32 - n);
    consume(d, n);
    return value;
}

inline unsigned get_bit(decoder &d) { return get_bits(d, 1); }

inline int extend(unsigned value, int s)
{
    int v = static_cast<int>(value);
    return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
}

inline int decode_symbol(decoder &d, const huffman_table &table)
{
    bit_reader &r = d.reader;
    if (r.count < 16)
        fill(r);
    unsigned peek = r.bits >> (32 - kLookupBits);
    if (int length = table.lookup_length[peek]) {
        consume(d, length);
        return table.lookup_symbol[peek];
    }
    for (int length = kLookupBits + 1; length <= 16; ++length) {
        int32_t code = static_cast<int32_t>(r.bits >> (32 - length));
        if (code <= table.max_code[length]) {
            consume(d, length);
            return table.symbols[code + table.offset[length]];
        }
    }
    d.fail(kBadCode);
    return 0;
}

// ---- Marker segments ----------------------------------------------------------------

// A table of counts per length and its symbols; the codes of each length must
// fit in the code space the shorter ones leave.
bool build_table(huffman_table &table, const uint8_t *counts, const uint8_t *symbols, int total)
{
    memset(&table, 0, sizeof table);
    memcpy(table.symbols, symbols, static_cast<size_t>(total));
    int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        int n = counts[length - 1];
        if (code + n > (1 << length))
            return false;
        table.offset[length] = index - code;
        table.max_code[length] = n ? code + n - 1 : -1;
        for (int i = 0; i < n; ++i, ++index, ++code) {
            if (length <= kLookupBits) {
                int shift = kLookupBits - length;
                for (int fill_code = code << shift; fill_code < (code + 1) << shift; ++fill_code) {
                    table.lookup_length[fill_code] = static_cast<uint8_t>(length);
                    table.lookup_symbol[fill_code] = symbols[index];
                }
            }
        }
        code <<= 1;
    }
    for (int peek = 0; peek < 1 << kLookupBits; ++peek) {
        int length = table.lookup_length[peek], run = table.lookup_symbol[peek] >> 4;
        int size = table.lookup_symbol[peek] & 15;
        if (length && size && length + size <= kLookupBits) {
            int taken = length + size;
            unsigned bits = static_cast<unsigned>(peek >> (kLookupBits - taken)) & ((1u << size) - 1);
            table.ac_fast[peek] = extend(bits, size) * 65536 + run * 256 + taken;
        }
    }
    table.defined = true;
    return true;
}

void read_huffman_tables(decoder &d, const uint8_t *p, size_t length)
{
    while (length > 0 && !d.error) {
        if (length < 17)
            return d.fail(kBadMarker);
        int kind = p[0] >> 4, slot = p[0] & 15;
        if (kind > 1 || slot > 3)
            return d.fail(kBadHuffmanTable);
        const uint8_t *counts = p + 1;
        int32_t code = 0;
        int total = 0;
        for (int len = 1; len <= 16; ++len) {
            code = (code << 1) + counts[len - 1];
            total += counts[len - 1];
            if (code > (1 << len))
                return d.fail(kBadHuffmanTable);
        }
        if (total > 256)
            return d.fail(kBadHuffmanTable);
        if (length < 17 + static_cast<size_t>(total))
            return d.fail(kBadMarker);
        if (!build_table(kind ? d.ac[slot] : d.dc[slot], counts, p + 17, total))
            return d.fail(kBadHuffmanTable);
        p += 17 + total;
        length -= 17 + static_cast<size_t>(total);
    }
}

void read_quantisation_tables(decoder &d, const uint8_t *p, size_t length)
{
    while (length > 0 && !d.error) {
        int precision = p[0] >> 4, slot = p[0] & 15;
        if (precision > 1 || slot > 3)
            return d.fail(kBadQuantTable);
        size_t need = 1 + 64 * (precision + 1);
        if (length < need)
            return d.fail(kBadMarker);
        for (int k = 0; k < 64; ++k)
            d.quant[slot][kZigzag[k]] = precision ? static_cast<uint16_t>(read16(p + 1 + 2 * k)) : p[1 + k];
        d.quant_defined[slot] = true;
        p += need;
        length -= need;
    }
}

void read_frame(decoder &d, const uint8_t *p, size_t length, bool progressive)
{
    if (d.frame)
        return d.fail(kBadMarker);
    if (length < 6)
        return d.fail(kBadMarker);
    if (p[0] != 8)
        return d.fail(kPrecision);
    d.height = static_cast<int>(read16(p + 1));
    d.width = static_cast<int>(read16(p + 3));
    d.count = p[5];
    if (d.count == 4)
        return d.fail(kFourComponents);
    if (d.count != 1 && d.count != 3)
        return d.fail(kComponents);
    if (length != 6 + 3 * static_cast<size_t>(d.count))
        return d.fail(kBadMarker);
    if (d.width == 0 || d.height == 0)
        return d.fail(kNoSize);
    d.h_max = d.v_max = 1;
    for (int i = 0; i < d.count; ++i) {
        component &c = d.components[i];
        const uint8_t *q = p + 6 + 3 * i;
        c.id = q[0];
        c.h = q[1] >> 4;
        c.v = q[1] & 15;
        c.quant_table = q[2];
        for (int j = 0; j < i; ++j)
            if (d.components[j].id == c.id)
                return d.fail(kComponents);
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4)
            return d.fail(kSampling);
        if (c.quant_table > 3)
            return d.fail(kBadQuantTable);
        if (c.h > d.h_max)
            d.h_max = c.h;
        if (c.v > d.v_max)
            d.v_max = c.v;
    }
    if (d.count == 1) {
        // One component is its own MCU of one block whatever its factors say.
        d.components[0].h = d.components[0].v = 1;
        d.h_max = d.v_max = 1;
    }
    d.mcus_x = (d.width + 8 * d.h_max - 1) / (8 * d.h_max);
    d.mcus_y = (d.height + 8 * d.v_max - 1) / (8 * d.v_max);
    uint64_t blocks = 0;
    for (int i = 0; i < d.count; ++i) {
        component &c = d.components[i];
        if (d.h_max % c.h || d.v_max % c.v)
            return d.fail(kSampling);
        c.width = (d.width * c.h + d.h_max - 1) / d.h_max;
        c.height = (d.height * c.v + d.v_max - 1) / d.v_max;
        c.used_w = (c.width + 7) / 8;
        c.used_h = (c.height + 7) / 8;
        c.blocks_w = d.mcus_x * c.h;
        c.blocks_h = d.mcus_y * c.v;
        blocks += static_cast<uint64_t>(c.blocks_w) * c.blocks_h;
    }
    // Every block takes at least a bit of its first scan: data far too short
    // for the frame are refused before its storage is taken.
    if (blocks > 8 * static_cast<uint64_t>(d.size) + 4096 ||
        static_cast<uint64_t>(d.width) * static_cast<uint64_t>(d.height) > (1u << 28))
        return d.fail(kTooLarge);
    // Sequential blocks are transformed as they are read; progressive ones
    // when every scan is in.
    for (int i = 0; i < d.count; ++i) {
        component &c = d.components[i];
        c.stride = static_cast<size_t>(c.used_w) * 8;
        c.samples = static_cast<uint8_t *>(calloc(c.stride * 8, static_cast<size_t>(c.used_h)));
        if (progressive)
            c.coefficients = static_cast<int16_t *>(calloc(static_cast<size_t>(c.blocks_w) * c.blocks_h, 128));
        if (!c.samples || (progressive && !c.coefficients))
            return d.fail(kMemory);
    }
    d.frame = true;
    d.progressive = progressive;
}

void read_adobe(decoder &d, const uint8_t *p, size_t length)
{
    if (length >= 12 && memcmp(p, "Adobe", 5) == 0)
        d.adobe_transform = p[11];
}

// ---- Samples ------------------------------------------------------------------------

// Samples 0-255 from any integer, by a table: the rounding is done on the
// float's bits, so hostile coefficients give wild values but no fault.
struct range_limit {
    uint8_t table[1024];
    constexpr range_limit() : table()
    {
        for (int i = 0; i < 1024; ++i)
            table[i] = static_cast<uint8_t>(i < 384 ? 0 : i >= 384 + 255 ? 255 : i - 384);
    }
    uint8_t operator()(int32_t v) const { return table[(static_cast<uint32_t>(v) + 384) & 1023]; }
};
constexpr range_limit kRangeLimit;

}  // namespace

void inverse_transform(const int16_t *in, const float *dequantise, const transform_constants &t, uint8_t *out,
                       size_t stride)
{
    // Columns first: one whose AC coefficients are all 0 is its DC, one
    // whose lower half is 0 takes the short form.
    float work[64];
    int any = in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7];
    int right = in[4] | in[5] | in[6] | in[7];  // anything in columns 4-7
    for (int col = 0; col < 8; ++col) {
        int upper = in[8 + col] | in[16 + col] | in[24 + col];
        int lower = in[32 + col] | in[40 + col] | in[48 + col] | in[56 + col];
        if (!(upper | lower)) {
            float dc = in[col] * dequantise[col];
            for (int row = 0; row < 8; ++row)
                work[row * 8 + col] = dc;
            continue;
        }
        any = 1;
        if (col >= 4)
            right = 1;
        for (int row = 0; row < 8; ++row)
            work[row * 8 + col] = in[row * 8 + col] * dequantise[row * 8 + col];
        lower ? inverse_8(work + col, 8, t) : inverse_low_8(work + col, 8, t);
    }
    if (!any) {  // a flat block
        uint8_t value = kRangeLimit(round_to_int(work[0] + 128.0f));
        for (int row = 0; row < 8; ++row)
            __builtin_memset(out + row * stride, value, 8);
        return;
    }
    for (int row = 0; row < 8; ++row) {
        float *w = work + row * 8;
        w[0] += 128.0f;  // the level shift, through the row's DC term
        right ? inverse_8(w, 1, t) : inverse_low_8(w, 1, t);
        // Rounded on the floats' bits, each in its own word, so that no
        // sample waits for the one before.
        float shifted[8];
        for (int x = 0; x < 8; ++x)
            shifted[x] = w[x] + kRoundingShift;
        uint8_t *o = out + row * stride;
        for (int x = 0; x < 8; ++x) {
            uint32_t bits;
            __builtin_memcpy(&bits, shifted + x, sizeof bits);
            o[x] = kRangeLimit(static_cast<int32_t>(bits - static_cast<uint32_t>(kRoundingBits)));
        }
    }
}

namespace {

// ---- Scans --------------------------------------------------------------------------

// The bits are kept in locals here, and the reading past the data is checked
// once at the block's end (held bits less padding only falls as bits are
// taken, so the refusal is the same as at each step).
void decode_sequential_block(decoder &d, component &c, int16_t *block)
{
    __builtin_memset(block, 0, 128);
    bit_reader &r = d.reader;
    uint32_t bits = r.bits;
    int count = r.count;
    auto refill = [&] {
        r.bits = bits;
        r.count = count;
        fill(r);
        bits = r.bits;
        count = r.count;
    };
    auto take = [&](int n) {  // 1 to 16 bits
        if (count < n)
            refill();
        unsigned value = bits >> (32 - n);
        bits <<= n;
        count -= n;
        return value;
    };
    auto symbol = [&](const huffman_table &table) {
        if (count < 16)
            refill();
        unsigned peek = bits >> (32 - kLookupBits);
        if (int length = table.lookup_length[peek]) {
            bits <<= length;
            count -= length;
            return static_cast<int>(table.lookup_symbol[peek]);
        }
        for (int length = kLookupBits + 1; length <= 16; ++length) {
            int32_t code = static_cast<int32_t>(bits >> (32 - length));
            if (code <= table.max_code[length]) {
                bits <<= length;
                count -= length;
                return static_cast<int>(table.symbols[code + table.offset[length]]);
            }
        }
        return -1;
    };
    bool bad = false;
    int s = symbol(d.dc[c.dc_table]);
    if (s < 0 || s > 11) {
        bad = true;
    } else {
        c.dc_prediction = static_cast<int16_t>(c.dc_prediction + (s ? extend(take(s), s) : 0));
        block[0] = static_cast<int16_t>(c.dc_prediction);
        const huffman_table &ac = d.ac[c.ac_table];
        for (int k = 1; k < 64;) {
            if (count < 16)
                refill();
            // A run past the block is left to the full path, which refuses it.
            int32_t fast = ac.ac_fast[bits >> (32 - kLookupBits)];
            if (fast && k + ((fast >> 8) & 15) <= 63) {
                int taken = fast & 31;
                bits <<= taken;
                count -= taken;
                k += (fast >> 8) & 15;
                block[kZigzag[k++]] = static_cast<int16_t>(fast >> 16);
                continue;
            }
            int rs = symbol(ac);
            if (rs < 0) {
                bad = true;
                break;
            }
            int run = rs >> 4;
            s = rs & 15;
            if (s) {
                k += run;
                if (k > 63 || s > 10) {
                    bad = true;
                    break;
                }
                block[kZigzag[k]] = static_cast<int16_t>(extend(take(s), s));
                ++k;
            } else if (run == 15) {
                k += 16;
            } else {
                break;
            }
        }
    }
    r.bits = bits;
    r.count = count;
    if (count < r.padding)
        d.fail(kTruncated);
    if (bad)
        d.fail(kBadCode);
}

void decode_dc_first(decoder &d, component &c, int16_t *block)
{
    int s = decode_symbol(d, d.dc[c.dc_table]);
    if (s > 11)
        return d.fail(kBadCode);
    int diff = s ? extend(get_bits(d, s), s) : 0;
    c.dc_prediction = static_cast<int16_t>(c.dc_prediction + diff);
    block[0] = static_cast<int16_t>(c.dc_prediction * (1 << d.al));
}

void decode_dc_refine(decoder &d, int16_t *block)
{
    if (get_bit(d))
        block[0] = static_cast<int16_t>(block[0] | (1 << d.al));
}

void decode_ac_first(decoder &d, component &c, int16_t *block)
{
    if (d.eob_run > 0) {
        --d.eob_run;
        return;
    }
    const huffman_table &ac = d.ac[c.ac_table];
    for (int k = d.ss; k <= d.se; ++k) {
        int rs = decode_symbol(d, ac);
        int r = rs >> 4, s = rs & 15;
        if (s) {
            k += r;
            if (k > d.se || s > 10)
                return d.fail(kBadCode);
            block[kZigzag[k]] = static_cast<int16_t>(extend(get_bits(d, s), s) * (1 << d.al));
        } else if (r == 15) {
            k += 15;
        } else {
            d.eob_run = 1u << r;
            if (r)
                d.eob_run += get_bits(d, r);
            --d.eob_run;
            return;
        }
    }
}

inline void refine(decoder &d, int16_t &coefficient, int bit)
{
    if (get_bit(d) && (coefficient & bit) == 0)
        coefficient = static_cast<int16_t>(coefficient >= 0 ? coefficient + bit : coefficient - bit);
}

void decode_ac_refine(decoder &d, component &c, int16_t *block)
{
    const int bit = 1 << d.al;
    int k = d.ss;
    if (d.eob_run == 0) {
        const huffman_table &ac = d.ac[c.ac_table];
        for (; k <= d.se && !d.error; ++k) {
            int rs = decode_symbol(d, ac);
            int r = rs >> 4, s = rs & 15;
            int value = 0;
            if (s) {
                value = get_bit(d) ? bit : -bit;
            } else if (r != 15) {
                d.eob_run = 1u << r;
                if (r)
                    d.eob_run += get_bits(d, r);
                break;
            }
            // Past r zero-history coefficients (refining the nonzero ones on the way).
            while (k <= d.se) {
                int16_t &coefficient = block[kZigzag[k]];
                if (coefficient != 0)
                    refine(d, coefficient, bit);
                else if (--r < 0)
                    break;
                ++k;
            }
            if (value) {
                if (k > d.se)
                    return d.fail(kBadCode);
                block[kZigzag[k]] = static_cast<int16_t>(value);
            }
        }
    }
    if (d.eob_run > 0) {
        for (; k <= d.se; ++k) {
            int16_t &coefficient = block[kZigzag[k]];
            if (coefficient != 0)
                refine(d, coefficient, bit);
        }
        --d.eob_run;
    }
}

void decode_block(decoder &d, component &c, int bx, int by)
{
    if (!d.progressive) {
        int16_t block[64];
        decode_sequential_block(d, c, block);
        if (bx < c.used_w && by < c.used_h)
            d.transform(block, c.dequantise, d.constants, c.samples + static_cast<size_t>(by) * 8 * c.stride + bx * 8,
                        c.stride);
        return;
    }
    int16_t *block = c.coefficients + (static_cast<size_t>(by) * c.blocks_w + bx) * 64;
    if (d.ss == 0)
        d.ah == 0 ? decode_dc_first(d, c, block) : decode_dc_refine(d, block);
    else
        d.ah == 0 ? decode_ac_first(d, c, block) : decode_ac_refine(d, c, block);
}

void reset_reader(decoder &d, size_t position)
{
    d.reader = bit_reader{d.data, position, d.size, 0, 0, 0, false};
}

// At the end of an interval: the next marker must be the expected restart.
void restart(decoder &d, unsigned number)
{
    size_t p = d.reader.position;
    while (p + 1 < d.size && !(d.data[p] == 0xFF && d.data[p + 1] != 0 && d.data[p + 1] != 0xFF))
        ++p;
    if (p + 1 >= d.size || d.data[p + 1] != 0xD0 + (number & 7))
        return d.fail(kRestart);
    reset_reader(d, p + 2);
    for (int i = 0; i < d.scan_count; ++i)
        d.scan[i]->dc_prediction = 0;
    d.eob_run = 0;
}

void decode_scan(decoder &d)
{
    const bool single = d.scan_count == 1;
    const int across = single ? d.scan[0]->used_w : d.mcus_x;
    const int down = single ? d.scan[0]->used_h : d.mcus_y;
    for (int i = 0; i < d.scan_count; ++i)
        d.scan[i]->dc_prediction = 0;
    d.eob_run = 0;
    unsigned mcu = 0, restarts = 0;
    for (int my = 0; my < down; ++my) {
        for (int mx = 0; mx < across; ++mx, ++mcu) {
            if (d.restart_interval && mcu > 0 && mcu % d.restart_interval == 0)
                restart(d, restarts++);
            if (single) {
                decode_block(d, *d.scan[0], mx, my);
            } else {
                for (int i = 0; i < d.scan_count; ++i) {
                    component &c = *d.scan[i];
                    for (int v = 0; v < c.v; ++v)
                        for (int h = 0; h < c.h; ++h)
                            decode_block(d, c, mx * c.h + h, my * c.v + v);
                }
            }
            if (d.error)
                return;
        }
    }
}

// The scan header; returns whether the scan's data are to be read.
bool read_scan_header(decoder &d, const uint8_t *p, size_t length)
{
    if (!d.frame) {
        d.fail(kNoFrame);
        return false;
    }
    if (length < 1 || length != 4 + 2 * static_cast<size_t>(p[0])) {
        d.fail(kBadMarker);
        return false;
    }
    d.scan_count = p[0];
    if (d.scan_count < 1 || d.scan_count > d.count) {
        d.fail(kBadScan);
        return false;
    }
    int blocks = 0;
    for (int i = 0; i < d.scan_count; ++i) {
        const uint8_t *q = p + 1 + 2 * i;
        component *c = nullptr;
        for (int j = 0; j < d.count; ++j)
            if (d.components[j].id == q[0])
                c = &d.components[j];
        for (int j = 0; j < i; ++j)
            if (d.scan[j] == c)
                c = nullptr;
        if (!c || (q[1] >> 4) > 3 || (q[1] & 15) > 3) {
            d.fail(kBadScan);
            return false;
        }
        c->dc_table = q[1] >> 4;
        c->ac_table = q[1] & 15;
        d.scan[i] = c;
        blocks += c->h * c->v;
    }
    const uint8_t *q = p + 1 + 2 * d.scan_count;
    d.ss = q[0];
    d.se = q[1];
    d.ah = q[2] >> 4;
    d.al = q[2] & 15;
    if (d.scan_count > 1 && blocks > 10) {
        d.fail(kBadScan);
        return false;
    }
    bool needs_dc = true, needs_ac = true;
    if (d.progressive) {
        bool dc = d.ss == 0;
        if (d.se > 63 || d.ss > d.se || (dc && d.se != 0) || (!dc && d.scan_count != 1) || d.ah > 13 ||
            d.al > 13) {
            d.fail(kBadScan);
            return false;
        }
        for (int i = 0; i < d.scan_count; ++i) {
            if (dc)
                d.scan[i]->dc_done = true;
            else if (!d.scan[i]->dc_done) {
                d.fail(kBadScan);
                return false;
            }
        }
        needs_dc = dc && d.ah == 0;
        needs_ac = !dc;
    }
    for (int i = 0; i < d.scan_count; ++i) {
        component &c = *d.scan[i];
        if ((needs_dc && !d.dc[c.dc_table].defined) || (needs_ac && !d.ac[c.ac_table].defined)) {
            d.fail(kNoHuffmanTable);
            return false;
        }
        if (!c.quantiser_taken) {
            if (!d.quant_defined[c.quant_table]) {
                d.fail(kNoQuantTable);
                return false;
            }
            for (int k = 0; k < 64; ++k)
                c.dequantise[k] = static_cast<float>(d.quant[c.quant_table][k]) * d.constants.scale[k >> 3] *
                                  d.constants.scale[k & 7] * 0.125f;
            c.quantiser_taken = true;
        }
    }
    return true;
}

// ---- Samples ------------------------------------------------------------------------

// A progressive frame's planes, from its coefficients.
void transform_all(decoder &d, component &c)
{
    for (int by = 0; by < c.used_h; ++by)
        for (int bx = 0; bx < c.used_w; ++bx)
            d.transform(c.coefficients + (static_cast<size_t>(by) * c.blocks_w + bx) * 64, c.dequantise,
                        d.constants, c.samples + static_cast<size_t>(by) * 8 * c.stride + bx * 8, c.stride);
}

// The two rows of a half-height plane that make picture row y: the nearer
// (row y / 2) and the next one up or down, edges repeated.
void half_height_rows(const component &c, int y, const uint8_t *&near_row, const uint8_t *&far_row)
{
    int i = y / 2, n = (y & 1) ? (i + 1 < c.height ? i + 1 : i) : (i > 0 ? i - 1 : 0);
    near_row = c.samples + static_cast<size_t>(i) * c.stride;
    far_row = c.samples + static_cast<size_t>(n) * c.stride;
}

// Row y of the picture from one component's plane, at the picture's width:
// the plane's own row when it has the picture's size, else made in `out`
// (which has room for one sample more).
const uint8_t *upsample_row(const decoder &d, const component &c, int y, uint8_t *out)
{
    const int rh = d.h_max / c.h, rv = d.v_max / c.v, w = c.width, width = d.width;
    const uint8_t *row = c.samples + static_cast<size_t>(y / rv) * c.stride;
    const bool smooth = w > 2;
    if (rh == 1 && rv == 1) {
        return row;
    } else if (rv == 2 && (rh == 2 || rh == 1) && smooth) {
        // The nearer row 3/4, the next one up or down 1/4, edges repeated.
        const uint8_t *near_row, *far_row;
        half_height_rows(c, y, near_row, far_row);
        if (rh == 1) {
            int bias = (y & 1) ? 2 : 1;
            for (int x = 0; x < width; ++x)
                out[x] = static_cast<uint8_t>((3 * near_row[x] + far_row[x] + bias) >> 2);
            return out;
        }
        // Then across: this column's sum 3/4, the next one left or right 1/4.
        int previous = 3 * near_row[0] + far_row[0], current = previous;
        for (int j = 0; j < w; ++j) {
            int next = j + 1 < w ? 3 * near_row[j + 1] + far_row[j + 1] : current;
            int x = 2 * j;
            out[x] = static_cast<uint8_t>((3 * current + previous + 8) >> 4);
            out[x + 1] = static_cast<uint8_t>((3 * current + next + 7) >> 4);
            previous = current;
            current = next;
        }
    } else if (rh == 2 && rv == 1 && smooth) {
        for (int j = 0; j < w; ++j) {
            int here = 3 * row[j];
            int left = j > 0 ? row[j - 1] : row[j], right = j + 1 < w ? row[j + 1] : row[j];
            int x = 2 * j;
            out[x] = static_cast<uint8_t>(j > 0 ? (here + left + 1) >> 2 : row[j]);
            out[x + 1] = static_cast<uint8_t>(j + 1 < w ? (here + right + 2) >> 2 : row[j]);
        }
    } else {
        for (int x = 0; x < width; ++x)
            out[x] = row[x / rh];
    }
    return out;
}

// The conversion of Cb and Cr to red, green and blue offsets, in 16-bit
// fixed point, each term rounded as it is added to luma.
struct colour_tables {
    int32_t red[256], blue[256], green_cb[256], green_cr[256];
    constexpr colour_tables() : red(), blue(), green_cb(), green_cr()
    {
        for (int i = 0; i < 256; ++i) {
            int c = i - 128;
            red[i] = (91881 * c + 32768) >> 16;      // 1.402
            blue[i] = (116130 * c + 32768) >> 16;    // 1.772
            green_cb[i] = -22554 * c;                // 0.344136
            green_cr[i] = -46802 * c + 32768;        // 0.714136
        }
    }
};
constexpr colour_tables kColour;

// One pixel from luma, Cb and Cr, blue in the lowest byte. Each sum lies in
// -227..482, inside the range table's span, so it needs no wrapping.
inline uint32_t ycc_pixel(int luma, int cb, int cr)
{
    const uint8_t *limit = kRangeLimit.table + 384;
    return limit[luma + kColour.blue[cb]] |
           static_cast<uint32_t>(limit[luma + ((kColour.green_cb[cb] + kColour.green_cr[cr]) >> 16)]) << 8 |
           static_cast<uint32_t>(limit[luma + kColour.red[cr]]) << 16;
}

inline void put_pixel(uint8_t *o, int x, uint32_t pixel) { __builtin_memcpy(o + 4 * x, &pixel, 4); }

// Picture row y of a frame whose chroma has half the width and height (both
// interpolated as upsample_row does), converted as it is interpolated.
void convert_half_chroma_row(const decoder &d, int y, uint8_t *o)
{
    const component &luma = d.components[0], &blue = d.components[1], &red = d.components[2];
    const uint8_t *l = luma.samples + static_cast<size_t>(y) * luma.stride;
    const uint8_t *cb_near, *cb_far, *cr_near, *cr_far;
    half_height_rows(blue, y, cb_near, cb_far);
    half_height_rows(red, y, cr_near, cr_far);
    const int w = blue.width, width = d.width;
    // Column sums 3/4 and 1/4 of the two rows, then across as upsample_row;
    // the edge columns are their own outer neighbours.
    auto cb_sum = [&](int j) { return 3 * cb_near[j] + cb_far[j]; };
    auto cr_sum = [&](int j) { return 3 * cr_near[j] + cr_far[j]; };
    auto pair = [&](int j) {
        const int previous = j > 0 ? j - 1 : 0, next = j + 1 < w ? j + 1 : j, x = 2 * j;
        const int cb = 3 * cb_sum(j), cr = 3 * cr_sum(j);
        put_pixel(o, x, ycc_pixel(l[x], (cb + cb_sum(previous) + 8) >> 4, (cr + cr_sum(previous) + 8) >> 4));
        if (x + 1 < width)
            put_pixel(o, x + 1, ycc_pixel(l[x + 1], (cb + cb_sum(next) + 7) >> 4, (cr + cr_sum(next) + 7) >> 4));
    };
    pair(0);
    int j = 1;
    if (d.sse2)
        j = half_chroma_pairs_sse2(l, cb_near, cb_far, cr_near, cr_far, j, w, width, o);
    for (; j < w; ++j)
        pair(j);
}

bool make_picture(decoder &d, picture *out)
{
    size_t pixels = static_cast<size_t>(d.width) * static_cast<size_t>(d.height);
    uint8_t *bgrx = static_cast<uint8_t *>(malloc(pixels * 4));
    const int width = d.width;
    const size_t row_room = static_cast<size_t>(width) + 16;
    uint8_t *rows = static_cast<uint8_t *>(malloc(row_room * 3));
    bool made = bgrx && rows;
    if (made && d.progressive)
        for (int i = 0; i < d.count; ++i)
            transform_all(d, d.components[i]);
    if (made) {
        const bool rgb = d.adobe_transform == 0;
        uint8_t *row[3] = {rows, rows + row_room, rows + 2 * row_room};
        const component *c = d.components;
        const bool half_chroma = d.count == 3 && !rgb && c[0].h == d.h_max && c[0].v == d.v_max &&
                                 d.h_max == 2 * c[1].h && d.v_max == 2 * c[1].v && c[1].h == c[2].h &&
                                 c[1].v == c[2].v && c[1].width > 2;
        for (int y = 0; y < d.height; ++y) {
            uint8_t *o = bgrx + static_cast<size_t>(y) * d.width * 4;
            if (half_chroma) {
                convert_half_chroma_row(d, y, o);
                continue;
            }
            const uint8_t *line[3] = {};
            for (int i = 0; i < d.count; ++i)
                line[i] = upsample_row(d, c[i], y, row[i]);
            const uint8_t *first = line[0], *second = line[1], *third = line[2];
            // Whole pixels stored at once, blue in the lowest byte.
            if (d.count == 1) {
                for (int x = 0; x < width; ++x)
                    put_pixel(o, x, first[x] * 0x10101u);
            } else if (rgb) {
                for (int x = 0; x < width; ++x)
                    put_pixel(o, x, third[x] | second[x] << 8 | static_cast<uint32_t>(first[x]) << 16);
            } else {
                for (int x = 0; x < width; ++x)
                    put_pixel(o, x, ycc_pixel(first[x], second[x], third[x]));
            }
        }
    }
    free(rows);
    if (!made) {
        free(bgrx);
        return false;
    }
    out->width = d.width;
    out->height = d.height;
    out->pixel_count = static_cast<int32_t>(pixels);
    out->pixels = bgrx;
    return true;
}

void read_stream(decoder &d)
{
    const uint8_t *data = d.data;
    if (d.size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return d.fail(kNotJpeg);
    size_t p = 2;
    while (!d.error) {
        // Bytes between segments (after a scan, or fill) are passed over.
        while (p < d.size && data[p] != 0xFF)
            ++p;
        while (p < d.size && data[p] == 0xFF)
            ++p;
        if (p >= d.size)
            return d.fail(kTruncated);  // no end marker
        const int marker = data[p++];
        if (marker == 0xD9)
            break;
        if ((marker >= 0xD0 && marker <= 0xD8) || marker == 0x01 || marker == 0x00)
            continue;
        if (p + 2 > d.size)
            return d.fail(kTruncated);
        const size_t length = read16(data + p);
        if (length < 2 || p + length > d.size)
            return d.fail(length < 2 ? kBadMarker : kTruncated);
        const uint8_t *body = data + p + 2;
        const size_t body_length = length - 2;
        p += length;
        switch (marker) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
            read_frame(d, body, body_length, marker == 0xC2);
            break;
        case 0xC3:
            return d.fail(kLossless);
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xDE:
        case 0xDF:
            return d.fail(kHierarchical);
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCC:
        case 0xCD:
        case 0xCE:
        case 0xCF:
            return d.fail(kArithmetic);
        case 0xC4:
            read_huffman_tables(d, body, body_length);
            break;
        case 0xDB:
            read_quantisation_tables(d, body, body_length);
            break;
        case 0xDD:
            if (body_length != 2)
                return d.fail(kBadMarker);
            d.restart_interval = read16(body);
            break;
        case 0xEE:
            read_adobe(d, body, body_length);
            break;
        case 0xDA:
            if (read_scan_header(d, body, body_length)) {
                reset_reader(d, p);
                decode_scan(d);
                p = d.reader.position;
                d.scanned = true;
            }
            break;
        case 0xC8:
        case 0xDC:
            return d.fail(kBadMarker);
        default:
            break;  // APPn, COM and the rest carry nothing the picture needs
        }
    }
    if (!d.error && !d.scanned)
        d.fail(kNoScan);
}

}  // namespace

const char *decode(const void *data, size_t size, picture *out)
{
    decoder *d = static_cast<decoder *>(calloc(1, sizeof(decoder)));
    if (!d)
        return kMemory;
    d->data = static_cast<const uint8_t *>(data);
    d->size = data ? size : 0;
    d->adobe_transform = -1;
    d->constants = make_transform_constants();
    d->sse2 = processor_has_sse2();
    d->transform = d->sse2 ? inverse_transform_sse2 : inverse_transform;
    read_stream(*d);
    if (!d->error && !make_picture(*d, out))
        d->fail(kMemory);
    const char *error = d->error;
    for (component &c : d->components) {
        free(c.coefficients);
        free(c.samples);
    }
    free(d);
    return error;
}

}  // namespace jpeg
