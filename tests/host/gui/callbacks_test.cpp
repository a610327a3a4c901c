// Call-backs natively: call_function's results and follow-up, nesting and the
// close that waits for the outermost call-back, the deferred queue, the
// browser events, the permissions and the function check.
#include "dialog_fake_platform.h"
#include "gui/dialog/callbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs call-backs through call_function against a fake platform that records posted messages
// instead of sending them. A call-back snapshots the global state while it runs, and the test then
// compares that with what is left after the return. Counting lambdas stand in the hooks to show
// which follow-up work was done. Nearly everything is global, so SetUp resets it before each
// fixture test; a result marked as taken tells the caller not to act on it again.
void *const kHandle = reinterpret_cast<void *>(0x1230);

int the_result;
int calls;
std::string seen_reason;
int32_t seen_window;
fancy_window *seen_owner;
uint32_t seen_flags;
int graphics_updates, grey_adjustments, refreshes;

// The globals are copied during the call because call_function puts the reason and the owner back
// on return. current_window is dereferenced, so it must be set.
int record_and_return()
{
    ++calls;
    seen_reason = callback_reason_text;
    seen_window = callback_information.call_back_window;
    seen_owner = callback_owner_window;
    seen_flags = current_window->state_flags;
    return the_result;
}

class callbacks : public testing::Test {
protected:
    fancy_window *w = nullptr;

    void SetUp() override
    {
        while (window_list)
            destroy_fancy_window(window_list);
        // The next pointer is saved before the node goes. The URL copy is released with free and
        // the node with operator delete, two different allocators that must not be swapped.
        while (pending_calls) {
            pending_call *next = pending_calls->next;
            free(pending_calls->url_name);
            operator delete(pending_calls);
            pending_calls = next;
        }
        window_number_counter = 0;
        posted_messages.clear();
        callback_information = parameter_set{};
        strcpy(callback_reason_text, "?");
        callback_owner_window = nullptr;
        call_back_result_taken = 0;
        current_thunk = nullptr;
        bubble_hide_requested = 0;
        zptflag_set = 0;
        calls = graphics_updates = grey_adjustments = refreshes = 0;
        callback_hooks = callback_seams{};
        callback_hooks.perform_graphics_update = [] { ++graphics_updates; };
        callback_hooks.adjust_grey_controls = [](fancy_window *) { ++grey_adjustments; };
        // Adds the flag instead of counting calls, so a refresh that is not for all controls
        // leaves the total unchanged.
        callback_hooks.initialise_controls = [](void *, int all) { refreshes += all; };
        w = new_fancy_window();
        w->window = kHandle;
        w->serial = 77;
        w->state_flags |= window_flag::kBuilt;
        current_window = w;
    }
    // The window itself stays listed; the next SetUp destroys it.
    void TearDown() override { current_window = nullptr; }
    void *fn(int (*f)()) { return reinterpret_cast<void *>(f); }
};

TEST_F(callbacks, results_apply_to_the_window)
{
    // A negative result is stored negated in the window and reported as 0: -5 leaves 5 in
    // w->result and returns 0. The other values pass through and leave w->result at 0.
    struct row {
        int returned, expected, window_result;
    } rows[] = {{-5, 0, 5}, {0, 0, 0}, {1, 1, 0}, {7, 7, 0}, {2, 2, 0}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.returned);
        w->result = 0;
        the_result = r.returned;
        EXPECT_EQ(call_function(fn(record_and_return), "ACCELERATOR", 0, 1), r.expected);
        EXPECT_EQ(callback_result, r.expected);
        EXPECT_EQ(w->result, r.window_result);
        EXPECT_EQ(call_back_result_taken, 0);
    }
    // One update for each of the five rows, whatever the call-back returned.
    EXPECT_EQ(graphics_updates, 5);
    EXPECT_EQ(grey_adjustments, 5);
    EXPECT_TRUE(posted_messages.empty());  // closing is the caller's, for an untaken 0
}

TEST_F(callbacks, the_call_sees_its_reason_window_and_owner)
{
    // A second window as the previous owner makes the restore visible: the call sees w as owner,
    // and afterwards the outer owner is back.
    fancy_window *outer_owner = new_fancy_window();
    callback_owner_window = outer_owner;
    the_result = 2;
    call_function(fn(record_and_return), "ACCELERATOR", 0, 0);
    EXPECT_EQ(seen_reason, "ACCELERATOR");
    EXPECT_EQ(seen_window, static_cast<int32_t>(reinterpret_cast<intptr_t>(kHandle)));
    EXPECT_EQ(seen_owner, w);
    EXPECT_TRUE(seen_flags & window_flag::kCallBackRunning);
    EXPECT_STREQ(callback_reason_text, "?");
    EXPECT_EQ(callback_owner_window, outer_owner);
    EXPECT_EQ(current_window, w);
    EXPECT_FALSE(w->state_flags & window_flag::kCallBackRunning);
}

TEST_F(callbacks, a_null_call_back_counts_two_without_a_call)
{
    // Null skips the follow-up as well as the call, so no graphics update is counted. Through the
    // standard action, a null control and a control without a call-back both give 2 and post
    // nothing.
    EXPECT_EQ(call_function(nullptr, "X", 0, 0), 2);
    EXPECT_EQ(graphics_updates, 0);
    window_control c{};
    c.window = w;
    EXPECT_EQ(call_function_with_standard_action(&c, "X"), 2);
    EXPECT_EQ(call_function_with_standard_action(nullptr, "X"), 2);
    EXPECT_TRUE(posted_messages.empty());
}

TEST_F(callbacks, a_thunk_runs_its_action_and_is_current)
{
    // The THNK mark tells call_function that this is a block holding an action, not code to jump
    // to. current_thunk still points at the block after the return.
    thunk_block thunk = {{'T', 'H', 'N', 'K'}, record_and_return};
    the_result = 7;
    EXPECT_EQ(call_function(&thunk, "T", 0, 0), 7);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(current_thunk, &thunk);
}

// A plain function pointer cannot carry captures, so the window to destroy is passed through a
// global.
fancy_window *doomed;
int destroy_own_window()
{
    destroy_fancy_window(doomed);
    return 0;
}

TEST_F(callbacks, a_window_gone_or_unbuilt_takes_the_result)
{
    doomed = w;
    // The call-back destroys its own window, so w dangles from here until it is assigned again.
    // The 0 is marked as taken, and no follow-up touches the record.
    EXPECT_EQ(call_function(fn(destroy_own_window), "X", 0, 0), 0);
    EXPECT_EQ(call_back_result_taken, 1);
    EXPECT_EQ(graphics_updates, 0);

    // The same record reused by another window: the serial tells them apart.
    w = new_fancy_window();
    w->window = kHandle;
    w->state_flags |= window_flag::kBuilt;
    current_window = w;
    the_result = 0;
    // Static, so that the lambda needs no capture and can convert to a function pointer.
    static fancy_window *renumbered;
    renumbered = w;
    // Changing the serial during the call is enough to make the window count as gone, although its
    // address and flags are still valid.
    EXPECT_EQ(call_function(fn([] { ++renumbered->serial; return 0; }), "X", 0, 0), 0);
    EXPECT_EQ(call_back_result_taken, 1);

    // The running flag is cleared too, so that the check on seen_flags tells about this call
    // alone.
    w->state_flags &= ~(window_flag::kBuilt | window_flag::kCallBackRunning);
    the_result = -3;
    // For an unbuilt window the raw -3 comes back instead of 0, and the result is still marked as
    // taken.
    EXPECT_EQ(call_function(fn(record_and_return), "X", 0, 0), -3);
    EXPECT_EQ(call_back_result_taken, 1);
    EXPECT_FALSE(seen_flags & window_flag::kCallBackRunning);
    EXPECT_TRUE(posted_messages.empty());
}

TEST_F(callbacks, a_window_exists_while_listed_and_open)
{
    EXPECT_TRUE(fancy_window_exists(w));
    EXPECT_FALSE(fancy_window_exists(nullptr));
    // The flag alone is not enough: this window is marked as built but was never put on the list.
    fancy_window stranger{};
    stranger.state_flags = window_flag::kBuilt;
    EXPECT_FALSE(fancy_window_exists(&stranger));
    // Listed but not open (not yet built, or its WM_DESTROY cleared *built*):
    // it does not exist, though a permission is still recorded for it.
    w->state_flags &= ~window_flag::kBuilt;
    EXPECT_FALSE(fancy_window_exists(w));
    permit_another_callback();
    EXPECT_TRUE(w->state_flags & window_flag::kAnotherCallBackPermitted);
    // A window not listed gets nothing.
    current_window = &stranger;
    permit_another_callback();
    EXPECT_FALSE(stranger.state_flags & window_flag::kAnotherCallBackPermitted);
}

TEST_F(callbacks, no_follow_up_returns_the_raw_result)
{
    // Starts at 1 to show that a call without follow-up leaves the mark as it was. The negative
    // result is returned as it is and not stored in the window.
    call_back_result_taken = 1;
    the_result = -4;
    EXPECT_EQ(call_function(fn(record_and_return), "E", 1, 0), -4);
    EXPECT_EQ(w->result, 0);
    EXPECT_EQ(call_back_result_taken, 1);
    EXPECT_EQ(graphics_updates, 0);
}

int inner_exit() { return window_close(); }
// The checks run between the inner return and the outer one: the close is noted as a flag, the
// window still counts as running, and nothing has been posted yet.
int outer_with_exit()
{
    call_function(reinterpret_cast<void *>(inner_exit), "INNER", 0, 0);
    EXPECT_TRUE(current_window->state_flags & window_flag::kCloseRequested);
    EXPECT_TRUE(current_window->state_flags & window_flag::kCallBackRunning);
    EXPECT_TRUE(posted_messages.empty());
    return 2;
}

TEST_F(callbacks, exit_inside_a_call_back_closes_after_the_outermost)
{
    // The outer call-back returns 2, but the waiting close overrides it: the caller gets 0, marked
    // as taken, and a single close message is posted.
    EXPECT_EQ(call_function(fn(outer_with_exit), "OUTER", 0, 0), 0);
    EXPECT_EQ(call_back_result_taken, 1);
    ASSERT_EQ(posted_messages.size(), 1u);
    EXPECT_EQ(posted_messages[0].window, kHandle);
    EXPECT_EQ(posted_messages[0].message, kCloseMessage);
    // Outside a call-back EXIT posts at once.
    posted_messages.clear();
    EXPECT_EQ(window_close(), 1);
    EXPECT_EQ(posted_messages.size(), 1u);
}

TEST_F(callbacks, a_user_action_clears_the_permission)
{
    static fancy_window *target;
    target = w;
    w->state_flags |= window_flag::kAnotherCallBackPermitted;
    // The last argument marks a user action. The permission is gone before the call-back starts,
    // and the one it grants itself is gone again after the return.
    call_function(fn([] {
                      EXPECT_FALSE(target->state_flags & window_flag::kAnotherCallBackPermitted);
                      permit_another_callback();
                      EXPECT_TRUE(target->state_flags & window_flag::kAnotherCallBackPermitted);
                      return 2;
                  }),
                  "X", 0, 1);
    EXPECT_FALSE(w->state_flags & window_flag::kAnotherCallBackPermitted);

    permit_callback_in_window(kHandle);
    EXPECT_TRUE(w->state_flags & window_flag::kAnotherCallBackPermitted);
    w->state_flags &= ~window_flag::kAnotherCallBackPermitted;
    // An unknown handle and a null one match no window, so the flag cleared just before must stay
    // clear.
    permit_callback_in_window(reinterpret_cast<void *>(0x999));
    permit_callback_in_window(nullptr);
    EXPECT_FALSE(w->state_flags & window_flag::kAnotherCallBackPermitted);
    current_window = nullptr;
    // With no current window the call must simply return; there is no further check.
    permit_another_callback();
}

TEST_F(callbacks, the_standard_action_closes_or_refreshes)
{
    window_control c{};
    c.window = w;
    c.callback = fn(record_and_return);
    c.control_window = reinterpret_cast<void *>(0x55);
    // For a 0 that was not taken, the standard action posts the close message itself.
    the_result = 0;
    EXPECT_EQ(call_function_with_standard_action(&c, "PRESS"), 0);
    ASSERT_EQ(posted_messages.size(), 1u);
    EXPECT_EQ(posted_messages[0].message, kCloseMessage);
    // A 1 refreshes all controls and posts nothing, so the message count stays at 1.
    the_result = 1;
    EXPECT_EQ(call_function_with_standard_action(&c, "PRESS"), 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(posted_messages.size(), 1u);
    callback_hooks.initialise_controls = nullptr;  // seams may be absent
    callback_hooks.perform_graphics_update = nullptr;
    callback_hooks.adjust_grey_controls = nullptr;
    EXPECT_EQ(call_function_with_standard_action(&c, "PRESS"), 1);
}

TEST_F(callbacks, the_help_bubble_is_hidden_once)
{
    // Any distinct address will do as a window handle, and this one is recognised again in the
    // posted message.
    static int bubble;
    callback_hooks.help_bubble_window = [] { return static_cast<void *>(&bubble); };
    the_result = 2;
    // Two calls with the bubble present, but a single hide message between them.
    call_function(fn(record_and_return), "X", 0, 0);
    call_function(fn(record_and_return), "X", 0, 0);
    ASSERT_EQ(posted_messages.size(), 1u);
    EXPECT_EQ(posted_messages[0].window, &bubble);
    EXPECT_EQ(posted_messages[0].message, kHideBubbleMessage);
}

TEST_F(callbacks, a_deferred_call_copies_the_block_in_order)
{
    callback_information.listbox_item_selected = 4;
    char url[] = "http://a";
    callback_information.url_name = url;
    window_control c{};
    c.window = w;
    c.callback = fn(record_and_return);
    pending_call *first = defer_call_back(&c, "LIST");
    // The shared block is changed between the two deferrals. The first record must keep 4 and its
    // URL while the second gets 9, which shows that each holds a snapshot.
    callback_information.url_name = nullptr;
    callback_information.listbox_item_selected = 9;
    // Without a control the current window is used and the call-back is null, yet the call is
    // still queued.
    pending_call *second = defer_call_back(nullptr, "EMPTY");
    EXPECT_EQ(pending_calls, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(first->listbox_item_selected, 4);
    EXPECT_EQ(second->listbox_item_selected, 9);
    EXPECT_STREQ(first->reason, "LIST");
    EXPECT_EQ(first->window, w);
    EXPECT_EQ(first->control, &c);
    EXPECT_EQ(first->callback, c.callback);
    EXPECT_EQ(second->window, w);
    EXPECT_EQ(second->callback, nullptr);
    ASSERT_NE(first->url_name, nullptr);
    EXPECT_NE(first->url_name, url);  // its own copy
    EXPECT_STREQ(first->url_name, "http://a");
    ASSERT_EQ(posted_messages.size(), 2u);
    EXPECT_EQ(posted_messages[1].message, kPendingCallsMessage);
    // With neither a control nor a current window there is nowhere to post, so the message count
    // stays at 2.
    current_window = nullptr;
    defer_call_back(nullptr, "NONE");
    EXPECT_EQ(posted_messages.size(), 2u);
}

TEST_F(callbacks, browser_events_become_deferred_calls)
{
    struct row {
        int kind;
        const char *reason;
        bool url;
    } rows[] = {{1, "URL_CHANGE", true}, {2, "BROWSER_CLOSE", false}, {3, "LUMIPANE_PROTOCOL", true}};
    pending_call *previous = nullptr;
    for (const row &r : rows) {
        SCOPED_TRACE(r.kind);
        flag_browser_action("lp:x", fn(record_and_return), r.kind);
        // New calls join the tail, so each row finds its own record right behind the previous one.
        pending_call *call = previous ? previous->next : pending_calls;
        ASSERT_NE(call, nullptr);
        EXPECT_STREQ(call->reason, r.reason);
        EXPECT_EQ(call->callback, fn(record_and_return));
        if (r.url)
            EXPECT_STREQ(call->url_name, "lp:x");
        else
            EXPECT_EQ(call->url_name, nullptr);
        previous = call;
    }
    // Kinds 0 and 4 lie outside the three known ones and must add nothing to the queue.
    flag_browser_action("lp:x", nullptr, 0);
    flag_browser_action("lp:x", nullptr, 4);
    EXPECT_EQ(previous->next, nullptr);
}

TEST(callback_functions, the_first_bytes_decide)
{
    // The second byte matters: 0x55 needs 0x89 or 0x8B behind it, and 0xFF needs 0x25, while 0xCC
    // counts in either place. The dotnet switch adds 0xE8, and zptflag adds 0xE9 when a zero
    // follows.
    struct row {
        unsigned char bytes[2];
        bool plain, dotnet, zptflag;
    } rows[] = {
        {{0x55, 0x89}, true, true, true},   {{0x55, 0x8B}, true, true, true},
        {{0xFF, 0x25}, true, true, true},   {{0xCC, 0x00}, true, true, true},
        {{0x12, 0xCC}, true, true, true},   {{0xE8, 0x00}, false, true, false},
        {{0xE9, 0x00}, false, false, true}, {{0xE9, 0x01}, false, false, false},
        {{0x90, 0x90}, false, false, false}, {{0x55, 0x90}, false, false, false},
        {{0xFF, 0x15}, false, false, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << int(r.bytes[0]) << ' ' << int(r.bytes[1]));
        EXPECT_EQ(looks_like_function(r.bytes, false, false), r.plain);
        EXPECT_EQ(looks_like_function(r.bytes, true, false), r.dotnet);
        EXPECT_EQ(looks_like_function(r.bytes, false, true), r.zptflag);
    }
    // Null passes as a function, in line with call_function accepting a null call-back.
    EXPECT_TRUE(looks_like_function(nullptr, false, false));
}

TEST(callback_functions, the_descriptor_item_decides_the_message)
{
    const unsigned char good[] = {0x55, 0x89}, data[] = {0x90, 0x90};
    // These tests have no fixture, so the flag may still hold a value from elsewhere and is set
    // here.
    zptflag_set = 0;
    EXPECT_TRUE(check_callback_argument(good, nullptr, 1, "", false));
    EXPECT_FALSE(check_callback_argument(data, nullptr, 1, "", false));  // a standard-action name
    EXPECT_TRUE(check_callback_argument(good, "*E", 1, "", false));
    // The same bytes give a plain false under *C but a fatal stop under *E, so the descriptor
    // decides whether bad code is an error.
    EXPECT_FALSE(check_callback_argument(data, "*C", 1, "", false));
    try {
        check_callback_argument(data, "*E", 3, "", false);
        FAIL();
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "The function supplied as argument 3 is corrupt ");
    }
    try {
        check_callback_argument(good, "*I", 2, " (continuation 1)", false);
        FAIL();
    } catch (const dialog_fatal_error &e) {
        EXPECT_STREQ(e.what(), "Argument no 2 of razad (continuation 1)\nshould be a call-back function ");
    }
}

}  // namespace
