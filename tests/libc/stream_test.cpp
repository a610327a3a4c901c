// Text-mode translation through large and small transfers: whatever the
// sizes of the writes and reads, the file holds CR LF for every newline and
// reading it back gives the original text.
#include "brox_test.h"

#include <string>
#include <vector>

namespace {

using file = void;

// The stream stays an opaque void pointer, because the tests reach the C functions by name through
// brox::call and look inside a stream just once, at stdout.
file *open_(const char *name, const char *mode) { return brox::call<file *>("fopen", name, mode); }
size_t write_(const void *p, size_t n, file *f) { return brox::call<size_t>("fwrite", p, size_t(1), n, f); }
size_t read_(void *p, size_t n, file *f) { return brox::call<size_t>("fread", p, size_t(1), n, f); }
int close_(file *f) { return brox::call<int>("fclose", f); }

// Appends one character per step, so the result has exactly the length asked for. Newlines fall at
// indexes 36, 73 and so on, with extra ones at 508, 1017 and so on, which keeps them drifting
// against 512-byte blocks.
std::string text_of(size_t length)
{
    std::string text;
    for (size_t i = 0; text.size() < length; ++i)
        text += (i % 37 == 36 || i % 509 == 508) ? '\n' : char('a' + i % 26);
    return text;
}

std::string with_crlf(const std::string &text)
{
    // Builds the expected file bytes independently of the library. A lone CR passes through
    // unchanged, so "lone\rcr\n" becomes "lone\rcr\r\n".
    std::string bytes;
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

TEST(TextStreams, WritesOfEverySizeTranslateAlike)
{
    std::string text = text_of(70000);
    for (size_t piece : {size_t(1), size_t(100), size_t(511), size_t(512), size_t(513), size_t(5000), size_t(70000)}) {
        file *f = open_("text_w.tmp", "w");
        // The last piece is usually shorter: with pieces of 512, 136 full writes leave 368
        // characters. The count returned is of text characters, without the added CRs.
        for (size_t at = 0; at < text.size(); at += piece)
            ASSERT_EQ(write_(text.data() + at, std::min(piece, text.size() - at), f), std::min(piece, text.size() - at));
        // Asked before the close, so the position must already include the CRs and whatever is
        // still buffered.
        EXPECT_EQ(brox::call<long>("ftell", f), long(with_crlf(text).size()));
        ASSERT_EQ(close_(f), 0);
        f = open_("text_w.tmp", "rb");
        // The ten spare bytes let a file that is too long show up as a mismatch instead of being
        // cut to the expected size.
        std::string bytes(with_crlf(text).size() + 10, 0);
        bytes.resize(read_(bytes.data(), bytes.size(), f));
        close_(f);
        EXPECT_TRUE(bytes == with_crlf(text)) << "pieces of " << piece;
    }
    DeleteFileA("text_w.tmp");
}

TEST(TextStreams, ReadsOfEverySizeGiveTheText)
{
    // CR LF pairs land on every position around the 512-byte buffer and
    // around large pieces; a lone CR stays.
    std::string text = text_of(70000) + "lone\rcr\n";
    std::string bytes = with_crlf(text);
    file *f = open_("text_r.tmp", "wb");
    write_(bytes.data(), bytes.size(), f);
    close_(f);
    for (size_t piece : {size_t(1), size_t(7), size_t(511), size_t(512), size_t(513), size_t(4096), size_t(100000)}) {
        f = open_("text_r.tmp", "r");
        std::string back;
        std::vector<char> chunk(piece);
        for (size_t got; (got = read_(chunk.data(), piece, f)) > 0;)
            back.append(chunk.data(), got);
        // The position counts file bytes, two for each CR LF, so it is larger than back.size().
        EXPECT_EQ(brox::call<long>("ftell", f), long(bytes.size()));
        EXPECT_NE(brox::call<int>("feof", f), 0);
        close_(f);
        EXPECT_TRUE(back == text) << "pieces of " << piece << ": " << back.size() << " of " << text.size();
    }
    DeleteFileA("text_r.tmp");
}

TEST(TextStreams, StandardStreamsAreLineModeWithSmallBuffers)
{
    // The call gives the address of the stream pointer; after one dereference the stream is read
    // as 32-bit words, so out[5] lies at byte 20.
    auto out = static_cast<unsigned *>(*brox::call<void **>("__stdout_address"));
    EXPECT_EQ(out[0], 0x46494C45u);
    EXPECT_EQ(out[1] & 0xFFFF, 0x2804u);
    EXPECT_EQ(out[5], 1u);    // line mode
    EXPECT_EQ(out[8], 256u);  // buffer size
}

}  // namespace
