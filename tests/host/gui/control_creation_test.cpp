// Control creation's pure part natively: the pixel rectangle (C truncation,
// offsets, inclusive right and bottom, explicit pixel sizes), the box-ends-first
// order, each kind's class and styles, and the rules of the initial focus.
#include "gui/dialog/control_creation.h"
#include "dialog_fake_platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Horizontal units are quarters of the base unit hu and vertical units are eighths of vu. In the
// first row x is 10 * 8 / 4 = 20 and the width 40 * 8 / 4 = 80, so the inclusive right edge is 20
// + 80 - 1 = 99. The height is 16 * 16 / 8 = 32, which puts the bottom at 20 + 32 - 1 = 51.
TEST(control_creation, the_pixel_rectangle)
{
    struct row {
        int32_t x, y, width, height, offset_x, offset_y, pixel_width, pixel_height, hu, vu;
        // The expected values are left, top, right, bottom, width and height. The last two are the
        // size to create the window with, and may disagree with the edges when an explicit pixel
        // size is given.
        pixel_rectangle expected;
    } rows[] = {
        // The default margins of 10 units with base units 8 by 16.
        {10, 10, 40, 16, 0, 0, 0, 0, 8, 16, {20, 20, 99, 51, 80, 32}},
        // Truncation after the product: 3 * 7 / 4 = 5, 5 * 13 / 8 = 8.
        {3, 5, 5, 3, 0, 0, 0, 0, 7, 13, {5, 8, 12, 11, 8, 4}},
        // Offsets move the rectangle, not its size; they may be negative.
        {10, 10, 40, 16, 3, -2, 0, 0, 8, 16, {23, 18, 102, 49, 80, 32}},
        // Explicit pixel sizes replace the created size only.
        {10, 10, 40, 16, 0, 0, 123, 45, 8, 16, {20, 20, 99, 51, 123, 45}},
        {10, 10, 40, 16, 0, 0, -1, 0, 8, 16, {20, 20, 99, 51, 80, 32}},
        // An empty box ends before it starts.
        {0, 0, 0, 0, 0, 0, 0, 0, 8, 16, {0, 0, -1, -1, 0, 0}},
        // Negative units truncate towards zero: -3 * 7 / 4 = -5.
        {-3, -5, 4, 8, 0, 0, 0, 0, 7, 13, {-5, -8, 1, 4, 7, 13}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height);
        window_control c{};
        c.x = r.x, c.y = r.y, c.width = r.width, c.height = r.height;
        c.pixel_offset_x = r.offset_x, c.pixel_offset_y = r.offset_y;
        // An explicit size counts only when it is positive: 0 and -1 both leave the size that came
        // from the units.
        c.pixel_width = r.pixel_width, c.pixel_height = r.pixel_height;
        pixel_rectangle p = control_pixel_rectangle(c, r.hu, r.vu);
        EXPECT_EQ(p.left, r.expected.left);
        EXPECT_EQ(p.top, r.expected.top);
        EXPECT_EQ(p.right, r.expected.right);
        EXPECT_EQ(p.bottom, r.expected.bottom);
        EXPECT_EQ(p.width, r.expected.width);
        EXPECT_EQ(p.height, r.expected.height);
    }
}

}  // namespace

// ---- The box-ends-first order ----------------------------------------------------------

namespace {

// Follows the next links rather than the array, so the string shows the order the list has now.
// With one letter per control it can be compared directly with the expected column.
std::string order_of(const fancy_window &w)
{
    std::string s;
    for (const window_control *c = w.first_control; c; c = c->next)
        s += c->text;
    return s;
}

// Box ends move to the front in their own order, and the other controls follow in theirs: "cAdBe"
// becomes "ABcde".
TEST(control_creation, shuffle_boxes_puts_box_ends_first_and_keeps_the_rest_in_order)
{
    // A capital letter is a box end (type 11).
    const char *cases[][2] = {
        {"", ""},       {"a", "a"},       {"A", "A"},         {"abc", "abc"},   {"ABC", "ABC"},
        {"aBc", "Bac"}, {"abC", "Cab"},   {"Abc", "Abc"},     {"aAbBc", "ABabc"}, {"abcDE", "DEabc"},
        {"ABcd", "ABcd"}, {"cAdBe", "ABcde"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row[0]);
        const std::string given = row[0];
        // Both vectors get their full size before any address is taken. Growing them later could
        // move the elements and leave the text and next pointers dangling.
        std::vector<window_control> controls(given.size());
        std::vector<std::string> names(given.size());
        fancy_window w{};
        for (size_t i = 0; i < given.size(); ++i) {
            names[i] = std::string(1, given[i]);
            controls[i].text = &names[i][0];
            // The cast is needed because isupper is undefined for negative char values.
            controls[i].type = isupper(static_cast<unsigned char>(given[i])) ? kBoxFrame : kStaticText;
            controls[i].next = i + 1 < given.size() ? &controls[i + 1] : nullptr;
        }
        w.first_control = given.empty() ? nullptr : &controls[0];
        w.last_control = given.empty() ? nullptr : &controls.back();
        // Relinks the controls where they stand, so the vector keeps the given order while the
        // list changes. For "abC" the list becomes C, a, b and ends at the second element, not at
        // controls.back().
        shuffle_boxes(&w);
        EXPECT_EQ(order_of(w), row[1]);
        // An empty list must keep a null last_control; the checks below would otherwise index a
        // string with no characters.
        if (given.empty()) {
            EXPECT_EQ(w.last_control, nullptr);
        } else {
            ASSERT_NE(w.last_control, nullptr);
            EXPECT_EQ(w.last_control->text[0], row[1][given.size() - 1]);
            // A control that was moved back to the end must lose its old link, or a walk along the
            // list would not stop where last_control says it does.
            EXPECT_EQ(w.last_control->next, nullptr);
        }
    }
}

// ---- Class, text and styles of each kind -------------------------------------------------

constexpr uint32_t kChild = 0x40000000, kBorder = 0x00800000, kVScroll = 0x00200000, kHScroll = 0x00100000,
                   kTabStop = 0x00010000, kClip = 0x04000000;

// One row is a control with its flags and the window plan that must result. The four trailing
// flags are false when a row leaves them out.
struct kind_row {
    const char *what;
    control_type type;
    uint32_t flags, more_flags, options;
    int32_t look_3d;         // 0: no 3-D look; else its kind + 1 (%sy[3d] is kind 0)
    uint32_t window_flags;
    const char *class_name;  // null: no window
    uint32_t style;          // without WS_CLIPSIBLINGS
    bool select_all, extent, own_class, editor;
};

// plan_control_window only works out the plan from the two records and creates nothing, so the
// whole table runs without a real window.
TEST(control_creation, each_kind_has_its_class_and_styles)
{
    using namespace control_flag;
    using namespace control_option;
    // Set on the owning window, not on the control; it is what adds 0x100 to the text rows marked
    // "in items".
    constexpr uint32_t kItems = window_flag::kSelectionBoxItems;
    // The low style bits belong to the window class, so the same 2 is right alignment in a text
    // row, the check box in a button row and the editable list in a combobox row. Some flags also
    // depend on the kind: a read-only integer box loses its border, tab stop and 0x400 but keeps
    // its alignment, while a read-only string box keeps its border. The 3-D look takes the border
    // away from the float box and the list box. Centring beats right alignment when both are asked
    // for.
    const kind_row rows[] = {
        // Text: SS_RIGHT for the grave variant, SS_NOTIFY in a selection box's item window.
        {"text", 0, 0, 0, 0, 0, 0, "static", kChild},
        {"grave text", 0, kGrave, 0, 0, 0, 0, "static", kChild | 2},
        {"text in items", 0, 0, 0, 0, 0, kItems, "static", kChild | 0x100},
        {"help line", 24, kGrave, 0, 0, 0, 0, "static", kChild | 2},
        {"bound string", 34, 0, 0, 0, 0, 0, "static", kChild | 0x80},
        {"grave bound string in items", 34, kGrave, 0, 0, 0, kItems, "static", kChild | 0x80 | 2 | 0x100},
        // Buttons.
        {"push button", 1, 0, 0, 0, 0, 0, "button", kChild | kTabStop},
        {"default button", 1, kDefaultButton, 0, 0, 0, 0, "button", kChild | kTabStop | 1},
        {"radio button", 10, 0, 0, 0, 0, 0, "button", kChild | kTabStop | 4},
        {"check box", 10, kGrave, 0, 0, 0, 0, "button", kChild | kTabStop | 2},
        {"%`rb: radio button", 10, kRadioButton, kRadioKind, 0, 0, 0, "button", kChild | kTabStop | 4},
        {"%rb: check box", 10, 0, kRadioKind, 0, 0, 0, "button", kChild | kTabStop | 2},
        {"system icon", 2, 0, 0, 0, 0, 0, "button", kChild | 0xB},
        {"image file", 46, 0, 0, 0, 0, 0, "button", kChild | 0xB},
        {"drawn button", 22, 0, 0, 0, 0, 0, "BrennoxButton", kChild | kTabStop, false, false, true},
        // Number boxes: edit with ES_OEMCONVERT for integers, static when read-only.
        {"integer box", 3, 0, 0, 0, 0, 0, "edit", kChild | kTabStop | 0x400, true},
        {"integer box, border, right", 3, kDataBorder | kRightJustifiedNumber, 0, 0, 0, 0, "edit",
         kChild | kTabStop | 0x400 | kBorder | 2, true},
        {"read-only integer box", 3, kDataBorder | kRightJustifiedNumber, kReadOnly, 0, 0, 0, "static", kChild | 2},
        {"float box", 4, kDataBorder, 0, 0, 0, 0, "edit", kChild | kTabStop | kBorder, true},
        {"3-D float box with a data border", 4, kDataBorder, 0, 0, 2, 0, "edit", kChild | kTabStop, true},
        // String boxes: the options on either class.
        {"string box", 20, 0, 0, 0, 0, 0, "edit", kChild | kTabStop, true},
        {"string box, every option", 20, kDataBorder, 0,
         kScrollsHorizontally | kPassword | kKeepFocus | kUppercase, 0, 0, "edit",
         kChild | kTabStop | 0x80 | 0x20 | 0x100 | 8 | kBorder, true},
        {"string box, centre wins", 20, kRightJustifiedNumber, 0, kCentreText | kRightText | kLowercase, 0, 0, "edit",
         kChild | kTabStop | 1 | 0x10, true},
        {"string box, right text", 20, 0, 0, kRightText, 0, 0, "edit", kChild | kTabStop | 2, true},
        {"string box, right data", 20, kRightJustifiedNumber, 0, 0, 0, 0, "edit", kChild | kTabStop | 2, true},
        {"read-only string box", 20, kDataBorder, kReadOnly, kScrollsHorizontally, 0, 0, "static",
         kChild | 0xC | 0x80 | kBorder},
        {"multi-line box", 40, kHorizontalBar | kVerticalBar, 0, 0, 0, 0, "edit",
         kChild | kTabStop | 4 | 0x1000 | 0x40 | kHScroll | kVScroll, true},
        {"multi-line box, no vscroll", 40, 0, 0, kNoVerticalScroll, 0, 0, "edit", kChild | kTabStop | 4 | 0x1000, true},
        {"read-only multi-line box", 40, kHorizontalBar, kReadOnly, 0, 0, 0, "static", kChild | 4 | 0x1000 | 0xC},
        // Lists.
        {"list box", 5, 0, 0, 0, 0, 0, "listbox", kChild | kVScroll | kBorder | kTabStop | 1},
        {"list box, hscrollbar, multicolumn", 5, kHorizontalBar, 0, kMulticolumn, 0, 0, "listbox",
         kChild | kVScroll | kBorder | kTabStop | 1 | 0x200 | kHScroll, false, true},
        {"3-D list box", 5, 0, 0, 0, 1, 0, "listbox", kChild | kVScroll | kTabStop | 1},
        {"parameter block", 26, 0, 0, 0, 0, 0, "listbox", kChild | kVScroll | kBorder | 1},
        {"multiple selection", 32, 0, 0, 0, 0, 0, "listbox", kChild | kVScroll | kBorder | kTabStop | 1 | 8},
        {"extended selection", 32, kGrave, 0, 0, 0, 0, "listbox", kChild | kVScroll | kBorder | kTabStop | 1 | 8 | 0x800},
        {"drop-down list", 6, kVerticalBar, 0, 0, 0, 0, "combobox", kChild | kBorder | kTabStop | 3 | kVScroll},
        {"editable drop-down", 43, 0, 0, 0, 0, 0, "combobox", kChild | kBorder | kTabStop | 2},
        // The library's own classes.
        {"editor", 9, kVerticalBar, 0, 0, 0, 0, "BrennoxEdit", kChild | kTabStop | kBorder | kVScroll, false, false,
         true, true},
        {"borderless editor", 9, kHorizontalBar, 0, kNoBorder, 0, 0, "BrennoxEdit", kChild | kTabStop | kHScroll,
         false, false, true, true},
        {"tool bar", 8, 0, 0, 0, 0, 0, "BrennoxBitmapButton", kChild | 0xB, false, false, true},
        {"graphics region", 33, 0, 0, 0, 0, 0, "BrennoxGraphics", kChild, false, false, true},
        {"selection box", 44, 0, 0, 0, 0, 0, "BrennoxSelection_box", kChild | kVScroll | kBorder | kTabStop, false,
         false, true},
        {"3-D spreadsheet", 48, 0, 0, 0, 3, 0, "BrennoxSpreadsheet", kChild, false, false, true},
        {"tree view", 35, 0, 0, 0, 0, 0, "BrennoxTreeview", kChild | kVScroll | kTabStop, false, false, true},
        // Common controls.
        {"progress bar", 53, 0, 0, 0, 0, 0, "msctls_progress32", kChild | 1 | kBorder},
        {"vertical rough borderless bar", 53, kVertical, 0, kNotSmooth | kNoBorder, 0, 0, "msctls_progress32",
         kChild | 4},
        {"tab control", 52, 0, 0, 0, 0, 0, "SysTabControl32", kChild},
        {"month calendar", 56, 0, 0, 0, 0, 0, "sysmonthcal32", kChild},
        // No window of its own.
        {"type 7", 7, 0, 0, 0, 0, 0, nullptr, 0},
        {"box end", 11, 0, 0, 0, 0, 0, nullptr, 0},
        {"position marker", 14, 0, 0, 0, 0, 0, nullptr, 0},
        {"box start", 18, 0, 0, 0, 0, 0, nullptr, 0},
        {"blanks", 45, 0, 0, 0, 0, 0, nullptr, 0},
        {"text window", 17, 0, 0, 0, 0, 0, nullptr, 0},
    };
    for (const kind_row &r : rows) {
        SCOPED_TRACE(r.what);
        // Fresh records for every row, so no flag carries over from the one before.
        window_control c{};
        c.type = r.type;
        c.flags = r.flags;
        c.more_flags = r.more_flags;
        c.options = r.options;
        fancy_window w{};
        // Kind 0 is a valid 3-D look, so the row stores the kind plus one and the window flag
        // tells "kind 0" from "no look". A row value of 3 becomes kind 2 with the flag set.
        w.look_3d = r.look_3d ? r.look_3d - 1 : 0;
        w.flags = r.window_flags | (r.look_3d ? window_flag::kLook3d : 0);
        const control_window_plan s = plan_control_window(c, w);
        // Checked before the class, because the text must be non-null even for kinds that get no
        // window.
        ASSERT_NE(s.text, nullptr);
        // Type 17 is reported through this flag alone; its class name stays null like that of the
        // other windowless kinds.
        EXPECT_EQ(s.text_window, r.type == 17);
        // Without a class there is no window to style, so the remaining columns are not compared.
        if (!r.class_name) {
            EXPECT_EQ(s.class_name, nullptr);
            continue;
        }
        ASSERT_NE(s.class_name, nullptr);
        EXPECT_STREQ(s.class_name, r.class_name);
        // The clipping bit is part of every planned style and is added here instead of in each
        // row. On failure the exclusive or prints just the bits that differ, in hex.
        EXPECT_EQ(s.style, r.style | kClip) << std::hex << (s.style ^ (r.style | kClip));
        EXPECT_EQ(s.extended_style, 0u);
        EXPECT_EQ(s.select_all_on_first_fill, r.select_all);
        EXPECT_EQ(s.horizontal_extent, r.extent);
        EXPECT_EQ(s.own_class, r.own_class);
        EXPECT_EQ(s.editor, r.editor);
        // The controls in this table have no text, and the plan turns that null into an empty
        // string.
        EXPECT_STREQ(s.text, "");
    }
}

// One control and one window serve the whole test, so each block depends on what the earlier ones
// left behind. Fields that would spoil a later block are reset as soon as they have been used.
TEST(control_creation, texts_records_and_the_controls_own_additions)
{
    fancy_window w{};
    window_control c{};
    char caption[] = "Press";
    c.text = caption;
    // These kinds pass the control's text on as the window text.
    for (control_type t : {0, 1, 24, 34}) {
        c.type = t;
        EXPECT_STREQ(plan_control_window(c, w).text, "Press") << t;
    }
    // The same caption is still set, but these kinds start empty and do not show it.
    for (control_type t : {3, 5, 9, 20}) {
        c.type = t;
        EXPECT_STREQ(plan_control_window(c, w).text, "") << t;
    }

    // The control's own additions come on top, even a border under the 3-D look.
    c.type = 3;
    // The control has no flags here, so the border in the result can only come from the additions.
    // They are joined in after the 3-D rule, which would otherwise have removed it.
    c.style_additions = kBorder | 0x1000;
    c.extended_style_additions = 0x200;
    w.flags |= window_flag::kLook3d;
    control_window_plan s = plan_control_window(c, w);
    EXPECT_EQ(s.style, kChild | kTabStop | 0x400 | kBorder | 0x1000 | kClip);
    EXPECT_EQ(s.extended_style, 0x200u);
    w.flags &= ~window_flag::kLook3d;
    // Cleared because the additions are joined in whatever the type is, and would turn up in the
    // styles expected below.
    c.style_additions = c.extended_style_additions = 0;

    // A user class: the class named by the text, the style in the type record.
    char user_class[] = "MyClass";
    c.type = 36;
    c.text = user_class;
    // For this type the pointer field carries the style word itself as a number. It must not be
    // dereferenced.
    c.type_record = reinterpret_cast<void *>(static_cast<uintptr_t>(0x00050000));
    // The two sources of extended style are combined: 0x20000 | 0x8 = 0x20008.
    c.user_extended_style = 0x20000;
    c.extended_style_additions = 0x8;
    s = plan_control_window(c, w);
    EXPECT_STREQ(s.class_name, "MyClass");
    EXPECT_STREQ(s.text, "");
    EXPECT_EQ(s.style, 0x00050000u | kChild | kClip);
    EXPECT_EQ(s.extended_style, 0x20008u);
    EXPECT_FALSE(s.own_class);
    // Without a text there is no class to name, so the plan has none and the control gets no
    // window.
    c.text = nullptr;
    EXPECT_EQ(plan_control_window(c, w).class_name, nullptr);
    c.user_extended_style = c.extended_style_additions = 0;

    // List and branch views: the record's style word.
    uint32_t view_style = 0x0001 | kBorder;
    // Here the record is a real pointer to the style word, unlike the user class above, so
    // view_style has to outlive the calls that read it.
    c.type_record = &view_style;
    c.type = 49;
    s = plan_control_window(c, w);
    EXPECT_STREQ(s.class_name, "SysListView32");
    EXPECT_EQ(s.style, view_style | kChild | kClip);
    // Both views read the same record; just the class differs.
    c.type = 50;
    EXPECT_STREQ(plan_control_window(c, w).class_name, "SysTreeView32");

    // An imported control: its class in the type record, its caption as text.
    char imported_class[] = "SysIPAddress32";
    c.type = 51;
    // For an imported control the record points to the class name, which leaves the text free to
    // be the caption again.
    c.type_record = imported_class;
    c.text = caption;
    s = plan_control_window(c, w);
    EXPECT_STREQ(s.class_name, "SysIPAddress32");
    EXPECT_STREQ(s.text, "Press");
    // No tab stop or border is added for this kind; anything more has to come from the control's
    // own additions.
    EXPECT_EQ(s.style, kChild | kClip);
    c.type_record = nullptr;
    EXPECT_EQ(plan_control_window(c, w).class_name, nullptr);

    // A child window: its own class and style.
    fancy_window child{};
    char child_class[] = "BrennoxDialog";
    child.class_name = child_class;
    child.style = kChild | 0x00C00000;
    c.type = 13;
    // Class and style are read from the child's own record, and the clipping bit is the one
    // addition. The caption and the null type record left over from the block above play no part
    // in either.
    c.child_window = &child;
    s = plan_control_window(c, w);
    EXPECT_STREQ(s.class_name, "BrennoxDialog");
    EXPECT_EQ(s.style, child.style | kClip);
    // With no child record there is nothing to take a class from, and the plan comes back without
    // one instead of failing.
    c.child_window = nullptr;
    EXPECT_EQ(plan_control_window(c, w).class_name, nullptr);
}

TEST(control_creation, a_multi_line_box_refuses_the_password_option)
{
    fancy_window w{};
    window_control c{};
    c.options = control_option::kPassword;
    // The read-only form becomes a static, yet it is refused as well, so the option is checked for
    // both forms.
    for (uint32_t read_only : {0u, control_flag::kReadOnly}) {
        c.type = 40;
        c.more_flags = read_only;
        try {
            plan_control_window(c, w);
            // Reached only when the call returns normally; without it a missing error would let
            // the test pass.
            ADD_FAILURE() << "no error";
        } catch (const dialog_fatal_error &e) {
            EXPECT_STREQ(e.what(), "You cannot use the PASSWORD option with %RE");
        }
    }
    // The same option on a single-line string box is accepted and sets 0x20, so the refusal
    // depends on the type and not on the option alone.
    c.type = 20;
    c.more_flags = 0;
    EXPECT_EQ(plan_control_window(c, w).style & 0x20, 0x20u);
}

// ---- The initial focus ---------------------------------------------------------------------

// A window of controls given as (type, read-only, default) with the windows
// they got; the initial focus that results.
struct focus_row {
    const char *what;
    std::vector<std::array<int, 4>> controls;  // type, read-only, default button, got a window
    int mdi_children;
    int expected_focus;                        // index, -1 none
    bool expected_chosen;
    // Kept apart from expected_focus because a control can hold the focus without being marked:
    // the candidate rule sets no such flag.
    int expected_marked;                       // index marked can-take-focus by the graphics rule, -1 none
};

TEST(control_creation, the_initial_focus_follows_the_candidate_rules)
{
    // The first suitable control takes the focus. A default button takes it over from an earlier
    // plain button but not from an edit box: types 1 and 1 with the second default give index 1,
    // while 3 and then a default 1 give index 0. Texts and read-only boxes are passed over, and an
    // MDI frame counts only when it has a child.
    const focus_row rows[] = {
        {"no controls", {}, 0, -1, false, -1},
        {"text only", {{0, 0, 0, 1}}, 0, -1, false, -1},
        {"read-only box then a button", {{3, 1, 0, 1}, {1, 0, 0, 1}}, 0, 1, true, -1},
        {"an edit box first", {{0, 0, 0, 1}, {3, 0, 0, 1}, {1, 0, 0, 1}}, 0, 1, true, -1},
        {"two buttons, the second default", {{1, 0, 0, 1}, {1, 0, 1, 1}}, 0, 1, true, -1},
        {"a drawn default button after a button", {{22, 0, 0, 1}, {22, 0, 1, 1}}, 0, 1, true, -1},
        {"a default button after an edit box", {{3, 0, 0, 1}, {1, 0, 1, 1}}, 0, 0, true, -1},
        {"a default button first keeps it", {{1, 0, 1, 1}, {1, 0, 0, 1}}, 0, 0, true, -1},
        {"text and a graphics region", {{0, 0, 0, 1}, {33, 0, 0, 1}, {33, 0, 0, 1}}, 0, 1, false, 1},
        {"a graphics region without a window still", {{33, 0, 0, 0}}, 0, 0, false, 0},
        {"a button with no window is passed over", {{1, 0, 0, 0}, {10, 0, 0, 1}}, 0, 1, true, -1},
        {"a button wins over a graphics region", {{33, 0, 0, 1}, {1, 0, 0, 1}}, 0, 1, true, -1},
        {"an MDI frame without children", {{21, 0, 0, 1}}, 0, -1, false, -1},
        {"an MDI frame with children", {{21, 0, 0, 1}}, 1, 0, true, -1},
    };
    for (const focus_row &r : rows) {
        SCOPED_TRACE(r.what);
        fancy_window w{}, child{};
        // A non-null first child is all the rule needs, so one stands for any positive number.
        if (r.mdi_children)
            w.first_mdi_child = &child;
        std::vector<window_control> controls(r.controls.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            window_control &c = controls[i];
            c.type = r.controls[i][0];
            if (r.controls[i][1])
                c.more_flags |= control_flag::kReadOnly;
            if (r.controls[i][2])
                c.flags |= control_flag::kDefaultButton;
            // The vector already has its final size, so these links stay valid for the rest of the
            // row.
            c.next = i + 1 < controls.size() ? &controls[i + 1] : nullptr;
        }
        w.first_control = controls.empty() ? nullptr : &controls[0];
        // Passed by reference through the whole loop: it stays true until a candidate is accepted,
        // which is how a later call knows whether the focus is still open.
        bool first = true, chosen = false;
        // Controls are offered in list order, as creation would do. The test for a window comes
        // first, so a control without one is not offered and cannot change first or the focus.
        for (size_t i = 0; i < controls.size(); ++i)
            if (r.controls[i][3] && consider_focus_candidate(w, controls[i], first))
                chosen = true;
        // Must follow the loop, since it is the fallback for a window where no candidate was
        // found. It takes the first graphics region, marks it, and does not ask whether the region
        // got a window. It leaves chosen alone, which is why those rows expect false.
        choose_graphics_region_focus(w);
        EXPECT_EQ(chosen, r.expected_chosen);
        EXPECT_EQ(w.initial_focus, r.expected_focus < 0 ? nullptr : &controls[r.expected_focus]);
        // Every control is checked, so marking the second of two regions, or a region that lost to
        // a button, would fail.
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ((controls[i].flags & control_flag::kCanTakeFocus) != 0,
                      static_cast<int>(i) == r.expected_marked)
                << i;
    }
}

// The candidate is still accepted and ends the search for a first one, but the focus the window
// already names is not replaced.
TEST(control_creation, a_focus_control_set_before_creation_stays)
{
    // %ff-style: the window already names its initial focus control.
    fancy_window w{};
    window_control given{}, edit{};
    given.type = 20;
    edit.type = 3;
    // The named control is not linked into the window's list; the pointer alone is enough to keep
    // the focus.
    w.initial_focus = &given;
    bool first = true;
    EXPECT_TRUE(consider_focus_candidate(w, edit, first));
    EXPECT_FALSE(first);
    EXPECT_EQ(w.initial_focus, &given);
}

}  // namespace
