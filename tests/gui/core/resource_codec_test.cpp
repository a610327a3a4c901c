// The resource compressor through the DLL's exports, as resource tools and
// the hypertext and GIF readers call it: the known streams, round trips of
// large buffers, the file form, and streams that are not streams.
#include "brox_test.h"
#include "compressor_vectors.h"
#include "html_sample.h"

#include <cstring>
#include <random>
#include <string>

namespace {

// Length of the prefix that compress() puts ahead of its input. The pointer given to
// __brox_compress2 is the start of this prefix, while the size given with it counts only the input
// behind it.
constexpr int kWindow = 3968;

// A block of the library's allocator, freed by the library.
struct library_block {
    char *data = nullptr;
    // No length can be -7, so finding it after a call proves that the library stored none.
    int length = -7;
    library_block() = default;
    // A copy would hold the same pointer, and both destructors would then free it.
    library_block(const library_block &) = delete;
    library_block &operator=(const library_block &) = delete;
    ~library_block()
    {
        // After a failed call the pointer is still null and there is nothing to free. Otherwise
        // the library's own free is used, because the block comes from its allocator and not from
        // the test's runtime.
        if (data)
            brox::call<void>("free", static_cast<void *>(data));
    }
    // The length, not a closing zero, bounds the text, so zero bytes inside it survive. With data
    // set, length must have been stored too: the initial -7 would turn into a huge size_t.
    std::string text() const { return data ? std::string(data, static_cast<size_t>(length)) : "<null>"; }
};

void compress(const std::string &input, library_block &stream)
{
    // Filled with 'Z' so that the check for spaces below can only pass if the library wrote them.
    std::string buffer(kWindow, 'Z');
    buffer += input;
    stream.data = brox::call<char *>("__brox_compress2", buffer.data(), static_cast<int>(input.size()), &stream.length);
    EXPECT_EQ(buffer.substr(0, kWindow), std::string(kWindow, ' ')) << "the window is made spaces";
}

void decompress(const char *stream, int length, library_block &out)
{
    out.data = brox::call<char *>("__brox_decompress", stream, length, &out.length);
}

TEST(resource_codec, known_inputs_give_their_streams_and_decode_back)
{
    for (const brox::compressor_vector &c : brox::compressor_vectors) {
        SCOPED_TRACE(c.name);
        library_block stream, back;
        compress(c.input, stream);
        // An ASSERT, since the following lines read through the pointer.
        ASSERT_NE(stream.data, nullptr);
        EXPECT_EQ(brox::hex_bytes(stream.data, static_cast<size_t>(stream.length)), c.stream);
        decompress(stream.data, stream.length, back);
        EXPECT_EQ(back.text(), c.input);
    }
}

TEST(resource_codec, a_megabyte_of_html_and_of_random_bytes_round_trip)
{
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::string noise(1 << 20, 0);
    for (char &c : noise)
        c = static_cast<char>(random());
    for (const std::string &input : {brox::html_sample(1 << 20), noise}) {
        library_block stream, back;
        compress(input, stream);
        decompress(stream.data, stream.length, back);
        ASSERT_EQ(back.length, static_cast<int>(input.size()));
        // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of a megabyte
        // each.
        EXPECT_TRUE(back.text() == input);
    }
}

TEST(resource_codec, compress1_takes_a_library_block_and_compress_reads_a_file)
{
    const std::string input = brox::html_sample(30000);
    library_block expected;
    compress(input, expected);
    const std::string wanted(expected.data, static_cast<size_t>(expected.length));

    // Unlike the input of __brox_compress2, this block has no room in front. It comes from the
    // library's malloc, and the test does not free it after the call.
    auto *owned = brox::call<char *>("malloc", input.size());
    memcpy(owned, input.data(), input.size());
    library_block from_block;
    from_block.data = brox::call<char *>("__brox_compress1", owned, static_cast<int>(input.size()), &from_block.length);
    EXPECT_EQ(from_block.text(), wanted);

    const char *name = "resource_codec_page.htm";
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    // The file was opened with share mode 0, so it must be closed before the library can open it.
    CloseHandle(file);
    library_block from_file;
    from_file.data = brox::call<char *>("__brox_compress", name, &from_file.length);
    DeleteFileA(name);
    EXPECT_EQ(from_file.text(), wanted);

    library_block missing;
    // The folder does not exist, so the open fails: the result is null and the length keeps its
    // -7.
    missing.data = brox::call<char *>("__brox_compress", "no_such_folder\\page.htm", &missing.length);
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.length, -7);
}

TEST(resource_codec, streams_that_are_not_streams_give_null_or_stop_at_their_end)
{
    struct stream_case {
        const char *name;
        // A std::string keeps zero bytes, but only when built with an explicit size, as for
        // "header 0": from a plain literal it would end at the first zero.
        std::string stream;
        const char *output;  // nullptr: no result
    };
    // The last two streams differ in their first byte alone: with 1 the rest decodes to "abc",
    // with 2 there is no result.
    const stream_case cases[] = {
        {"empty", "", nullptr},
        {"header 0", std::string("\0\0\0", 3), nullptr},
        {"header 2", "\x02\x3F\xAC\xD8\x31", nullptr},
        // "abc" without its run end and end token: the input's end stops.
        {"cut before the end", "\x01\x3F\xAC\xD8\x31", "abc"},
    };
    for (const stream_case &c : cases) {
        SCOPED_TRACE(c.name);
        library_block out;
        decompress(c.stream.data(), static_cast<int>(c.stream.size()), out);
        if (c.output) {
            EXPECT_EQ(out.text(), c.output);
        } else {
            EXPECT_EQ(out.data, nullptr);
            EXPECT_EQ(out.length, -7) << "no length stored";
        }
    }
}

std::string file_bytes(const char *name)
{
    std::string data;
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return data;
    char chunk[4096];
    DWORD got = 0;
    // A successful read of 0 bytes marks the end of the file. A read that fails also ends the
    // loop, and what was gathered so far is returned.
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        data.append(chunk, got);
    CloseHandle(file);
    return data;
}

// The host tool's container, made at build time from this file.
TEST(resource_codec, a_container_of_the_host_packer_decodes_to_its_file)
{
    const std::string container = file_bytes(PACKED_PAGE);
    const std::string source = file_bytes(PACKED_PAGE_SOURCE);
    // The tag and the length take 8 bytes. A shorter container would make the reads below run past
    // its end and size() - 8 wrap round to a huge unsigned value.
    ASSERT_GT(container.size(), 8u);
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(container.substr(0, 4), "HYPE");
    uint32_t length;
    // The four bytes after the tag are taken in the machine's own byte order and count the stream
    // without the header: a container of 108 bytes has to say 100.
    memcpy(&length, container.data() + 4, 4);
    EXPECT_EQ(length, container.size() - 8);
    library_block out;
    decompress(container.data() + 8, static_cast<int>(length), out);
    EXPECT_TRUE(out.text() == source);
}

}  // namespace
