// The layout of razad windows natively, with the measurer of fixed metrics
// (a character 4 units, a line 8): placement around occupied cells, lines,
// tabs, text runs, centring, boxes, the pivot's re-size factors, and the text
// output, line and position codes with their stops. Formats are read by the
// scan and each code goes to do_layout_code, as the razad entry does.
#include "dialog_fake_platform.h"
#include "layout_fixed_metrics.h"
#include "gui/dialog/format_scan.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The tests choose between the two boxes for their effect on the next line. An edit box 12 units
// high makes it begin at y 12, while a list box 32 high lets it begin one text line down, at 8,
// beside the box.
constexpr control_type kListBox = 5, kEditBox = 3, kBlankText = 45;

// An argument list laid out as the calling sequence does, with its descriptor.
struct arguments {
    // Arguments lie back to back with no padding: a word takes sizeof(argument_word), a double
    // takes sizeof(double). The descriptor gets one entry for each, in the same order, so "II*C"
    // stands for two integers and a string.
    std::vector<char> bytes;
    std::string descriptor;
    arguments &integer(int32_t v)
    {
        // Going through uint32_t fills any upper half of a wider word with zeros; -1 is stored as
        // 0xFFFFFFFF and not as a sign-extended word.
        word(static_cast<argument_word>(static_cast<uint32_t>(v)));
        descriptor += "I";
        return *this;
    }
    arguments &real(double d)
    {
        const char *p = reinterpret_cast<const char *>(&d);
        bytes.insert(bytes.end(), p, p + sizeof d);
        descriptor += "F";
        return *this;
    }
    arguments &string(const char *s)
    {
        // The word holds the address, not the characters, so the string must live until the format
        // has been read.
        word(reinterpret_cast<argument_word>(s));
        descriptor += "*C";
        return *this;
    }
    void word(argument_word w)
    {
        const char *p = reinterpret_cast<const char *>(&w);
        bytes.insert(bytes.end(), p, p + sizeof w);
    }
};

// Turns the scan's start and length into the start and end pointers that handle_text takes. A
// nonzero keep_open leaves the run open, so that the output of a following code can join it.
void on_text(const char *run, size_t length, int keep_open, void *)
{
    handle_text(run, run + length, keep_open, 1);
}

// The two letters are unpacked from code.code, high byte first, before the code is carried out. A
// false return means that the layout does not know the code, which stops the format; in these
// tests a stop arrives as a dialog_fatal_error.
void on_code(char **format, char **cursor, const format_code &code, void *)
{
    current_code_letters[0] = static_cast<char>(code.code >> 8);
    current_code_letters[1] = static_cast<char>(code.code);
    if (!do_layout_code(format, cursor, code))
        dialog_fatal("Unrecognised format code - %s ", code.start);
}

// The layout works on global state, so each test begins with a grid of 1280 by 1280 units and a
// new current window. A test that changes the grid leaves it changed until the next SetUp.
class layout_test : public testing::Test {
protected:
    void SetUp() override
    {
        layout_grid.width = layout_grid.height = 1280;
        start_window();
    }
    void TearDown() override
    {
        // start_window does not destroy the window it replaces, so a test that calls it several
        // times leaves several windows here. The loop ends because destroying a window takes it
        // off window_list.
        while (window_list)
            destroy_fancy_window(window_list);
        current_window = nullptr;
        // These two do not belong to a window and start_window does not touch them. A test that
        // ends with a pivot not yet placed or a box still open would pass them on to the next
        // test.
        pivot_pending = 0;
        current_box = nullptr;
    }
    // Gives the test an empty window in the middle of a run. The window must be current before
    // layout_new_window, which therefore comes last.
    static void start_window()
    {
        current_window = new_fancy_window();
        continuation_suffix[0] = '\0';
        hidden_length_cursor = nullptr;
        current_code_letters[0] = current_code_letters[1] = 0;
        layout_new_window();
    }
    // Reads a format with its arguments; the last run is flushed.
    void lay_out(const char *format, arguments a = {})
    {
        // The window and the cursor receive raw pointers into this list, so it is kept in the
        // fixture and not in a local. It stays valid after the return, until the next lay_out
        // replaces it.
        held = std::move(a);
        current_window->argument_descriptor = const_cast<char *>(held.descriptor.c_str());
        // Counting starts again with every format, so a type error in the first argument is
        // reported as "Argument no 1" even when the window has read other formats.
        current_window->argument_number = 0;
        char *cursor = held.bytes.data();
        format_scan_end end = scan_format(format, &cursor, {on_text, on_code, nullptr});
        // The scan hands back the text after the last code instead of passing it to on_text. The
        // call is needed even when that text is empty: for "%5.2wf" it is what closes the run left
        // open by the number and turns it into a control.
        handle_text(end.run, end.run + end.length, 0, 1);
    }
    // Returns the message of the stop, or a marker text, so that one comparison covers both
    // outcomes. A stop leaves the layout where it was interrupted; call start_window before laying
    // out something unrelated.
    std::string stop(const char *format, arguments a = {})
    {
        try {
            lay_out(format, std::move(a));
        } catch (const dialog_fatal_error &e) {
            return e.what();
        }
        return "(no stop)";
    }
    // Width and height must be set before locate, which reserves the block from them and may
    // replace them with a size set by %xw or %xd. The position is known only after it.
    static window_control *control(control_type type, int32_t width, int32_t height)
    {
        window_control *c = new_window_control(type);
        c->width = width;
        c->height = height;
        locate(c, 0);
        return c;
    }
    // The window's controls other than layout markers, in list order.
    static std::vector<window_control *> placed()
    {
        std::vector<window_control *> all;
        // Markers share the list with real controls. Leaving them out lets the tests use fixed
        // indexes, but box frames do count and come after the contents of their cell.
        for (window_control *c = current_window->first_control; c; c = c->next)
            if (c->type != kLayoutMarker)
                all.push_back(c);
        return all;
    }
    static std::vector<std::string> texts()
    {
        std::vector<std::string> all;
        for (window_control *c : placed())
            if (c->type == kStaticText || c->type == kBlankText)
                all.push_back(c->text);
        return all;
    }
    static std::string at(const window_control *c)
    {
        return std::to_string(c->x) + "," + std::to_string(c->y) + " " + std::to_string(c->width) + "x" +
               std::to_string(c->height);
    }
    // The four re-size factors, one decimal each.
    static std::string factors(const window_control *c)
    {
        // The expected strings read left, right, top, bottom. std::to_string gives "0.500000", cut
        // to "0.5", and a blank follows each factor, the last one too.
        std::string s;
        for (double f : c->resize_factors)
            s += std::to_string(f).substr(0, 3) + " ";
        return s;
    }
    arguments held;
};

// ---- Units and measuring ---------------------------------------------------------------

TEST_F(layout_test, pixels_become_units_rounded_up_and_doubles_are_truncated)
{
    // 8 pixels to a character (4 units), 16 to a line (8 units).
    struct {
        // A unit is 2 pixels in both directions with these metrics, so x and y agree. 9 pixels are
        // 4.5 units and give 5; -3 pixels are -1.5 units and give -1, so rounding goes towards
        // plus infinity and not away from zero.
        int32_t pixels, x, y;
    } cases[] = {{0, 0, 0}, {8, 4, 4}, {9, 5, 5}, {2, 1, 1}, {16, 8, 8}, {-3, -1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(units_from_pixels_x(c.pixels), c.x);
        EXPECT_EQ(units_from_pixels_y(c.pixels), c.y);
    }
    EXPECT_EQ(layout_trunc(2.99), 2);
    EXPECT_EQ(layout_trunc(-2.99), -2);
    // Converting a double outside the range of int is undefined in C++, so the helper stops at 1
    // << 30, and it turns a NaN into 0.
    EXPECT_EQ(layout_trunc(1e300), 1 << 30);
    EXPECT_EQ(layout_trunc(0.0 / 0.0), 0);
    EXPECT_EQ(string_width(nullptr, "abc"), 12);
    // string_width returns units and leaves the same width in pixels in a global: 3 characters are
    // 12 units or 24 pixels.
    EXPECT_EQ(last_string_width_pixels, 24);
    int32_t width = -1, height = -1;
    get_text_dimensions(nullptr, "two\nlines!", width, height);
    // The width is that of the longest line, "lines!" with 6 characters of 4 units, and the height
    // is two lines of 8.
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 16);
    get_text_dimensions(nullptr, "", width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 8);   // measured as one blank
    EXPECT_EQ(font_descent(nullptr), kFixedDescentPixels);
}

// ---- Placement and lines ---------------------------------------------------------------

TEST_F(layout_test, text_flows_right_of_list_boxes_and_a_line_control_pushes_the_next_line_down)
{
    window_control *left = control(kListBox, 40, 32), *right = control(kListBox, 40, 32);
    EXPECT_EQ(at(left), "0,0 40x32");
    EXPECT_EQ(at(right), "40,0 40x32");
    lay_out("\nline one\nline two");
    std::vector<window_control *> all = placed();
    ASSERT_EQ(all.size(), 4u);
    // Each line starts at the left edge; the list boxes hold those cells (a
    // list box is not a line control), so the text goes right of them.
    EXPECT_EQ(at(all[2]), "80,8 32x8");
    EXPECT_EQ(at(all[3]), "80,16 32x8");

    start_window();
    // The edit box is a line control: the line feed goes to its bottom edge at 12 and not to 8, so
    // the text finds the left edge free and does not have to move right.
    window_control *edit = control(kEditBox, 40, 12);
    lay_out("\nbelow");
    EXPECT_EQ(at(edit), "0,0 40x12");
    EXPECT_EQ(at(placed()[1]), "0,12 20x8");
}

TEST_F(layout_test, a_control_moves_past_an_occupied_run_and_to_the_next_line_at_the_right_edge)
{
    layout_grid.width = 100;
    start_window();
    // Takes x 10 to 29 in the top four rows. The first box fits in front of it, at 0 to 7. The
    // second would cover 8 to 15 and meet the block, so it goes to 30.
    occupy_block(10, 0, 20, 4);
    EXPECT_EQ(at(control(kListBox, 8, 8)), "0,0 8x8");
    EXPECT_EQ(at(control(kListBox, 8, 8)), "30,0 8x8");
    // 90 plus 20 passes the grid's 100 units, so the box starts the next line at x 0. The extents
    // follow the placed controls and not the cursor: 30 + 8 = 38 across and 8 + 8 = 16 down.
    layout.cursor_x = 90;
    EXPECT_EQ(at(control(kListBox, 20, 8)), "0,8 20x8");
    EXPECT_EQ(layout.extent_x, 38);
    EXPECT_EQ(layout.extent_y, 16);
}

TEST_F(layout_test, a_block_never_runs_from_one_grid_row_into_the_next)
{
    layout_grid.width = layout_grid.height = 100;
    start_window();
    // 30 characters are 120 units, wider than the whole grid of 100, so no later line could take
    // the text either.
    EXPECT_EQ(stop("%30xw%ws", arguments().string("x")), "Window is too wide ");
    start_window();
    // 95 + 10 passes the bottom at 100, and moving to a later row only makes it worse, so the
    // search has to end with a stop.
    layout.cursor_y = 95;
    window_control *c = new_window_control(kListBox);
    c->width = 10;
    c->height = 10;
    try {
        locate(c, 0);
        ADD_FAILURE() << "no stop";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Control is too big for window\n");
    }
}

TEST_F(layout_test, absolute_placement_puts_the_next_control_at_the_cursor_without_searching)
{
    control(kListBox, 40, 40);
    // Two characters and one line give 8,8, which lies inside the 40 by 40 box. The next control
    // is put there all the same. The one after it searches again from x 12 and finds the first
    // free column at 40.
    lay_out("%ap", arguments().integer(2).integer(1));
    EXPECT_EQ(layout.cursor_x, 8);
    EXPECT_EQ(layout.cursor_y, 8);
    EXPECT_EQ(at(control(kListBox, 4, 4)), "8,8 4x4");
    EXPECT_EQ(at(control(kListBox, 4, 4)), "40,8 4x4");
    // The result counts x from the left edge, 0.5 * 4 = 2, and y from the bottom of what has been
    // placed, 40 - 0.25 * 8 = 38.
    lay_out("%`rp", arguments().real(0.5).real(-0.25));
    EXPECT_EQ(layout.cursor_x, 2);
    EXPECT_EQ(layout.cursor_y, 38);
}

TEST_F(layout_test, three_d_look_frames_and_pads_widen_the_reserved_block)
{
    current_window->flags |= window_flag::kLook3d;
    window_control *list = control(kListBox, 10, 10);
    // The frame takes 4 units on each side: the box moves to 4,4 and the cursor ends at 4 + 10 + 4
    // = 18. The static text below gets no such frame.
    EXPECT_EQ(at(list), "4,4 10x10");
    EXPECT_EQ(list->top_inset, 4);
    EXPECT_EQ(layout.cursor_x, 18);
    // The width pad is reserved behind the text, 18 + 4 + 2 = 24, and the top pad moves it down by
    // 1. The top pad is used up by this one control.
    layout.width_pad = 2;
    layout.top_pad = 1;
    EXPECT_EQ(at(control(kStaticText, 4, 8)), "18,1 4x8");
    EXPECT_EQ(layout.cursor_x, 24);
    EXPECT_EQ(layout.top_pad, 0);
}

TEST_F(layout_test, line_codes_move_by_lines_and_tabs)
{
    // A count of 0 acts like a missing count, as one line or one tab. With "abc%2ta" the text ends
    // at 12, the first tab goes to 32 and the second to 64.
    struct {
        const char *format;
        int32_t x, y;
    } cases[] = {
        {"ab%3nl", 0, 24}, {"ab%0nl", 0, 8}, {"ab%nl", 0, 8}, {"%ta", 32, 0},
        {"abc%2ta", 64, 0}, {"%0ta%ta", 64, 0}, {"ab%ff", 0, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        start_window();
        lay_out(c.format);
        EXPECT_EQ(layout.cursor_x, c.x);
        EXPECT_EQ(layout.cursor_y, c.y);
    }
    // A run of many lines past the grid's bottom stops counting there.
    start_window();
    lay_out("%2000000000nl");
    EXPECT_GT(layout.cursor_y, layout_grid.height);
}

TEST_F(layout_test, a_tab_goes_to_the_next_stop_or_the_next_multiple_of_32_units)
{
    layout.cursor_x = 10;
    tabulate();
    EXPECT_EQ(layout.cursor_x, 32);
    // Stops are given in characters and kept for the window: 10 and 20 stand at 40 and 80 units. A
    // tab from exactly 40 goes on to 80, since a stop must lie beyond the cursor; past the last
    // stop the multiples of 32 apply again, so 80 leads to 96.
    lay_out("%2tl", arguments().integer(10).integer(20));
    EXPECT_EQ(current_window->tab_stop_count, 2);
    layout.cursor_x = 40;
    tabulate();
    EXPECT_EQ(layout.cursor_x, 80);
    layout.cursor_x = 5;
    lay_out("\t");
    EXPECT_EQ(layout.cursor_x, 40);
    layout.cursor_x = 80;
    tabulate();
    EXPECT_EQ(layout.cursor_x, 96);
    // A new list replaces the old one. The grave form takes doubles, so 2.5 characters put the
    // stop at 10 units.
    lay_out("%`1tl", arguments().real(2.5));
    layout.cursor_x = 0;
    tabulate();
    EXPECT_EQ(layout.cursor_x, 10);
    lay_out("%*tl", arguments().integer(0));   // "%0tl" would be the zero modifier
    EXPECT_EQ(current_window->tab_stop_count, 0);
}

TEST_F(layout_test, dy_moves_down_by_lines_keeping_x_and_never_above_the_top)
{
    // 1.5 lines are 12 units, and x stays behind the three characters, also 12. Going up 9 lines
    // would give 12 - 72, which is held at 0.
    lay_out("abc%dy", arguments().real(1.5));
    EXPECT_EQ(layout.cursor_x, 12);
    EXPECT_EQ(layout.cursor_y, 12);
    lay_out("%dy", arguments().real(-9));
    EXPECT_EQ(layout.cursor_y, 0);
}

TEST_F(layout_test, xw_and_xd_size_the_next_control_only)
{
    // The size may come from the code itself or from an argument, with the same effect. control
    // asks for a height of 40 each time and locate overrides it once; the third box is 40 high
    // again because the size has been used up.
    lay_out("%2xd");
    EXPECT_EQ(control(kListBox, 40, 40)->height, 8);
    lay_out("%xd", arguments().integer(2));
    window_control *c = control(kListBox, 40, 40);
    EXPECT_EQ(c->height, 8);
    EXPECT_EQ(control(kListBox, 40, 40)->height, 40);
    lay_out("%`xw", arguments().real(2.5));
    EXPECT_EQ(control(kListBox, 40, 40)->width, 10);
}

// ---- Text runs -------------------------------------------------------------------------

TEST_F(layout_test, literal_text_becomes_text_controls)
{
    // The line feed and the tab each end a run. "ab" with its three blanks is 20 units wide, so
    // the tab leads to 32, where the last three blanks become a text of their own.
    lay_out("50%% off\nab   \t   ");
    EXPECT_EQ(texts(), (std::vector<std::string>{"50% off", "ab   ", "   "}));
    std::vector<window_control *> all = placed();
    EXPECT_EQ(all[0]->type, kStaticText);
    EXPECT_EQ(at(all[0]), "0,0 28x8");
    // The base is the bottom of the text less the font's descent, which is measured in pixels and
    // halved to give units.
    EXPECT_EQ(all[0]->text_base, 0 - kFixedDescentPixels / 2 + 8);
    // A run of blanks only is a control without a window that keeps its place.
    EXPECT_EQ(all[2]->type, kBlankText);
    EXPECT_EQ(at(all[2]), "32,8 12x8");
    EXPECT_STREQ(last_text, "   ");
}

TEST_F(layout_test, a_run_registers_its_accelerator)
{
    lay_out("&File && more");
    ASSERT_NE(current_window->accelerators, nullptr);
    EXPECT_EQ(current_window->accelerators->command, static_cast<uint32_t>('F'));
    // strlena counts what is shown: "&F" is one character and "&&" is one "&", so "File & more"
    // gives 11. In "a&&&b" the pair shows "&" and the third one marks the b, which leaves 3.
    EXPECT_EQ(strlena("&File && more"), 11);
    EXPECT_EQ(strlena("a&&&b"), 3);
}

TEST_F(layout_test, number_and_string_output_join_the_surrounding_text)
{
    // Each case must end as a single text. A width is a minimum, so "%1ws" keeps all of "long",
    // and an "&" in a string argument is doubled so that it is shown and does not become an
    // accelerator.
    struct {
        const char *format;
        std::function<arguments()> values;
        const char *text;
    } cases[] = {
        {"%5.2wf", [] { return arguments().real(3.14159); }, " 3.14"},
        {"%-5wd|", [] { return arguments().integer(42); }, "42   |"},
        {"%+05wd", [] { return arguments().integer(42); }, "+0042"},
        {"%`wx/%wx", [] { return arguments().integer(255).integer(255); }, "FF/ff"},
        {"%wc%wd", [] { return arguments().integer('A').integer(5); }, "A5"},
        {"%.3wg", [] { return arguments().real(2.0 / 3); }, "0.667"},
        {"%8ws", [] { return arguments().string("ab"); }, "      ab"},
        {"x%ws", [] { return arguments().string("Tom & Jerry"); }, "xTom && Jerry"},
        {"%1ws", [] { return arguments().string("long"); }, "long"},
        {"Total: %wd items%pd", [] { return arguments().integer(7); }, "Total: 7 items\xA3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        start_window();
        lay_out(c.format, c.values());
        EXPECT_EQ(texts(), std::vector<std::string>{c.text});
    }
}

TEST_F(layout_test, we_and_wg_begin_a_text_of_their_own)
{
    // Unlike %wd and %wf, these two close the run in front of them: "x" becomes a text before the
    // number starts. Text that follows still joins, which is how "|y" comes to stand behind
    // 1.500000e+00.
    lay_out("x%we|y%wg", arguments().real(1.5).real(0.25));
    EXPECT_EQ(texts(), (std::vector<std::string>{"x", "1.500000e+00|y", "0.25"}));
}

TEST_F(layout_test, output_is_cut_at_99_characters_for_numbers_and_738_for_strings)
{
    layout_grid.width = 4000;
    // The digit stands at the end of 200 characters, so cutting at 99 leaves nothing but blanks,
    // and the control becomes a blank text.
    lay_out("%200wd", arguments().integer(1));
    EXPECT_EQ(texts(), std::vector<std::string>{std::string(99, ' ')});
    EXPECT_EQ(placed()[0]->type, kBlankText);
    start_window();
    lay_out("%2000000000.2000000000wf", arguments().real(1.0));
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].size(), 99u);
    start_window();
    const std::string long_string(5000, 'y');
    lay_out("%ws", arguments().string(long_string.c_str()));
    EXPECT_EQ(texts(), std::vector<std::string>{std::string(738, 'y')});
    // A doubled "&" is never split at the cut.
    start_window();
    // With its "&" doubled the string would need 739 characters at the 738 limit. The pair is
    // dropped as a whole, and the q behind it is not moved up into the free place.
    const std::string ampersands = std::string(737, 'z') + "&q";
    lay_out("%ws", arguments().string(ampersands.c_str()));
    EXPECT_EQ(texts(), std::vector<std::string>{std::string(737, 'z')});
}

TEST_F(layout_test, long_runs_are_kept_whole)
{
    // Wide enough for the joined text further down: 10008 characters of 4 units take 40032.
    layout_grid.width = 60000;
    start_window();
    const std::string literal(5000, 'a');
    lay_out(literal.c_str());
    EXPECT_EQ(texts(), std::vector<std::string>{literal});
    EXPECT_EQ(placed()[0]->width, 20000);
    // An open run of any length takes the %ws text joined to it.
    start_window();
    const std::string format = literal + "%ws" + literal;
    lay_out(format.c_str(), arguments().string("[joined]"));
    EXPECT_EQ(texts(), std::vector<std::string>{literal + "[joined]" + literal});
}

TEST_F(layout_test, an_identifier_in_a_dialog_window_ends_the_run_at_once)
{
    current_window->dialog_resource = 1;
    // In a dialog window each %wd takes an identifier in front of its value. The pair 0, 1 leaves
    // the run open; the pair 7, 2 adds the 2, gives the text identifier 7 and closes it, so "c"
    // starts a new text with identifier 0.
    lay_out("a%wdb%wdc", arguments().integer(0).integer(1).integer(7).integer(2));
    EXPECT_EQ(texts(), (std::vector<std::string>{"a1b2", "c"}));
    EXPECT_EQ(placed()[0]->identifier, 7);
    EXPECT_EQ(placed()[1]->identifier, 0);
}

TEST_F(layout_test, a_grave_ws_is_a_control_of_its_own)
{
    // The width counts shown characters: "x&y" has 3, so 3 blanks go in front although the stored
    // text has 7 characters. It is 24 units wide, and its base is the bottom edge with no descent
    // taken off.
    lay_out("ab%`6wscd", arguments().string("x&y"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"ab", "   x&&y", "cd"}));
    window_control *own = placed()[1];
    EXPECT_EQ(at(own), "8,0 24x8");
    EXPECT_TRUE(own->flags & control_flag::kGrave);
    EXPECT_EQ(own->text_base, 8);
}

TEST_F(layout_test, the_text_run_is_saved_around_a_nested_call)
{
    lay_out("%wd", arguments().integer(12));   // flushed at the end
    handle_text("kept", nullptr, 1, 0);
    // Takes the open run "kept" aside so that "inner" cannot join it. It must be restored after
    // the inner run has been flushed; the controls therefore stand in the order of flushing and
    // not in the order in which the runs began.
    void *saved = save_text_run();
    handle_text("inner", nullptr, 0, 0);
    restore_text_run(saved);
    flush_text(0, 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"12", "inner", "kept"}));
}

// ---- Centring, right justification and alignment ------------------------------------------

TEST_F(layout_test, centred_and_right_justified_lines_move_when_the_layout_ends)
{
    control(kListBox, 80, 8);
    lay_out("\n%cnmid\n%rjend\n");
    // The lines can move only now, because the window's full extent must be known first. "mid"
    // goes to (80 - 12) / 2 = 34, and its left factor of 0.5 gives it half of any later widening;
    // "end" goes to 80 - 12 = 68.
    centre_all_information();
    std::vector<window_control *> all = placed();
    // extent 80: "mid" (12 units from 0) centred, "end" right-justified.
    EXPECT_EQ(all[1]->x, 34);
    EXPECT_DOUBLE_EQ(all[1]->resize_factors[kResizeLeft], 0.5);
    EXPECT_TRUE(all[1]->flags & control_flag::kCentred);
    EXPECT_EQ(all[2]->x, 68);
    EXPECT_DOUBLE_EQ(all[2]->resize_factors[kResizeRight], 1.0);
    // -1 means that no centring is in force: plain %cn ends with its line.
    EXPECT_EQ(current_window->centre_start_x, -1);
}

TEST_F(layout_test, persistent_centring_centres_every_following_line)
{
    control(kListBox, 80, 8);
    lay_out("\n%`cnone\ntwo\n");
    centre_all_information();
    std::vector<window_control *> all = placed();
    EXPECT_EQ(all[1]->x, 34);
    EXPECT_EQ(all[2]->x, 34);
    // With the grave form centring is still in force, each new line taking its left edge, 0, as
    // the start.
    EXPECT_EQ(current_window->centre_start_x, 0);
}

TEST_F(layout_test, a_line_is_aligned_by_its_controls_top_insets)
{
    window_control *a = control(kListBox, 8, 8), *b = control(kListBox, 8, 8);
    a->top_inset = 3;
    next_line();
    window_control *c = control(kListBox, 8, 8);
    // The largest top inset of a line decides: a keeps its place with 3, and b, with 0, goes down
    // by the difference. c is on another line and is not affected.
    align_information();
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(b->y, 3);
    EXPECT_EQ(c->y, 8);
}

TEST_F(layout_test, texts_of_a_line_share_the_lowest_base_after_a_font_change)
{
    lay_out("ab", {});
    // Stands for a text in a taller font, with the flag below set by hand. The new text has its
    // own base at 6, so it goes down by 14 to share the base at 20.
    placed()[0]->text_base = 20;
    current_window->flags |= window_flag::kFontChangedOnLine;
    lay_out("cd", {});
    std::vector<window_control *> all = placed();
    EXPECT_EQ(all[1]->text_base, 20);
    EXPECT_EQ(all[1]->y, 14);
}

// ---- Boxes -----------------------------------------------------------------------------

box_settings plain_box()
{
    box_settings s{};
    // -1 leaves a margin to open_box, where 0 would be a margin of its own. A plain box then gets
    // 4 units at the sides and 2 above and below.
    for (int32_t &m : s.margins)
        m = -1;
    return s;
}

TEST_F(layout_test, a_two_by_two_box_needs_four_closes_and_the_cursor_continues_right_of_it)
{
    control(kListBox, 8, 8);
    // Two boxes across and two down, filled row by row. Each cell holds 16 by 8 units of content,
    // which with the margins gives frames of 24 by 12, and the second column starts at 8 + 24 =
    // 32.
    open_box(2, 2, plain_box());
    EXPECT_EQ(layout.cursor_x, 12);
    EXPECT_EQ(layout.cursor_y, 2);
    std::vector<window_control *> frames;
    for (int cell = 0; cell < 4; ++cell) {
        control(kListBox, 16, 8);
        close_box_cell();
        frames.push_back(current_window->last_control);
        // The box stays open between cells; the fourth close ends it, and a fifth has nothing left
        // to close.
        if (cell < 3) {
            ASSERT_NE(current_box, nullptr) << cell;
        }
    }
    EXPECT_EQ(current_box, nullptr);
    EXPECT_EQ(layout.open_boxes, 0);
    std::vector<std::string> found;
    for (window_control *c : placed())
        if (c->type == kBoxFrame)
            found.push_back(at(c));
    EXPECT_EQ(found, (std::vector<std::string>{"8,0 24x12", "32,0 24x12", "8,12 24x12", "32,12 24x12"}));
    // Right of the last cell (32 + 24) at the box's top, 4 units further for the border.
    EXPECT_EQ(layout.cursor_x, 60);
    EXPECT_EQ(layout.cursor_y, 0);
    EXPECT_EQ(stop("%wd", arguments().integer(1)), "(no stop)");
    try {
        close_box_cell();
        ADD_FAILURE() << "no stop";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Attempt to close non-existent box - invalid use of %CB");
    }
}

TEST_F(layout_test, box_stops)
{
    box_settings named = plain_box();
    named.flags = box_flag::kNamed;
    named.name = "Name";
    box_settings status = plain_box();
    status.flags = box_flag::kStatusBar;
    struct {
        std::function<void()> body;
        const char *message;
    } cases[] = {
        {[&] { open_box(2, 1, named); }, "Multiple boxes cannot be named"},
        {[&] { open_box(1, 2, status); }, "A status bar may not have multiple rows"},
        {[&] { pivot_pending = 1; open_box(1, 1, plain_box()); }, "A pivot must not be placed on a box"},
    };
    // The body runs after start_window because open_box works on the current window.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        start_window();
        try {
            c.body();
            ADD_FAILURE() << "no stop";
        } catch (const dialog_fatal_error &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        pivot_pending = 0;
        current_box = nullptr;
    }
}

TEST_F(layout_test, a_named_box_starts_half_a_line_down_and_its_frame_carries_the_name)
{
    box_settings named = plain_box();
    named.flags = box_flag::kNamed;
    named.name = "A long title";
    named.kind = 1;
    // The name decides the width here: it needs 12 * 4 = 48 units, while the content is a single
    // character of 4. The frame's top lies half a line down, at 4, which leaves room for the title
    // across it.
    open_box(1, 1, named);
    EXPECT_EQ(layout.cursor_x, 10);
    EXPECT_EQ(layout.cursor_y, 16);
    lay_out("x");
    close_box_cell();
    window_control *frame = placed().back();
    ASSERT_EQ(frame->type, kBoxFrame);
    EXPECT_STREQ(frame->text, "A long title");
    EXPECT_EQ(at(frame), "0,4 66x30");
}

TEST_F(layout_test, a_centred_line_in_a_box_is_centred_in_its_cell)
{
    open_box(1, 1, plain_box());
    control(kListBox, 40, 8);
    lay_out("\n%cnab\n");
    // Closing the cell centres its lines at once, without centre_all_information, since the cell's
    // width is known by then: (48 - 8) / 2 = 20.
    close_box_cell();
    window_control *text = placed()[1];
    EXPECT_EQ(text->x, 20);   // the middle of the frame, 0 to 48
    EXPECT_TRUE(text->flags & control_flag::kWasCentred);
}

TEST_F(layout_test, a_status_bar_box_goes_below_everything_and_its_string_reaches_the_right_margin)
{
    control(kListBox, 100, 16);
    box_settings status = plain_box();
    status.flags = box_flag::kStatusBar;
    // The cursor stands at 100,0, right of the list box, but the bar starts at the left edge under
    // the lowest control, at 16. Its margins are 6 at the sides and 1 above and below, so 20 by 8
    // of content gives a frame of 32 by 10.
    open_box(1, 1, status);
    EXPECT_EQ(current_window->status_bar_top, 16);
    window_control *string = control(34, 20, 8);
    EXPECT_EQ(at(string), "6,17 20x8");
    close_box_cell();
    window_control *frame = placed().back();
    ASSERT_EQ(frame->type, kBoxFrame);
    EXPECT_EQ(at(frame), "0,16 32x10");
    EXPECT_TRUE(frame->flags & control_flag::kStatusFrame);
    EXPECT_EQ(current_window->status_bar_control, string);
    centre_all_information();
    // A right factor of 1 with a left of 0 widens the bar with the window; top and bottom both at
    // 1 keep its height and move it down with the lower edge.
    EXPECT_EQ(factors(frame), "0.0 1.0 1.0 1.0 ");
    EXPECT_EQ(factors(string), "0.0 1.0 1.0 1.0 ");
    // The right margin (10) less a character's pixels (8), the left margin
    // (10) less its x (6), and the extent (100).
    EXPECT_EQ(string->width, 106);
}

// ---- Margins ---------------------------------------------------------------------------

TEST_F(layout_test, the_margins_move_controls_and_a_spanning_control_reaches_both_edges)
{
    fancy_window &w = *current_window;
    // The order is left, top, right, bottom. The extents grow by both margins of their direction:
    // 200 + 10 + 6 = 216 and 48 + 8 + 4 = 60.
    w.margins[0] = 10, w.margins[1] = 8, w.margins[2] = 6, w.margins[3] = 4;
    window_control *list = control(kListBox, 100, 16);
    window_control *spans = control(kStaticText, 20, 8);
    window_control *own_x = control(kStaticText, 20, 8);
    window_control *own_width = control(kStaticText, 20, 8);
    window_control *below = control(kStaticText, 20, 8);
    // A spanning control covers the full 216 units from x 0. One that keeps its x moves to 120 +
    // 10 = 130 and gets what is left, 86; one that keeps its width goes to the left edge and stays
    // 20 wide.
    spans->more_flags |= control_flag::kSpansWidth;
    own_x->more_flags |= control_flag::kSpansWidth | control_flag::kKeepsOwnX;
    own_width->more_flags |= control_flag::kSpansWidth | control_flag::kKeepsOwnWidth;
    below->y = 40;
    w.status_bar_top = 30;
    layout.extent_x = 200, layout.extent_y = 48;
    ASSERT_EQ(at(own_x), "120,0 20x8");
    ASSERT_EQ(below->x, 160);
    apply_margins(w);
    EXPECT_EQ(at(list), "10,8 100x16");
    EXPECT_EQ(at(spans), "0,8 216x8");
    EXPECT_EQ(at(own_x), "130,8 86x8");
    EXPECT_EQ(at(own_width), "0,8 20x8");
    // Below the status bar's row: down by the top margin only.
    EXPECT_EQ(at(below), "160,48 20x8");
    EXPECT_EQ(layout.extent_x, 216);
    EXPECT_EQ(layout.extent_y, 60);
}

// ---- The pivot -------------------------------------------------------------------------

TEST_F(layout_test, the_pivot_control_grows_and_controls_right_of_or_below_it_move)
{
    control(kStaticText, 8, 8);
    // The pivot is the next control placed. It stretches, so its right and bottom edges follow the
    // window while its left and top stay.
    lay_out("%pv");
    window_control *list = control(kListBox, 40, 40);
    window_control *right = control(kStaticText, 8, 8);
    next_line();
    // next_line alone would give y 8, beside the pivot; 48 is clear of its bottom at 40. A control
    // right of the pivot gets both horizontal factors, which moves it without a change of size.
    layout.cursor_y = 48;
    window_control *below = control(kStaticText, 8, 8);
    centre_all_information();
    EXPECT_TRUE(list->flags & control_flag::kPivot);
    EXPECT_EQ(factors(list), "0.0 1.0 0.0 1.0 ");
    EXPECT_EQ(factors(right), "1.0 1.0 0.0 0.0 ");
    EXPECT_EQ(factors(below), "0.0 0.0 1.0 1.0 ");
    EXPECT_EQ(factors(placed()[0]), "0.0 0.0 0.0 0.0 ");
}

TEST_F(layout_test, no_right_and_no_down_move_keep_later_controls_in_place)
{
    lay_out("%pv");
    control(kListBox, 40, 40);
    // Both codes hold for the controls that follow until the grave form takes one back. kept
    // therefore stays in place although it lies right of the pivot, and moved follows the window
    // again.
    lay_out("%nr%nd");
    window_control *kept = control(kStaticText, 8, 8);
    lay_out("%`nr");
    window_control *moved = control(kStaticText, 8, 8);
    centre_all_information();
    EXPECT_DOUBLE_EQ(kept->resize_factors[kResizeLeft], 0.0);
    EXPECT_DOUBLE_EQ(moved->resize_factors[kResizeLeft], 1.0);
}

// ---- Stops -----------------------------------------------------------------------------

TEST_F(layout_test, the_codes_stop_with_their_messages)
{
    // Tab stops must rise and start above 0, and infinities and NaN are refused by the codes that
    // take doubles. For %wf the descriptor's "I" is what reveals the integer.
    struct {
        const char *format;
        std::function<arguments()> values;
        const char *message;
    } cases[] = {
        {"%3tl", [] { return arguments().integer(10).integer(5).integer(20); }, "Invalid tabulation number"},
        {"%2tl", [] { return arguments().integer(0).integer(5); }, "Invalid tabulation number"},
        {"%tl", [] { return arguments(); }, "%TL requires numeric parameter"},
        {"%`1tl", [] { return arguments().real(1.0 / 0.0); }, "Invalid number passed to %tl format"},
        {"%2000000000tl", [] { return arguments().integer(1); }, "Too few arguments to satisfy format "},
        {"%cn%cn", [] { return arguments(); }, "More than one centre format on one line"},
        {"%rj%rj", [] { return arguments(); }, "More than one right justify format on one line"},
        {"%ap", [] { return arguments().integer(-1).integer(0); }, "Attempt to position off window left"},
        {"%ap", [] { return arguments().integer(0).integer(-1); }, "Attempt to position off window top"},
        {"%rp", [] { return arguments().integer(0).integer(-1); }, "Attempt to position off window top"},
        {"%`ap", [] { return arguments().real(0.0 / 0.0).real(0); }, "Invalid number passed to %`ap format"},
        {"%`rp", [] { return arguments().real(1).real(1.0 / 0.0); }, "Invalid number passed to %`ap format"},
        {"%`xw", [] { return arguments().real(1.0 / 0.0); }, "Invalid number passed to %`xw format"},
        {"%`xd", [] { return arguments().real(1.0 / 0.0); }, "Invalid number passed to %`xd format"},
        {"%dy", [] { return arguments().real(1.0 / 0.0); }, "Invalid number passed to %dy format"},
        {"%we", [] { return arguments().real(1.0 / 0.0); }, "Invalid number passed to %wf format"},
        {"%pv%pv", [] { return arguments(); }, "More than one re-sizing pivot applied"},
        {"%wd", [] { return arguments(); }, "Too few arguments to satisfy format "},
        {"%wf", [] { return arguments().integer(3); }, "Argument no 1 of razad\nshould be a double"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        start_window();
        EXPECT_EQ(stop(c.format, c.values()), c.message);
        // "%pv%pv" stops with its first pivot still waiting, and start_window would leave that for
        // the next case.
        pivot_pending = 0;
    }
}

TEST_F(layout_test, codes_of_the_page_are_refused_in_a_dialog_window_and_rule_out_a_later_one)
{
    const char *refused[] = {"%ap", "%cn", "%dy", "%ff", "%nd", "%nl", "%nr", "%pd", "%rj", "%rp", "%ta", "%tl",
                             "%xd", "%xw"};
    for (const char *format : refused) {
        SCOPED_TRACE(format);
        start_window();
        current_window->dialog_resource = 1;
        const std::string letters(format + 1);
        // No arguments are passed, so the refusal must come before any are read; otherwise %ap
        // would stop for too few arguments.
        EXPECT_EQ(stop(format), "%" + letters + " cannot be used with %di");
        start_window();
        // The result is ignored on purpose: %tl without a count and %dy with an integer stop here.
        // The window must be marked -1 even so, which means that the mark is set before the
        // arguments are looked at.
        stop(format, arguments().integer(1).integer(1));
        EXPECT_EQ(current_window->dialog_resource, -1);
    }
    start_window();
    current_window->dialog_resource = 1;
    // Codes that make controls stay allowed in a dialog window. Each value has its identifier in
    // front, here 0 both times.
    EXPECT_EQ(stop("%pv%wd%ws", arguments().integer(0).integer(1).integer(0).string("s")), "(no stop)");
}

}  // namespace
