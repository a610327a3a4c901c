// Call-backs of razad windows: call_function and its follow-up, the close
// that waits for the outermost call-back, the deferred calls, the
// permissions, and the function check of call-back arguments.
#include "callbacks.h"
#include "procedure_seams.h"
#include "picture_seams.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Runs the call-backs of windows and carries out what their results ask for. call_function marks
// the current window as running, invokes the routine, restores the shared state and then acts on
// the result; window_close only leaves a request while that mark is set, and the call that clears
// the mark honours it. defer_call_back instead copies callback_information into a queue and posts
// a message. Much of the state is global, so nested calls depend on each level putting back what
// it changed.
callback_seams callback_hooks;
int32_t callback_result = 2;
int32_t call_back_result_taken;
thunk_block *current_thunk;
fancy_window *callback_owner_window;
int32_t zptflag_set;
int32_t bubble_hide_requested;
pending_call *pending_calls;
window_procedure_seams procedure_hooks;
picture_seams picture_hooks;
int32_t waiting_cursor_on;

void set_reason_text(const char *reason)
{
    size_t n = strlen(reason);
    if (n >= sizeof callback_reason_text)
        n = sizeof callback_reason_text - 1;
    memcpy(callback_reason_text, reason, n);
    callback_reason_text[n] = 0;
}

namespace {

int invoke(void *function)
{
    if (callback_hooks.invoke)
        return callback_hooks.invoke(function);
    return reinterpret_cast<int (*)()>(function)();
}

bool is_thunk(const void *function) { return memcmp(function, "THNK", 4) == 0; }

}  // namespace

bool fancy_window_listed(const fancy_window *window)
{
    for (const fancy_window *w = window_list; window && w; w = w->next)
        if (w == window)
            return true;
    return false;
}

bool fancy_window_exists(const fancy_window *window)
{
    // The list test comes first: it compares addresses only, so state_flags is never read from a
    // record that has left the list.
    return fancy_window_listed(window) && (window->state_flags & window_flag::kBuilt);
}

fancy_window *window_of_handle(const void *handle)
{
    if (!handle)
        return nullptr;
    for (fancy_window *w = window_list; w; w = w->next)
        if (w->window == handle)
            return w;
    return nullptr;
}

int call_function(void *function, const char *reason, int no_follow_up, int user_action)
{
    callback_result = 2;
    if (!function)
        return 2;
    if (!reason)
        reason = "";
    fancy_window *const w = current_window;
    // The address alone does not identify the window afterwards: a record freed during the
    // call-back may be replaced by a new one in the same place, with another serial.
    const int32_t serial = w ? w->serial : 0;
    if (is_thunk(function)) {
        // The block stays in current_thunk so that the action, which takes no arguments, can reach
        // its data words.
        current_thunk = static_cast<thunk_block *>(function);
        function = reinterpret_cast<void *>(current_thunk->action);
        if (!function)
            return 2;
    }
    const uint32_t was_running = w ? w->state_flags & window_flag::kCallBackRunning : 0;
    if (w) {
        if (w->state_flags & window_flag::kBuilt)
            w->state_flags |= window_flag::kCallBackRunning;
        // A user action uses up the permission; it is cleared again afterwards, so one granted
        // during the call-back ends with it.
        if (user_action)
            w->state_flags &= ~window_flag::kAnotherCallBackPermitted;
    }
    fancy_window *const owner = callback_owner_window;
    callback_information.call_back_window = w ? static_cast<int32_t>(reinterpret_cast<intptr_t>(w->window)) : 0;
    set_reason_text(reason);
    callback_information.reason = const_cast<char *>(reason);
    callback_owner_window = w;

    if (callback_hooks.fake_stack)
        callback_hooks.fake_stack(&function);
    const int result = invoke(function);
    if (callback_hooks.remove_faked_stack)
        callback_hooks.remove_faked_stack(&function);
    callback_result = result;

    // Puts the globals in order even when the window has gone; the reason pointer moves to the
    // fixed cell because the caller's string may not outlive the call.
    callback_owner_window = owner;
    set_reason_text("?");
    callback_information.reason = callback_reason_text;
    current_window = w;
    if (no_follow_up)
        return callback_result;

    call_back_result_taken = 0;
    const bool gone = !w || !fancy_window_exists(w) || w->serial != serial;
    if (callback_hooks.help_bubble_window && !bubble_hide_requested && !gone &&
        (current_window->state_flags & window_flag::kHidesHelpBubble)) {
        if (void *bubble = callback_hooks.help_bubble_window()) {
            bubble_hide_requested = 1;
            dialog_post_message(bubble, kHideBubbleMessage);
        }
    }
    if (gone || !(w->state_flags & window_flag::kBuilt)) {
        // The record may be gone by now, so the flag tells callers to leave the window and its
        // controls alone.
        call_back_result_taken = 1;
        return callback_result;
    }
    // A negative result sets the window's result and counts as 0: -7 stores 7, and
    // call_function_with_standard_action then posts a close.
    if (callback_result < 0) {
        w->result = -callback_result;
        callback_result = 0;
    }
    // Only the outermost call clears the mark. An inner call began with it set and sets it again,
    // so a close requested inside waits for the outer one.
    w->state_flags = (w->state_flags & ~window_flag::kCallBackRunning) | was_running;
    if (user_action)
        w->state_flags &= ~window_flag::kAnotherCallBackPermitted;
    if (callback_hooks.perform_graphics_update)
        callback_hooks.perform_graphics_update();
    if (callback_hooks.adjust_grey_controls)
        callback_hooks.adjust_grey_controls(w);
    if ((w->state_flags & window_flag::kCloseRequested) && !(w->state_flags & window_flag::kCallBackRunning)) {
        window_close();
        call_back_result_taken = 1;
        callback_result = 0;
    }
    return callback_result;
}

int call_function_with_standard_action(window_control *control, const char *reason)
{
    if (!control || !control->callback)
        return 2;
    const int result = call_function(control->callback, reason, 0, 0);
    if (call_back_result_taken)
        return result;
    // 1 refreshes the controls, 0 closes the window, and any other value, such as 2, leaves both
    // alone.
    if (result == 1) {
        if (callback_hooks.initialise_controls)
            callback_hooks.initialise_controls(control->control_window, 1);
    } else if (result == 0 && control->window && control->window->window &&
               fancy_window_exists(control->window)) {
        dialog_post_message(control->window->window, kCloseMessage);
    }
    return result;
}

int window_close()
{
    fancy_window *w = current_window;
    if (!w)
        return 1;
    if (w->state_flags & window_flag::kCallBackRunning)
        w->state_flags |= window_flag::kCloseRequested;
    else if (w->window)
        dialog_post_message(w->window, kCloseMessage);
    // Returning 1 rather than 0 keeps a caller such as call_function_with_standard_action from
    // posting a second close.
    return 1;
}

pending_call *defer_call_back(window_control *control, const char *reason)
{
    // The record comes from operator new but its URL text from malloc, so each needs its matching
    // release.
    pending_call *call = static_cast<pending_call *>(operator new(sizeof(pending_call), std::nothrow));
    confirm(call);
    *call = callback_information;
    // A queued call owns its URL text: the current block keeps its own.
    if (callback_information.url_name) {
        size_t n = strlen(callback_information.url_name) + 1;
        call->url_name = static_cast<char *>(malloc(n));
        confirm(call->url_name);
        memcpy(call->url_name, callback_information.url_name, n);
    }
    call->control = control;
    if (control) {
        call->window = control->window;
        call->callback = control->callback;
    } else {
        call->window = current_window;
        call->callback = nullptr;
    }
    call->next = nullptr;
    // Kept as a pointer, not copied: the text must last until the queued call has run, as string
    // literals do.
    call->reason = const_cast<char *>(reason);
    pending_call **tail = &pending_calls;
    while (*tail)
        tail = &(*tail)->next;
    *tail = call;
    if (current_window && current_window->window)
        dialog_post_message(current_window->window, kPendingCallsMessage);
    return call;
}

void flag_browser_action(const char *url, void *call_back, int kind)
{
    static const char *const kReasons[] = {"URL_CHANGE", "BROWSER_CLOSE", "LUMIPANE_PROTOCOL"};
    if (kind < 1 || kind > 3)
        return;
    pending_call *call = defer_call_back(nullptr, kReasons[kind - 1]);
    call->callback = call_back;
    // defer_call_back copied the URL of the current block; the event's own replaces it, or none
    // for kind 2.
    free(call->url_name);
    call->url_name = nullptr;
    if (kind != 2 && url) {
        size_t n = strlen(url) + 1;
        call->url_name = static_cast<char *>(malloc(n));
        confirm(call->url_name);
        memcpy(call->url_name, url, n);
    }
}

void permit_another_callback()
{
    // Also a window still being built (a razad call continued with '&').
    if (fancy_window_listed(current_window))
        current_window->state_flags |= window_flag::kAnotherCallBackPermitted;
}

void permit_callback_in_window(const void *handle)
{
    if (fancy_window *w = window_of_handle(handle))
        w->state_flags |= window_flag::kAnotherCallBackPermitted;
}

// Judges by at most two bytes, and null passes. Every accepted pair holds a byte above 0x7F, so a
// plain ASCII action name fails: "UP" is 55 50 and matches nothing.
bool looks_like_function(const void *code, bool dotnet_mode, bool zptflag)
{
    if (!code)
        return true;
    const unsigned char *b = static_cast<const unsigned char *>(code);
    if (b[0] == 0x55 && (b[1] == 0x89 || b[1] == 0x8B))
        return true;
    if (b[0] == 0xFF && b[1] == 0x25)
        return true;
    // Tested before E8 and E9, so E8 CC passes even outside .NET mode.
    if (b[0] == 0xCC || b[1] == 0xCC)
        return true;
    if (b[0] == 0xE8)
        return dotnet_mode;
    if (b[0] == 0xE9 && b[1] == 0x00)
        return zptflag;
    return false;
}

bool check_callback_argument(const void *code, const char *descriptor_item, int argument, const char *continuation,
                             bool dotnet_mode)
{
    if (!descriptor_item)
        return looks_like_function(code, dotnet_mode, zptflag_set);
    if (strncmp(descriptor_item, "*C", 2) == 0)
        return false;
    if (strncmp(descriptor_item, "*E", 2) != 0)
        dialog_fatal("Argument no %d of razad%s\nshould be a call-back function ", argument,
                     continuation ? continuation : "");
    // Bytes that merely give false without a descriptor are fatal here.
    if (!looks_like_function(code, dotnet_mode, zptflag_set))
        dialog_fatal("The function supplied as argument %d is corrupt ", argument);
    return true;
}
