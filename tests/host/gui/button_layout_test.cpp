// The arithmetic of the button codes natively: button sizes with and without
// a character count, a point-size factor and an icon; the textual tool-bar
// widths; radio buttons; the option list of %ib and %se; the cells of a
// button bar; separator and tool-bar band depths; gangs of radio variables.
#include "dialog_fake_platform.h"
#include "gui/dialog/button_layout.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the layout arithmetic as tables of inputs and expected sizes, mostly in dialog units,
// without building a real dialog. The sizing functions are called directly and share no state. The
// button-bar test chains two steps, equalising the column and row sizes and then placing the cells
// from them. The gang tests need a current window, because gangs hang off it and refer to their
// variables by address.
TEST(button_layout, push_button_sizes_follow_the_caption_or_the_character_count)
{
    // The rows fit a width of (caption + 12) * scale and a height of (caption height + 8) *
    // factor, both truncated. The scaled row gives (9 + 12) * 1.5 = 31.5, so 31, and (8 + 8) * 1.5
    // = 24. A positive count replaces the caption by 4 units a character: 5 * 4 + 12 = 32.
    const struct {
        const char *what;
        int32_t n, caption_width, caption_height;
        double scale, factor;
        int32_t width, height;
    } rows[] = {
        {"caption", -1, 8, 8, 1.0, 1.0, 20, 16},
        {"n characters", 5, 8, 8, 1.0, 1.0, 32, 16},
        {"n 0 is the caption", 0, 40, 8, 1.0, 1.0, 52, 16},
        {"two lines", -1, 20, 16, 1.0, 1.0, 32, 24},
        {"scaled, truncated", -1, 9, 8, 1.5, 1.5, 31, 24},
        {"a point-size factor scales the height only", -1, 8, 8, 1.0, 1.3, 20, 20},
    };
    for (const auto &r : rows) {
        const unit_size s = push_button_size(r.n, r.caption_width, r.caption_height, r.scale, r.factor);
        EXPECT_EQ(s.width, r.width) << r.what;
        EXPECT_EQ(s.height, r.height) << r.what;
    }
}

TEST(button_layout, an_icon_widens_a_button_by_32_pixels_and_makes_it_at_least_32_high)
{
    // A dialog unit is a quarter of a character across and an eighth of a line down, so 32 pixels
    // become 128 / character_pixels and 256 / line_pixels, rounded up. The width is added, 20 + 19
    // = 39, but the height is the larger of button and icon plus 5. Zero metrics must not be
    // divided by; the 5 is still added, 16 + 5 = 21.
    const struct {
        int32_t width, height, character_pixels, line_pixels;
        int32_t grown_width, grown_height;
    } rows[] = {
        {20, 16, 8, 16, 36, 21},   // 128 / 8 = 16 units, 256 / 16 = 16 units, + 5
        {20, 30, 8, 16, 36, 35},   // taller than the icon already
        {20, 16, 7, 13, 39, 25},   // 128 / 7 raised to 19, 256 / 13 raised to 20
        {20, 16, 0, 0, 20, 21},    // no metrics: no room
    };
    for (const auto &r : rows) {
        const unit_size s = with_icon_room({r.width, r.height}, r.character_pixels, r.line_pixels);
        EXPECT_EQ(s.width, r.grown_width) << r.character_pixels;
        EXPECT_EQ(s.height, r.grown_height) << r.line_pixels;
    }
}

TEST(button_layout, a_button_raises_the_line_extra_height_to_its_height_less_a_line)
{
    // The result is the larger of the extra height so far and the button height less 8 * scale: 16
    // - 8 = 8, but 10 stays 10, and 24 - 12 = 12. A button lower than a line gives 6 - 8 = -2 and
    // leaves 0.
    EXPECT_EQ(line_extra_after_button(0, 16, 1.0), 8);
    EXPECT_EQ(line_extra_after_button(10, 16, 1.0), 10);
    EXPECT_EQ(line_extra_after_button(0, 24, 1.5), 12);
    EXPECT_EQ(line_extra_after_button(0, 6, 1.0), 0);
}

TEST(button_layout, tool_text_buttons_are_a_multiple_of_48_units_wide)
{
    // Widths round up to the next multiple, so 48 stays 48 and 49 becomes 96; an empty text still
    // takes one full 48.
    const int32_t rows[][2] = {{0, 48}, {1, 48}, {47, 48}, {48, 48}, {49, 96}, {96, 96}, {97, 144}};
    for (const auto &r : rows)
        EXPECT_EQ(tool_text_width(r[0]), r[1]) << r[0];
}

TEST(button_layout, radio_buttons_are_6_by_6_without_a_caption)
{
    // With a caption the width is the caption plus 10 whatever the scale, and the height is 8 *
    // scale truncated: 1.6 gives 12.8, so 12, while 0.5 gives 4 and is raised to 8. Without a
    // caption the scale has no effect.
    const struct {
        bool empty;
        int32_t caption_width;
        double scale;
        int32_t width, height;
    } rows[] = {
        {true, 0, 1.0, 6, 6},
        {true, 0, 2.0, 6, 6},
        {false, 20, 1.0, 30, 8},
        {false, 20, 0.5, 30, 8},   // never below one line
        {false, 20, 1.6, 30, 12},
    };
    for (const auto &r : rows) {
        const unit_size s = radio_button_size(r.empty, r.caption_width, r.scale);
        EXPECT_EQ(s.width, r.width) << r.caption_width << " " << r.scale;
        EXPECT_EQ(s.height, r.height) << r.caption_width << " " << r.scale;
    }
}

TEST(button_layout, button_bar_options_are_read_only_after_a_bracket)
{
    // Asking for coloured also sets flat. Names match regardless of case, with a hyphen or an
    // underscore, and a space may follow the comma.
    const struct {
        const char *list;
        uint32_t options;
        const char *rest;
    } rows[] = {
        {"", 0, ""},
        {"(x)", 0, "(x)"},
        {"[flat]x", button_bar_option::kFlat, "x"},
        {"[coloured]", button_bar_option::kColoured | button_bar_option::kFlat, ""},
        {"[Const-Width, const_height]", button_bar_option::kEqualWidths | button_bar_option::kEqualHeights, ""},
        {"[]", 0, ""},
    };
    for (const auto &r : rows) {
        // The parser moves the cursor through writable text, so each row works on its own copy.
        // Afterwards the cursor stands behind the closing bracket, or where it started if there
        // was no opening one.
        std::string text = r.list;
        char *cursor = text.data();
        EXPECT_EQ(button_bar_options(&cursor), r.options) << r.list;
        EXPECT_STREQ(cursor, r.rest) << r.list;
    }
    // The valid first option does not save the list: the stop names just the word that failed.
    std::string bad = "[flat,round]";
    char *cursor = bad.data();
    try {
        button_bar_options(&cursor);
        ADD_FAILURE() << "no stop";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "round is an invalid %IB or %SE control option");
    }
}

TEST(button_layout, button_bar_cells_are_running_sums_and_equal_when_asked)
{
    // Entries run row by row. Widths 10 and 20 put the column edges at 0, 10 and 30; made equal,
    // both take the larger, giving 0, 20 and 40. In the last row 3, 9 and 4 all become 9, so the
    // edges are 0, 9, 18 and 27.
    const struct {
        uint32_t options;
        std::vector<int32_t> widths, heights;
        std::string cells;  // left,top,right,bottom of each entry, row by row
    } rows[] = {
        {0, {10, 20}, {5, 7}, "0,0,10,5 10,0,30,5 0,5,10,12 10,5,30,12 "},
        {button_bar_option::kEqualWidths, {10, 20}, {5, 7}, "0,0,20,5 20,0,40,5 0,5,20,12 20,5,40,12 "},
        {button_bar_option::kEqualHeights, {10, 20}, {5, 7}, "0,0,10,7 10,0,30,7 0,7,10,14 10,7,30,14 "},
        {button_bar_option::kEqualWidths | button_bar_option::kEqualHeights, {3, 9, 4}, {6},
         "0,0,9,6 9,0,18,6 18,0,27,6 "},
    };
    for (const auto &r : rows) {
        // Equalising writes into these arrays and placing reads them, so the calls must keep this
        // order and the table row is copied first.
        std::vector<int32_t> widths = r.widths, heights = r.heights;
        const int32_t columns = static_cast<int32_t>(widths.size()), rows_count = static_cast<int32_t>(heights.size());
        // The entries lie directly behind the bar's header, so one block holds both. It has room
        // for 8 entries and the largest case uses 4; a bigger grid needs more.
        std::vector<char> storage(sizeof(button_bar) + sizeof(button_bar_entry) * 8);
        auto *bar = reinterpret_cast<button_bar *>(storage.data());
        bar->count = columns * rows_count;
        equalise_bar_cells(r.options, widths.data(), columns, heights.data(), rows_count);
        place_bar_cells(*bar, widths.data(), columns, heights.data(), rows_count);
        std::string cells;
        for (int32_t i = 0; i < bar->count; ++i) {
            const button_bar_entry &e = bar->entries[i];
            cells += std::to_string(e.left) + "," + std::to_string(e.top) + "," + std::to_string(e.right) + "," +
                     std::to_string(e.bottom) + " ";
        }
        EXPECT_EQ(cells, r.cells) << r.options;
    }
}

TEST(button_layout, separators_and_the_tool_bar_band_take_their_depth_in_lines)
{
    // Units are trunc(lines * 8) + 1 + extent_y, and pixels are units * line_pixels / 8 - 2. One
    // line with an extent of 20 gives 8 + 1 + 20 = 29 units and 58 - 2 = 56 pixels.
    const struct {
        double lines;
        int32_t extent_y, line_pixels;
        int32_t units, pixels;
    } separators[] = {
        {0.0, 0, 16, 1, 0},
        {1.0, 20, 16, 29, 56},
        {0.55, 0, 13, 5, 6},   // trunc(4.4) + 1 = 5 units, 5 * 13 / 8 - 2
    };
    for (const auto &r : separators) {
        const separator_depth d = separator_depth_of(r.lines, r.extent_y, r.line_pixels);
        EXPECT_EQ(d.units, r.units) << r.lines;
        EXPECT_EQ(d.pixels, r.pixels) << r.lines;
    }
    // A band has neither the extra unit nor the 2 pixels taken off: 1.3 lines give trunc(10.4) =
    // 10 units and 10 * 13 / 8 = 16 pixels.
    const struct {
        double lines;
        int32_t line_pixels, units, pixels;
    } bands[] = {{0.0, 16, 0, 0}, {0.5, 16, 4, 8}, {1.3, 13, 10, 16}};
    for (const auto &r : bands) {
        const band_depth d = band_depth_of(r.lines, r.line_pixels);
        EXPECT_EQ(d.units, r.units) << r.lines;
        EXPECT_EQ(d.pixels, r.pixels) << r.lines;
    }
}

class gang_test : public testing::Test {
protected:
    void SetUp() override { current_window = new_fancy_window(); }
    void TearDown() override
    {
        // The loop relies on destroy_fancy_window taking the window off window_list.
        while (window_list)
            destroy_fancy_window(window_list);
        current_window = nullptr;
    }
    static switch_gang *gang(int32_t kind, std::vector<int32_t *> members)
    {
        switch_gang *g = new_switch_gang(static_cast<int32_t>(members.size()), kind);
        for (size_t i = 0; i < members.size(); ++i)
            g->members[i] = members[i];
        return g;
    }
    int32_t v[6] = {};
    // One digit for each variable, so position i in an expected string is v[i].
    std::string values() const
    {
        std::string s;
        for (int32_t x : v)
            s += std::to_string(x);
        return s;
    }
};

TEST_F(gang_test, setting_a_member_clears_the_others_and_a_strict_gang_keeps_one_set)
{
    fancy_window &w = *current_window;
    add_switch_gang(w, gang(0, {&v[0], &v[1], &v[2]}));
    add_switch_gang(w, gang(1, {&v[3], &v[4]}));
    // The steps build on each other, so their order matters: the 1 in v[4] that the last row
    // expects was left by the rows before it.
    const struct {
        int variable, value;
        gang_change change;
        const char *after;
    } steps[] = {
        {0, 1, gang_change::others_cleared, "100000"},
        {1, 1, gang_change::others_cleared, "010000"},
        {1, 0, gang_change::none, "000000"},          // kind 0: may be cleared
        {3, 1, gang_change::others_cleared, "000100"},
        {4, 1, gang_change::others_cleared, "000010"},
        {4, 0, gang_change::restored, "000010"},       // kind 1: set again
        {5, 1, gang_change::none, "000011"},          // in no gang
    };
    for (const auto &s : steps) {
        // The new value is stored before settling, because settle_gang judges what the variable
        // already holds. Clearing v[4] in the strict gang therefore shows up as a 0 that is put
        // back to 1.
        v[s.variable] = s.value;
        EXPECT_EQ(settle_gang(gang_of(w, &v[s.variable]), &v[s.variable]), s.change) << s.variable;
        EXPECT_EQ(values(), s.after) << s.variable << "=" << s.value;
    }
}

TEST_F(gang_test, a_gang_that_shares_a_member_merges_into_the_first_it_meets)
{
    fancy_window &w = *current_window;
    add_switch_gang(w, gang(0, {&v[0], &v[1]}));
    add_switch_gang(w, gang(0, {&v[4], &v[5]}));
    // v[1] is the shared member. It is counted once, so 2 + 3 members make 4, and the merged gang
    // takes the strict kind of the newcomer.
    add_switch_gang(w, gang(1, {&v[1], &v[2], &v[3]}));
    // The list: {4,5} then {0,1} merged with {1,2,3}, kind 1.
    auto *first = static_cast<switch_gang *>(w.gangs);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->next, nullptr);
    const switch_gang *merged = first->next;
    ASSERT_EQ(merged->count, 4);
    EXPECT_EQ(merged->kind, 1);
    const int32_t *expected[] = {&v[0], &v[1], &v[2], &v[3]};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(merged->members[i], expected[i]) << i;
    EXPECT_EQ(gang_of(w, &v[3]), merged);
    EXPECT_EQ(gang_of(w, &v[5]), first);
    // v[0] and v[3] came from different gangs. Settling v[3] has to clear v[0], which shows that
    // the merged gang acts as one.
    v[3] = 1;
    v[0] = 1;
    settle_gang(gang_of(w, &v[3]), &v[3]);
    EXPECT_EQ(values(), "000100");
    // The two gangs have no member in common, so there is nothing to merge and the result is null.
    EXPECT_EQ(merge_gang(first, merged), nullptr);
}

}  // namespace
