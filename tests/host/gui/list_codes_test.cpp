// The list, edit and data controls natively, with the measurer of fixed
// metrics (a character 4 units, a line 8): the sizes each code gives, the
// edit boxes' widths, heights and spin controls by Windows version, the
// options and what they set, the stops, items from C and Fortran, the
// parameter block's lines and the editor's buffer. Formats go through the
// scan and the frame to do_list_code, as the razad entry sends them.
#include "dialog_fake_platform.h"
#include "layout_fixed_metrics.h"
#include "gui/dialog/control_codes.h"
#include "gui/dialog/format_codes.h"
#include "gui/dialog/format_scan.h"
#include "gui/dialog/layout.h"
#include "gui/dialog/list_codes.h"
#include "gui/dialog/razad_arguments.h"
#include "gui/dialog/standard_actions.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// ---- The platform of the list codes, and call-back arguments taken as they come -------------
namespace {
// SetUp puts these back to version 4, checking off and no recorded sizes, so a case that wants
// something else must set it after SetUp and before its format is laid out.
int32_t fake_version = 4;
int fake_checking = 0;
std::vector<size_t> checked_allocations;
int32_t version() { return fake_version; }
int checking() { return fake_checking; }
// Notes the size before passing it to malloc. The editor test reads the record to tell which
// allocator was used: one entry of 100 with checking on, none with it off.
void *checked_malloc(size_t size)
{
    checked_allocations.push_back(size);
    return malloc(size);
}
// The font is a null handle because the metrics below ignore it. At two pixels to a layout unit,
// the 8 by 18 pixel cell is what makes %8.4tx come out as 8 x 8 / 2 = 32 by 4 x 18 / 2 = 36.
void *font() { return nullptr; }
int32_t character_width(void *) { return 8; }
int32_t line_height(void *) { return 18; }
// Colours come back unchanged, so the colour tests can compare the exact values they passed in.
colour_word nearest(colour_word c) { return c; }
}  // namespace

// Defined outside the unnamed namespace so that it has external linkage. The initialisers go by
// position, so their order must follow the members of list_code_platform.
list_code_platform list_platform = {version, checking, checked_malloc, font, character_width, line_height, nearest};

// Ignores the second parameter and hands over the next argument as it stands, so a test can pass
// the address of a function such as version without registering it anywhere.
void *get_callback_function(char **arguments, const char *) { return reinterpret_cast<void *>(user_thing(arguments)); }

namespace {

// The type numbers are written out rather than taken from the library, so a type that changes its
// number there fails the size table.
constexpr control_type kListBox = 5, kDropDown = 6, kIntegerBox = 3, kFloatBox = 4, kStringBox = 20,
                       kMultiLineBox = 40, kEditorType = 9, kSpin = 25, kBlock = 26, kMulti = 32, kTree = 35,
                       kEditable = 43, kListView = 49, kBranchView = 50, kTextArrayType = 30,
                       kSpreadsheetType = 48, kBoundString = 34;

// A NULL-ended list of count items of five characters each ("item0",
// "item1", ...), kept for the whole run.
char *const *items_of(int count)
{
    // A map's nodes stay where they are when others are added, so pointers into one list remain
    // good after a list of another count is built. Controls keep such pointers, which is why the
    // lists are static.
    static std::map<int, std::pair<std::vector<std::string>, std::vector<char *>>> lists;
    auto &list = lists[count];
    // An empty pointer vector means the list has not been built yet. A built one has at least its
    // ending null, so even a count of 0 is built once.
    if (list.second.empty()) {
        // The remainder keeps the text at five characters past item 9, so twenty items hold
        // "item0" to "item9" twice. Boxes sized by their items depend on this: 5 x 4 + 4 = 24
        // units.
        for (int i = 0; i < count; ++i)
            list.first.push_back("item" + std::to_string(i % 10));
        // The pointers are taken in a second pass, when the vector of strings has stopped growing.
        // Taken in the first loop, they could be left dangling as the vector moved its strings.
        for (std::string &t : list.first)
            list.second.push_back(t.data());
        list.second.push_back(nullptr);
    }
    return list.second.data();
}

// An argument list laid out as the calling sequence does, with its descriptor.
struct arguments {
    std::vector<char> bytes;
    std::string descriptor;
    // The value passes through uint32_t, so a negative number is not sign-extended where the
    // argument word is wider: -5 goes in as 0xFFFFFFFB with zeros above it. The reader must take
    // the low 32 bits as signed.
    arguments &integer(int32_t v)
    {
        word(static_cast<argument_word>(static_cast<uint32_t>(v)));
        descriptor += "I";
        return *this;
    }
    // The double goes in as its own eight bytes, whatever the size of an argument word, and is
    // described by one letter.
    arguments &real(double d)
    {
        const char *p = reinterpret_cast<const char *>(&d);
        bytes.insert(bytes.end(), p, p + sizeof d);
        descriptor += "F";
        return *this;
    }
    // The letters are the caller's, since the pointer alone does not tell its kind: "*I" for an
    // integer variable, "**C" for a list of strings, "V" for a function. A null editor buffer is
    // passed with a plain "I".
    arguments &pointer(const void *p, const char *letters)
    {
        word(reinterpret_cast<argument_word>(p));
        descriptor += letters;
        return *this;
    }
    arguments &items(int count) { return pointer(items_of(count), "**C"); }
    // Adds bytes without touching the descriptor. The callers above add the letters, and bytes and
    // letters must stay in step.
    void word(argument_word w)
    {
        const char *p = reinterpret_cast<const char *>(&w);
        bytes.insert(bytes.end(), p, p + sizeof w);
    }
};

// Targets for the pointers in the argument lists. Many tests check just that a control holds the
// right address. SetUp clears text_buffer but leaves the others alone.
int32_t selection, grey, int_variable, flags_array[32];
double double_variable;
char text_buffer[256];

// Indexed by code group, with the layout codes first and the list codes third. The second place is
// null, so the formats here have to keep to the other two groups.
const group_action kActions[kCodeGroups] = {do_layout_code, nullptr, do_list_code};

void on_text(const char *run, size_t length, int keep_open, void *) { handle_text(run, run + length, keep_open, 1); }
void on_code(char **format, char **cursor, const format_code &code, void *)
{
    interpret_format_code(format, cursor, code, kActions);
}

class list_codes_test : public testing::Test {
protected:
    // Puts back the state that outlives a window: the edit limits, the remembered parameter block,
    // the continuation suffix and the Fortran length cursor. The window must exist before
    // layout_new_window. Table tests call TearDown and SetUp themselves to give each row a fresh
    // window.
    void SetUp() override
    {
        layout_grid.width = layout_grid.height = 1280;
        fake_version = 4;
        fake_checking = 0;
        checked_allocations.clear();
        current_window = new_fancy_window();
        continuation_suffix[0] = '\0';
        // The Fortran tests point this at arrays of their own, one of them on the stack, so it
        // must not carry over into the next test.
        hidden_length_cursor = nullptr;
        layout_new_window();
        reset_edit_box_limits();
        reset_list_codes();
        memset(text_buffer, 0, sizeof text_buffer);
    }
    void TearDown() override
    {
        // Ends because destroying a window takes it off window_list. Looping over the list also
        // removes windows that a test created or abandoned halfway through a stop.
        while (window_list)
            destroy_fancy_window(window_list);
        current_window = nullptr;
        // Runs after the windows are destroyed, as it drops the editors whose windows have gone.
        forget_closed_editors();
        current_box = nullptr;
        // Back to all ones, so that a colour left over from one case cannot colour a control in
        // the next.
        pending_background = static_cast<colour_word>(-1);
    }
    void lay_out(const char *format, arguments a = {})
    {
        // The arguments move into the fixture first, because the window keeps a pointer into the
        // descriptor and the cursor walks the bytes. They stay alive after the call returns or
        // throws, until the next lay_out replaces them.
        held = std::move(a);
        current_window->argument_descriptor = const_cast<char *>(held.descriptor.c_str());
        current_window->argument_number = 0;
        char *cursor = held.bytes.data();
        // The scan calls on_text and on_code as it meets runs and codes, and moves the cursor on
        // as arguments are used. The text after the last code is not sent to on_text but comes
        // back as the result.
        format_scan_end end = scan_format(format, &cursor, {on_text, on_code, nullptr});
        // Passes on that last run with keep_open 0, which closes the text. Without this, whatever
        // follows the final code would be lost.
        handle_text(end.run, end.run + end.length, 0, 1);
    }
    // Returns the message of a fatal error, or "(no stop)" when the format lays out normally, so
    // that a table row can also expect success. Other exceptions pass through and fail the test.
    std::string stop(const char *format, arguments a = {})
    {
        try {
            lay_out(format, std::move(a));
        } catch (const dialog_fatal_error &e) {
            return e.what();
        }
        return "(no stop)";
    }
    // Gives the controls in window order without the layout markers, static text and type 45, so
    // that an index matches the order of the codes in the format. A spin control does count, and
    // stands straight after its box.
    static std::vector<window_control *> controls()
    {
        std::vector<window_control *> all;
        for (window_control *c = current_window->first_control; c; c = c->next)
            if (c->type != kLayoutMarker && c->type != kStaticText && c->type != 45)
                all.push_back(c);
        return all;
    }
    // at() throws when there is no control, so a format that made nothing fails its test instead
    // of reading past the end.
    static window_control *first() { return controls().at(0); }
    arguments held;
};

// ---- Sizes in layout units ------------------------------------------------------------------
struct size_case {
    const char *name;
    const char *format;
    // A function rather than a ready list, so that the arguments are built when the row runs,
    // after SetUp has cleared the buffers. Some builders also set a variable first.
    arguments (*given)();
    control_type type;
    int32_t width, height;
    bool vertical_bar;
};

arguments list_of(int count) { return arguments().items(count).pointer(&selection, "*I"); }
arguments twenty() { return list_of(20); }
arguments three() { return list_of(3); }
// One flag for each of the twenty items, out of the 32 in flags_array.
arguments multi() { return arguments().items(20).pointer(flags_array, "*I"); }
arguments editable() { return arguments().items(20).pointer(text_buffer, "*C").integer(30); }
arguments integer_box() { return arguments().pointer(&int_variable, "*I"); }
arguments float_box() { return arguments().pointer(&double_variable, "*F"); }
arguments string_box() { return arguments().pointer(text_buffer, "*C").integer(20); }
arguments editor_box() { return arguments().pointer(text_buffer, "*C").integer(200); }
arguments bound() { return arguments().pointer("text", "*C"); }
// After the buffer come the cell length 8, 3 columns, 2 rows and a column width of 10, the order
// in which the spreadsheet test finds them in the record.
arguments sheet() { return arguments().pointer(text_buffer, "*C").integer(8).integer(3).integer(2).integer(10); }
arguments tree() { return arguments().items(5).pointer(&selection, "*I"); }
// The first two numbers are a size in pixels. At two pixels to a unit, 200 by 100 becomes the 100
// by 50 in the size table.
arguments view() { return arguments().integer(200).integer(100).items(5).pointer(&selection, "*I").pointer(&grey, "*I"); }
arguments branch() { return arguments().integer(200).integer(100).items(5).pointer(&selection, "*I"); }
// The two areas lie 100 bytes apart in one buffer, so the 8 x 4 = 32 cells of the largest array
// here do not overlap. The 1 and the 2 end up in the record's values.
arguments text_array_arguments()
{
    return arguments().pointer(text_buffer, "*C").pointer(text_buffer + 100, "*C").integer(1).integer(2);
}
arguments none() { return {}; }
arguments palette_arguments() { return arguments().pointer(&int_variable, "*I"); }
arguments selection_box_arguments() { return arguments().items(5).pointer(&selection, "*I"); }

// %lb takes rows before characters and %ls the reverse: %4.10lb is 10 x 4 + 4 + 4 = 48 by 4 x 8 +
// 2 = 34, while %4.10ls is 24 by 82. An edit box is one character wider than asked, and fractions
// are cut off after the scaling: %10rs is 11 x 4 x 1.2 = 52.8, giving 52, and a line is 8 x 1.2 =
// 9.6, giving 9. Five such lines make the 45 of %3.5re.
const size_case kSizes[] = {
    // List boxes: (chars x 4 + 4), 4 more with a scroll bar; rows x 8 + 2.
    {"lb 4 rows of 10 characters, 20 items", "%4.10lb", twenty, kListBox, 48, 34, true},
    {"ls 4 characters by 10 rows, 20 items", "%4.10ls", twenty, kListBox, 24, 82, true},
    {"lb sized by its items", "%lb", three, kListBox, 24, 26, false},
    // The drop-down list: 4 more across; its opened height rows + 2 lines.
    {"drop-down list", "%`lb", three, kDropDown, 28, 40, false},
    {"drop-down list of 4 rows", "%`4.10lb", twenty, kDropDown, 52, 48, true},
    {"ms 5 characters by 3 rows", "%5.3ms", multi, kMulti, 28, 24, true},
    {"el 10 characters by 4 rows", "%10.4el", editable, kEditable, 52, 48, true},
    // Edit boxes on Windows 4: the height 8 and the string widths times 1.2.
    {"rd from the default limits: 12 eights", "%rd", integer_box, kIntegerBox, 48, 9, false},
    {"5rd: six eights", "%5rd", integer_box, kIntegerBox, 24, 9, false},
    {"5rd wide: 4 x 6 times 1.2", "%5rd[wide]", integer_box, kIntegerBox, 28, 9, false},
    {"rf: 11 characters", "%rf", float_box, kFloatBox, 48, 9, false},
    {"rs from a 20-character buffer", "%rs", string_box, kStringBox, 100, 9, false},
    {"10rs", "%10rs", string_box, kStringBox, 52, 9, false},
    {"re of 5 lines", "%3.5re", string_box, kMultiLineBox, 19, 45, false},
    {"read-only rd", "%`rd", integer_box, kIntegerBox, 48, 9, false},
    // The editor.
    {"eb one line", "%20eb", editor_box, kEditorType, 92, 12, false},
    {"eb 4 lines", "%20.4eb", editor_box, kEditorType, 92, 48, false},
    {"eb without a border", "%20eb[no_border]", editor_box, kEditorType, 84, 9, false},
    {"eb with scroll bars", "%20.4eb[hscrollbar,vscrollbar]", editor_box, kEditorType, 96, 56, true},
    // The others.
    {"st 10 by 3", "%10.3st", bound, kBoundString, 40, 24, false},
    {"st of one line", "%`5st", bound, kBoundString, 20, 8, false},
    {"xl 6 by 4", "%6.4xl", sheet, kSpreadsheetType, 38, 42, false},
    {"tv 10 by 5", "%10.5tv", tree, kTree, 44, 40, false},
    {"lv from pixels", "%lv", view, kListView, 100, 50, false},
    {"bv from pixels", "%bv", branch, kBranchView, 100, 50, false},
    {"tx from its cell metrics", "%8.4tx", text_array_arguments, kTextArrayType, 32, 36, false},
    {"pb 10 by 6", "%10.6pb", none, kBlock, 40, 48, false},
    {"sb 5 by 3", "%5.3sb", selection_box_arguments, 44, 24, 24, false},
    // 100 pixels, the 41-unit swatches, 225 pixels, "Default" and 16.
    {"cl", "%cl", palette_arguments, 23, 248, 400, false},
};
TEST_F(list_codes_test, every_code_has_its_size)
{
    for (const size_case &k : kSizes) {
        SCOPED_TRACE(k.name);
        // The first round destroys the window that the framework's own SetUp made, and the last
        // row's window is left for the framework's TearDown.
        TearDown();
        SetUp();
        lay_out(k.format, k.given());
        window_control *c = first();
        EXPECT_EQ(c->type, k.type);
        EXPECT_EQ(c->width, k.width);
        EXPECT_EQ(c->height, k.height);
        // A bar is expected where the items outnumber the rows, as with 20 items in 4 rows, or
        // where an option asks for it. A box sized by its 3 items has none.
        EXPECT_EQ((c->flags & control_flag::kVerticalBar) != 0, k.vertical_bar);
    }
}

TEST_F(list_codes_test, list_boxes_are_placed_with_their_pads)
{
    lay_out("%4.10lb%`lb", arguments().items(20).pointer(&selection, "*I").items(3).pointer(&selection, "*I"));
    const std::vector<window_control *> c = controls();
    // The list box one unit down inside a block two units wider.
    EXPECT_EQ(c[0]->x, 0);
    EXPECT_EQ(c[0]->y, 1);
    // The drop-down list starts where the 50-unit block ends, not at the list box's own edge at
    // 48, and has no unit of space above it.
    EXPECT_EQ(c[1]->x, 48 + 2);
    EXPECT_EQ(c[1]->y, 0);
}

// The values are the Win32 styles LBS_NOINTEGRALHEIGHT (0x100) for list boxes and
// CBS_NOINTEGRALHEIGHT (0x400) for combo boxes. Without them Windows would trim the box to whole
// rows and it would no longer match the height laid out.
TEST_F(list_codes_test, lists_keep_the_height_of_their_rows)
{
    const struct {
        const char *format;
        arguments (*given)();
        uint32_t style;
    } cases[] = {{"%lb", three, 0x100}, {"%`lb", three, 0x400}, {"%ms", multi, 0x100}, {"%el", editable, 0x400}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.format);
        TearDown();
        SetUp();
        lay_out(k.format, k.given());
        EXPECT_EQ(first()->style_additions, k.style);
    }
}

// The width starts from (20 + 1) x 4 = 84. On version 4 at scale 1.5 it is 84 x 1.5 x 1.2 = 151.2,
// cut to 151; at 0.8 it is 67.2, cut to 67, while the height stays at the full 8. On version 3 the
// height is 12 at both scales.
TEST_F(list_codes_test, edit_boxes_before_windows_4_are_12_high_and_add_depth)
{
    struct version_case {
        int32_t version;
        double scale;
        int32_t height, width, line_extra;
    } cases[] = {
        {4, 1.0, 9, 100, 4},     // depth 2 + 2
        {4, 1.5, 14, 151, 2},    // 8 x 1.8, 84 x 1.8; e 0
        {4, 0.8, 8, 67, 6},      // no 1.2 below 1.0; e 4
        {3, 1.0, 12, 84, 6},     // depth 2 + 4
        {3, 0.8, 12, 67, 10},    // 4 more below 1.0
    };
    for (const version_case &k : cases) {
        SCOPED_TRACE(std::to_string(k.version) + " " + std::to_string(k.scale));
        TearDown();
        SetUp();
        // Version and scale are set between SetUp, which resets the one and makes a new window for
        // the other, and lay_out, which reads both.
        fake_version = k.version;
        current_window->scale = k.scale;
        lay_out("%rs", string_box());
        EXPECT_EQ(first()->height, k.height);
        EXPECT_EQ(first()->width, k.width);
        EXPECT_EQ(layout.line_extra_height, k.line_extra);
    }
}

// The step waits for the next edit box and is used up by it, so the second %rd gets no spin
// control. Box and spin point at each other through associated, and the step is kept on the box as
// a double although it was given as an integer.
TEST_F(list_codes_test, a_spin_step_gives_the_next_box_alone_a_spin_control)
{
    lay_out("%dd%rd%rd", arguments().integer(1).pointer(&int_variable, "*I").pointer(&int_variable, "*I"));
    const std::vector<window_control *> c = controls();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0]->type, kIntegerBox);
    EXPECT_EQ(c[1]->type, kSpin);
    EXPECT_EQ(c[2]->type, kIntegerBox);
    EXPECT_EQ(c[0]->width, 48);
    EXPECT_EQ(c[1]->width, 6);  // trunc(0.7 x 9)
    EXPECT_EQ(c[1]->height, c[0]->height);
    EXPECT_EQ(c[1]->x, c[0]->x + c[0]->width);
    EXPECT_EQ(c[1]->y, c[0]->y);
    EXPECT_EQ(c[0]->associated, c[1]);
    EXPECT_EQ(c[1]->associated, c[0]);
    EXPECT_EQ(c[0]->spin_step, 1.0);
    EXPECT_EQ(c[2]->associated, nullptr);
    EXPECT_GE(c[2]->x, c[1]->x + c[1]->width);  // the box was placed with the spin's room
}

TEST_F(list_codes_test, edit_limits_apply_to_the_boxes_that_follow_and_reset)
{
    // The forms with a grave accent take no arguments and bring back the defaults, so the last two
    // boxes have just their variables in the list.
    lay_out("%il%rd%fl%rf%`il%rd%`fl%rf", arguments()
                                              .integer(-5)
                                              .integer(500)
                                              .pointer(&int_variable, "*I")
                                              .real(0.5)
                                              .real(2.5)
                                              .pointer(&double_variable, "*F")
                                              .pointer(&int_variable, "*I")
                                              .pointer(&double_variable, "*F"));
    const std::vector<window_control *> c = controls();
    EXPECT_EQ(c[0]->lower_limit, -5);
    EXPECT_EQ(c[0]->upper_limit, 500);
    // The rule is the longer limit in characters plus one. The default lower limit, -2147483648,
    // has 11 characters, which gives the 12 eights, or 48 units, of a plain %rd.
    EXPECT_EQ(c[0]->width, 16);  // 4 eights: "-5" and "500" are at most 3 characters
    EXPECT_EQ(c[1]->lower_limit, 0.5);
    EXPECT_EQ(c[1]->upper_limit, 2.5);
    EXPECT_EQ(c[2]->lower_limit, -2147483648.0);
    EXPECT_EQ(c[2]->upper_limit, 2147483647.0);
    EXPECT_EQ(c[3]->lower_limit, -1.0e308);
    EXPECT_EQ(c[3]->upper_limit, 1.0e308);
}

// ---- Options -----------------------------------------------------------------------------------
TEST_F(list_codes_test, options_set_what_they_name)
{
    struct option_case {
        const char *format;
        arguments (*given)();
        uint32_t control_options, control_flags, more_flags;
    } cases[] = {
        {"%ls[multicolumn]", three, control_option::kMulticolumn, 0, 0},
        {"%ls[hscrollbar]", three, 0, control_flag::kHorizontalBar, 0},
        {"%lb[extended, no_border]", three, control_option::kExtended | control_option::kNoBorder, 0, 0},
        {"%el[extended]", editable, control_option::kExtended, 0, 0},
        {"%rd[initially_blank]", integer_box, 0, 0, control_flag::kInitiallyBlank | control_flag::kSaveable},
        {"%rs[password,uppercase]", string_box, control_option::kPassword | control_option::kUppercase, 0,
         control_flag::kSaveable},
        {"%rs[lowercase]", string_box, control_option::kLowercase, 0, control_flag::kSaveable},
        // %re scrolls by itself unless told not to; its bars and alignment come from the options.
        {"%re", string_box, control_option::kScrollsHorizontally, 0, control_flag::kSaveable},
        {"%re[no_hscroll,no_vscroll]", string_box, control_option::kNoVerticalScroll, 0, control_flag::kSaveable},
        {"%re[hscrollbar,vscrollbar,centre_text,keep_focus]", string_box,
         control_option::kScrollsHorizontally | control_option::kCentreText | control_option::kKeepFocus,
         control_flag::kHorizontalBar | control_flag::kVerticalBar, control_flag::kSaveable},
        // ... which a one-line box ignores.
        {"%rs[hscrollbar,right_text,keep_focus]", string_box, 0, 0, control_flag::kSaveable},
        {"%10.3pb[sorted]", none, 0, 0, control_flag::kSort},
        {"%`rs", string_box, 0, 0, control_flag::kSaveable | control_flag::kReadOnly},
    };
    for (const option_case &k : cases) {
        SCOPED_TRACE(k.format);
        TearDown();
        SetUp();
        lay_out(k.format, k.given());
        window_control *c = first();
        EXPECT_EQ(c->options, k.control_options);
        EXPECT_EQ(c->flags & (control_flag::kHorizontalBar | control_flag::kVerticalBar), k.control_flags);
        EXPECT_EQ(c->more_flags & ~control_flag::kSelectAllOnFirstFill, k.more_flags);
    }
}

TEST_F(list_codes_test, no_additional_depth_leaves_the_line_alone)
{
    lay_out("%rs[no_additional_depth]", string_box());
    // The same box without the option gives 4, made of 2 for the depth and 2 for e.
    EXPECT_EQ(layout.line_extra_height, 2);  // e alone
}

// The styles are Win32's. 0x00800000 is WS_BORDER, present unless no_border is given, and 0x10 is
// TVS_DISABLEDRAGDROP, which drag_drop takes away. align_top adds nothing, since LVS_ALIGNTOP is
// 0. Options with no window style behind them, such as edit_cells, go into the record's own
// options word instead.
TEST_F(list_codes_test, view_options_make_the_styles)
{
    struct style_case {
        const char *format;
        arguments (*given)();
        uint32_t style, options;
    } cases[] = {
        {"%lv", view, 0x00800000u, 0},
        {"%lv[single_selection,edit_labels,no_column_headers,show_selection_always,no_label_wrap,align_top,"
         "align_left,no_border]",
         view, 0x4 | 0x200 | 0x4000 | 0x8 | 0x80 | 0x800, 0},
        {"%lv[edit_cells,go_down_on_return]", view, 0x00800000u,
         listview_option::kEditCells | listview_option::kGoDownOnReturn},
        {"%bv", branch, 0x00800000u | 0x10, 0},
        {"%bv[no_border,has_lines,lines_at_root,has_buttons,edit_labels,show_selection_always,drag_drop]", branch,
         0x2 | 0x4 | 0x1 | 0x8 | 0x20, 0},
        {"%bv[paired_bitmaps,sort,use_icons]", branch, 0x00800000u | 0x10,
         branchview_option::kPairedBitmaps | branchview_option::kSort | branchview_option::kUseIcons},
    };
    for (const style_case &k : cases) {
        SCOPED_TRACE(k.format);
        TearDown();
        SetUp();
        lay_out(k.format, k.given());
        window_control *c = first();
        // Read before the record's type is known, so the style must stay the first member, 32 bits
        // wide, in both list_view and branchview.
        const uint32_t style = *static_cast<uint32_t *>(c->type_record);
        EXPECT_EQ(style, k.style);
        const uint32_t options = c->type == kListView ? static_cast<list_view *>(c->type_record)->options
                                                      : static_cast<branchview *>(c->type_record)->options;
        EXPECT_EQ(options, k.options);
    }
}

// The extra argument comes after the view's usual ones. For a list view with check_boxes it is an
// array with one number per item, otherwise a string; for a branch view it is a string. Both kinds
// of list view argument share the one field, extra.
TEST_F(list_codes_test, the_grave_accent_gives_a_view_one_more_argument)
{
    static int32_t checks[5];
    lay_out("%`lv[check_boxes]%`lv%`bv", view()
                                            .pointer(checks, "*I")
                                            .integer(200)
                                            .integer(100)
                                            .items(5)
                                            .pointer(&selection, "*I")
                                            .pointer(&grey, "*I")
                                            .pointer("list string", "*C")
                                            .integer(200)
                                            .integer(100)
                                            .items(5)
                                            .pointer(&selection, "*I")
                                            .pointer("branch string", "*C"));
    const std::vector<window_control *> c = controls();
    EXPECT_EQ(static_cast<list_view *>(c[0]->type_record)->extra, checks);
    EXPECT_STREQ(static_cast<char *>(static_cast<list_view *>(c[1]->type_record)->extra), "list string");
    EXPECT_STREQ(static_cast<branchview *>(c[2]->type_record)->string, "branch string");
    // The index of the last of five items, not their count.
    EXPECT_EQ(static_cast<list_view *>(c[0]->type_record)->last_index, 4);
}

TEST_F(list_codes_test, a_branch_view_is_white_unless_a_colour_follows)
{
    lay_out("%bv", branch());
    EXPECT_EQ(first()->background, 0xFFFFFFu);
}

// With the question mark a bracket is options only when "[" or "@" follows its "]".
TEST_F(list_codes_test, a_help_text_may_follow_in_brackets)
{
    // "[multicolumn]" is followed by "[" and "[extended]" by "@", so both are options and the help
    // comes next. "[About the number]" is followed by the next code and "[Not options]" by the end
    // of the format, so these are the help itself. Help taken with "@" stands in the arguments
    // after the control's own.
    lay_out("%?lb[multicolumn][Pick one]%?rd[About the number]%?ls[extended]@%?ls[Not options]",
            arguments()
                .items(3)
                .pointer(&selection, "*I")
                .pointer(&int_variable, "*I")
                .items(3)
                .pointer(&selection, "*I")
                .pointer("From the arguments", "*C")
                .items(3)
                .pointer(&selection, "*I"));
    const std::vector<window_control *> c = controls();
    EXPECT_EQ(c[0]->options, control_option::kMulticolumn);
    EXPECT_STREQ(c[0]->help, "Pick one");
    EXPECT_STREQ(c[1]->help, "About the number");
    EXPECT_EQ(c[2]->options, control_option::kExtended);
    EXPECT_STREQ(c[2]->help, "From the arguments");
    EXPECT_EQ(c[3]->options, 0u);
    EXPECT_STREQ(c[3]->help, "Not options");
    EXPECT_TRUE(current_window->flags & window_flag::kHelpPresent);
}

// ---- Stops -----------------------------------------------------------------------------------
struct stop_case {
    const char *format;
    arguments (*given)();
    const char *message;
};
arguments backwards() { return arguments().integer(5).integer(1); }
// Equal limits leave a range of zero, which is refused just as a reversed one is.
arguments same() { return arguments().integer(5).integer(5); }
arguments floats_backwards() { return arguments().real(2.0).real(1.0); }
// Sets the variable when the row runs, because %rf looks at the value it finds there during
// layout.
arguments nan_box()
{
    double_variable = std::nan("");
    return float_box();
}
arguments empty_string() { return arguments().pointer(text_buffer, "*C").integer(0); }
arguments five() { return arguments().items(5).pointer(&selection, "*I"); }
// Any function's address would do here; version is simply at hand.
arguments user_line() { return arguments().pointer(reinterpret_cast<void *>(&version), "V"); }
arguments nan_step() { return arguments().real(std::nan("")); }

// Messages are compared letter for letter, so new wording in the library needs the same change
// here. Some codes share a message: %up stops with that of %dp, and %re with that of %rs. An
// unknown option is quoted as written, a colour in capitals. When two alignments clash, the
// message names the one chosen first.
const stop_case kStops[] = {
    {"%il", backwards, "Negative or zero range implied by %il format"},
    {"%il", same, "Negative or zero range implied by %il format"},
    {"%fl", floats_backwards, "Negative or zero range implied by %fl format"},
    {"%rf", nan_box, "Invalid inital value for %rf format.\nAre you sure the variable is initialised?"},
    {"%rs", empty_string, "Invalid length for string (%RS)"},
    {"%re", empty_string, "Invalid length for string (%RS)"},
    {"%tx", text_array_arguments, "Width and height (>1) parameters must be specified for %TX"},
    {"%5tx", text_array_arguments, "Width and height (>1) parameters must be specified for %TX"},
    {"%ty", backwards, "%TY must immediately follow %TX"},
    {"%5.5pb%ty", backwards, "%TY must immediately follow %TX"},
    {"%5.5tx%ty[pink]", text_array_arguments, "The colour PINK is not recognised"},
    {"%dp", none, "%DP - decimal parameter - must follow a parameter block - %PB"},
    {"%up", none, "%DP - decimal parameter - must follow a parameter block - %PB"},
    {"%tp", none, "%TP - textual parameter - must follow a parameter block - %PB"},
    {"%fp", none, "%FP - float parameter - must follow a parameter block - %PB"},
    {"%ep", none, "%EP - decimal parameter - must follow a parameter block - %PB"},
    {"%5.3pb%?up[x]", user_line, "Help cannot be specified on user parameters (%UP)"},
    {"%pb", none, "Missing size information on %n.mPB format"},
    {"%5pb", none, "Missing size information on %n.mPB format"},
    {"%ls[bogus]", five, "bogus is an invalid listbox control option"},
    {"%el[multicolumn]", editable, "multicolumn is an invalid listbox control option"},
    {"%ms[anything]", multi, "anything is an invalid multi-selection box option"},
    {"%5.5tv[wide]", tree, "wide is an invalid treeview control option"},
    {"%tv", tree, "Treeview control must have size"},
    {"%5tv", tree, "Treeview control must have size"},
    {"%st", bound, "Size must be specified for string format"},
    {"%eb", editor_box, "Edit box size not specified"},
    {"%5eb[bogus]", editor_box, "bogus is an invalid edit control option"},
    {"%rd[bogus]", integer_box, "bogus is an invalid rd/rf control option"},
    {"%rs[shout]", string_box, "shout is an invalid edit string option"},
    {"%rs[right_text,centre_text]", string_box, "You have already selected right_text!"},
    {"%rs[centre_text,right_text]", string_box, "You have already selected centre_text!"},
    {"%re[password]", string_box, "(no stop)"},  // refused when its window is made
    {"%df", nan_step, "Invalid number passed to %df format"},
    {"%lv[bogus]", view, "bogus is an invalid listview option"},
    {"%bv[bogus]", branch, "bogus is an invalid branchview option"},
    {"%5.5tx[bogus]", text_array_arguments, "bogus is an invalid text array option"},
    {"%cl[b4]", palette_arguments, "b4 is an invalid colour palette option"},
    {"%5.5pb[bogus]", none, "bogus is an invalid bar control option"},
};

TEST_F(list_codes_test, stops)
{
    for (const stop_case &k : kStops) {
        SCOPED_TRACE(k.format);
        // A stop leaves its window half laid out, so the next row must not go on with it.
        TearDown();
        SetUp();
        EXPECT_EQ(stop(k.format, k.given()), k.message);
    }
}

TEST_F(list_codes_test, a_dialog_resource_window_refuses_the_selection_box_and_the_spreadsheet)
{
    current_window->dialog_resource = 1;
    EXPECT_EQ(stop("%5.3sb", five()), "%sb cannot be used with %di");
    // A new window is needed after the first stop, and SetUp makes it without the dialog resource
    // mark, so the mark is set again.
    TearDown();
    SetUp();
    current_window->dialog_resource = 1;
    EXPECT_EQ(stop("%6.4xl", sheet()), "%xl cannot be used with %di");
}

// ---- Items, records, the parameter block -------------------------------------------------------
TEST_F(list_codes_test, c_items_are_counted_to_their_null)
{
    lay_out("%lb", five());
    window_control *c = first();
    EXPECT_EQ(c->item_count, 5);
    // A length of 0 goes with a C list of pointers. Items in a Fortran array have their element
    // length here instead.
    EXPECT_EQ(c->item_length, 0);
    EXPECT_EQ(c->variable, &selection);
}

TEST_F(list_codes_test, fortran_items_are_an_array_its_length_and_a_count)
{
    // The mark must be on the window before the layout, as it decides how %lb reads its items: an
    // array, the address of a count and a length from the hidden list, in place of a list ended by
    // a null.
    current_window->flags |= window_flag::kFortranWindow;
    // Three elements of five characters with no separators or terminators: "one  ", "two  " and
    // "three". It is static because the control keeps this address rather than a copy.
    static char array[] = "one  two  three";
    static int32_t count = 3;
    static argument_word lengths[] = {5};
    hidden_length_cursor = reinterpret_cast<char *>(lengths);
    lay_out("%lb", arguments().pointer(array, "*C").pointer(&count, "*I").pointer(&selection, "*I"));
    window_control *c = first();
    EXPECT_EQ(c->items, array);
    EXPECT_EQ(c->item_length, 5);
    EXPECT_EQ(c->item_count, 3);
    EXPECT_EQ(c->width, 24);  // the element length
    EXPECT_EQ(c->height, 26);
}

TEST_F(list_codes_test, the_parameter_block_collects_its_lines_in_order)
{
    static const char *choices[] = {"red", "green", "blue", "cyan", "magenta", "yellow", nullptr};
    static double rate;
    char name[16] = "";
    lay_out("%20.6pb%dp[Count]%fp[Rate]%6.2tp[Name]%?ep[Colour][Pick a colour]%up@",
            arguments()
                .pointer(&int_variable, "*I")
                .pointer(&rate, "*F")
                .pointer(name, "*C")
                .integer(16)
                .pointer(choices, "**C")
                .pointer(&selection, "*I")
                .pointer("User", "*C")
                .pointer(reinterpret_cast<void *>(&version), "V"));
    window_control *block = first();
    ASSERT_EQ(block->type, kBlock);
    struct expected {
        int32_t kind;
        const char *name;
        int32_t width, precision;
    } lines[] = {{1, "Count", 8, 0}, {2, "Rate", 12, 10}, {3, "Name", 6, 2}, {4, "Colour", 7, 4}, {0, "User", -1, -1}};
    // The block keeps its lines as a linked list in items, first line first.
    parameter *p = static_cast<parameter *>(block->items);
    for (const expected &e : lines) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->kind, e.kind);
        EXPECT_STREQ(p->name, e.name);
        EXPECT_EQ(p->width, e.width);
        EXPECT_EQ(p->precision, e.precision);
        // The block's associated field points at the last line of the list, the place where a
        // further line would be joined on.
        if (!p->next) {
            EXPECT_EQ(block->associated, p);
        }
        p = p->next;
    }
    EXPECT_EQ(p, nullptr);
    parameter *colour = static_cast<parameter *>(block->items)->next->next->next;
    EXPECT_STREQ(colour->help, "Pick a colour");
    // In a C window the program's own list is kept, not copied, which is why choices is static.
    EXPECT_EQ(colour->choices, const_cast<char **>(choices));
    // The length 16 given for the text is stored in this field in a C window too.
    EXPECT_EQ(static_cast<parameter *>(block->items)->next->next->fortran_length, 16);
}

TEST_F(list_codes_test, fortran_choices_become_c_copies_without_trailing_blanks)
{
    current_window->flags |= window_flag::kFortranWindow;
    static char array[] = "yes no  maybe";
    static int32_t count = 3;
    // The first length belongs to the choices. Three elements of 4 use 12 of the array's 13
    // characters, so the final "e" is left out: the length alone ends an element.
    argument_word lengths[] = {4, 5};
    hidden_length_cursor = reinterpret_cast<char *>(lengths);
    lay_out("%5.5pb%ep[Answer]", arguments().pointer(array, "*C").pointer(&count, "*I").pointer(&selection, "*I"));
    // The block's only line; "yes " "no  " "mayb" at length 4 ... read as three of 4.
    parameter *p = static_cast<parameter *>(first()->items);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->choices[0], "yes");
    EXPECT_STREQ(p->choices[1], "no");
    EXPECT_STREQ(p->choices[2], "mayb");
    // The copies form a null-ended list, the same shape that a C program passes.
    EXPECT_EQ(p->choices[3], nullptr);
    EXPECT_EQ(p->width, 4);
    EXPECT_EQ(p->precision, 3);
}

TEST_F(list_codes_test, a_new_window_has_no_parameter_block)
{
    lay_out("%5.5pb", none());
    // The block is still in the window, but the reset makes the library forget it, so %dp stops as
    // if there had been none.
    reset_list_codes();
    EXPECT_EQ(stop("%dp[x]", arguments().pointer(&int_variable, "*I")),
              "%DP - decimal parameter - must follow a parameter block - %PB");
}

// Each %ty adds an entry at the head of the list, so the newest colour, index 3, comes first and
// the entry with index 0 last. The first two colours come from the integers and the third from its
// name in brackets, which uses no argument.
TEST_F(list_codes_test, a_text_array_takes_its_colours)
{
    lay_out("%8.4tx%ty%ty%ty[GREY]", text_array_arguments().integer(0xFF).integer(0xFF00));
    auto *record = static_cast<text_array *>(first()->type_record);
    ASSERT_NE(record->colours, nullptr);
    EXPECT_EQ(record->colours->index, 3);
    EXPECT_EQ(record->colours->background, 0xC0C0C0u);
    record->colours = record->colours->next;
    EXPECT_EQ(record->colours->index, 2);
    EXPECT_EQ(record->colours->background, 0xFF00u);
    EXPECT_EQ(record->colours->next->index, 1);
    EXPECT_EQ(record->colours->next->background, 0xFFu);
    EXPECT_EQ(record->colours->next->next->index, 0);
    EXPECT_EQ(record->values[0], 1);
    EXPECT_EQ(record->values[1], 2);
}

TEST_F(list_codes_test, a_spreadsheet_has_one_width_per_column)
{
    lay_out("%6.4xl", sheet());
    auto *record = static_cast<spreadsheet *>(first()->type_record);
    EXPECT_EQ(record->cell_length, 8);
    EXPECT_EQ(record->columns, 3);
    EXPECT_EQ(record->rows, 2);
    EXPECT_EQ(record->row_height, 9);
    EXPECT_EQ(record->column_widths[0], 10);
    // The single width in the arguments has been copied to the last column as well as the first.
    EXPECT_EQ(record->column_widths[2], 10);
}

TEST_F(list_codes_test, a_tree_views_rows_are_at_least_16_pixels)
{
    lay_out("%10.5tv", tree());
    EXPECT_EQ(treeview_row_height, 16);  // the fixed line is 16 pixels
    auto *record = static_cast<treeview *>(first()->type_record);
    EXPECT_EQ(record->items.count, 5);
    EXPECT_EQ(record->selection, &selection);
    static int32_t count = 3;
    TearDown();
    SetUp();
    // With variable_size the address of a count comes before the selection, and its value
    // overrides the length of the list: five items are passed and three are counted. The record
    // keeps the address, so the count is static.
    lay_out("%10.5tv[variable_size]", arguments().items(5).pointer(&count, "*I").pointer(&selection, "*I"));
    // Fetched again because the earlier record went with its window.
    record = static_cast<treeview *>(first()->type_record);
    EXPECT_EQ(record->count_variable, &count);
    EXPECT_EQ(record->items.count, 3);
}

// ---- The editor's buffer ---------------------------------------------------------------------------
TEST_F(list_codes_test, an_editor_of_size_0_owns_a_buffer_from_the_allocator_checking_chooses)
{
    for (int checking_on : {0, 1}) {
        SCOPED_TRACE(checking_on);
        TearDown();
        SetUp();
        fake_checking = checking_on;
        // A null buffer with size 0 asks the library to make its own. It takes 100 bytes and gives
        // the size as 99, which leaves one for the terminator.
        lay_out("%20.4eb", arguments().pointer(nullptr, "I").integer(0));
        window_control *c = first();
        auto *e = static_cast<edit_buffer *>(c->edit_record);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(editor_list, e);
        // With no block from the program, the editor uses the one inside its own record.
        EXPECT_EQ(e->information, &e->block);
        EXPECT_EQ(e->block.buffer_size, 99);
        EXPECT_NE(e->block.buffer, nullptr);
        EXPECT_EQ(e->block.buffer[0], '\0');
        EXPECT_TRUE(e->flags & editor_option::kLibraryOwned);
        EXPECT_TRUE(e->flags & editor_option::kGrowable);
        // The control's text is for a buffer of the program's, and here there is none.
        EXPECT_EQ(c->text, nullptr);
        EXPECT_EQ(checked_allocations, checking_on ? std::vector<size_t>{100} : std::vector<size_t>{});
    }
}

TEST_F(list_codes_test, editors_of_closed_windows_are_forgotten)
{
    lay_out("%20eb", arguments().pointer(nullptr, "I").integer(0));
    ASSERT_NE(editor_list, nullptr);
    // Destroys the window directly and does not call forget_closed_editors, so the old editor has
    // to be dropped by the library itself while the next window is set up and laid out. A null
    // next on the new entry shows that it was.
    destroy_fancy_window(current_window);
    current_window = new_fancy_window();
    layout_new_window();
    lay_out("%20eb", editor_box());
    ASSERT_NE(editor_list, nullptr);
    EXPECT_EQ(editor_list->next, nullptr);
    EXPECT_EQ(editor_list->window, current_window);
}

// The first line end decides for the whole text, whatever comes later. A line feed at the very
// start has no character before it and counts as bare, and a text without any line end is treated
// as not bare.
TEST_F(list_codes_test, an_editor_keeps_the_line_ends_its_buffer_has)
{
    struct ends_case {
        const char *text;
        bool bare;
    } cases[] = {{"one\r\ntwo\n", false}, {"one\ntwo\r\n", true}, {"\nx", true}, {"no line end", false}};
    for (const ends_case &k : cases) {
        SCOPED_TRACE(k.text);
        TearDown();
        SetUp();
        // Filled after SetUp, which clears the buffer, and before the layout, which examines it.
        strcpy(text_buffer, k.text);
        lay_out("%20.4eb", editor_box());
        auto *e = static_cast<edit_buffer *>(first()->edit_record);
        EXPECT_EQ((e->flags & editor_option::kBareLineFeeds) != 0, k.bare);
        EXPECT_EQ(first()->text, text_buffer);
    }
}

TEST_F(list_codes_test, the_grave_accent_gives_the_editor_the_programs_block)
{
    static editor_information own;
    // A static block would start as zeros. Filling it with another value makes the 0 in lines
    // proof that the library set it.
    memset(&own, 0x55, sizeof own);
    // The tilde adds the grey variable and the grave accent the block, and they are read in that
    // order whichever way round the marks stand in the format.
    lay_out("%`~20.4eb", editor_box().pointer(&grey, "*I").pointer(&own, "*S"));
    window_control *c = first();
    auto *e = static_cast<edit_buffer *>(c->edit_record);
    EXPECT_EQ(e->information, &own);
    EXPECT_EQ(own.buffer, text_buffer);
    // A buffer of the program's keeps the size it was given, with nothing taken off.
    EXPECT_EQ(own.buffer_size, 200);
    EXPECT_EQ(own.lines, 0);
    EXPECT_EQ(c->grey_variable, &grey);
}

}  // namespace
