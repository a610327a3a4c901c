// The command-id pool, the lookups from handles to records and the
// grey-state rule, natively.
#include "dialog_fake_platform.h"
#include "gui/dialog/command_ids.h"
#include "gui/dialog/window_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The pool is global state shared by the tests, so it is zeroed on both sides of a test; a zeroed
// pool has every id free.
class command_ids : public testing::Test {
protected:
    void SetUp() override { memset(command_id_pool, 0, sizeof command_id_pool); }
    void TearDown() override
    {
        memset(command_id_pool, 0, sizeof command_id_pool);
        close_test_windows();
    }
    // Takes an id as a side effect when the pool still has one, and then answers "no refusal"; a
    // full pool gives the text of the fatal error instead.
    static std::string refusal()
    {
        try {
            get_id();
        } catch (const dialog_fatal_error &e) {
            return e.what();
        }
        return "no refusal";
    }
};

TEST_F(command_ids, the_pool_gives_twenty_thousand_ids_in_order_then_refuses_the_next)
{
    // The ids run from 4000 to 23999. ASSERT stops at the first mismatch rather than reporting
    // thousands.
    for (int32_t i = 0; i < kCommandIds; ++i)
        ASSERT_EQ(get_id(), kFirstCommandId + i);
    EXPECT_EQ(refusal(), "Maximum number of controls/menu items exceeded ");
    // One hole in a full pool: the next call must find it, and the one after must fail again.
    free_id(12345);
    EXPECT_EQ(get_id(), 12345);
    EXPECT_EQ(refusal(), "Maximum number of controls/menu items exceeded ");
}

TEST_F(command_ids, the_lowest_freed_id_comes_next_and_ids_outside_the_pool_are_ignored)
{
    // Takes 4000 to 4199, so 4200 is the first id not yet given.
    for (int i = 0; i < 200; ++i)
        get_id();
    // The higher id is freed first, so handing ids back in the order they were freed would give
    // 4150 and fail.
    free_id(4150);
    free_id(4031);
    free_id(3999);   // below the pool
    free_id(24000);  // above it
    EXPECT_EQ(get_id(), 4031);
    EXPECT_EQ(get_id(), 4150);
    EXPECT_EQ(get_id(), 4200);
}

TEST_F(command_ids, handles_lead_to_windows_and_to_the_controls_of_built_windows_only)
{
    // The addresses of the elements serve as four distinct handles; the ints are not read here.
    int handles[4];
    fancy_window *built = open_test_window();
    built->window = &handles[0];
    built->state_flags |= window_flag::kBuilt;
    window_control *a = new_window_control(3);
    a->control_window = &handles[1];
    fancy_window *unbuilt = open_test_window();
    unbuilt->window = &handles[2];
    window_control *b = new_window_control(3);
    b->control_window = &handles[3];

    EXPECT_EQ(fancy_window_from_handle(&handles[0]), built);
    EXPECT_EQ(fancy_window_from_handle(&handles[2]), unbuilt);
    EXPECT_EQ(fancy_window_from_handle(&handles[1]), nullptr);
    EXPECT_EQ(control_from_window(&handles[1]), a);
    EXPECT_EQ(control_from_window(&handles[3]), nullptr);
    EXPECT_EQ(control_from_window(nullptr), nullptr);
    for (fancy_window *w : {built, unbuilt})
        for (window_control *c = w->first_control; c;) {
            // The link is read before the delete, since c may not be touched afterwards.
            window_control *next = c->next;
            operator delete(c);
            c = next;
        }
}

// Returns 7, not 1, to show that a non-zero answer is reduced to state 1.
int says_grey(fancy_window *) { return 7; }
int says_enabled(fancy_window *) { return 0; }

TEST_F(command_ids, the_grey_state_comes_from_the_check_else_the_variable)
{
    constexpr int32_t kNone = -99;
    struct row {
        const char *name;
        int32_t variable;  // kNone: no grey variable
        int (*check)(fancy_window *);
        int state;
        int32_t variable_after;
    } rows[] = {
        {"neither", kNone, nullptr, -1, kNone},
        {"variable 0 is grey", 0, nullptr, 1, 0},
        {"variable 1 is enabled", 1, nullptr, 0, 1},
        {"any non-zero variable is enabled", -5, nullptr, 0, -5},
        {"a grey check alone", kNone, says_grey, 1, kNone},
        {"a grey check sets the variable to 0", 1, says_grey, 1, 0},
        {"an enabling check sets the variable to 1", 0, says_enabled, 0, 1},
        {"an enabling check alone", kNone, says_enabled, 0, kNone},
    };
    for (const row &r : rows) {
        // A copy, because the check may write through the pointer. Without a variable it stays at
        // kNone.
        int32_t variable = r.variable;
        EXPECT_EQ(grey_state(r.variable == kNone ? nullptr : &variable, r.check, nullptr), r.state) << r.name;
        EXPECT_EQ(variable, r.variable_after) << r.name;
    }
}

}  // namespace
