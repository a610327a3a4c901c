// The run-time error messages: the texts as the library exports them, and the
// packed copy read by the Fortran error routines.
#include "brox_test.h"
#include "error_messages.h"

#include <cstring>
#include <string>

namespace {

using message_fn = const char *(*)(int);

const char *message(int number) { return brox::exported<message_fn>("getRuntimeErrorMessage")(number); }

// CRC-32 (reflected, polynomial 0xEDB88320), as zlib computes it.
uint32_t crc32(const std::string &bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

TEST(ErrorMessages, EveryTextIsTheLibrarysOwn)
{
    // The 437 texts, each with its terminating NUL, fingerprinted when they
    // were transcribed: any change to a single character shows here.
    std::string all;
    for (int n = 0; n < 437; ++n)
        all.append(message(n), std::strlen(message(n)) + 1);
    EXPECT_EQ(all.size(), 16236u);
    EXPECT_EQ(crc32(all), 0x33a9e43du);
}

TEST(ErrorMessages, Lookup)
{
    struct { int number; const char *text; } cases[] = {
        {-5, "Undefined error"},
        {0, "Undefined error"},
        {22, "Floating point division by zero"},
        {29, "Call to missing routine - %1"},
        {275, "Reference through NULL pointer %F"},
        {161, "\"*\" must precede \"$\" or \"Z\" in business editing descriptor"},
        {322, "#define CREATE_CONSTRUCTOR"},
        {436, "Array intrinsic called with an unallocated array"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(message(c.number), c.text) << "message " << c.number;
    EXPECT_EQ(std::strlen(message(14)), 111u);
}

TEST(ErrorMessages, ShownTextStopsAtTheFirstPercent)
{
    EXPECT_EQ(std::string(message(29), shown_message_length(message(29))), "Call to missing routine - ");
    EXPECT_EQ(std::string(message(275), shown_message_length(message(275))), "Reference through NULL pointer ");
    EXPECT_EQ(shown_message_length(message(14)), 111u);
}

// The packed copy, rebuilt here from the exported texts by its layout rules.
TEST(ErrorMessages, PackedImageLayout)
{
    std::string expected(2, '\0'), texts;
    expected[0] = static_cast<char>(437 & 0xFF);
    expected[1] = static_cast<char>(437 >> 8);
    for (int n = 0; n < 437; ++n) {
        size_t offset = texts.size() + 1;
        expected += static_cast<char>(offset & 0xFF);
        expected += static_cast<char>(offset >> 8);
        texts += message(n);
        texts += '#';
    }
    expected += texts;
    ASSERT_EQ(expected.size(), 17112u);
    EXPECT_EQ(std::memcmp(expected.data(), packed_runtime_error_table.bytes, expected.size()), 0);
}

TEST(ErrorMessages, PackedLookup)
{
    auto packed = [](int number) {
        size_t length;
        const char *text = packed_message(number, &length);
        return std::string(text, length);
    };
    EXPECT_EQ(packed(0), "Undefined error");
    EXPECT_EQ(packed(-3), "Undefined error");
    EXPECT_EQ(packed(436), "Array intrinsic called with an unallocated array");
    for (int n : {322, 323, 331, 335, 336, 338})
        EXPECT_EQ(packed(n), "") << "message " << n;
    for (int n = 1; n < 437; ++n)
        if (message(n)[0] != '#')
            EXPECT_EQ(packed(n), message(n)) << "message " << n;
}

}  // namespace
