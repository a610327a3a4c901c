// The resource compressor: the streams of known inputs byte for byte, the
// decoder over hand-made and damaged streams (each in a block of exactly its
// size, so that ASan sees any read past it), round trips, the indexed search
// beside the plain one, and the containers.
#include "gui/core/resource_codec.h"
#include "tests/support/compressor_vectors.h"
#include "tests/support/html_sample.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using resource_codec::kWindow;
using resource_codec::search;

// The codec hands out its results as C heap blocks, which must go back through free and not
// delete. Holding them in a block releases them even when an ASSERT leaves the test early.
struct freed {
    void operator()(char *p) const { free(p); }
};
using block = std::unique_ptr<char, freed>;

// Runs the codec on a buffer laid out as it expects: kWindow bytes of room for the window, then
// the input. The buffer stays the caller's, and the returned stream is a block of its own.
bytes compress(const std::string &input, search how = search::indexed)
{
    char *buffer = static_cast<char *>(malloc(kWindow + input.size()));
    // The room is filled with 'Z' so that the check for blanks below proves that the codec itself
    // sets up the window. The decoder starts from the same blanks, so early matches may refer to
    // them.
    memset(buffer, 'Z', kWindow);
    memcpy(buffer + kWindow, input.data(), input.size());
    int length = -1;
    block stream(resource_codec::compress_window_buffer(buffer, static_cast<int>(input.size()), &length, how));
    for (int i = 0; i < kWindow; ++i)
        EXPECT_EQ(buffer[i], ' ') << "window byte " << i;
    free(buffer);
    return bytes(stream.get(), stream.get() + length);
}

// The decoded text, or "<null>" (with the length left at -7) for no result.
std::string decompress(const bytes &stream)
{
    // Exactly the stream's bytes on the heap: ASan flags a read past them.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[stream.size()]);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!stream.empty())
        memcpy(exact.get(), stream.data(), stream.size());
    // A value no decode can give, so a length stored by a failed call would be noticed.
    int length = -7;
    block out(__brox_decompress(reinterpret_cast<char *>(exact.get()), static_cast<int>(stream.size()), &length));
    if (!out) {
        EXPECT_EQ(length, -7) << "a failed decode stores no length";
        return "<null>";
    }
    // Built with the length because decoded data may contain NUL bytes.
    return std::string(out.get(), static_cast<size_t>(length));
}

std::string hex(const bytes &b) { return brox::hex_bytes(b.data(), b.size()); }

TEST(resource_codec, known_inputs_give_their_streams_with_either_search_and_decode_back)
{
    // Both searches must give the very same stream, not merely one that decodes to the same text.
    for (const brox::compressor_vector &c : brox::compressor_vectors) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(compress(c.input, search::indexed)), c.stream);
        EXPECT_EQ(hex(compress(c.input, search::plain)), c.stream);
        EXPECT_EQ(decompress(compress(c.input)), c.input);
    }
}

// A stream written token by token with send_info.
class stream_writer {
public:
    // Starts with the header, the value 1 in eight bits. The 64 bytes never grow, so the tokens of
    // one stream have to fit in them.
    stream_writer() : data_(64, 0), byte_(data_.data()) { field(1, 8); }
    stream_writer &field(int value, int n)
    {
        send_info(value, &byte_, &bit_, n);
        return *this;
    }
    // The five-bit value 31 marks a literal. It can't be confused with a copy, whose offset of at
    // most 3967 has no more than 30 in its upper five bits.
    stream_writer &literal(unsigned char c) { return field(31, 5).field(c, 8); }
    // Inside a literal run, a 1 bit announces another byte and a 0 bit ends the run. A copy or the
    // end token may therefore follow literals only after run_end.
    stream_writer &more(unsigned char c) { return field(1, 1).field(c, 8); }
    stream_writer &run_end() { return field(0, 1); }
    stream_writer &copy(int offset, int code, int extra_bits = 0, int extra = 0)
    {
        // The offset goes out as its upper five bits and then its lower seven. It counts from the
        // far end of the window: 3967 is one byte back and 3966 two. Code 2 with three extra bits
        // copies 4 + extra bytes, and code 3 with five extra bits copies 12 + extra, so 43 at
        // most.
        field(offset >> 7, 5).field(offset & 127, 7).field(code, 2);
        return extra_bits ? field(extra, extra_bits) : *this;
    }
    // Twelve zero bits are what a copy with offset 0 would begin with, so that offset is reserved
    // for the end.
    stream_writer &end() { return field(0, 12); }
    // A byte that is only partly filled still belongs to the stream.
    bytes done() { return bytes(data_.data(), byte_ + (bit_ ? 1 : 0)); }

private:
    // Must be declared before byte_, which is initialised from its address; members are
    // initialised in order of declaration.
    bytes data_;
    unsigned char *byte_;
    int bit_ = 0;
};

struct decode_case {
    const char *name;
    bytes stream;
    std::string output;
};

TEST(resource_codec, hand_made_streams_decode_as_their_tokens_say)
{
    // In the third case the copy of 12 starts two bytes back, with only "xy" written, so the
    // decoder has to copy byte by byte and reread what it has just produced. The stream without an
    // end token has 30 bits in 4 bytes; the two spare zero bits must not become output.
    const decode_case cases[] = {
        {"a match from the starting spaces", stream_writer().copy(1, 2, 3, 3).end().done(), std::string(7, ' ')},
        {"longest match code", stream_writer().copy(100, 3, 5, 31).end().done(), std::string(43, ' ')},
        {"a copy running into its own output",
         stream_writer().literal('x').more('y').run_end().copy(3966, 3, 5, 0).end().done(), "xy" "xyxyxyxyxyxy"},
        {"one step back repeats the last byte",
         stream_writer().literal('q').run_end().copy(3967, 2, 3, 1).end().done(), "qqqqqq"},
        {"no end token: the input's end stops", stream_writer().literal('k').more('l').done(), "kl"},
        {"bits after the end token are ignored",
         [] {
             bytes b = stream_writer().literal('m').run_end().end().done();
             // These bytes would decode as further tokens if the decoder went on after the end
             // token.
             b.insert(b.end(), {0xFF, 0xFF, 0x3F});
             return b;
         }(),
         "m"},
        {"only the header", bytes{1}, ""},
    };
    for (const decode_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decompress(c.stream), c.output);
    }
}

TEST(resource_codec, a_first_byte_other_than_1_gives_null_and_no_length)
{
    // The whole byte is compared: 0x81 has its lowest bit set like 1 and is still refused. An
    // empty stream has no header and fails in the same way.
    const bytes cases[] = {{}, {0}, {2, 0, 0}, {0xFF, 0x3F, 0xAC}, {0x81, 0, 0}};
    for (const bytes &stream : cases)
        EXPECT_EQ(decompress(stream), "<null>") << hex(stream);
}

TEST(resource_codec, send_info_and_get_bits_place_fields_least_significant_bit_first)
{
    struct field {
        int value, n;
    };
    // The widths add up to 57 bits. The 18-bit field begins at bit 36 and so spreads over three
    // bytes, which tests carrying across more than one boundary.
    const field fields[] = {{1, 8}, {0x1F, 5}, {0x55, 7}, {2, 2}, {0, 1}, {0xABC, 12}, {1, 1}, {0x3FFFF, 18}, {5, 3}};
    unsigned char data[16];
    // Starting from 0xEE instead of zero shows whether the writer clears the bits it has not used
    // yet.
    memset(data, 0xEE, sizeof data);
    unsigned char *w = data;
    int bit = 0, total = 0;
    for (const field &f : fields) {
        send_info(f.value | static_cast<int>(0x7Fu << f.n), &w, &bit, f.n);  // bits above n are not written
        total += f.n;
        ASSERT_EQ((w - data) * 8 + bit, total);
    }
    // Bits above the last field are cleared.
    EXPECT_EQ(data[total / 8] >> (total % 8), 0);
    // The 8-bit field fills byte 0. Byte 1 takes the five bits of 0x1F and above them the low
    // three bits of 0x55, which are 5: 0x1F | 5 << 5 is 0xBF.
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[1], 0x1F | (0x55 & 7) << 5);
    unsigned char *r = data;
    bit = 0;
    for (const field &f : fields)
        EXPECT_EQ(get_bits(&r, &bit, f.n), f.value) << f.n << " bits";
    // The reader must end on the same byte as the writer, or mixed calls would drift apart.
    EXPECT_EQ(r, w);
}

TEST(resource_codec, random_buffers_and_an_html_page_round_trip)
{
    // A fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(43);
    std::vector<std::string> inputs;
    // The sizes sit on both sides of the limits: 43 is the longest match, and 3967 is the farthest
    // a copy can reach back.
    for (size_t size : {size_t{1}, size_t{2}, size_t{3}, size_t{43}, size_t{44}, size_t{3967}, size_t{3968},
                        size_t{3969}, size_t{10000}, size_t{65536}, size_t{1} << 20}) {
        std::string s(size, 0);
        for (char &c : s)
            c = static_cast<char>(random());
        inputs.push_back(s);
    }
    // Few symbols: long matches, ties and the cut at 43.
    std::string runs(200000, 0);
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = "ab "[random() % 3 == 0 ? 2 : (i / 50) % 2];
    inputs.push_back(runs);
    inputs.push_back(std::string(100000, ' '));
    inputs.push_back(brox::html_sample(1 << 20));
    for (const std::string &input : inputs) {
        const bytes stream = compress(input);
        ASSERT_EQ(decompress(stream), input) << input.size() << " bytes";
        // Random bytes hardly match, and within a run a literal costs nine bits, so a stream may
        // be longer than its input. This bounds the growth; the added 1000 covers tiny inputs.
        EXPECT_LE(stream.size(), static_cast<size_t>((input.size() + 1000) * 1.2));
    }
    // Relies on the HTML page having been pushed last.
    EXPECT_LT(compress(inputs.back()).size(), inputs.back().size() / 2) << "the HTML page compresses";
}

TEST(resource_codec, the_indexed_search_chooses_as_the_plain_one_on_random_data)
{
    std::mt19937 random(7);
    // Small alphabets give many matches of equal length. The two searches must then settle on the
    // same offset, or the streams would differ although both decode correctly.
    for (int alphabet : {1, 2, 3, 4, 8, 26, 256}) {
        std::string input(12000, 0);
        // Symbols count up from the blank, so the inputs can also match the blanks in the starting
        // window.
        for (char &c : input)
            c = static_cast<char>(alphabet == 1 ? 'a' : ' ' + random() % alphabet);
        EXPECT_EQ(compress(input, search::indexed), compress(input, search::plain)) << alphabet << " symbols";
    }
    const std::string page = brox::html_sample(30000);
    EXPECT_EQ(compress(page, search::indexed), compress(page, search::plain)) << "HTML";
}

TEST(resource_codec, compress1_takes_over_its_block_and_compress_reads_a_whole_file)
{
    const std::string input = brox::html_sample(20000);
    // Allocated with malloc and not freed here, because __brox_compress1 takes the block over.
    // Unlike the buffer in compress, it has no window room in front of the input.
    char *owned = static_cast<char *>(malloc(input.size()));
    memcpy(owned, input.data(), input.size());
    int length = 0;
    block from_block(__brox_compress1(owned, static_cast<int>(input.size()), &length));
    EXPECT_EQ(bytes(from_block.get(), from_block.get() + length), compress(input));

    // A writable array, since mkstemp puts the real name in place of the X's.
    char name[] = "/tmp/resource_codec_XXXXXX";
    FILE *file = fdopen(mkstemp(name), "wb");
    fwrite(input.data(), 1, input.size(), file);
    // Closing flushes the data; the codec opens the file by name and would otherwise see only part
    // of it.
    fclose(file);
    length = 0;
    block from_file(__brox_compress(name, &length));
    // Removed before the assertions so that a failing one leaves no file behind.
    remove(name);
    ASSERT_TRUE(from_file);
    EXPECT_EQ(bytes(from_file.get(), from_file.get() + length), compress(input));

    length = -7;
    EXPECT_EQ(__brox_compress("/nonexistent/page.htm", &length), nullptr);
    EXPECT_EQ(length, -7);
}

// Every cut of the known streams, random cuts of large ones and random
// streams: each decodes in its block without a fault, to no more than 43
// bytes for each 19 bits (the cheapest token of 43) and the last, cut one.
TEST(resource_codec, damaged_and_random_streams_decode_inside_their_blocks)
{
    for (const brox::compressor_vector &c : brox::compressor_vectors) {
        const bytes stream = compress(c.input);
        // Runs from the empty stream to the whole one. The results are ignored: the check is that
        // ASan reports no access outside the exactly sized block.
        for (size_t cut = 0; cut <= stream.size(); ++cut)
            decompress(bytes(stream.begin(), stream.begin() + static_cast<long>(cut)));
    }
    std::mt19937 random(99);
    for (const std::string &input : {brox::html_sample(200000), std::string(200000, 'w')}) {
        const bytes stream = compress(input);
        for (int i = 0; i < 500; ++i) {
            bytes cut(stream.begin(), stream.begin() + static_cast<long>(random() % stream.size()));
            // Every second round also flips one bit. It may hit the header, which is why the size
            // check below applies only when the first byte is still 1.
            if (i % 2 && !cut.empty())
                cut[random() % cut.size()] ^= static_cast<unsigned char>(1 << random() % 8);
            const std::string out = decompress(cut);
            // A cut of 19 bytes has 152 bits, room for 8 tokens of 19 bits; with one more for the
            // last, the limit is 9 * 43 = 387 bytes.
            if (!cut.empty() && cut[0] == 1)
                EXPECT_LE(out.size(), (cut.size() * 8 / 19 + 1) * 43);
        }
    }
    for (int i = 0; i < 100000; ++i) {
        bytes stream(random() % 40);
        for (unsigned char &b : stream)
            b = static_cast<unsigned char>(random());
        // Three streams in four get a valid header, as random first bytes would nearly always be
        // refused before any token was read.
        if (!stream.empty() && i % 4)
            stream[0] = 1;
        const std::string out = decompress(stream);
        if (!stream.empty() && stream[0] == 1)
            EXPECT_LE(out.size(), (stream.size() * 8 / 19 + 1) * 43);
    }
}

TEST(resource_codec, containers_carry_the_stream_behind_their_magic_and_length)
{
    const std::string input = brox::html_sample(5000);
    for (const char *magic : {"HYPE", "XGIF"}) {
        SCOPED_TRACE(magic);
        int size = 0;
        block packed(resource_codec::pack_container(magic, input.data(), static_cast<int>(input.size()), &size));
        const bytes stream = compress(input);
        // The header takes 8 bytes: four of magic and the stream's length in four bytes, lowest
        // byte first.
        ASSERT_EQ(static_cast<size_t>(size), stream.size() + 8);
        const bytes container(packed.get(), packed.get() + size);
        EXPECT_EQ(memcmp(container.data(), magic, 4), 0);
        EXPECT_EQ(container[4] | container[5] << 8 | container[6] << 16 | container[7] << 24,
                  static_cast<int>(stream.size()));
        EXPECT_EQ(bytes(container.begin() + 8, container.end()), stream);

        struct read_case {
            // One resource and the magic it is asked for; decodes tells whether the input should
            // come back or null.
            const char *name;
            bytes resource;
            const char *asked;
            bool decodes;
        };
        bytes longer_length = container;
        longer_length[4] = static_cast<unsigned char>(longer_length[4] + 1);
        bytes padded = container;
        // The stored length, not the resource's size, decides where the stream ends, so the
        // padding must be ignored.
        padded.insert(padded.end(), 8, 0xAA);
        const read_case cases[] = {
            {"as packed", container, magic, true},
            {"resource padded behind the stream", padded, magic, true},
            {"other magic", container, strcmp(magic, "HYPE") ? "HYPE" : "XGIF", false},
            {"length beyond the resource", longer_length, magic, false},
            {"shorter than the header", bytes(container.begin(), container.begin() + 7), magic, false},
            {"an empty stream", [&] { bytes b(container.begin(), container.begin() + 8); b[4] = b[5] = b[6] = b[7] = 0; return b; }(), magic, false},
        };
        for (const read_case &c : cases) {
            SCOPED_TRACE(c.name);
            // Exactly the resource's size, so that reading the header of the 7-byte case or
            // trusting an overlong length would show up in ASan.
            std::unique_ptr<unsigned char[]> exact(new unsigned char[c.resource.size()]);
            memcpy(exact.get(), c.resource.data(), c.resource.size());
            int length = -7;
            block out(resource_codec::read_container(exact.get(), c.resource.size(), c.asked, &length));
            ASSERT_EQ(out != nullptr, c.decodes);
            if (out)
                EXPECT_EQ(std::string(out.get(), static_cast<size_t>(length)), input);
            else
                EXPECT_EQ(length, -7);
        }
    }
}

}  // namespace
