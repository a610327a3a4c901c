// The Hershey fonts' pure logic: the character map, the generated table and
// its presence bits, the matrix and its slant folding, the saturating
// rounding, the stroke walk (through a recording sink) and the checks of
// tables and driver files from outside.
#include "graphics/hershey_fonts.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace hershey;

namespace {

struct recorded_line {
    std::vector<int16_t> x, y;
};
// Takes the place of a drawing surface: each finished run of points is copied into lines in order
// of arrival, so a test can still read it after the walk has gone on to reuse its own buffer.
struct recording_sink : polyline_sink {
    std::vector<recorded_line> lines;
    void polyline(const int16_t *x, const int16_t *y, int n) override
    {
        // Checked for every test that draws: a single point has nothing to join and must not reach
        // a sink, and a longer stroke must arrive in pieces of at most kMaxPoints.
        EXPECT_GE(n, 2);
        EXPECT_LE(n, kMaxPoints);
        lines.push_back({std::vector<int16_t>(x, x + n), std::vector<int16_t>(y, y + n)});
    }
};

constexpr matrix kIdentity = {1, 0, 0, 1};

TEST(HersheyMap, CharactersOfTheFonts)
{
    struct map_case {
        int font;
        unsigned char c;
        int glyph;
    };
    // There are three kinds of answer: a glyph number, 0 for a blank, and -1 for a character or
    // font without a mapping. The space gives 0 even in font 1, where 'A' gives -1.
    const map_case cases[] = {
        {101, 'A', 501}, {101, 'Z', 526}, {101, 'a', 601}, {101, 'z', 626}, {101, '0', 700}, {101, '9', 709},
        {101, '!', 714}, {101, '/', 720}, {101, ':', 712}, {101, '@', 2273}, {101, '[', 3927}, {101, '`', 2249},
        {101, '{', 2225}, {101, '~', 3932}, {101, ' ', 0}, {101, 0x7F, -1}, {101, 0x1F, -1}, {101, 0xE9, -1},
        {102, '~', 3932}, {102, '_', 3933}, {103, 'Y', 0}, {103, 'Z', 0}, {103, 'y', 683}, {103, 'z', 684},
        {103, 'X', 550}, {103, 'x', 650}, {103, '{', 685}, {103, '}', 687}, {103, '@', 2273}, {104, '$', 2274},
        {105, '[', 3935}, {105, '~', 3937}, {106, '{', 2225}, {106, '|', 2509}, {107, 'A', 3051}, {108, 'A', 551},
        {108, '~', 3932}, {109, '!', 2764}, {109, '[', 2223}, {109, '|', 3938}, {110, 'y', 2184}, {110, 'Z', 0},
        {110, '{', 685}, {110, '~', 3937}, {110, '0', 700}, {111, '!', 2214}, {111, '[', 2827}, {111, '{', 2927},
        {111, '~', 2930}, {112, 'A', 3501}, {112, '~', 2246}, {113, 'a', 3401}, {114, '5', 3705},
        {1, 'A', -1}, {1, ' ', 0}, {100, 'A', -1}, {115, 'A', -1}, {-101, 'A', -1},
    };
    for (const map_case &c : cases)
        EXPECT_EQ(map_character(c.font, c.c), c.glyph) << c.font << " '" << c.c << "'";
}

// Every printable character of every font maps to a blank or to a glyph
// the table draws.
TEST(HersheyMap, EveryMappedGlyphHasStrokes)
{
    const table_view table = builtin_table();
    for (int font = 101; font <= 114; ++font)
        for (int c = 33; c <= 126; ++c) {
            const int g = map_character(font, static_cast<unsigned char>(c));
            if (g == 0)
                continue;
            ASSERT_GT(g, 0);
            EXPECT_EQ(present_bit(g), 1) << font << " " << c << " " << g;
            // Both steps count from 1: glyph g has its entry at index[g - 1], and an entry e names
            // the word stroke[e - 1]. This is why g must be above 0 before it is used.
            EXPECT_NE(table.stroke[table.index[g - 1] - 1], kEnd);
        }
}

TEST(HersheyTable, PresenceBitsFollowTheTable)
{
    const table_view table = builtin_table();
    ASSERT_EQ(table.slots, kGlyphSlots);
    int present = 0;
    // Goes over empty slots too, so the bits are tested both ways: a set bit needs strokes, a
    // clear one needs kEnd as the first word.
    for (int g = 1; g <= kGlyphSlots; ++g) {
        const uint16_t first = table.stroke[table.index[g - 1] - 1];
        EXPECT_EQ(present_bit(g), first != kEnd ? 1 : 0) << g;
        present += present_bit(g);
    }
    EXPECT_EQ(present, 1582);  // the source's 1,570 and the library's own 12
    EXPECT_EQ(present_bit(0), 0);
    EXPECT_EQ(present_bit(3939), 0);
    EXPECT_EQ(present_bit(-5), 0);
    for (int g = 3927; g <= 3938; ++g)
        EXPECT_EQ(present_bit(g), 1) << g;
    EXPECT_EQ(check_indexes(table.index, table.slots, table.words), table_check::ok);
}

TEST(HersheyTable, OwnGlyphsAsListed)
{
    const table_view table = builtin_table();
    auto words = [&](int g) {
        std::vector<uint16_t> w;
        for (const uint16_t *p = table.stroke + table.index[g - 1] - 1; *p != kEnd; ++p)
            w.push_back(*p);
        return w;
    };
    // The high byte of a word moves x and the low byte y, so 0x1000 is 16 units to the right. The
    // closing pen-up and 0x0000 add no advance, and the pen stays at the stroke's right end.
    EXPECT_EQ(words(3931), (std::vector<uint16_t>{kPenUp, 0x0000, 0x1000, kPenUp, 0x0000}));
    EXPECT_EQ(words(3938), (std::vector<uint16_t>{kPenUp, 0x04FD, 0x0018, kPenUp, 0x04EB}));
    // A Hershey glyph: starts with a pen-up, ends with a pen-up and its advance.
    const std::vector<uint16_t> a = words(501);
    ASSERT_GT(a.size(), 3u);
    EXPECT_EQ(a.front(), kPenUp);
    EXPECT_EQ(a[a.size() - 2], kPenUp);
}

TEST(HersheyTable, FixtureIsTheBuiltInTable)
{
    const std::vector<unsigned char> file = host::read_file(host::build_path("../tests/graphics/fixtures/HERSHEY.FNT"));
    table_view view{};
    ASSERT_EQ(check_image(file.data(), file.size(), &view), table_check::ok);
    const table_view table = builtin_table();
    // The counts are compared first because they bound the memcmp calls; both arrays hold 16-bit
    // entries, hence the factor 2.
    ASSERT_EQ(view.slots, table.slots);
    ASSERT_EQ(view.words, table.words);
    EXPECT_EQ(memcmp(view.index, table.index, 2 * table.slots), 0);
    EXPECT_EQ(memcmp(view.stroke, table.stroke, 2 * table.words), 0);
}

TEST(HersheyTable, ChecksOfTablesFromOutside)
{
    // A small table built by hand: 12 header bytes, N at 12, W at 16, three index entries at 20
    // and four words at 26, 34 bytes in all. Index entry 4 names the last word, and entry 0 is
    // accepted as well.
    std::vector<uint8_t> good(20 + 2 * 3 + 2 * 4);
    memcpy(good.data(), kHeader, 12);
    const int32_t n = 3, w = 4;
    memcpy(&good[12], &n, 4);
    memcpy(&good[16], &w, 4);
    const uint16_t index[3] = {1, 0, 4}, words[4] = {kPenUp, 0x0101, kEnd, kEnd};
    memcpy(&good[20], index, sizeof index);
    memcpy(&good[26], words, sizeof words);
    struct check_case {
        const char *name;
        size_t at;       // a byte changed, or the size cut to `at` when value < 0
        int value;
        table_check expected;
    };
    // Byte 18 makes W 65540, and byte 24 makes the third index 5 where W is 4. N = 30 would need
    // 20 + 60 + 8 = 88 bytes. A W of 65540 would not fit in the data either, yet bad_counts is
    // expected, so the counts must be judged before the size.
    const check_case cases[] = {
        {"good", 0, 'K', table_check::ok},
        {"header", 3, 'x', table_check::bad_header},
        {"short header", 19, -1, table_check::short_header},
        {"short data", 33, -1, table_check::short_data},
        {"negative N", 15, 0x80, table_check::bad_counts},
        {"W past 65535", 18, 1, table_check::bad_counts},
        {"index past W", 24, 5, table_check::bad_index},
        {"N larger than the data", 12, 30, table_check::short_data},
    };
    for (const check_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        if (c.value < 0)
            bytes.resize(c.at);
        else
            bytes[c.at] = static_cast<uint8_t>(c.value);
        table_view view{};
        EXPECT_EQ(check_image(bytes.data(), bytes.size(), &view), c.expected);
    }
}

// ---- The matrix and the rounding -----------------------------------------------------

TEST(HersheyMatrix, SlantFoldingAndTheMatrix)
{
    // The tangent repeats every 180 degrees, so a slant folds to the same lean between -89 and 89:
    // 100 becomes -80 and 400 becomes 40. The tangent has no value at 90, so 90 and 89.5 are held
    // at 89, and 270, which folds to -90, gives -89.
    const float slants[][2] = {{100, -80}, {400, 40}, {90, 89}, {-90, -89}, {-100, 80}, {-400, -40}, {30, 30},
                               {180, 0}, {270, -89}, {-270, 89}, {720, 0}, {89.5f, 89}, {0, 0}};
    for (const auto &s : slants) {
        EXPECT_FLOAT_EQ(fold_slant(s[0]), s[1]) << s[0];
        const matrix m = text_matrix(20, s[0]);
        // This is pi rounded to float. The cosine and sine are compared almost to the last bit of
        // a double, so a more exact pi here would make them differ.
        const double r = 20 / 180.0 * 3.1415927410125732, t = std::tan(s[1] / 180.0 * 3.1415927410125732);
        EXPECT_DOUBLE_EQ(m.m11, std::cos(r));
        EXPECT_DOUBLE_EQ(m.m21, std::sin(r));
        EXPECT_NEAR(m.m12, std::cos(r) * t - std::sin(r), 1e-12) << s[0];
        EXPECT_NEAR(m.m22, std::sin(r) * t + std::cos(r), 1e-12) << s[0];
    }
}

TEST(HersheyMatrix, RoundingSaturatesInsteadOfWrapping)
{
    // Halves go away from zero, so 2.5 gives 3 and -0.5 gives -1. Values past the 16-bit range
    // stop at its ends, and NaN gives 0.
    const double values[][2] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.5, -1}, {0.4, 0}, {32767.4, 32767},
                                {32767.5, 32767}, {1e9, 32767}, {-32768.4, -32768}, {-1e9, -32768}, {NAN, 0},
                                {INFINITY, 32767}, {-INFINITY, -32768}};
    for (const auto &v : values)
        EXPECT_EQ(nint16(v[0]), v[1]) << v[0];
    EXPECT_EQ(add16(32000, 1000), 32767);
    EXPECT_EQ(add16(-32000, -1000), -32768);
    EXPECT_EQ(add16(-5, 3), -2);
}

// ---- The stroke walk -----------------------------------------------------------------

TEST(HersheyWalk, GlyphEndsAndBlanks)
{
    const table_view table = builtin_table();
    struct walk_case {
        const char *name;
        int glyph;
        int16_t x, y;
        float rotation, size;
        int16_t ex, ey;
    };
    // A blank draws nothing but moves the pen 8 pixels at size 1 along the rotated baseline: at 90
    // degrees y goes from 30 to 22, which is upward on the surface. An empty slot still succeeds
    // and leaves the pen where it was.
    const walk_case cases[] = {
        {"A of font 101", 501, 100, 100, 0, 1, 107, 100},
        {"blank", 0, 40, 30, 0, 1, 48, 30},
        {"blank rotated 90", 0, 40, 30, 90, 1, 40, 22},
        {"blank size 2", 0, 40, 30, 0, 2, 56, 30},
        {"own 3931", 3931, 10, 50, 0, 1, 16, 50},
        {"empty slot", 3000, 10, 50, 0, 1, 10, 50},
        {"huge size saturates", 501, 30000, 100, 0, 1e6f, 32767, 100},
    };
    for (const walk_case &c : cases) {
        SCOPED_TRACE(c.name);
        recording_sink sink;
        int16_t ex = 0, ey = 0;
        EXPECT_TRUE(draw_glyph(table, c.glyph, c.x, c.y, text_matrix(c.rotation, 0), c.size, sink, &ex, &ey));
        EXPECT_EQ(ex, c.ex);
        EXPECT_EQ(ey, c.ey);
    }
    recording_sink sink;
    int16_t ex = 7, ey = 7;
    // Numbers outside the table fail before anything is written: the end point keeps its 7 and the
    // sink gets no line. Glyph 0, the blank, is not such a failure.
    EXPECT_FALSE(draw_glyph(table, 3939, 1, 1, kIdentity, 1, sink, &ex, &ey));
    EXPECT_FALSE(draw_glyph(table, -1, 1, 1, kIdentity, 1, sink, &ex, &ey));
    EXPECT_EQ(ex, 7);
    EXPECT_TRUE(sink.lines.empty());
}

TEST(HersheyWalk, OwnGlyphIsOneRowFromItsOrigin)
{
    recording_sink sink;
    int16_t ex, ey;
    draw_glyph(builtin_table(), 3931, 10, 50, kIdentity, 1, sink, &ex, &ey);
    ASSERT_EQ(sink.lines.size(), 1u);
    // The 16 units of this stroke come out as 6 pixels, so size 1 in draw_glyph is not one pixel
    // per unit, unlike the scale 1.0 given to walk_glyph in the tests below.
    EXPECT_EQ(sink.lines[0].x, (std::vector<int16_t>{10, 16}));
    EXPECT_EQ(sink.lines[0].y, (std::vector<int16_t>{50, 50}));
}

TEST(HersheyWalk, LongStrokesAreSplitAtTheirLastPoint)
{
    std::vector<uint16_t> words = {kPenUp};
    for (int i = 0; i < 200; ++i)
        words.push_back(i % 2 ? 0x0100 : 0x0001);  // a staircase of 200 moves
    words.push_back(kEnd);
    recording_sink sink;
    int16_t ex, ey;
    walk_glyph(words.data(), words.size(), 0, 0, kIdentity, 10.0, sink, &ex, &ey);
    // The 200 moves give 200 points. The first run takes 150, and the second starts again from the
    // last of them, so it holds 1 + 50 = 51 and the drawn line has no gap.
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].x.size(), 150u);
    EXPECT_EQ(sink.lines[1].x.size(), 51u);
    EXPECT_EQ(sink.lines[1].x.front(), sink.lines[0].x.back());
    EXPECT_EQ(sink.lines[1].y.front(), sink.lines[0].y.back());
    EXPECT_EQ(ex, sink.lines[1].x.back());
    EXPECT_EQ(ey, sink.lines[1].y.back());
    EXPECT_EQ(ex, 1000);
    EXPECT_EQ(ey, -1000);  // y grows downward on the surface
}

TEST(HersheyWalk, WordsWithoutAnEndStopAtTheirBound)
{
    const uint16_t words[] = {kPenUp, 0x0101, 0x0101};
    recording_sink sink;
    int16_t ex, ey;
    // Without a kEnd the count of 3 alone stops the walk, and the stroke collected so far, from
    // (1, -1) to (2, -2), is still handed to the sink.
    walk_glyph(words, 3, 0, 0, kIdentity, 1.0, sink, &ex, &ey);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(ex, 2);
    EXPECT_EQ(ey, -2);
}

TEST(HersheyWalk, SlantLeansTheTops)
{
    // A vertical stroke 21 units high under a slant of 45: its top moves right by its height.
    const uint16_t words[] = {kPenUp, 0x0000, 0x0015, kEnd};
    recording_sink sink;
    int16_t ex, ey;
    walk_glyph(words, 4, 100, 100, text_matrix(0, 45), 1.0, sink, &ex, &ey);
    ASSERT_EQ(sink.lines.size(), 1u);
    // 0x0015 is 21 units up and the tangent of 45 degrees is 1, so the top lands at x 121 and y
    // 79.
    EXPECT_EQ(sink.lines[0].x[1] - 100, -(sink.lines[0].y[1] - 100));
}

// ---- Driver files ---------------------------------------------------------------------

TEST(HersheyDriver, PathFromSystemIni)
{
    struct ini_case {
        const char *name;
        std::vector<const char *> lines;
        bool found;
        const char *path;
    };
    // The first device line for the driver inside [386Enh] settles the search. If it has no colon,
    // as in DEVICE=WQBEX.386, there is no path, and the complete line after it is not taken.
    // Either letter case is accepted; the path keeps its own case but loses the line ending.
    const ini_case cases[] = {
        {"in the section", {"[boot]\n", "device=c:\\x\\wqbex.386\n", "[386Enh]\n", "DEVICE=C:\\QBEX.DIR\\WQBEX.386\r\n"},
         true, "C:\\QBEX.DIR\\WQBEX.386"},
        {"lower case, first taken", {"[386Enh]\n", "device=d:\\a\\wqbex.386\n", "device=e:\\b\\wqbex.386\n"}, true,
         "d:\\a\\wqbex.386"},
        {"comment passed over", {"[386Enh]\n", ";device=d:\\a\\wqbex.386\n", "device=e:\\b\\wqbex.386\n"}, true,
         "e:\\b\\wqbex.386"},
        {"next section ends it", {"[386Enh]\n", "x=1\n", "[other]\n", "device=e:\\b\\wqbex.386\n"}, false, ""},
        {"no colon: no path", {"[386Enh]\n", "DEVICE=WQBEX.386\n", "device=e:\\b\\wqbex.386\n"}, false, ""},
        {"colon first: no path", {"[386Enh]\n", ":DEVICE WQBEX.386\n"}, false, ""},
        {"no section", {"device=e:\\b\\wqbex.386\n"}, false, ""},
        {"without device", {"[386Enh]\n", "load=e:\\b\\wqbex.386\n"}, false, ""},
    };
    for (const ini_case &c : cases) {
        SCOPED_TRACE(c.name);
        driver_path_finder finder;
        for (const char *line : c.lines)
            if (finder.feed(line))
                break;
        EXPECT_EQ(finder.found, c.found);
        EXPECT_STREQ(finder.path, c.path);
    }
}

TEST(HersheyDriver, DistanceFromTheTail)
{
    // The tail is the last 16 bytes of a file: 4 for the distance back from the end to the table,
    // 11 for the name, and a zero.
    uint8_t tail[16];
    const uint32_t d = 500;
    memcpy(tail, &d, 4);
    memcpy(tail + 4, "HERSHEY.FNT", 11);
    tail[15] = 0;
    EXPECT_EQ(appended_table_distance(tail, 1000), 500);
    EXPECT_EQ(appended_table_distance(tail, 499), -1);   // before the file's start
    EXPECT_EQ(appended_table_distance(tail, 15), -1);
    // One less than the 20 bytes that stand before a table's index: 12 of header and two counts of
    // 4.
    const uint32_t small = 19;
    memcpy(tail, &small, 4);
    EXPECT_EQ(appended_table_distance(tail, 1000), -1);  // no room for the header
    memcpy(tail, &d, 4);
    tail[10] = 'x';
    EXPECT_EQ(appended_table_distance(tail, 1000), -1);
}

}  // namespace
