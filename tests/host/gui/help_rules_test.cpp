// The help codes' arithmetic natively: the parts of file specifications, the
// help line's size and the bubble's size, place and outline.
#include "gui/dialog/help_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct specification_case {
    const char *specification;
    const char *directory, *pattern, *description;
};

TEST(help_rules, file_specifications_part_directory_pattern_and_description)
{
    const specification_case cases[] = {
        {"c:\\data\\*.dat", "c:\\data", "*.dat", "*.dat"},
        {"c:\\data", "c:\\data", "*.*", "All files"},
        {"*.txt", "C:\\here", "*.txt", "*.txt"},
        {"c:*.dat", "c:", "*.dat", "*.dat"},           // the ":" stays with the directory
        {"c:", "c:", "*.*", "All files"},
        {"data", "data", "*.*", "All files"},           // no wildcard: all of it is the directory
        {"d:\\bin\\*.EXE", "d:\\bin", "*.EXE", "Executables"},
        {"d:\\bin\\*.Exe", "d:\\bin", "*.Exe", "Executables"},
        {"d:\\all\\*.*", "d:\\all", "*.*", "All files"},
        {"a\\b:c\\x?.f", "a\\b:c", "x?.f", "x?.f"},      // the last "\" wins over a ":"
        {"c:\\data\\ *.dat", "c:\\data", "c:\\data", "c:\\data"},  // white space first: the text before
        {"", "", "*.*", "All files"},
        {"\\*.c", "", "*.c", "*.c"},
    };
    for (const specification_case &c : cases) {
        file_specification parts{};
        ASSERT_TRUE(split_file_specification(c.specification, "C:\\here", parts)) << c.specification;
        EXPECT_STREQ(parts.directory, c.directory) << c.specification;
        EXPECT_STREQ(parts.pattern, c.pattern) << c.specification;
        EXPECT_STREQ(parts.description, c.description) << c.specification;
    }
}

TEST(help_rules, file_specifications_over_260_characters_are_refused)
{
    file_specification parts{};
    const std::string longest = "c:\\" + std::string(253, 'd') + "\\*.f";  // 260
    ASSERT_EQ(longest.size(), 260u);
    EXPECT_TRUE(split_file_specification(longest.c_str(), "", parts));
    EXPECT_EQ(std::string(parts.pattern), "*.f");
    EXPECT_EQ(std::string(parts.directory).size(), 256u);
    const std::string over = longest + "x";
    parts.directory[0] = 'k';
    EXPECT_FALSE(split_file_specification(over.c_str(), "", parts));
    EXPECT_EQ(parts.directory[0], 'k');
    // A current directory longer than the room is cut, not overrun.
    const std::string deep(400, 'z');
    ASSERT_TRUE(split_file_specification("*.f", deep.c_str(), parts));
    EXPECT_EQ(std::string(parts.directory), deep.substr(0, kFileSpecificationLimit));
}

TEST(help_rules, help_line_size_follows_texts_and_the_scale_at_least_point_eight)
{
    struct {
        int32_t n, m, help_width, help_height;
        double scale;
        int32_t width, height;
    } const cases[] = {
        {-1, -1, 30, 2, 1.0, 120, 16},
        {-1, -1, 30, 2, 0.5, 96, 13},   // 0.8 x 16 = 12.8, up to 13
        {-1, -1, 30, 2, 0.8, 96, 13},
        {-1, -1, 30, 2, 1.5, 180, 24},
        {-1, -1, 7, 0, 1.0, 28, 8},      // at least one line
        {10, 3, 30, 2, 1.0, 40, 24},     // n and m take the place of the texts
        {0, 0, 5, 1, 1.0, 20, 8},        // below 1: the texts
        {-1, -1, 0, 0, 1.0, 0, 8},
        {-1, -1, 3, 1, 1.1, 14, 9},      // 13.2 and 8.8 up
        {2147483647, 2147483647, 0, 0, 1.0, 1 << 30, 1 << 30},
    };
    for (const auto &c : cases) {
        const help_line_size size = help_line_units(c.n, c.m, c.help_width, c.help_height, c.scale);
        EXPECT_EQ(size.width, c.width) << c.n << " " << c.help_width << " at " << c.scale;
        EXPECT_EQ(size.height, c.height) << c.m << " " << c.help_height << " at " << c.scale;
    }
}

TEST(help_rules, bubble_sizes)
{
    const bubble_size balloon = balloon_size(12, 2, 8, 16);
    EXPECT_EQ(balloon.width, 2 * 10 + 12 * 8 + 40);
    EXPECT_EQ(balloon.height, 2 * 16 + 2 * 5 + 40);
    const bubble_size tip = tip_size(50, 13);
    EXPECT_EQ(tip.width, 56);
    EXPECT_EQ(tip.height, 17);
}

TEST(help_rules, balloons_point_their_spike_from_the_side_nearer_the_control)
{
    // An owner of 400 by 300 whose client area starts at (100, 120).
    const bubble_size size = {150, 80};
    struct {
        bubble_rect target;
        int32_t x, y;
        bool left, top;
    } const cases[] = {
        {{110, 130, 150, 150}, 130, 140, true, true},              // top left: from the centre
        {{400, 130, 440, 150}, 420 - 150 - 2, 140, false, true},   // right half: to the left
        {{110, 380, 150, 400}, 130, 390 - 80 - 2, true, false},    // bottom half: above
        {{299, 130, 301, 150}, 300 - 152, 140, false, true},       // exactly half way: right half
    };
    for (const auto &c : cases) {
        const bubble_place p = balloon_place(c.target, size, 100, 120, 400, 300);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(p.spike_left, c.left);
        EXPECT_EQ(p.spike_top, c.top);
    }
    // Near the screen's left and top edges a balloon that would start before
    // 0 starts at the centre with the spike turned.
    const bubble_place edge = balloon_place({20, 10, 60, 30}, size, -400, -200, 400, 300);
    EXPECT_EQ(edge.x, 40);
    EXPECT_TRUE(edge.spike_left);
    EXPECT_EQ(edge.y, 20);
    EXPECT_TRUE(edge.spike_top);
    // A centre that halves toward zero.
    const bubble_place odd = balloon_place({-3, -3, 0, 0}, size, -1000, -1000, 10, 10);
    EXPECT_EQ(odd.x, -1);
    EXPECT_EQ(odd.y, -1);
}

TEST(help_rules, tips_go_under_the_control_or_by_the_cursor_on_the_desktop)
{
    const bubble_size size = {60, 20};
    const bubble_place under = tip_place({100, 50, 200, 70}, size, false, 0, 0, 1280, 1024);
    EXPECT_EQ(under.x, (100 + 200 - 60) / 2);
    EXPECT_EQ(under.y, 72);
    const bubble_place cursor = tip_place({100, 50, 200, 70}, size, true, 500, 400, 1280, 1024);
    EXPECT_EQ(cursor.x, 500);
    EXPECT_EQ(cursor.y, 420);
    const bubble_place corner = tip_place({100, 50, 200, 70}, size, true, 1275, 1020, 1280, 1024);
    EXPECT_EQ(corner.x, 1280 - 60);
    EXPECT_EQ(corner.y, 1024 - 20);
}

TEST(help_rules, balloon_outline_and_text_mirror_with_the_spike)
{
    const bubble_size size = {200, 100};
    bubble_point p[kBalloonCorners];
    balloon_outline(size, true, true, p);
    const bubble_point top_left[] = {{1, 1}, {50, 40}, {199, 40}, {199, 99}, {40, 99}, {40, 50}};
    for (int i = 0; i < kBalloonCorners; ++i) {
        EXPECT_EQ(p[i].x, top_left[i].x) << i;
        EXPECT_EQ(p[i].y, top_left[i].y) << i;
    }
    balloon_outline(size, false, false, p);
    for (int i = 0; i < kBalloonCorners; ++i) {
        EXPECT_EQ(p[i].x, 200 - top_left[i].x) << i;
        EXPECT_EQ(p[i].y, 100 - top_left[i].y) << i;
    }
    const bubble_rect a = balloon_text_rect(size, true, true);
    EXPECT_EQ(a.left, 40);
    EXPECT_EQ(a.top, 45);
    EXPECT_EQ(a.right, 200);
    EXPECT_EQ(a.bottom, 105);
    const bubble_rect b = balloon_text_rect(size, false, false);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 5);
    EXPECT_EQ(b.right, 160);
    EXPECT_EQ(b.bottom, 65);
}

}  // namespace
