// The view arithmetic of text windows (gui/core/scroll_arithmetic.cpp):
// vertical and horizontal scrolling, the vertical bar's settings and the
// lines a paint shows.
#include "gui/core/scroll_arithmetic.h"
#include "gui/core/line_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace scrolling;
using namespace text_window;

// A window of `count` lines of height 16 whose client area shows 30 of them
// between margins of 24.
class text_window_view : public ::testing::Test {
protected:
    // Sets up the window by hand and stores the numbers 1 to count as its lines, so a line's text
    // tells its position. The client area is 2 * 24 + 30 * 16 = 528 high whatever line height is
    // asked for, which is how a height of 200 leaves room for two lines.
    void fill(int count, int height = 16)
    {
        descriptor = {nullptr, 0, nullptr, height};
        w.descriptors = &descriptor;
        w.escape = '@';
        w.top_margin = w.left_margin = 24;
        w.client_height = 2 * 24 + 30 * 16;
        w.first_column = 1;
        // kNoPoint in all four coordinates means that nothing is selected.
        w.anchor_x = w.anchor_y = w.end_x = w.end_y = kNoPoint;
        for (int i = 1; i <= count; ++i) {
            // The descriptor, the escape character and the margins are set before this point,
            // since the line store works on the same window record. A failed assertion leaves only
            // fill, not the test that called it.
            ASSERT_TRUE(line_store::add_line(w, std::to_string(i).c_str()));
            line_store::scan_line(w, *w.current_line);
        }
        // Comes last because it needs the stored lines: find_view gives the top of the view and
        // lines_fitting counts from there.
        w.lines_in_view = lines_fitting(w, find_view(w).top);
    }
    // The lines belong to the store, so they are freed here even when an assertion ended the test
    // early.
    ~text_window_view() override { line_store::free_lines(w); }

    // The window keeps the bottom line of its view, and the top is worked out from it by
    // find_view.
    std::string top_text() const { return find_view(w).top->text; }

    text_descriptor descriptor{};
    window_info w{};
};

TEST_F(text_window_view, a_full_view_ends_at_the_bottom_line)
{
    fill(100);
    EXPECT_EQ(w.lines_in_view, 30);
    // Adding lines leaves the view at the end of the store: 100 - 30 + 1 = 71.
    EXPECT_EQ(top_text(), "71");
    EXPECT_EQ(top_line_number(w), 71);
}

TEST_F(text_window_view, a_short_store_shows_all_its_lines)
{
    fill(5);
    // The count is of lines really present and not of the 30 that would fit, so there is no room
    // to scroll either way.
    EXPECT_EQ(w.lines_in_view, 5);
    EXPECT_EQ(top_text(), "1");
    EXPECT_FALSE(scroll_vertical(w, -1, false)) << "nothing above the view";
    EXPECT_FALSE(scroll_vertical(w, 1, false)) << "nothing below it";
}

TEST_F(text_window_view, an_absolute_move_brings_that_line_to_the_top)
{
    fill(100);
    // The true makes 50 a line number and not a distance. The bottom line follows from it as 50 +
    // 30 - 1 = 79.
    EXPECT_TRUE(scroll_vertical(w, 50, true));
    EXPECT_EQ(w.bottom_line_number, 79);
    EXPECT_STREQ(w.bottom_line->text, "79");
    EXPECT_EQ(top_text(), "50");
    EXPECT_TRUE(scroll_vertical(w, 1, false));
    EXPECT_EQ(top_line_number(w), 51);
    EXPECT_TRUE(scroll_vertical(w, 1, true));
    EXPECT_EQ(top_line_number(w), 1);
    EXPECT_FALSE(scroll_vertical(w, -30, false));
}

TEST_F(text_window_view, moves_stop_at_the_first_and_the_last_line)
{
    fill(10000);
    // fill leaves the view at the last line, so a move down changes nothing. The moves after it
    // are cut to what is left and still return true, because the view did move.
    EXPECT_FALSE(scroll_vertical(w, 1000000, false));
    EXPECT_TRUE(scroll_vertical(w, -1000000, false));
    EXPECT_EQ(top_line_number(w), 1);
    EXPECT_EQ(w.bottom_line_number, 30);
    EXPECT_TRUE(scroll_vertical(w, 1000000, false));
    EXPECT_EQ(w.bottom_line_number, 10000);
    EXPECT_EQ(top_line_number(w), 10000 - 30 + 1);
    // The bottom line pointer must move together with its number; here both reach the last line
    // stored.
    EXPECT_EQ(w.bottom_line, w.current_line);
}

TEST_F(text_window_view, the_selection_moves_with_the_text)
{
    fill(100);
    w.anchor_x = w.end_x = 5;
    w.anchor_y = 100;
    w.end_y = 200;
    // Two lines up moves the text 2 * 16 = 32 pixels down, and the selection's ends go with it:
    // 100 becomes 132.
    scroll_vertical(w, -2, false);
    EXPECT_EQ(w.anchor_y, 132);
    EXPECT_EQ(w.end_y, 232);
    // The shift follows the lines really moved, 2 and not the 3 asked for, so the ends return
    // exactly to where they began.
    scroll_vertical(w, 3, false);  // two lines are left below the view
    EXPECT_EQ(w.anchor_y, 100);
    EXPECT_EQ(w.end_y, 200);
}

TEST_F(text_window_view, the_first_column_stays_within_the_line_length)
{
    fill(1);
    // Columns count from 1 up to kLineCapacity. A move past either end is cut, and the result is
    // false only when the column does not change.
    EXPECT_FALSE(scroll_horizontal(w, -1));
    EXPECT_TRUE(scroll_horizontal(w, 1000000));
    EXPECT_EQ(w.first_column, kLineCapacity);
    EXPECT_TRUE(scroll_horizontal(w, -8));
    EXPECT_EQ(w.first_column, kLineCapacity - 8);
    EXPECT_TRUE(scroll_horizontal(w, -1000000));
    EXPECT_EQ(w.first_column, 1);
}

TEST_F(text_window_view, the_vertical_bar_covers_the_store_with_a_page_of_the_view)
{
    fill(100);
    // The range is the whole store counted from 1 and the page is the lines in view. With position
    // 71 the page ends at 71 + 30 - 1 = 100, the maximum, so the bar stands at its end.
    EXPECT_TRUE(prepare_vertical_bar(w, 71, true));
    const scroll_settings &bar = w.vertical_bar;
    EXPECT_EQ(bar.size, 28u);
    EXPECT_EQ(bar.mask, 0x17u);
    EXPECT_EQ(bar.minimum, 1);
    EXPECT_EQ(bar.maximum, 100);
    EXPECT_EQ(bar.page, 30u);
    EXPECT_EQ(bar.position, 71);
}

TEST_F(text_window_view, a_bar_is_deferred_unless_forced_at_the_view_position_between_eighths)
{
    fill(30);
    // Only the count is changed and no line is added. 31 is no multiple of 8, so the unforced call
    // at position 30 puts the bar off and sets the flag; forcing it prepares the bar and clears
    // the flag. A count of 32, or another position, goes through unforced.
    w.line_count = 31;
    EXPECT_FALSE(prepare_vertical_bar(w, 30, false));
    EXPECT_TRUE(w.flags_b & kBarDeferred);
    EXPECT_TRUE(prepare_vertical_bar(w, 30, true));
    EXPECT_FALSE(w.flags_b & kBarDeferred);
    w.line_count = 32;
    EXPECT_TRUE(prepare_vertical_bar(w, 30, false));
    w.line_count = 31;
    EXPECT_TRUE(prepare_vertical_bar(w, 31, false));
}

TEST_F(text_window_view, the_view_steps_back_over_lines_of_any_height)
{
    // 480 pixels between the margins hold two lines of 200, and the 80 left over do not count as a
    // line.
    fill(3, 200);  // the client area takes two of them
    EXPECT_EQ(w.lines_in_view, 2);
    EXPECT_EQ(top_text(), "2");
    // The first line is the widest but lies above the view, so the result is 300, from the second
    // line.
    w.first_line->right_end = 500;
    w.current_line->previous->right_end = 300;
    w.current_line->right_end = 100;
    EXPECT_EQ(find_view(w).widest_right_end, 300);
    EXPECT_TRUE(line_fits(w, 24, 200));
    // A third line would start at 424 and end at 624, past the client height of 528.
    EXPECT_FALSE(line_fits(w, 24 + 2 * 200, 200));
}

}  // namespace
