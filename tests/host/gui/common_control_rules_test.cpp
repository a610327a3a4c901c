// The arithmetic of the common-control wrappers: track-bar ranges and
// positions, the tip side, the progress position, tab captions with an icon
// name and the SYSTEMTIME array.
#include "gui/dialog/common_control_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(common_control_rules, track_bar_limits_are_the_nearest_integers)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Limits beyond the int32_t
    // range end at the nearer extreme: 3e9 becomes INT32_MAX.
    const struct {
        double limit;
        int32_t end;
    } cases[] = {{0.0, 0},       {10.0, 10},   {-5.0, -5},         {-4.6, -5},          {-4.4, -4},
                 {2.5, 3},       {-2.5, -3},   {9.9, 10},          {3e9, INT32_MAX},    {-3e9, INT32_MIN},
                 {2147483647.0, INT32_MAX}, {-2147483648.0, INT32_MIN}};
    for (const auto &c : cases)
        EXPECT_EQ(track_bar_limit(c.limit), c.end) << c.limit;
    // NaN compares false with every number, so range checks alone would not settle it; the result
    // is 0.
    EXPECT_EQ(track_bar_limit(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(common_control_rules, a_position_is_held_within_the_selection)
{
    EXPECT_EQ(inside_selection(8, 2, 5), 5);
    EXPECT_EQ(inside_selection(1, 2, 5), 2);
    EXPECT_EQ(inside_selection(3, 2, 5), 3);
    EXPECT_EQ(inside_selection(2, 2, 5), 2);
    // Ends 5 and 2 are taken as the range 2 to 5, so 8 is held to 5.
    EXPECT_EQ(inside_selection(8, 5, 2), 5);  // the ends in either order
    EXPECT_EQ(inside_selection(-7, -5, 5), -5);
    EXPECT_EQ(inside_selection(4, 0, 0), 0);
}

TEST(common_control_rules, tips_show_on_top_or_left_and_the_far_side_on_request)
{
    // %sl's sides: 0 top, 1 left, 2 bottom, 3 right.
    const int32_t horizontal[] = {0, 0, 2, 2}, vertical[] = {1, 1, 3, 3};
    // Sides 0 and 1 mean the near side and 2 and 3 the far one, whatever the bar's direction: side
    // 3 on a horizontal bar gives 2, the bottom.
    for (int32_t side = 0; side < 4; ++side) {
        EXPECT_EQ(track_bar_tip_side(false, side), horizontal[side]) << side;
        EXPECT_EQ(track_bar_tip_side(true, side), vertical[side]) << side;
    }
}

TEST(common_control_rules, the_progress_position_is_the_fraction_in_thousandths)
{
    EXPECT_EQ(progress_position(0.5), 500);
    EXPECT_EQ(progress_position(1.5), 1500);  // the control limits it
    // 0.2505 * 1000 = 250.5 is cut to 250, and -1.5 below is cut towards zero to -1.
    EXPECT_EQ(progress_position(0.2505), 250);
    EXPECT_EQ(progress_position(-0.0015), -1);
    // Converting an out-of-range double to an int is undefined in C++, so the value has to be
    // limited first.
    EXPECT_EQ(progress_position(1e300), INT32_MAX);
    EXPECT_EQ(progress_position(-1e300), INT32_MIN);
    EXPECT_EQ(progress_position(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(common_control_rules, a_caption_names_its_icon_after_a_single_backslash)
{
    // A null icon means no separator was found, while an empty one means that nothing follows the
    // separator.
    const struct {
        const char *caption;
        const char *title;
        const char *icon;
    } cases[] = {{"Files\\folder", "Files", "folder"},
                 {"Files", "Files", nullptr},
                 {"A\\\\B", "A\\\\B", nullptr},        // a doubled backslash is text
                 {"A\\\\B\\icon", "A\\\\B", "icon"},
                 {"\\icon", "", "icon"},
                 {"Files\\", "Files", ""},
                 {"", "", nullptr}};
    for (const auto &c : cases) {
        const tab_caption split = split_tab_caption(c.caption);
        // The title is a length within the caption, not a terminated string of its own.
        EXPECT_EQ(std::string(c.caption, split.title_length), c.title) << c.caption;
        if (c.icon)
            EXPECT_STREQ(split.icon_name, c.icon) << c.caption;
        else
            EXPECT_EQ(split.icon_name, nullptr) << c.caption;
    }
    EXPECT_EQ(split_tab_caption(nullptr).icon_name, nullptr);
}

TEST(common_control_rules, the_array_and_the_system_time_map_field_for_field)
{
    // The eight values all differ, so two swapped fields would show.
    const uint16_t words[8] = {2024, 2, 4, 29, 13, 45, 30, 999};
    int32_t ints[8] = {};
    ints_from_system_time(words, ints);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ints[i], words[i]);
    uint16_t back[8] = {};
    ASSERT_TRUE(system_time_from_ints(ints, back));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back[i], words[i]);
}

TEST(common_control_rules, an_int_that_is_no_word_leaves_the_system_time)
{
    // The last row has its bad value in the eighth place, so the seven good ones before it must
    // not have been written yet.
    const int32_t bad[][8] = {{-1, 2, 0, 1, 0, 0, 0, 0}, {2024, 65536, 0, 1, 0, 0, 0, 0}, {2024, 1, 0, 1, 0, 0, 0, -5}};
    for (const auto &ints : bad) {
        // The filler 7 reveals a partial write.
        uint16_t words[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(system_time_from_ints(ints, words));
        for (uint16_t w : words)
            EXPECT_EQ(w, 7);
    }
}

}  // namespace
