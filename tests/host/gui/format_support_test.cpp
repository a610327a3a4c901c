// The format codes' support routines natively: the filter list, the bracket
// check, the size of help texts, the last control that is not text, the
// backgrounds, the cells of a multi-cell box and the re-scaled rectangle.
#include "dialog_fake_platform.h"
#include "gui/dialog/format_codes.h"
#include "gui/dialog/format_support.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// A window of hand-made controls, current while it lives.
struct test_window {
    fancy_window window{};
    // Controls are linked by address, so the container must not move them as it grows. A deque
    // keeps its elements in place on emplace_back; a vector would leave the links dangling.
    std::deque<window_control> controls;
    test_window() { current_window = &window; }
    ~test_window()
    {
        // The filter block is allocated by add_filter_info and belongs to the window. It is still
        // null in tests that add no filter, which free accepts.
        free(window.file_filters);
        current_window = nullptr;
    }
    // Appends at the tail, so the list runs in the order of the calls, and the returned reference
    // stays valid for the life of the test_window.
    window_control &add(control_type type, int32_t x = 0, int32_t width = 0, int32_t height = 0)
    {
        controls.emplace_back();
        window_control &c = controls.back();
        c.type = type;
        c.x = x;
        c.width = width;
        c.height = height;
        c.window = &window;
        // An empty list has no last control; the first one added then becomes the head.
        if (window.last_control)
            window.last_control->next = &c;
        else
            window.first_control = &c;
        window.last_control = &c;
        return c;
    }
};

// Takes a plain function pointer, so a lambda passed here must capture nothing.
std::string fatal_of(void (*action)(const char *), const char *text)
{
    try {
        action(text);
    } catch (const dialog_fatal_error &e) {
        return e.what();
    }
    return "";
}

TEST(FormatSupport, FilterEntriesAccumulateInOneBlock)
{
    test_window t;
    add_filter_info("Text files", "*.txt");
    // The entry is 18 characters of label and a null, 5 of pattern and a null, then one more null
    // that ends the list: 26 bytes. Building the string with the stored length keeps the nulls
    // inside it in the comparison.
    EXPECT_EQ(std::string(t.window.file_filters, t.window.file_filters_length),
              std::string("Text files (*.txt)\0*.txt\0\0", 26));
    add_filter_info("All files", "*.*");
    // The new entry starts on the old closing null, so the length grows by 16 + 4 to 46 and one
    // null still ends the list. If that null stayed, a reader would stop after the first entry.
    const std::string expected("Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0\0", 46);
    EXPECT_EQ(t.window.file_filters_length, 46);
    EXPECT_EQ(std::string(t.window.file_filters, t.window.file_filters_length), expected);
}

TEST(FormatSupport, SquareBracketsOfMenuTexts)
{
    // Equal numbers are not enough: "]File[" has one of each but closes before it opens. Counting
    // ends at the next format code, so "[File%pm]" stops with one bracket still open and fails,
    // though its "]" stands further on.
    const struct {
        const char *text;
        bool paired;
    } cases[] = {
        {"[File[Open,Save],Edit]", true},
        {"[File[Open]", false},
        {"]File[", false},
        {"[File]%%[x]", true},
        {"[File]%mn[Unclosed", true},  // the count stops at the next code
        {"[File%pm]", false},
        {"", true},
    };
    for (const auto &c : cases) {
        std::string error = fatal_of([](const char *text) { check_sq_bra(text, "MN"); }, c.text);
        EXPECT_EQ(error, c.paired ? "" : "Square brackets not paired in MN format") << c.text;
    }
}

TEST(FormatSupport, MenuHelpGoesToTheNewLeafItemsOldestFirst)
{
    test_window t;
    int submenu = 0;
    menu_info before{nullptr, nullptr, nullptr};
    // Each item points back to the one made before it, so the chain runs from newest to oldest
    // while the texts come oldest first. The non-null second field makes the parent an item with a
    // submenu.
    menu_info first{&before, nullptr, nullptr}, parent{&first, &submenu, nullptr}, third{&parent, nullptr, nullptr},
        newest{&third, nullptr, nullptr};
    char text[] = "[Opens a file][Saves it][Ends the\nprogram, asking first]%nl";
    char *format = text;
    // The range starts after the first argument and includes the second. The argument list may be
    // null because the texts are all in brackets.
    get_menu_help(&before, &newest, &format, nullptr);
    EXPECT_STREQ(first.help, "Opens a file");
    EXPECT_EQ(parent.help, nullptr) << "an item with a submenu takes none";
    EXPECT_STREQ(third.help, "Saves it");
    EXPECT_STREQ(newest.help, "Ends the\nprogram, asking first");
    EXPECT_EQ(before.help, nullptr) << "items before the code are left";
    EXPECT_STREQ(format, "%nl");
    EXPECT_TRUE(t.window.flags & window_flag::kHelpPresent);
    // The longest single line counts, "program, asking first" with 21 characters, and not the
    // whole last text; that text's two lines set the height.
    EXPECT_EQ(t.window.help_width, 21);
    EXPECT_EQ(t.window.help_height, 2);

    char short_text[] = "[Only one]";
    format = short_text;
    // Cleared so that the last check can see only what this second run stores.
    first.help = third.help = newest.help = nullptr;
    try {
        get_menu_help(&before, &newest, &format, nullptr);
        // Reached only if the call returns; without it a missing stop would pass unnoticed.
        ADD_FAILURE() << "no stop";
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Missing menu help string");
    }
    // Texts are stored as they are read, so those before the stop stay in place; nothing is rolled
    // back.
    EXPECT_STREQ(first.help, "Only one");
}

TEST(FormatSupport, TextSizeCountsCharactersAndLines)
{
    // The width is that of the longest line, and the lines are the newlines plus one. So the empty
    // text has one line, and "ab\r\ncd\r\n" has three, the last one empty.
    const struct {
        const char *text;
        int32_t width, lines;
    } cases[] = {
        {"abc\nabcdefghijkl\nxy", 12, 3},
        {"", 0, 1},
        {"ab\r\ncd\r\n", 2, 3},  // a carriage return is not a character of the line
        {"\n\n", 0, 3},
    };
    for (const auto &c : cases) {
        // Neither result can be -1, so an output left unset shows up.
        int32_t width = -1, lines = -1;
        text_size(c.text, width, lines);
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(FormatSupport, LastNonTextControl)
{
    test_window t;
    EXPECT_EQ(last_non_text_control(), nullptr);
    // Type 0 is text here, so a window holding nothing else gives the same null as an empty one.
    t.add(0);
    EXPECT_EQ(last_non_text_control(), nullptr);
    window_control &list = t.add(5);
    t.add(0);
    t.add(kLayoutMarker);
    // Type 45 and the layout marker are passed over like text, and the answer stays with the
    // earlier control. A box frame, added next, does count.
    t.add(45);
    EXPECT_EQ(last_non_text_control(), &list);
    window_control &box_frame = t.add(kBoxFrame);
    EXPECT_EQ(last_non_text_control(), &box_frame);
}

TEST(FormatSupport, ReadjustBackgroundChangesOnlyThoseOnTheWindowColour)
{
    test_window t;
    t.window.background = 0xFFFFFF;
    window_control &a = t.add(0), &b = t.add(5), &c = t.add(3);
    a.background = 0xFFFFFF;
    b.background = 0x0000FF;
    c.background = 0xFFFFFF;
    // The old window colour is what decides: a and c have it and follow the change, while b has
    // its own colour and keeps it. The window must therefore still hold the old background when
    // this is called.
    readjust_background(&t.window, 0xC0C0C0);
    EXPECT_EQ(a.background, 0xC0C0C0u);
    EXPECT_EQ(b.background, 0x0000FFu);
    EXPECT_EQ(c.background, 0xC0C0C0u);
}

// A 2 x 2 box: cells 10, 20 (first row) and 30, 5 units wide, with a
// centred and a right-aligned control in the first cell's row.
TEST(FormatSupport, MultiCellBoxesTakeTheirColumnsWidths)
{
    test_window t;
    // The layout is a global that other code may have moved, and the cursor checks at the end need
    // it to start from nothing.
    layout = layout_state{};
    layout_new_window();
    box b{};
    b.columns = b.rows = 2;
    b.box_start_x = 0;
    b.box_start_y = 0;
    window_control &in_first = t.add(5, 2, 6, 8);
    window_control &cell1 = t.add(kBoxFrame, 0, 10, 16);
    window_control &centred = t.add(3, 12, 4, 8);
    window_control &right = t.add(3, 14, 4, 8);
    window_control &cell2 = t.add(kBoxFrame, 10, 20, 12);
    window_control &cell3 = t.add(kBoxFrame, 0, 30, 10);
    window_control &in_fourth = t.add(5, 31, 2, 8);
    window_control &cell4 = t.add(kBoxFrame, 30, 5, 20);
    // A control follows its cell through enclosing_box, and the flags tell how it shares in the
    // cell's growth. The control in the first cell has neither, and that cell does not move.
    centred.enclosing_box = right.enclosing_box = &cell2;
    centred.flags |= control_flag::kWasCentred;
    right.flags |= control_flag::kWasRightJustified;
    in_fourth.enclosing_box = &cell4;
    in_fourth.flags |= control_flag::kWasRightJustified;
    cell1.y = cell2.y = 0;
    cell3.y = cell4.y = 16;
    // The frames newest first through type_record, as close_box_cell keeps them.
    b.frames = &cell4;
    cell4.type_record = &cell3;
    cell3.type_record = &cell2;
    cell2.type_record = &cell1;
    cell1.type_record = nullptr;

    // Columns become 30 (of 10 and 30) and 20 (of 20 and 5) wide, rows 16 (of 16 and 12) and 20
    // (of 10 and 20) high. The second cell thus starts at 30 instead of 10 and moves its controls
    // by 20. The fourth keeps its place but grows by 15, which its right-aligned control takes in
    // full: 31 + 15 = 46.
    adjust_multi_boxes(&b);

    const struct {
        const char *what;
        const window_control &control;
        int32_t x, width, height;
    } cases[] = {
        {"the first cell", cell1, 0, 30, 16},
        {"the second cell, moved by 20", cell2, 30, 20, 16},
        {"the third cell", cell3, 0, 30, 20},
        {"the fourth cell, moved by 0 and widened by 15", cell4, 30, 20, 20},
        {"the first cell's control stays", in_first, 2, 6, 8},
        {"a centred control of the second cell: 20, nothing of its own cell", centred, 32, 4, 8},
        {"a right-aligned control of the second cell", right, 34, 4, 8},
        {"a right-aligned control of the fourth cell: all of 15", in_fourth, 46, 2, 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.control.x, c.x) << c.what;
        EXPECT_EQ(c.control.width, c.width) << c.what;
        EXPECT_EQ(c.control.height, c.height) << c.what;
    }
    // The two columns end at 30 + 20 = 50, and the cursor goes 4 units beyond.
    EXPECT_EQ(layout.cursor_x, 54) << "right of the box and its frame";
    EXPECT_EQ(layout.cursor_y, 0);
    EXPECT_GE(layout.extent_x, 50);
}

struct rescale_case {
    const char *what;
    // In the order left, right, top, bottom: the share of the window's change that each edge
    // takes. Equal shares on opposite edges move the control, unequal ones stretch it.
    double factors[4];
    // The room of a hidden vertical bar widens a control and that of a horizontal one heightens
    // it: 17 takes the right edge from 95 to 112, and 15 the bottom from 63 to 78.
    int32_t dx, dy, v_room, h_room;
    control_rectangle expected;
};

TEST(FormatSupport, RescaledRectangles)
{
    // 40 by 16 units at (8, 16) with 8 by 16 pixels a unit: (16, 32) to (95, 63).
    const rescale_case cases[] = {
        {"unchanged at the layout size", {0, 1, 0, 1}, 0, 0, 0, 0, {16, 32, 95, 63}},
        {"widening with the window", {0, 1, 0, 0}, 100, 50, 0, 0, {16, 32, 195, 63}},
        {"moving right by the full change", {1, 1, 0, 0}, 100, 0, 0, 0, {116, 32, 195, 63}},
        {"moving by half the change", {0.5, 0.5, 0, 0}, 101, 0, 0, 0, {66, 32, 145, 63}},
        {"shrinking below the layout size", {0, 1, 0, 1}, -30, -10, 0, 0, {16, 32, 65, 53}},
        {"moving down", {0, 0, 1, 1}, 0, 7, 0, 0, {16, 39, 95, 70}},
        {"hidden bars give their room to a stretching control", {0, 1, 0, 1}, 0, 0, 17, 15, {16, 32, 112, 78}},
        {"but not to a fixed one", {0, 0, 0, 0}, 0, 0, 17, 15, {16, 32, 95, 63}},
        {"a negative half change truncates toward zero", {0.5, 0.5, 0, 0}, -3, 0, 0, 0, {14, 32, 93, 63}},
    };
    // A unit is a quarter of the 8 pixels across and an eighth of the 16 down. So x 8 gives pixel
    // 16 and width 40 gives 80 pixels, and since the right edge is inclusive it is 16 + 80 - 1 =
    // 95.
    window_control c{};
    c.x = 8;
    c.y = 16;
    c.width = 40;
    c.height = 16;
    c.pixel_offset_x = 0;
    c.pixel_offset_y = 0;
    for (const rescale_case &k : cases) {
        for (int i = 0; i < 4; ++i)
            c.resize_factors[i] = k.factors[i];
        // The edge is truncated after the change is added: half of -3 takes 16 to 14.5 and so to
        // 14. Truncating the change first would give 15.
        control_rectangle r = rescaled_rectangle(c, k.dx, k.dy, 8, 16, k.v_room, k.h_room);
        EXPECT_EQ(r.left, k.expected.left) << k.what;
        EXPECT_EQ(r.top, k.expected.top) << k.what;
        EXPECT_EQ(r.right, k.expected.right) << k.what;
        EXPECT_EQ(r.bottom, k.expected.bottom) << k.what;
    }
    c.pixel_offset_x = 3;
    c.pixel_offset_y = -2;
    // With no share in any change, only the offsets can move the edges. They count in pixels, not
    // units: 16 + 3 = 19 and 32 - 2 = 30, with the size unchanged.
    for (int i = 0; i < 4; ++i)
        c.resize_factors[i] = 0;
    control_rectangle r = rescaled_rectangle(c, 0, 0, 8, 16, 0, 0);
    EXPECT_EQ(r.left, 19) << "the pixel offsets";
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 98);
    EXPECT_EQ(r.bottom, 61);
}

}  // namespace
