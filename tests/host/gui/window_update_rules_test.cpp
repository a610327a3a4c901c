// Which controls an update of a variable reaches and what each kind does,
// natively over records built by hand.
#include "dialog_fake_platform.h"
#include "gui/dialog/graphics_icons.h"
#include "gui/dialog/list_codes.h"
#include "gui/dialog/window_records.h"
#include "gui/dialog/window_update.h"
#include "include/brox/graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

// Pins two decisions: which refresh a control type gets, and whether a control, its scroll bars or
// an editor shows the variable at a given address. The matching tests compare addresses, not the
// values stored there. Each builds its own zeroed control or record and fills in just the fields
// under test, so nothing carries over between tests. Each also tries something that must not
// match, because a predicate that answered true to everything would otherwise pass.
TEST(window_update_rules, each_kind_has_its_refresh)
{
    using k = refresh_kind;
    // A type in neither this set nor the table below is expected to initialise, as type 3 is. A
    // type that gains another refresh has to be entered in one of the two.
    const std::set<int> redraw = {8, 15, 16, 19, 28, 29, 30, 31, 33, 37, 38, 46};
    struct row {
        control_type type;
        refresh_kind kind;
    } special[] = {{12, k::redraw_unless_drawing}, {47, k::redraw_unless_drawing}, {24, k::set_text},
                   {34, k::set_text},     {35, k::tree_view},  {49, k::list_view},   {50, k::branch_view},
                   {53, k::progress_bar}, {54, k::track_bar},  {55, k::date_time},   {56, k::date_time},
                   {0, k::nothing},       {18, k::nothing}};
    for (control_type t = 0; t < kControlTypes; ++t) {
        refresh_kind expected = redraw.count(t) ? k::redraw : k::initialise;
        // Runs after the set lookup and overrides it: type 12 starts as initialise and ends as
        // redraw_unless_drawing.
        for (const row &r : special)
            if (r.type == t)
                expected = r.kind;
        EXPECT_EQ(refresh_of(t), expected) << "type " << t;
    }
}

class matching : public testing::Test {
protected:
    // The control borrows the record, so the caller's record must outlive it. With no record
    // given, type_record is null, which some tests rely on.
    window_control control_of(control_type type, void *record = nullptr)
    {
        window_control c{};
        c.type = type;
        c.type_record = record;
        return c;
    }
};

TEST_F(matching, the_text_the_variable_and_the_items_field_reach_every_kind)
{
    int32_t variable = 0, items = 0, other = 0;
    char text[4] = "abc";
    window_control c = control_of(3);
    c.text = text;
    c.variable = &variable;
    c.items = &items;
    EXPECT_TRUE(control_shows_variable(&c, text, -1));
    EXPECT_TRUE(control_shows_variable(&c, &variable, -1));
    EXPECT_TRUE(control_shows_variable(&c, &items, -1));
    EXPECT_FALSE(control_shows_variable(&c, &other, -1));
    // Null matches nothing, even though this control's own record pointer is null as well.
    EXPECT_FALSE(control_shows_variable(&c, nullptr, -1));
}

TEST_F(matching, drawing_and_plot_regions_are_reached_by_their_drawing_context)
{
    int32_t unrelated = 0;
    for (control_type t : {12, 47}) {
        window_control c = control_of(t);
        // Here items carries the number 42 instead of an address. The variable passed is
        // unrelated, so a match can come from the third argument alone.
        c.items = reinterpret_cast<void *>(intptr_t{42});
        EXPECT_TRUE(control_shows_variable(&c, &unrelated, 42)) << t;
        EXPECT_FALSE(control_shows_variable(&c, &unrelated, 41)) << t;
        EXPECT_FALSE(control_shows_variable(&c, &unrelated, -1)) << t;
    }
    // The same 42 in a type 5 control is not taken for a drawing context: the type decides how
    // items is read.
    window_control list = control_of(5);
    list.items = reinterpret_cast<void *>(intptr_t{42});
    EXPECT_FALSE(control_shows_variable(&list, &unrelated, 42));
}

TEST_F(matching, a_graphics_region_is_reached_by_the_position_variables_of_its_icons)
{
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, unrelated = 0;
    // Built before first, which links to it. Since the surface points at first alone, x2 and y2
    // are found just by following that link.
    graphics_icon second{nullptr, nullptr, &x2, &y2, 32, 32, 0};
    graphics_icon first{&second, nullptr, &x1, &y1, 16, 16, 1};
    GRAPHICS_CONTROL_BLOCK surface{};
    window_control c = control_of(33, &surface);
    // The surface has no icons yet, so even x1 must not match.
    EXPECT_FALSE(control_shows_variable(&c, &x1, -1));
    surface.icons = &first;
    for (int32_t *v : {&x1, &y1, &x2, &y2})
        EXPECT_TRUE(control_shows_variable(&c, v, -1));
    EXPECT_FALSE(control_shows_variable(&c, &unrelated, -1));
    // A region without any record must answer false too.
    window_control bare = control_of(33);
    EXPECT_FALSE(control_shows_variable(&bare, &x1, -1));
}

TEST_F(matching, the_variables_of_the_kinds_records_reach_them)
{
    int32_t a = 0, b = 0, c3 = 0, d = 0, unrelated = 0;
    char s[2] = "", t[2] = "";
    treeview tree{};
    tree.count_variable = &a;
    tree.selection = &b;
    tree.string = s;
    tree.item_states = &c3;
    list_view view{};
    view.variables[0] = &a;
    view.variables[1] = &b;
    view.extra = &c3;
    branchview branch{};
    branch.selection = &a;
    branch.string = s;
    branch.item_states = &b;
    text_array array{};
    array.text = s;
    array.attributes = t;
    button_record button{};
    button.colour = &d;
    struct row {
        const char *name;
        control_type type;
        void *record;
        // The addresses that must match; the rest of the seven tried must not. The text array, for
        // example, matches s and t and refuses the other five.
        std::set<void *> reached;
    } rows[] = {
        {"tree view", 35, &tree, {&a, &b, s, &c3}},
        {"list view", 49, &view, {&a, &b, &c3}},
        {"branch view", 50, &branch, {&a, s, &b}},
        {"text array", 30, &array, {s, t}},
        {"drawn button", 22, &button, {&d}},
        {"a list box keeps to its own fields", 5, &tree, {}},
    };
    for (const row &r : rows) {
        window_control c = control_of(r.type, r.record);
        // The casts give the braced list one element type, without which the loop could not deduce
        // it.
        for (void *address : {static_cast<void *>(&a), static_cast<void *>(&b), static_cast<void *>(&c3),
                              static_cast<void *>(&d), static_cast<void *>(s), static_cast<void *>(t),
                              static_cast<void *>(&unrelated)})
            EXPECT_EQ(control_shows_variable(&c, address, -1), r.reached.count(address) == 1) << r.name;
    }
}

TEST_F(matching, a_button_bar_is_reached_by_the_state_of_any_of_its_buttons)
{
    int32_t states[3] = {}, unrelated = 0;
    // Room for three entries, counting one inside button_bar itself and two added. The zeroed
    // memory leaves the state of entry 1 null.
    auto *bar = static_cast<button_bar *>(calloc(1, sizeof(button_bar) + 2 * sizeof(button_bar_entry)));
    bar->count = 3;
    bar->entries[0].state = &states[0];
    bar->entries[2].state = &states[2];
    window_control c = control_of(31, bar);
    EXPECT_TRUE(control_shows_variable(&c, &states[0], -1));
    // Entry 1 was never given this address. Its null state must not end the search either, as
    // entry 2 still has to be found.
    EXPECT_FALSE(control_shows_variable(&c, &states[1], -1));
    EXPECT_TRUE(control_shows_variable(&c, &states[2], -1));
    EXPECT_FALSE(control_shows_variable(&c, &unrelated, -1));
    // EXPECT failures do not leave the test, so the bar is released even when a check above fails.
    free(bar);
}

TEST_F(matching, the_six_scroll_bar_variables_reach_the_control_that_has_them)
{
    int32_t v[6] = {}, unrelated = 0;
    attached_scroll_bars bars{};
    // Both bars are filled by position, three variables each, so v[0] to v[2] belong to the
    // horizontal bar and v[3] to v[5] to the vertical one.
    bars.horizontal = {nullptr, &v[0], &v[1], &v[2], 0};
    bars.vertical = {nullptr, &v[3], &v[4], &v[5], 0};
    window_control c = control_of(5);
    c.scroll_bars = &bars;
    for (int32_t &variable : v)
        EXPECT_TRUE(scroll_bars_show_variable(&c, &variable));
    EXPECT_FALSE(scroll_bars_show_variable(&c, &unrelated));
    EXPECT_FALSE(scroll_bars_show_variable(&c, nullptr));
    // With scroll_bars null the answer is false, even for a variable that matched above.
    window_control none = control_of(5);
    EXPECT_FALSE(scroll_bars_show_variable(&none, &v[0]));
}

TEST_F(matching, an_editor_is_reached_by_its_record_its_buffer_or_its_controls_text)
{
    char buffer[8] = "", text[8] = "", unrelated[8] = "";
    edit_buffer e{};
    // Points into e itself, so a copy of e would still refer to the original's block.
    e.information = &e.block;
    e.block.buffer = buffer;
    window_control c{};
    c.text = text;
    e.control = &c;
    EXPECT_TRUE(editor_shows_variable(&e, &e));
    EXPECT_TRUE(editor_shows_variable(&e, buffer));
    EXPECT_TRUE(editor_shows_variable(&e, text));
    EXPECT_FALSE(editor_shows_variable(&e, unrelated));
    EXPECT_FALSE(editor_shows_variable(&e, nullptr));
}

}  // namespace
