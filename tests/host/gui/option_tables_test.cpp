// The keyword tables of the window, region, indicator and box codes
// natively: what each list sets in its records, the defaults, the end
// checks and the messages.
#include "dialog_fake_platform.h"
#include "gui/dialog/control_colours.h"
#include "gui/dialog/format_options.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Checks the keyword-list collectors of the dialog codes by running short option texts through
// them and comparing the records they fill. The tests pass their text through collect, which gives
// the collector a cursor into a writable copy and turns a fatal error into its message, so success
// and refusal are both compared as strings. SetUp opens a new window and one control for each
// test, and the collectors write into these or into a local record. Rows of a table share that
// window and control, so a loop resets the fields that a collector only adds to. Where a loop does
// not reset a field, the collector itself must overwrite it.
class option_tables : public testing::Test {
protected:
    void SetUp() override
    {
        // The window comes before the control, and the tests read current_window straight after
        // SetUp, so it has to be in place here.
        open_test_window();
        control = new_window_control(kStaticText);
    }
    void TearDown() override { close_test_windows(); }
    // The fixture does not free this pointer itself; TearDown only closes the windows. It is made
    // new for each test, so flags set by one test do not reach the next.
    window_control *control = nullptr;
};

// Runs a collector over text; the fatal text, or "" and the rest of the text in rest.
std::string collect(const std::string &text, const std::function<void(char **)> &collector, std::string *rest = nullptr)
{
    // The collectors take a char **, so they need writable text. The copy lives only for this
    // call, and a pointer that a collector kept into it would dangle afterwards.
    std::string copy = text;
    char *cursor = copy.data();
    try {
        collector(&cursor);
    } catch (const dialog_fatal_error &e) {
        // A fatal stop returns before rest is written, so the caller's string keeps its former
        // value in that case.
        return e.what();
    }
    // The remainder is copied into the caller's string here, while the local buffer that the
    // cursor points into still exists.
    if (rest)
        *rest = cursor;
    return "";
}

namespace wf = window_flag;

// Each row names the bits a list adds to the defaults and the bits it takes away. Both are
// compared as whole words, so a stray change to another bit fails the row too.
TEST_F(option_tables, window_options_set_the_frame_and_kind)
{
    // Copied by value before a collector has run; the loop goes back to these flags for each row.
    const fancy_window defaults = *current_window;
    // The four title bits that no_caption, volatile and naked take away together. The smaller
    // keywords no_maxminbox, no_maxbox, no_minbox and no_sysmenu each clear a part of them.
    constexpr uint32_t kTitle = wf::kCaption | wf::kMaximiseBox | wf::kMinimiseBox | wf::kSystemMenu;
    // The first two rows show that a missing list and an empty one both change nothing. The row
    // with No-Caption and TOPMOST shows that blanks around a keyword, its case, and a hyphen in
    // place of an underscore make no difference.
    const struct {
        const char *list;
        uint32_t frame_set, frame_cleared, flags_set, flags_cleared, extended;
        // The width expected in each border entry: -1 means the list left it alone, 0 that the
        // border is gone, 5 that it is thin. For no_border followed by thin_border the later
        // keyword wins and gives 5.
        int32_t border;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, -1},
        {"[]", 0, 0, 0, 0, 0, -1},
        {"[ No-Caption , TOPMOST]", 0, kTitle, 0, 0, 0x8, -1},
        {"[no_maxminbox]", 0, wf::kMaximiseBox | wf::kMinimiseBox, 0, 0, 0, -1},
        {"[no_maxbox]", 0, wf::kMaximiseBox, 0, 0, 0, -1},
        {"[no_minbox]", 0, wf::kMinimiseBox, 0, 0, 0, -1},
        {"[no_sysmenu]", 0, wf::kSystemMenu, 0, 0, 0, -1},
        {"[maximise]", wf::kStartMaximised, 0, 0, 0, 0, -1},
        {"[maximize]", wf::kStartMaximised, 0, 0, 0, 0, -1},
        {"[minimise]", wf::kStartMinimised, 0, 0, 0, 0, -1},
        {"[minimize]", wf::kStartMinimised, 0, 0, 0, 0, -1},
        {"[volatile]", wf::kVolatile, kTitle, 0, 0, 0, -1},
        {"[no_frame]", 0, 0, 0, wf::kDialogFrame, 0, 0},
        {"[no_border]", 0, 0, 0, 0, 0, 0},
        {"[casts_shaddow]", wf::kCastsShadow, 0, 0, 0, 0, -1},
        {"[casts_shadow]", wf::kCastsShadow, 0, 0, 0, 0, -1},
        {"[inactive]", wf::kInactive, 0, 0, 0, 0, -1},
        {"[no_edge]", 0, 0, 0, wf::kDialogFrame, 0, -1},
        {"[invisible]", wf::kStartHidden, 0, 0, 0, 0, -1},
        {"[fixed_size]", wf::kFixedSize, 0, 0, 0, 0, -1},
        {"[super_maximise]", wf::kSuperMaximise, 0, 0, 0, 0, -1},
        {"[super-maximize]", wf::kSuperMaximise, 0, 0, 0, 0, -1},
        {"[naked]", 0, kTitle, 0, wf::kDialogFrame, 0, 0},
        {"[thin_border]", 0, 0, 0, 0, 0, 5},
        {"[no_border,thin_border]", 0, 0, 0, 0, 0, 5},
        {"[independent]", 0, 0, wf::kIndependent, 0, 0, -1},
        {"[toolwindow,topmost]", 0, 0, 0, 0, 0x88, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        fancy_window &w = *current_window;
        // Back to the defaults, because the options change single bits; without this, volatile
        // would leave its bit and its missing title to the rows after it.
        w.frame_flags = defaults.frame_flags;
        w.flags = defaults.flags;
        w.extended_style = 0;
        // -1 marks a width as untouched. Zero would not do, since it is the real result of
        // no_border, no_frame and naked.
        for (int32_t &b : w.border_widths)
            b = -1;
        std::string rest;
        // The added %nl shows where the collector stops: directly after the closing bracket, or at
        // the very start when there is no list. Taking one character too many would make rest
        // "nl".
        ASSERT_EQ(collect(std::string(c.list) + "%nl", [&](char **p) { window_options(p, &w); }, &rest), "");
        EXPECT_EQ(rest, "%nl");
        // For volatile this works out as the defaults with kVolatile added and the four title bits
        // removed. Clearing comes last, so a bit named in both columns would be expected off.
        EXPECT_EQ(w.frame_flags, (defaults.frame_flags | c.frame_set) & ~c.frame_cleared);
        EXPECT_EQ(w.flags, (defaults.flags | c.flags_set) & ~c.flags_cleared);
        EXPECT_EQ(w.extended_style, c.extended);
        for (int32_t b : w.border_widths)
            EXPECT_EQ(b, c.border);
    }
}

// Unlike window_options, this collector refuses text that does not open a list, though an empty
// list is accepted. Each of the 3d keywords also takes away the data border, which the
// flags_cleared column shows.
TEST_F(option_tables, style_options_need_a_list_and_set_the_3d_look)
{
    const struct {
        const char *list;
        uint32_t flags_set, flags_cleared, extended;
        // In look and border, -1 means not written. The sysmenu column is the expected state of
        // the system menu bit itself, not a change: it is 1 from the default frame and 0 only
        // after no_sysmenu.
        int32_t look, border, sysmenu;
    } cases[] = {
        {"[3d]", wf::kLook3d, wf::kDataBorder, 0, 0, -1, 1},
        {"[3d_depressed]", wf::kLook3d, wf::kDataBorder, 0, 1, -1, 1},
        {"[3d_raised]", wf::kLook3d, wf::kDataBorder, 0, 2, -1, 1},
        {"[3d_thin]", wf::kLook3d, wf::kDataBorder, 0, 3, -1, 1},
        {"[no_border]", 0, 0, 0, -1, 0, 1},
        {"[thin_border]", 0, 0, 0, -1, 5, 1},
        {"[independent,no_sysmenu]", wf::kIndependent, 0, 0, -1, -1, 0},
        {"[topmost,toolwindow]", 0, 0, 0x88, -1, -1, 1},
        {"[]", 0, 0, 0, -1, -1, 1},
    };
    const fancy_window defaults = *current_window;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        fancy_window &w = *current_window;
        w.flags = defaults.flags;
        w.frame_flags = defaults.frame_flags;
        w.extended_style = 0;
        // The plain 3d keyword stores 0, so the starting value has to be something else for the
        // test to see that it was written.
        w.look_3d = -1;
        for (int32_t &b : w.border_widths)
            b = -1;
        ASSERT_EQ(collect(c.list, [&](char **p) { style_options(p, &w); }), "");
        EXPECT_EQ(w.flags, (defaults.flags | c.flags_set) & ~c.flags_cleared);
        EXPECT_EQ(w.extended_style, c.extended);
        EXPECT_EQ(w.look_3d, c.look);
        EXPECT_EQ(w.border_widths[0], c.border);
        EXPECT_EQ((w.frame_flags & wf::kSystemMenu) != 0, c.sysmenu != 0);
    }
    // The opening bracket is missing here, so the keyword is not looked up although 3d is a valid
    // one.
    EXPECT_EQ(collect("3d", [&](char **p) { style_options(p, current_window); }),
              "%sy must be followed by [style(s)]");
    EXPECT_EQ(collect("[flat]", [&](char **p) { style_options(p, current_window); }), "flat is an invalid window style");
}

// The first style list copies the five standard edge colours into engrave_colours in reverse
// order, and a later list leaves them as they are.
TEST_F(option_tables, the_first_style_list_sets_the_engraved_line_colours)
{
    // Five different values, so that the order shows: 1 to 5 here must come out as 5 to 1.
    standard_edge_colours = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005};
    EXPECT_EQ(collect("[3d]", [&](char **p) { style_options(p, current_window); }), "");
    const colour_value raised[5] = {0x000005, 0x000004, 0x000003, 0x000002, 0x000001};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(engrave_colours[i], raised[i]) << i;
    // New source colours before the second list. If the collector copied again, engrave_colours[0]
    // would become 0x0000A5 and not stay 0x000005.
    standard_edge_colours = {0x0000A1, 0x0000A2, 0x0000A3, 0x0000A4, 0x0000A5};
    EXPECT_EQ(collect("[3d_thin]", [&](char **p) { style_options(p, current_window); }), "");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(engrave_colours[i], raised[i]) << i;  // only the first
}

// This collector does not check the opening character. A round bracket or an x in its place is
// stepped over just like a square one, and empty text changes nothing.
TEST_F(option_tables, control_options_always_read_a_list)
{
    const struct {
        const char *list;
        // The pairs of opposite keywords work in the order written: check_on_focus_loss followed
        // by full_check ends with the bit off, and no_data_border followed by data_border ends
        // with it on.
        uint32_t set, cleared;
    } cases[] = {
        {"[no_data_border]", 0, wf::kDataBorder},
        {"[no_data_border,data_border]", wf::kDataBorder, 0},
        {"[check_on_focus_loss]", wf::kCheckOnFocusLoss, 0},
        {"[check_on_focus_loss,full_check]", 0, wf::kCheckOnFocusLoss},
        {"[right_justify]", wf::kRightJustifiedNumbers, 0},
        {"(right_justify,left_justify]", 0, wf::kRightJustifiedNumbers},
        {"xright_justify]", wf::kRightJustifiedNumbers, 0},
        {"", 0, 0},
    };
    const uint32_t defaults = current_window->flags;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // The collector only touches the bits its keywords name, so each row has to start from the
        // same flags.
        current_window->flags = defaults;
        ASSERT_EQ(collect(c.list, [&](char **p) { control_options(p, current_window); }), "");
        EXPECT_EQ(current_window->flags, (defaults | c.set) & ~c.cleared);
    }
    EXPECT_EQ(collect("[tight]", [&](char **p) { control_options(p, current_window); }),
              "tight is an invalid control option");
}

// A tooltip list replaces the style word and does not add to it, while text without a list leaves
// the style alone.
TEST_F(option_tables, tooltip_options_replace_the_style)
{
    const struct {
        const char *list;
        // The expected option_flags of the window. The three keywords at_cursor, delay and
        // left_align give one bit each, 1 + 2 + 4 = 7, and leave the style at 0.
        uint32_t style, window_options;
        bool hides_bubble;
    } cases[] = {
        {"[always_tip,no_prefix]", 0x03, 0, true},
        {"[ms_style,centre_tip]", 0x30000, 0, true},
        {"[no_animate,no_fade,balloon]", 0, 0, true},
        {"[at_cursor,delay,left_align]", 0, 7, true},
        {"[no_callback_hide]", 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        fancy_window &w = *current_window;
        // 0x40 is a bit that no row expects. If the old style were kept, the first row would give
        // 0x43 and not 0x03.
        w.tooltip_style = 0x40;
        w.option_flags = 0;
        // Set before each row, since no_callback_hide works by clearing it; the other rows check
        // that their keywords leave it on.
        w.state_flags |= wf::kHidesHelpBubble;
        ASSERT_EQ(collect(c.list, [&](char **p) { tooltip_options(p, &w); }), "");
        EXPECT_EQ(w.tooltip_style, c.style);
        EXPECT_EQ(w.option_flags, c.window_options);
        EXPECT_EQ((w.state_flags & wf::kHidesHelpBubble) != 0, c.hides_bubble);
    }
    // The same marker as in the loop, this time expected to survive because the text has no list.
    current_window->tooltip_style = 0x40;
    EXPECT_EQ(collect("no list", [&](char **p) { tooltip_options(p, current_window); }), "");
    EXPECT_EQ(current_window->tooltip_style, 0x40u);
}

// The type comes out as 53 or 15. A window with dialog_resource set starts at 53 and ms_style asks
// for it, but top_bottom, right_left, percentage and alt_style each bring it back to 15. So
// bottom_top with ms_style keeps 53, while top_bottom with ms_style gives 15.
TEST_F(option_tables, bar_directions_styles_and_fallbacks)
{
    // The window state sets the defaults: the 3D look drops the border, and a resource window
    // drops the border and the smooth drawing as well. The smooth keyword then undoes only the
    // latter.
    enum window_kind { plain, look_3d, from_resource };
    const struct {
        window_kind kind;
        const char *list;
        int32_t type;
        // A direction keyword sets both vertical and reversed. That is why bottom_top followed by
        // left_right ends with both false.
        bool vertical, reversed, percentage, no_border, not_smooth;
    } cases[] = {
        {plain, "", 15, false, false, false, false, false},
        {look_3d, "", 15, false, false, false, true, false},
        {from_resource, "", 53, false, false, false, true, true},
        {from_resource, "[smooth]", 53, false, false, false, true, false},
        {plain, "[top_bottom,ms_style]", 15, true, false, false, false, false},
        {plain, "[bottom_top,ms_style]", 53, true, true, false, false, false},
        {plain, "[right_left,ms_style]", 15, false, true, false, false, false},
        {plain, "[ms_style,left_right]", 53, false, false, false, false, false},
        {plain, "[ms_style,percentage]", 15, false, false, true, false, false},
        {plain, "[ms_style,alt_style]", 15, false, false, false, false, false},
        {plain, "[no_border,not_smooth]", 15, false, false, false, true, true},
        {plain, "[bottom_top,left_right]", 15, false, false, false, false, false},
        {from_resource, "[top_bottom]", 15, true, false, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        fancy_window &w = *current_window;
        // Both marks are taken off first and at most one is put back, so a row never inherits the
        // window kind of the row before.
        w.flags &= ~wf::kLook3d;
        w.dialog_resource = 0;
        if (c.kind == look_3d)
            w.flags |= wf::kLook3d;
        if (c.kind == from_resource)
            w.dialog_resource = 1;
        // The control is not reset between rows, so bar_options has to clear what an earlier row
        // set. The right_left row expects vertical to be off directly after a bottom_top row that
        // turned it on.
        ASSERT_EQ(collect(c.list, [&](char **p) { bar_options(p, control); }), "");
        EXPECT_EQ(control->type, c.type);
        EXPECT_EQ((control->flags & control_flag::kVertical) != 0, c.vertical);
        EXPECT_EQ((control->option_flags & option_flag::kReversed) != 0, c.reversed);
        EXPECT_EQ((control->option_flags & option_flag::kPercentage) != 0, c.percentage);
        EXPECT_EQ((control->options & control_option::kNoBorder) != 0, c.no_border);
        EXPECT_EQ((control->options & control_option::kNotSmooth) != 0, c.not_smooth);
    }
    // The last row left a resource window behind; the refusals below are tested in a plain one.
    current_window->dialog_resource = 0;
    // Both keywords are valid alone; the stop comes from their combination, as percentage needs a
    // horizontal bar.
    EXPECT_EQ(collect("[top_bottom,percentage]", [&](char **p) { bar_options(p, control); }),
              "Percentage option only permitted on horizontal bars");
    EXPECT_EQ(collect("[diagonal]", [&](char **p) { bar_options(p, control); }),
              "diagonal is an invalid bar control option");
}

// A slider starts as type 28, or as 54 in a resource window. A keyword that needs the other
// control changes 28 to 54 by itself, but a setting that equals its default does not:
// tick_frequency=5 gives 54 and tick_frequency=1 stays at 28.
TEST_F(option_tables, slider_styles_and_settings)
{
    const struct {
        bool from_resource;
        const char *list;
        int32_t type;
        // The style bits add up: vertical gives 0x2 and top_or_left 0x4, hence 0x6 for both. With
        // type 28 the word stays 0, even for vertical. The alt_style keyword cancels a plain
        // ms_style but not a border, which keeps 54.
        uint32_t style;
        // The side is 1 for left, 2 for bottom and 3 for right. Case and quotes do not matter, b
        // alone works like bottom, and an unknown side such as x leaves the earlier choice in
        // place.
        int32_t vertical, frequency, thumb, low, high, side;
    } cases[] = {
        {false, "", 28, 0, 0, 1, 0, 0, 0, 0},
        {true, "", 54, 0, 0, 1, 0, 0, 0, 0},
        {false, "[vertical]", 28, 0, 1, 1, 0, 0, 0, 0},
        {false, "[vertical,ms_style]", 54, 0x2, 1, 1, 0, 0, 0, 0},
        {false, "[vertical,horizontal,ms_style]", 54, 0, 0, 1, 0, 0, 0, 0},
        {false, "[both]", 54, 0x8, 0, 1, 0, 0, 0, 0},
        {false, "[top_or_left,vertical]", 54, 0x6, 1, 1, 0, 0, 0, 0},
        {false, "[no_ticks]", 54, 0x10, 0, 1, 0, 0, 0, 0},
        {false, "[auto_ticks]", 54, 0x1, 0, 1, 0, 0, 0, 0},
        {false, "[tick_frequency=5]", 54, 0x1, 0, 5, 0, 0, 0, 0},
        {false, "[tick_frequency=1]", 28, 0, 0, 1, 0, 0, 0, 0},
        {false, "[thumb_length=12]", 54, 0x40, 0, 1, 12, 0, 0, 0},
        {false, "[thumb_length=0]", 28, 0, 0, 1, 0, 0, 0, 0},
        {false, "[selection_min=3,selection_max=9]", 54, 0x20, 0, 1, 0, 3, 9, 0},
        {false, "[tooltips=Right]", 54, 0x100, 0, 1, 0, 0, 0, 3},
        {false, "[tooltips=left]", 54, 0x100, 0, 1, 0, 0, 0, 1},
        {false, "[tooltips='bottom']", 54, 0x100, 0, 1, 0, 0, 0, 2},
        {false, "[tooltips=b,tooltips=x]", 54, 0x100, 0, 1, 0, 0, 0, 2},
        {false, "[border]", 54, 0x00800000, 0, 1, 0, 0, 0, 0},
        {false, "[ms_style,alt_style]", 28, 0, 0, 1, 0, 0, 0, 0},
        {false, "[border,alt_style]", 54, 0x00800000, 0, 1, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        current_window->dialog_resource = c.from_resource ? 1 : 0;
        // The record starts zeroed, yet each row without a frequency expects 1, so the collector
        // has to write that default itself.
        slider_record slider{};
        ASSERT_EQ(collect(c.list, [&](char **p) { slider_options(p, control, &slider); }), "");
        EXPECT_EQ(control->type, c.type);
        // The control is carried over from row to row, so the style must be assigned and not
        // merged: the row after border expects 0 again.
        EXPECT_EQ(control->style_additions, c.style);
        EXPECT_EQ(slider.vertical, c.vertical);
        EXPECT_EQ(slider.tick_frequency, c.frequency);
        EXPECT_EQ(slider.thumb_length, c.thumb);
        EXPECT_EQ(slider.selection_min, c.low);
        EXPECT_EQ(slider.selection_max, c.high);
        EXPECT_EQ(slider.tip_side, c.side);
    }
    slider_record slider{};
    EXPECT_EQ(collect("[notches]", [&](char **p) { slider_options(p, control, &slider); }),
              "notches is an invalid slider control option");
}

// Type 27 is the start in a plain window and 52 in a resource window. The keywords bottom and
// hot_track imply 52, while alt_style returns to 27 only in a plain window.
TEST_F(option_tables, property_sheet_styles)
{
    const struct {
        bool from_resource;
        const char *list;
        int32_t type;
        // The bits combine: bottom is 0x2 and hot_track adds 0x40, giving 0x42. The next row
        // expects 0 on the same control, so an old style must not survive.
        uint32_t style;
    } cases[] = {
        {false, "", 27, 0},         {true, "", 52, 0},           {false, "[ms_style]", 52, 0},
        {false, "[bottom]", 52, 0x2}, {false, "[hot_track,bottom]", 52, 0x42},
        {false, "[ms_style,alt_style]", 27, 0}, {true, "[alt_style]", 52, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        current_window->dialog_resource = c.from_resource ? 1 : 0;
        ASSERT_EQ(collect(c.list, [&](char **p) { property_sheet_options(p, control); }), "");
        EXPECT_EQ(control->type, c.type);
        EXPECT_EQ(control->style_additions, c.style);
    }
    EXPECT_EQ(collect("[top]", [&](char **p) { property_sheet_options(p, control); }),
              "top is an invalid property sheet option");
}

// What a box keyword does depends on the look of the window and on the grave argument. In a flat
// window, shaded sets a flag and darkens the colour; with the 3D look it becomes kind 5 and leaves
// flag and colour alone.
TEST_F(option_tables, box_kinds_names_and_colours)
{
    namespace bf = box_flag;
    // Each channel is 0xC8, or 200. The shaded rows expect 0x96, which is 150, and the panelled
    // ones 0xA0, which is 160, so a change of colour is easy to see.
    const colour_word kGreyish = 0x00C8C8C8;
    // Set before the name is looked up on the next line, so that kFace and the status rows are
    // based on the same face colour.
    standard_edge_colours.face = 0x00405060;
    const colour_word kFace = colour_of_name("BUTTON");  // a status box takes the button face colour
    const struct {
        // With grave set, an empty list gives the same result as shaded. It also wins over raised:
        // with the 3D look, raised alone gives kind 4, but raised with grave gives 5.
        bool look_3d, grave;
        const char *list;
        // The 3D look with no list gives 3, the same kind that scored asks for by name in a flat
        // window. Likewise depressed gives 5 without the 3D look.
        int32_t kind;
        uint32_t flags;
        // Where the name stands: 0 for named_l, 1 for named_c and 2 for named_r. Plain named
        // counts as centred and gives 1.
        int32_t position;
        colour_word colour;
    } cases[] = {
        {false, false, "", 0, 0, 0, kGreyish},
        {false, false, "[panelled]", 1, 0, 0, 0x00A0A0A0},
        {false, false, "[thin_panelled]", 2, 0, 0, 0x00A0A0A0},
        {false, false, "[shaded]", 0, bf::kShaded, 0, 0x00969696},
        {false, true, "", 0, bf::kShaded, 0, 0x00969696},
        {true, false, "[shaded]", 5, 0, 0, kGreyish},
        {true, true, "[raised]", 5, 0, 0, kGreyish},
        {true, false, "", 3, 0, 0, kGreyish},
        {true, false, "[raised]", 4, 0, 0, kGreyish},
        {false, false, "[status]", 0, bf::kStatusBar, 0, kFace},
        {false, false, "[status,panelled]", 1, bf::kStatusBar, 0, kFace},
        {false, false, "[named_l]", 0, bf::kNamed, 0, kGreyish},
        {false, false, "[named_c]", 0, bf::kNamed, 1, kGreyish},
        {false, false, "[named_r]", 0, bf::kNamed, 2, kGreyish},
        {false, false, "[named]", 0, bf::kNamed, 1, kGreyish},
        {false, false, "[no_border]", 0, bf::kNoBorder, 0, kGreyish},
        {false, false, "[invisible]", 0, bf::kNoBorder, 0, kGreyish},
        {false, false, "[space]", 0, bf::kNoBorder | bf::kSpace, 0, kGreyish},
        {false, false, "[scored,nameless,bottom_exit]", 3, bf::kNameless | bf::kBottomExit, 0, kGreyish},
        {false, false, "[depressed]", 5, 0, 0, kGreyish},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // Only the 3D bit is changed for the row; the other window flags stay as they were.
        current_window->flags = c.look_3d ? current_window->flags | wf::kLook3d : current_window->flags & ~wf::kLook3d;
        // Marks the width as untouched, because a status box is expected to set this one entry of
        // the window to 0.
        current_window->border_widths[3] = -1;
        box b{};
        // The colour is filled in before the call, since the collector starts from it: rows
        // without a colour change expect exactly this value back.
        b.colour = kGreyish;
        ASSERT_EQ(collect(c.list, [&](char **p) { box_options(p, &b, c.grave); }), "");
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_EQ(b.flags, c.flags);
        EXPECT_EQ(b.name_position, c.position);
        EXPECT_EQ(b.colour, c.colour);
        EXPECT_EQ(current_window->border_widths[3], (c.flags & bf::kStatusBar) ? 0 : -1);
    }
    // Each pair joins a borderless keyword with one that needs a border. The last pair has them
    // the other way round, which shows that the order in the list does not matter.
    for (const char *list : {"[no_border,named]", "[invisible,panelled]", "[space,thin_panelled]", "[status,no_border]"}) {
        box b{};
        EXPECT_EQ(collect(list, [&](char **p) { box_options(p, &b, false); }),
                  "The no_border box option is inconsistent with other options specified")
            << list;
    }
    box b{};
    EXPECT_EQ(collect("[round]", [&](char **p) { box_options(p, &b, false); }), "round is an invalid box option");
}

// The region collector of a code: g %gr, o %og, d %dw.
void collect_region(char code, char **cursor, window_control *control, graphics_request *r)
{
    // Anything but g and o goes to the owner-draw collector, so a wrong letter in a table row
    // would test %dw.
    if (code == 'g')
        graphics_options(cursor, control, r);
    else if (code == 'o')
        opengl_options(cursor, control, r);
    else
        owner_draw_options(cursor, control, r);
}

// The three region codes share one request record and some keywords, but each writes only its own
// part. The OpenGL names work with or without the _buffered ending, and static also turns on
// double buffering.
TEST_F(option_tables, region_options_of_graphics_opengl_and_owner_draw)
{
    namespace pf = pixel_format;
    namespace of = option_flag;
    const struct {
        char code;  // g %gr, o %og, d %dw
        const char *list;
        // The user_surface keyword brings the rgb_colours bit with it, so its row expects three
        // flags from two keywords.
        uint32_t control_flags, option_flags, formats;
        int32_t is_static, selection, given;
        // Red is in the low byte: yellow is 0x00FFFF and blue 0xFF0000. The given column tells a
        // chosen background from the zero of an empty record.
        colour_word background;
    } cases[] = {
        {'g', "", 0, 0, 0, 0, 0, 0, 0},
        {'g', "[metafile_resize,rgb_colours,flush]", 0, of::kMetafileResize | of::kRgbColours | of::kFlush, 0, 0, 0, 0, 0},
        {'g', "[user_surface,transparent]", 0, of::kUserSurface | of::kRgbColours | of::kTransparent, 0, 0, 0, 0, 0},
        {'g', "[user_resize,full_mouse_input]", control_flag::kUserResize | control_flag::kFullMouse, 0, 0, 0, 0, 0, 0},
        {'g', "[box_selection]", 0, 0, 0, 0, 1, 0, 0},
        {'g', "[box_selection,line_selection]", 0, 0, 0, 0, 2, 0, 0},
        {'g', "[yellow]", 0, 0, 0, 0, 0, 1, 0x00FFFF},
        {'o', "[double_buffered,depth16]", 0, 0, pf::kDoubleBuffer | pf::kDepth16, 0, 0, 0, 0},
        {'o', "[depth32_buffered,stencil,accum_buffered]", 0, 0, pf::kDepth32 | pf::kStencil | pf::kAccumulation, 0,
         0, 0, 0},
        {'o', "[double,depth32,stencil_buffered,accum]", 0, 0,
         pf::kDoubleBuffer | pf::kDepth32 | pf::kStencil | pf::kAccumulation, 0, 0, 0, 0},
        {'o', "[static]", 0, 0, pf::kDoubleBuffer, 1, 0, 0, 0},
        {'o', "[alpha_buffered,stereo]", 0, 0, pf::kAlpha | pf::kStereo, 0, 0, 0, 0},
        {'o', "[alpha,stereo_buffered,user_resize]", control_flag::kUserResize, 0, pf::kAlpha | pf::kStereo, 0, 0, 0,
         0},
        {'o', "[grey]", 0, 0, 0, 0, 0, 1, 0xC0C0C0},
        {'d', "[full_mouse_input,user_resize,blue]", control_flag::kFullMouse | control_flag::kUserResize, 0, 0, 0, 0,
         1, 0xFF0000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        // Both words are compared for exact equality, so bits from the row before or from the
        // making of the control have to go first.
        control->flags = 0;
        control->option_flags = 0;
        graphics_request r{};
        // 7 is a mode that no keyword gives. The graphics collector must overwrite it even for an
        // empty list, with 0, while the other two collectors must leave it at 7.
        r.selection_mode = 7;
        ASSERT_EQ(collect(c.list, [&](char **p) { collect_region(c.code, p, control, &r); }), "");
        EXPECT_EQ(control->flags, c.control_flags);
        EXPECT_EQ(control->option_flags, c.option_flags);
        EXPECT_EQ(r.pixel_format, c.formats);
        EXPECT_EQ(r.is_static, c.is_static);
        EXPECT_EQ(r.selection_mode, c.code == 'g' ? c.selection : 7);
        EXPECT_EQ(r.background_given, c.given);
        EXPECT_EQ(r.background, c.background);
    }
    // A second background colour stops all three codes, but the %dw message is shorter. The
    // trailing blank in the other two is part of the text compared.
    const struct {
        char code;
        const char *list, *message;
    } stops[] = {
        {'g', "[user_resize,metafile_resize]", "A graphics box cannot be resized by both user and metafile"},
        {'g', "[red,blue]", "Graphics background colour already defined. Second %BG "},
        {'o', "[red,blue]", "Graphics background colour already defined. Second %BG "},
        {'d', "[red,blue]", "Graphics background colour already defined"},
        {'o', "[gibber]", "Gibber is a rude word even in Lumipane"},
        {'o', "[pink]", "pink is an invalid graphics option"},
        {'g', "[pink]", "pink is an invalid graphics option"},
        {'d', "[pink]", "pink is an invalid owner-draw option"},
    };
    for (const auto &s : stops) {
        SCOPED_TRACE(s.list);
        // Cleared so that a user_resize or metafile_resize left from an earlier list cannot cause
        // a conflict in this one.
        control->flags = 0;
        control->option_flags = 0;
        graphics_request r{};
        EXPECT_EQ(collect(s.list, [&](char **p) { collect_region(s.code, p, control, &r); }), s.message);
    }
}

// Covers the defaults, one list that uses nearly all settings, the scale names, and the values and
// counts that stop the collector.
TEST_F(option_tables, plot_settings_and_their_bounds)
{
    plot_record plot{};
    // The text starts with a percent sign and not a bracket, so there is no list and the collector
    // fills in its defaults: scale 1, one graph, axes X and Y, and no title.
    ASSERT_EQ(collect("%`pl", [&](char **p) { plot_options(p, &plot); }), "");
    EXPECT_EQ(plot.scale, 1);
    EXPECT_EQ(plot.graphs, 1);
    EXPECT_STREQ(plot.x_axis, "X");
    EXPECT_STREQ(plot.y_axis, "Y");
    EXPECT_EQ(plot.title, nullptr);

    plot = {};
    // Quotes of either kind protect a comma inside a value, as in 'Time, s'; the unquoted Volts
    // ends at the next comma. Scale and colour names ignore case, and both spellings of colour are
    // taken.
    ASSERT_EQ(collect("[scale=LOG_log,x_array,x_axis='Time, s',y_axis=Volts,title=\"Results, run 2\",y_min=-1.5,"
                      "y_max=2e3,colour=red,color=Blue,n_graphs=2,style=3,style=4]",
                      [&](char **p) { plot_options(p, &plot); }),
              "");
    EXPECT_EQ(plot.scale, 4);
    EXPECT_EQ(plot.x_array, 1);
    EXPECT_STREQ(plot.x_axis, "Time, s");
    EXPECT_STREQ(plot.y_axis, "Volts");
    EXPECT_STREQ(plot.title, "Results, run 2");
    // Exact comparison is sound here, because -1.5 and 2000 have exact double values.
    EXPECT_EQ(plot.y_min, -1.5);
    EXPECT_EQ(plot.y_max, 2000.0);
    EXPECT_EQ(plot.y_min_given + plot.y_max_given, 2);
    ASSERT_EQ(plot.colour_count, 2);
    // Repeated colour settings are added in the order written, red first and then blue, and
    // repeated style settings work the same way.
    EXPECT_EQ(plot.colours[0], 0x0000FFu);
    EXPECT_EQ(plot.colours[1], 0xFF0000u);
    EXPECT_EQ(plot.graphs, 2);
    ASSERT_EQ(plot.style_count, 2);
    EXPECT_EQ(plot.styles[1], 4);

    const struct {
        const char *list;
        int32_t scale;
    } scales[] = {{"[scale=linear]", 1}, {"[scale=Log_Linear]", 2}, {"[scale=linear_log]", 3}, {"[user_drawn]", 0}};
    for (const auto &s : scales) {
        // A record zeroed again for each scale, so that a value from the list before cannot pass
        // for a new one.
        plot = {};
        ASSERT_EQ(collect(s.list, [&](char **p) { plot_options(p, &plot); }), "") << s.list;
        EXPECT_EQ(plot.scale, s.scale) << s.list;
    }

    // Builds lists of eleven entries, one of the counts expected to be refused; n_graphs=11 is
    // refused in the table as well.
    std::string eleven_colours = "[", eleven_styles = "[";
    for (int i = 0; i < 11; ++i) {
        // The comma goes before every entry but the first, giving [colour=green,colour=green and
        // so on; the closing bracket is added in the table.
        eleven_colours += std::string(i ? "," : "") + "colour=green";
        eleven_styles += std::string(i ? "," : "") + "style=1";
    }
    // Strings and not plain pointers, because the two long lists are put together at run time. The
    // messages must match letter for letter: an unknown colour is reported in capitals, an unknown
    // option as it was typed.
    const struct {
        std::string list, message;
    } stops[] = {
        {"[scale=cubic]", "Invalid scape parameter on VuvideDivu"},
        {"[y_min=low]", "y_min value invalid in %PL VuvideDivu specification"},
        {"[y_max=]", "y_max value invalid in %PL VuvideDivu specification"},
        {"[n_graphs=0]", "n_graphs value invalid in %PL VuvideDivu specification"},
        {"[n_graphs=11]", "n_graphs value invalid in %PL VuvideDivu specification"},
        {"[n_graphs=many]", "n_graphs value invalid in %PL VuvideDivu specification"},
        {eleven_colours + "]", "Too many colours specified for %PL plot"},
        {eleven_styles + "]", "Too many styles specified for %PL plot"},
        {"[colour=pink]", "The colour PINK is not recognised"},
        {"[title='open", "Unterminated quoted string in option parameter"},
        {"[legend]", "legend is an invalid vuvidedivu option"},
    };
    for (const auto &s : stops) {
        SCOPED_TRACE(s.list);
        // Colours and styles pile up in the record, so a used one could reach its limit too early.
        plot = {};
        EXPECT_EQ(collect(s.list, [&](char **p) { plot_options(p, &plot); }), s.message);
    }
}

TEST_F(option_tables, small_tables_of_text_windows_help_lines_leds_and_modeless_windows)
{
    // The comparison is masked to the two scroll bar bits, so other flags of the control do not
    // matter.
    EXPECT_EQ(collect("[vscroll,hscroll]", [&](char **p) { text_window_options(p, control); }), "");
    EXPECT_EQ(control->flags & (control_flag::kHorizontalBar | control_flag::kVerticalBar),
              control_flag::kHorizontalBar | control_flag::kVerticalBar);
    EXPECT_EQ(collect("[wrap]", [&](char **p) { text_window_options(p, control); }),
              "wrap is an invalid LUMIPANE option");

    EXPECT_EQ(collect("[flush]", [&](char **p) { help_line_options(p, control); }), "");
    EXPECT_TRUE(control->option_flags & option_flag::kFlush);
    EXPECT_EQ(collect("[bold]", [&](char **p) { help_line_options(p, control); }), "bold is an invalid help option");

    // Shape and blinking are separate: either keyword may stand alone, and with both the order is
    // free.
    const struct {
        const char *list;
        int32_t shape, blinking;
    } leds[] = {{"", 0, 0}, {"[square]", 1, 0}, {"[blinking]", 0, 1}, {"[blinking,square]", 1, 1}};
    for (const auto &l : leds) {
        led_record led{};
        ASSERT_EQ(collect(l.list, [&](char **p) { led_options(p, &led); }), "") << l.list;
        EXPECT_EQ(led.shape, l.shape) << l.list;
        EXPECT_EQ(led.blinking, l.blinking) << l.list;
    }
    led_record led{};
    EXPECT_EQ(collect("[round]", [&](char **p) { led_options(p, &led); }), "round is an invalid LED option");

    // A window that is left open becomes independent only if it is neither a child nor marked as
    // owned, so one of the four combinations expects the bit.
    const struct {
        const char *list;
        bool child, independent;
    } leaves[] = {{"", false, true}, {"[owned]", false, false}, {"", true, false}, {"[owned]", true, false}};
    for (const auto &l : leaves) {
        // The first row sets the bit and the second expects it off, so it is cleared before each
        // call.
        current_window->flags &= ~wf::kIndependent;
        ASSERT_EQ(collect(l.list, [&](char **p) { leave_window_options(p, current_window, l.child); }), "") << l.list;
        EXPECT_EQ((current_window->flags & wf::kIndependent) != 0, l.independent) << l.list;
    }
    EXPECT_EQ(collect("[shared]", [&](char **p) { leave_window_options(p, current_window, false); }),
              "shared is an invalid LUMIPANE option");
}

}  // namespace
