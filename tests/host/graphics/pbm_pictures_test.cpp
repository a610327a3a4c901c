// The .PBM pictures of %fi natively: headers that hold a size and those
// that do not, pixels the file does not hold left 0, and the suffix rule.
#include "graphics/pbm_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each case goes through the calls in the order a caller needs: read_header finds the size,
// picture_size gives the room for it, and fill_picture writes into a buffer of that room.
TEST(PbmPictures, HeadersAndPixels)
{
    struct header_case {
        const char *name;
        std::string data;
        bool reads;
        int32_t width, height;
        std::vector<uint8_t> pixels;
    };
    // Each side has to lie between 1 and 65,535, the most a 16-bit size word in the picture can
    // hold. An empty pixel list marks a case whose header alone is checked.
    const header_case cases[] = {
        {"2 x 1", std::string("P6\n2 1\n255\n") + "\x01\x02\x03\x04\x05\x06", true, 2, 1, {1, 2, 3, 4, 5, 6}},
        {"3 bytes short", std::string("P6\n2 1\n255\n") + "\x01\x02\x03", true, 2, 1, {1, 2, 3, 0, 0, 0}},
        {"more than the picture", std::string("P6\n1 1\n255\n") + "abcdef", true, 1, 1, {'a', 'b', 'c'}},
        {"blanks and a plus", "P6\n  +3\t\t2 \n255\n", true, 3, 2, std::vector<uint8_t>(18)},
        {"CR LF line ends", "P6\r\n1 1\r\n255\r\nxyz", true, 1, 1, {'x', 'y', 'z'}},
        {"no maximum line", "P6\n1 1\n", true, 1, 1, {0, 0, 0}},
        {"65,535 by 1", "P6\n65535 1\n255\n", true, 65535, 1, {}},
        {"65,536 wide", "P6\n65536 1\n255\n", false, 0, 0, {}},
        {"a huge height", "P6\n1 99999999999999999999\n", false, 0, 0, {}},
        {"width 0", "P6\n0 1\n255\n", false, 0, 0, {}},
        {"a negative height", "P6\n1 -1\n255\n", false, 0, 0, {}},
        {"one number", "P6\n12\n", false, 0, 0, {}},
        {"no digits", "P6\n- 1\n", false, 0, 0, {}},
        {"shorter than the signature", "P6", false, 0, 0, {}},
    };
    for (const header_case &c : cases) {
        SCOPED_TRACE(c.name);
        // The copy holds exactly the file's bytes, without the zero that ends a std::string, so a
        // parser cannot lean on a terminator.
        const std::vector<uint8_t> data(c.data.begin(), c.data.end());
        pbm::header h{};
        ASSERT_EQ(pbm::read_header(data.data(), data.size(), &h), c.reads);
        if (!c.reads)
            continue;
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        // The picture is 4 bytes of size and then 3 bytes a pixel. Casting the width first makes
        // the whole product 64-bit: 65,535 by 1 gives 4 + 196,605 = 196,609.
        EXPECT_EQ(pbm::picture_size(h), 4 + uint64_t(c.width) * c.height * 3);
        if (c.pixels.empty())
            continue;
        // Filled with 0xAA so that pixels missing from the file pass only if fill_picture itself
        // writes zeros: 3 bytes for a 2 x 1 picture must give 1, 2, 3, 0, 0, 0.
        std::vector<uint8_t> picture(static_cast<size_t>(pbm::picture_size(h)), 0xAA);
        pbm::fill_picture(data.data(), data.size(), h, picture.data());
        // The width and then the height lead the picture as 16-bit words, low byte first.
        EXPECT_EQ(picture[0] | picture[1] << 8, c.width);
        EXPECT_EQ(picture[2] | picture[3] << 8, c.height);
        EXPECT_EQ(std::vector<uint8_t>(picture.begin() + 4, picture.end()), c.pixels);
    }
}

TEST(PbmPictures, SuffixRule)
{
    struct suffix_case {
        const char *name, *suffix;
        bool is;
    };
    // The whole text after the last dot has to match, in either case: PICTURE.Pbm matches PBM,
    // while picture.pbmx and a.pbm.x do not.
    const suffix_case cases[] = {
        {"picture.pbm", "PBM", true},  {"PICTURE.Pbm", "PBM", true}, {"picture.xyz", "PBM", false},
        {"picture", "PBM", false},     {"a.pbm.x", "PBM", false},    {"dir.pbm\\picture", "PBM", false},
        {"picture.pbmx", "PBM", false}, {"picture.", "PBM", false},  {"x.JPEG", "jpeg", true},
        {"picture", "", true},          {nullptr, "", true},
    };
    for (const suffix_case &c : cases) {
        // One case has a null name, so the trace message needs a text of its own.
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(pbm::suffix_is(c.name, c.suffix), c.is);
    }
}

}  // namespace
