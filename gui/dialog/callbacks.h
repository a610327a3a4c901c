// Running call-backs of razad windows, the queue of deferred calls and the
// check that a call-back argument is a function. Pure: what it needs of the
// platform and of later parts comes through window_records.h and the seams.
#pragma once

#include "window_records.h"

#include <cstdint>

// A standard action's block, nine words: "THNK", the action run in its
// place, and the action's data w2 to w8 (unset words 0).
struct thunk_block {
    char tag[4];
    int (*action)();
    uintptr_t data[7] = {};
    uintptr_t &word(int n) { return data[n - 2]; }
};
static_assert(sizeof(void *) != 4 || sizeof(thunk_block) == 36, "nine words");

// The routines of other parts that a call-back's end runs; each may be null.
struct callback_seams {
    int (*invoke)(void *function);                // the .NET road when set; else a direct call
    void (*fake_stack)(void *frame);              // the debugger's call-stack record
    void (*remove_faked_stack)(void *frame);
    void (*perform_graphics_update)();
    void (*adjust_grey_controls)(fancy_window *window);
    void (*initialise_controls)(void *window_handle, int all);
    void *(*help_bubble_window)();                // null when there is none
};
extern callback_seams callback_hooks;

extern int32_t callback_result;                   // 2 before any call
extern int32_t call_back_result_taken;
extern thunk_block *current_thunk;
extern fancy_window *callback_owner_window;
extern int32_t zptflag_set;                       // ZPTFLAG existed at start-up
extern int32_t bubble_hide_requested;
extern pending_call *pending_calls;               // head of the queue, drained in order

constexpr uint32_t kCloseMessage = 0x10;          // WM_CLOSE
constexpr uint32_t kHideBubbleMessage = 0x400 + 2;
constexpr uint32_t kPendingCallsMessage = 0x400 + 0x10;

// In the window list and still open (built).
bool fancy_window_exists(const fancy_window *window);
// In the window list, built or not (a modal window's record outlives its window).
bool fancy_window_listed(const fancy_window *window);
fancy_window *window_of_handle(const void *handle);

int call_function(void *function, const char *reason, int no_follow_up, int user_action);
// The text CALL_BACK_REASON reads (cut to fit its cell).
void set_reason_text(const char *reason);
int call_function_with_standard_action(window_control *control, const char *reason);
int window_close();
pending_call *defer_call_back(window_control *control, const char *reason);
// The browser link's event as a deferred call (kinds 1 to 3); the URL is copied.
void flag_browser_action(const char *url, void *call_back, int kind);
void permit_another_callback();
void permit_callback_in_window(const void *handle);

// The first bytes of a call-back argument: a function or not.
bool looks_like_function(const void *code, bool dotnet_mode, bool zptflag);
// The check of a razad call's call-back argument number. With a descriptor
// item: "*E" is checked (a failure is fatal), "*C" is a name (false without
// a check), anything else is fatal. Without one (item null): true for a
// function, false for a standard-action name.
bool check_callback_argument(const void *code, const char *descriptor_item, int argument, const char *continuation,
                             bool dotnet_mode);
