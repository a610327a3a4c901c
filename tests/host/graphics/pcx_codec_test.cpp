// The PCX codec natively: files netpbm and ImageMagick write read to the
// pixels ImageMagick reads (1-bit ones to pcxtoppm's), DIBs written read in pcxtoppm to their pixels and
// back through the reader to the same bytes, and the details of the format
// (runs, the fixed table, the end palette, bytes per line, refusals, cuts).
#include "graphics/pcx_codec.h"
#include "graphics/bmp_files.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

constexpr int kWidth = 37, kHeight = 23;

struct rgb {
    uint8_t r, g, b;
};
using colour_rule = rgb (*)(int x, int y);

const struct source_picture {
    const char *name;
    colour_rule colour;
} kSources[] = {
    {"mono", [](int x, int y) { return (x * 3 + y * 5) % 7 < 3 ? rgb{255, 255, 255} : rgb{0, 0, 0}; }},
    {"c16", [](int x, int y) { return rgb{uint8_t(x % 4 * 85), uint8_t(y % 2 * 170), uint8_t(x / 4 % 2 * 40)}; }},
    {"c256",
     [](int x, int y) { return rgb{uint8_t(x * 7 % 16 * 17), uint8_t(y * 3 % 16 * 17), uint8_t((x + y) % 2 * 255)}; }},
    {"full", [](int x, int y) { return rgb{uint8_t(x * 7), uint8_t(y * 11), uint8_t(x * y * 5 + 3)}; }},
};

bytes ppm_of(colour_rule colour)
{
    const std::string head = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    bytes out(head.begin(), head.end());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const rgb c = colour(x, y);
            out.insert(out.end(), {c.r, c.g, c.b});
        }
    return out;
}

// The pixels of a binary PPM (as pcxtoppm writes it), with its size.
bytes ppm_pixels(const std::string &text, int *width, int *height)
{
    int maxval = 0, used = 0;
    if (sscanf(text.c_str(), "P6 %d %d %d%n", width, height, &maxval, &used) != 3 || maxval != 255)
        return {};
    return bytes(text.begin() + used + 1, text.end());
}

std::string tool_output(const std::string &command)
{
    const host::command_result r = host::run(command);
    EXPECT_EQ(r.status, 0) << command;
    return r.output;
}

// Decoded into a DIB that the BMP reader takes, and its rows as RGB from the top.
bytes read_pcx(const bytes &file, pcx::layout *out = nullptr, bytes *dib_out = nullptr)
{
    pcx::layout p{};
    EXPECT_EQ(pcx::read_header(file.data(), file.size(), &p), pcx::kOk);
    bytes dib(static_cast<size_t>(p.dib_size));
    EXPECT_EQ(pcx::decode(file.data(), file.size(), p, dib.data()), pcx::kOk);
    bmp::layout b{};
    EXPECT_EQ(bmp::read_dib(dib.data(), dib.size(), bmp::kAfterTable, &b), bmp::kOk);
    bytes pixels(static_cast<size_t>(b.width) * b.height * 3);
    for (int32_t r = 0; r < b.height; ++r)
        bmp::row_to_rgb(b, r, 0, b.width, &pixels[static_cast<size_t>(r) * b.width * 3]);
    if (out)
        *out = p;
    if (dib_out)
        *dib_out = dib;
    return pixels;
}

TEST(PcxCodec, ReadsWhatNetpbmAndImageMagickWrite)
{
    struct tool_case {
        const char *name, *source, *command;
        pcx::kind kind;
    };
    const tool_case cases[] = {
        {"1 bit", "mono", "ppmtopcx", pcx::kMono},
        {"16 colours in 4 planes", "c16", "ppmtopcx", pcx::kSixteenPlanes},
        {"16 colours packed", "c16", "ppmtopcx -packed", pcx::kSixteenPacked},
        {"256 colours", "c256", "ppmtopcx", pcx::kIndexed},
        {"24 bits", "full", "ppmtopcx -24bit", pcx::kTrueColour},
        {"placed at 3, 2", "c16", "ppmtopcx -xpos=3 -ypos=2", pcx::kSixteenPlanes},
        {"convert -colors 256", "full", "/usr/bin/convert ppm:- -colors 256 pcx:-", pcx::kIndexed},
    };
    for (const tool_case &c : cases) {
        SCOPED_TRACE(c.name);
        colour_rule colour = nullptr;
        for (const source_picture &s : kSources)
            if (std::string(s.name) == c.source)
                colour = s.colour;
        const std::string ppm = host::scratch_file(ppm_of(colour), ".ppm");
        const std::string text = tool_output(std::string(c.command) + " < " + host::quoted(ppm));
        const bytes file(text.begin(), text.end());
        const std::string pcx_file = host::scratch_file(file, ".pcx");
        // ImageMagick reads 1-bit pictures without their palette (bit 1 black,
        // whatever the palette says): those go by pcxtoppm, which uses it.
        bytes expected;
        if (c.kind == pcx::kMono) {
            int width = 0, height = 0;
            expected = ppm_pixels(tool_output("pcxtoppm " + host::quoted(pcx_file)), &width, &height);
        } else {
            const std::string text = tool_output("/usr/bin/convert " + host::quoted(pcx_file) + " -depth 8 rgb:-");
            expected.assign(text.begin(), text.end());
        }
        pcx::layout p{};
        const bytes pixels = read_pcx(file, &p);
        EXPECT_EQ(p.picture, c.kind);
        EXPECT_EQ(p.width, kWidth);
        EXPECT_EQ(p.height, kHeight);
        EXPECT_EQ(pixels, expected);
    }
}

// A DIB of 40-byte header, `entries` colours and rows bottom-up.
struct dib_picture {
    int bits;
    bytes block;
    size_t row;
    const uint8_t *table() const { return block.data() + 40; }
    uint8_t *rows() { return block.data() + 40 + entries() * 4; }
    uint32_t entries() const { return bits <= 8 ? 1u << bits : 0; }
};

dib_picture make_dib(int bits, int width, int height)
{
    dib_picture d{bits, {}, static_cast<size_t>((width * bits + 31) / 32 * 4)};
    d.block.assign(40 + d.entries() * 4 + d.row * height, 0);
    uint8_t *h = d.block.data();
    h[0] = 40;
    memcpy(h + 4, &width, 4);
    memcpy(h + 8, &height, 4);
    h[12] = 1;
    h[14] = static_cast<uint8_t>(bits);
    // A table not symmetric in red and blue: entry i is (i*37, i*11, 255 - i*5) red, green, blue.
    for (uint32_t i = 0; i < d.entries(); ++i) {
        uint8_t *e = h + 40 + i * 4;
        e[0] = static_cast<uint8_t>(255 - i * 5);
        e[1] = static_cast<uint8_t>(i * 11);
        e[2] = static_cast<uint8_t>(i * 37);
    }
    for (int y = 0; y < height; ++y) {
        uint8_t *row = d.rows() + static_cast<size_t>(height - 1 - y) * d.row;  // y from the top
        for (int x = 0; x < width; ++x) {
            const unsigned v = static_cast<unsigned>(x * 5 + y * 3 + x * y);
            switch (bits) {
            case 1:
                row[x / 8] |= static_cast<uint8_t>((v % 3 == 0) << (7 - x % 8));
                break;
            case 4:
                row[x / 2] |= static_cast<uint8_t>((v % 16) << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(v % 256);
                break;
            default:
                row[x * 3] = static_cast<uint8_t>(v);
                row[x * 3 + 1] = static_cast<uint8_t>(x * 9);
                row[x * 3 + 2] = static_cast<uint8_t>(y * 13 + 1);
            }
        }
    }
    return d;
}

bytes write_pcx(dib_picture &d)
{
    bmp::layout b{};
    EXPECT_EQ(bmp::read_dib(d.block.data(), d.block.size(), bmp::kAfterTable, &b), bmp::kOk);
    pcx::source s{};
    s.width = b.width;
    s.height = b.height;
    s.bits = d.bits;
    s.table = d.table();
    s.colour_count = d.entries();
    s.rows = b.pixels;
    s.row_bytes = b.row_bytes;
    bytes out(static_cast<size_t>(pcx::encoded_limit(s))), line(static_cast<size_t>(pcx::line_room(s)));
    out.resize(pcx::encode(s, line.data(), out.data()));
    return out;
}

// Written from 1-, 4-, 8- and 24-bit DIBs: pcxtoppm reads each to the DIB's
// pixels (the 16-colour one catches planes or a palette in another order),
// and the reader makes the same DIB bytes of it.
TEST(PcxCodec, WrittenFilesReadInPcxtoppmAndBack)
{
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        dib_picture d = make_dib(bits, kWidth, kHeight);
        bmp::layout b{};
        ASSERT_EQ(bmp::read_dib(d.block.data(), d.block.size(), bmp::kAfterTable, &b), bmp::kOk);
        bytes expected(static_cast<size_t>(kWidth) * kHeight * 3);
        for (int r = 0; r < kHeight; ++r)
            bmp::row_to_rgb(b, r, 0, kWidth, &expected[static_cast<size_t>(r) * kWidth * 3]);
        const bytes file = write_pcx(d);
        const std::string path = host::scratch_file(file, ".pcx");
        int width = 0, height = 0;
        const bytes seen = ppm_pixels(tool_output("pcxtoppm " + host::quoted(path)), &width, &height);
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        EXPECT_EQ(seen, expected);
        bytes back;
        read_pcx(file, nullptr, &back);
        EXPECT_EQ(back, d.block);
    }
}

TEST(PcxCodec, WrittenHeaderAndLines)
{
    dib_picture d = make_dib(24, 5, 2);
    const bytes file = write_pcx(d);
    ASSERT_GE(file.size(), 128u);
    const bytes head = {10, 5, 1, 8, 0, 0, 0, 0, 4, 0, 1, 0, 5, 0, 2, 0};
    EXPECT_EQ(bytes(file.begin(), file.begin() + 16), head);
    EXPECT_EQ(file[65], 3);
    EXPECT_EQ(file[66] | file[67] << 8, 5);  // 5 bytes a plane line at width 5
    EXPECT_EQ(file[68], 1);
    dib_picture eight = make_dib(8, 3, 1);
    const bytes indexed = write_pcx(eight);
    EXPECT_EQ(indexed[66] | indexed[67] << 8, 4);  // width rounded up to even
    ASSERT_GE(indexed.size(), 128u + 769);
    EXPECT_EQ(indexed[indexed.size() - 769], 12);
    EXPECT_EQ(indexed[indexed.size() - 768 + 3 * 2], 74);  // entry 2's red
    dib_picture mono = make_dib(1, 17, 1);
    const bytes one = write_pcx(mono);
    EXPECT_EQ(one[66] | one[67] << 8, 4);  // 3 bytes rounded up to even
    EXPECT_EQ(bytes(one.begin() + 16, one.begin() + 22), bytes({0, 0, 255, 37, 11, 250}));

    struct run_case {
        const char *name;
        bytes line, encoded;
    };
    const run_case runs[] = {
        {"a single 0xC5", {0xC5}, {0xC1, 0xC5}},
        {"a single 0xBF", {0xBF}, {0xBF}},
        {"three equal", {7, 7, 7}, {0xC3, 7}},
        {"64 equal", bytes(64, 9), {0xFF, 9, 9}},
        {"mixed", {1, 2, 2, 0xC0}, {1, 0xC2, 2, 0xC1, 0xC0}},
    };
    for (const run_case &c : runs) {
        SCOPED_TRACE(c.name);
        bytes out(c.line.size() * 2);
        out.resize(pcx::encode_line(c.line.data(), c.line.size(), out.data()));
        EXPECT_EQ(out, c.encoded);
    }
}

// A header of the given kind and size, then the encoded bytes.
bytes pcx_file(int version, int bits, int planes, int width, int height, int bytes_per_line, const bytes &data)
{
    bytes f(128, 0);
    f[0] = 10;
    f[1] = static_cast<uint8_t>(version);
    f[2] = 1;
    f[3] = static_cast<uint8_t>(bits);
    f[8] = static_cast<uint8_t>(width - 1);
    f[9] = static_cast<uint8_t>((width - 1) >> 8);
    f[10] = static_cast<uint8_t>(height - 1);
    f[11] = static_cast<uint8_t>((height - 1) >> 8);
    f[65] = static_cast<uint8_t>(planes);
    f[66] = static_cast<uint8_t>(bytes_per_line);
    f[67] = static_cast<uint8_t>(bytes_per_line >> 8);
    for (int i = 0; i < 48; ++i)
        f[16 + i] = static_cast<uint8_t>(i + 1);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

TEST(PcxCodec, ReadingDetails)
{
    // Version 3 of 4 planes: the fixed table, whatever the header holds.
    {
        pcx::layout p{};
        bytes dib;
        read_pcx(pcx_file(3, 1, 4, 8, 1, 1, {0xC4, 0}), &p, &dib);
        EXPECT_EQ(bytes(dib.begin() + 40 + 9 * 4, dib.begin() + 40 + 10 * 4), bytes({85, 85, 255, 0}));
        read_pcx(pcx_file(5, 1, 4, 8, 1, 1, {0xC4, 0}), &p, &dib);
        EXPECT_EQ(bytes(dib.begin() + 40 + 9 * 4, dib.begin() + 40 + 10 * 4), bytes({30, 29, 28, 0}));
    }
    // 256 colours: the end palette only under the byte 12.
    for (uint8_t marker : {12, 11}) {
        SCOPED_TRACE(int(marker));
        bytes data = {0xC2, 5};
        data.push_back(marker);
        for (int i = 0; i < 768; ++i)
            data.push_back(static_cast<uint8_t>(i % 7 + 1));
        bytes dib;
        read_pcx(pcx_file(5, 8, 1, 2, 1, 2, data), nullptr, &dib);
        const bytes entry0(dib.begin() + 40, dib.begin() + 44);
        EXPECT_EQ(entry0, marker == 12 ? bytes({3, 2, 1, 0}) : bytes({0, 0, 0, 0}));
        bool black = true;
        for (size_t i = 40; i < 40 + 1024; ++i)
            black = black && dib[i] == 0;
        EXPECT_EQ(black, marker != 12);
    }
    // A run byte 0xC0 writes nothing; a run carries on into the next line and stops at the picture's end.
    {
        bytes dib;
        read_pcx(pcx_file(5, 8, 1, 2, 3, 2, {0xC0, 9, 1, 0xC3, 7, 0xCF, 8}), nullptr, &dib);
        const uint8_t *rows = dib.data() + 40 + 1024;  // rows of 4 bytes, bottom-up
        EXPECT_EQ(bytes(rows + 8, rows + 10), bytes({1, 7}));
        EXPECT_EQ(bytes(rows + 4, rows + 6), bytes({7, 7}));
        EXPECT_EQ(bytes(rows, rows + 2), bytes({8, 8}));
    }
    // Width 5 with 6 bytes a plane line: DIB rows of 16 bytes, the sixth byte dropped.
    {
        pcx::layout p{};
        bytes dib;
        bytes data;
        for (int plane = 0; plane < 3; ++plane)
            for (int i = 0; i < 6; ++i)
                data.push_back(static_cast<uint8_t>(plane * 10 + i + 1));
        read_pcx(pcx_file(5, 8, 3, 5, 1, 6, data), &p, &dib);
        EXPECT_EQ(p.dib_row, 16u);
        EXPECT_EQ(dib.size(), 40u + 16);
        EXPECT_EQ(bytes(dib.begin() + 40, dib.begin() + 46), bytes({21, 11, 1, 22, 12, 2}));
        EXPECT_EQ(dib[40 + 15], 0);
    }
}

TEST(PcxCodec, RefusedHeadersAndCutData)
{
    struct header_case {
        const char *name;
        bytes file;
        int err;
    };
    bytes low_xmax = pcx_file(5, 8, 1, 4, 1, 4, {});
    low_xmax[4] = 9;  // Xmin 9 above Xmax 3
    const header_case cases[] = {
        {"127 bytes", bytes(127, 0), pcx::kTooShort},
        {"3 bits a plane", pcx_file(5, 3, 1, 8, 1, 4, {}), pcx::kUnsupported},
        {"2 bits a plane", pcx_file(5, 2, 1, 8, 1, 2, {}), pcx::kUnsupported},
        {"2 planes", pcx_file(5, 1, 2, 8, 1, 1, {}), pcx::kUnsupported},
        {"4 planes of 8 bits", pcx_file(5, 8, 4, 8, 1, 8, {}), pcx::kUnsupported},
        {"Xmax below Xmin", low_xmax, pcx::kUnsupported},
        {"bytes per line short of the width", pcx_file(5, 1, 1, 17, 1, 2, {}), pcx::kUnsupported},
        {"bytes per line 0", pcx_file(5, 8, 3, 1, 1, 0, {}), pcx::kUnsupported},
        {"bytes per line enough", pcx_file(5, 1, 1, 17, 1, 3, {}), pcx::kOk},
    };
    for (const header_case &c : cases) {
        SCOPED_TRACE(c.name);
        pcx::layout p{};
        EXPECT_EQ(pcx::read_header(c.file.data(), c.file.size(), &p), c.err);
    }
    // Every cut of a written file before its picture ends is error 2, read
    // from a block of exactly its size.
    dib_picture d = make_dib(24, 9, 4);
    const bytes file = write_pcx(d);
    for (size_t n = 128; n < file.size(); ++n) {
        bytes cut(file.begin(), file.begin() + n);
        pcx::layout p{};
        ASSERT_EQ(pcx::read_header(cut.data(), cut.size(), &p), pcx::kOk);
        bytes dib(static_cast<size_t>(p.dib_size));
        ASSERT_EQ(pcx::decode(cut.data(), cut.size(), p, dib.data()), pcx::kTooShort) << n;
    }
    // A header announcing far more than its data could hold is refused before any DIB is made.
    const bytes huge = pcx_file(5, 8, 3, 65535, 65535, 65535, {0xFF, 0});
    pcx::layout p{};
    ASSERT_EQ(pcx::read_header(huge.data(), huge.size(), &p), pcx::kOk);
    EXPECT_EQ(pcx::decode(huge.data(), huge.size(), p, nullptr), pcx::kTooShort);
}

}  // namespace
