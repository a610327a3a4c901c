// The message loop every wait of the library runs on the calling thread: its
// modes and the order of its steps, the hooks other parts plug into it, the
// message upper limit, the deferred vertical bars and the trace lines.
#include "text_windows_internal.h"
#include "message_names.h"
#include "runtime/core/runtime.h"
#include "include/stdlib.h"

#include <new>

using namespace text_window;

extern "C" {

// Pumps the calling thread's messages in passes. __yield_program_control fetches a message, drops
// or rewrites keys during playback, and gives it to handle, which tries the pre-filter hook, the
// modeless dialogs and then normal dispatch before running the registered hooks. When the queue
// gives no more, or after a WM_CLOSE, the playback, graphics and idle hooks run, and the mode
// decides whether to wait, return or repeat. The first pass also records the instance and GUI
// thread that module_instance and the scroll bar countdown rely on.
struct loop_hook_node {
    loop_hook_node *next;
    void (*function)();
};
struct modeless_dialog_node {
    modeless_dialog_node *next;
    HWND dialog;
};

loop_hook_node *message_loop_hook_list;
modeless_dialog_node *modeless_dialog_list;
int32_t loop_trace_bits;

}

namespace {

constexpr int kShowDefault = SW_SHOWDEFAULT;
constexpr int kBarCountdown = 5;
constexpr DWORD kPassWait = 5;  // milliseconds

// The first pass is made once, by one thread: the GUI thread. (The library
// locks' waiters pass through the loop on threads of their own.)
volatile LONG first_pass_started;
volatile bool first_pass_done;
DWORD gui_thread;
HINSTANCE recorded_instance;
int recorded_show_command;
uint32_t message_upper_limit;
int32_t bar_countdown;

template <typename T>
T *new_node()
{
    auto *node = static_cast<T *>(operator new(sizeof(T), std::nothrow));
    if (!node)
        runtime_error<199>();
    return node;
}

// Played-back keys come as private messages.
struct played_key {
    UINT played;
    UINT message;
};
constexpr played_key played_keys[] = {
    {WM_USER + 0x1E, WM_KEYDOWN},
    {WM_USER + 0x1D, WM_KEYUP},
    {WM_USER + 0x20, WM_SYSKEYDOWN},
    {WM_USER + 0x1F, WM_SYSKEYUP},
};

bool is_key_message(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

void set_deferred_bars()
{
    for (window_info *w = text_window_list; w; w = w->next)
        if (w->flags_b & kBarDeferred)
            set_vert_scroll_bar(w, w->line_count, 1);
}

// Step 3 of a run for one message; false when the message part of the run
// ends with it (a WM_CLOSE).
bool handle(MSG &msg)
{
    if ((loop_trace_bits & 0x1) && msg.message != WM_TIMER)
        rs232_printf("Wm_loop: %s\n", __display_wm_message(&msg));
    bool consumed = pre_filter_hook && pre_filter_hook(&msg);
    // IsDialogMessageA translates and dispatches what it takes, so the first dialog that accepts
    // the message ends the search and the normal dispatch below must be skipped.
    for (modeless_dialog_node *d = modeless_dialog_list; d && !consumed; d = d->next)
        consumed = IsDialogMessageA(d->dialog, &msg);
    if (!consumed) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // A WM_CLOSE still goes through the filter and dispatch above, but skips the countdown, the
    // loop hooks and the post-filter hook.
    if (msg.message == WM_CLOSE)
        return false;
    if (GetCurrentThreadId() == gui_thread) {
        if (bar_countdown > 0)
            --bar_countdown;
        // After start_bar_countdown sets 5, four messages leave 4, 3, 2 and 1, and the fifth
        // reaches 0 and sets the bars. The count then stays at 0, so each later message looks for
        // deferred bars again.
        if (bar_countdown == 0)
            set_deferred_bars();
    }
    for (loop_hook_node *h = message_loop_hook_list; h; h = h->next)
        h->function();
    if (post_filter_hook)
        post_filter_hook(&msg);
    return true;
}

// Entry to the loop records the caller for a debugger; leaving it puts the
// previous record back.
class callstack_scope {
public:
    __attribute__((always_inline)) callstack_scope() { __preserve_callstack(&previous_); }
    ~callstack_scope() { __restore_callstack(&previous_); }
    callstack_scope(const callstack_scope &) = delete;
    callstack_scope &operator=(const callstack_scope &) = delete;

private:
    callstack_record previous_;
};

}  // namespace

HINSTANCE module_instance()
{
    if (first_pass_done)
        return recorded_instance;
    return program_instance_cell ? static_cast<HINSTANCE>(program_instance_cell) : GetModuleHandleA(nullptr);
}

int first_window_show_command() { return first_pass_done ? recorded_show_command : kShowDefault; }

void start_bar_countdown() { bar_countdown = kBarCountdown; }

void wait_between_passes() { MsgWaitForMultipleObjectsEx(0, nullptr, kPassWait, QS_ALLINPUT, MWMO_INPUTAVAILABLE); }

extern "C" {

void __yield_program_control(int mode)
{
    callstack_scope scope;
    // The exchange returns 0 to one thread only; a thread arriving meanwhile skips the block
    // without waiting for it.
    if (!first_pass_done && InterlockedExchange(&first_pass_started, 1) == 0) {
        recorded_instance = module_instance();
        recorded_show_command = kShowDefault;
        gui_thread = GetCurrentThreadId();
        // Set after the values it vouches for, so module_instance switches to recorded_instance
        // only once that is filled, and before the window class is made.
        first_pass_done = true;
        if (!initialise_window_class(recorded_instance))
            runtime_error<199>();
    }
    for (;;) {
        MSG msg;
        // A limit of 0 means no filter; otherwise messages above it stay queued. WM_QUIT is
        // fetched whatever the limit.
        while (PeekMessageA(&msg, nullptr, 0, message_upper_limit, PM_REMOVE)) {
            if (playback_hook) {
                // Ordinary key messages are dropped during playback. The test comes before the
                // rewriting so that played keys, such as WM_USER + 0x1E turned into WM_KEYDOWN,
                // are kept.
                if (is_key_message(msg.message))
                    continue;
                for (const played_key &k : played_keys)
                    if (msg.message == k.played) {
                        msg.message = k.message;
                        break;
                    }
            }
            if (msg.message == WM_QUIT) {
                if (mode == 2)
                    return;
                // Emptied before exit, so that code run during exit finds no text windows in the
                // list.
                text_window_list = nullptr;
                exit(0);
            }
            if (!handle(msg))
                break;
        }
        if (playback_hook)
            playback_hook();
        if (graphics_update_hook)
            graphics_update_hook();
        if (idle_hook)
            idle_hook();
        // Mode 0 waits and starts another pass, never returning from here; mode 3 waits once, then
        // returns; other modes return without waiting.
        if (mode == 0 || mode == 3)
            WaitMessage();
        if (mode != 0)
            return;
    }
}

void __temporary_yield() { __yield_program_control(1); }

void *__windows_instance() { return module_instance(); }

void __register_message_loop_hook(void (*hook)())
{
    auto *node = new_node<loop_hook_node>();
    *node = {message_loop_hook_list, hook};
    message_loop_hook_list = node;
}

void __register_modeless_dialog_box(HWND dialog)
{
    for (modeless_dialog_node *d = modeless_dialog_list; d; d = d->next)
        if (d->dialog == dialog)
            return;
    auto *node = new_node<modeless_dialog_node>();
    *node = {modeless_dialog_list, dialog};
    modeless_dialog_list = node;
}

void __unregister_modeless_dialog_box(HWND dialog)
{
    // Walking the links rather than the nodes lets the head be removed like any other node; an
    // unknown handle changes nothing.
    for (modeless_dialog_node **link = &modeless_dialog_list; *link; link = &(*link)->next)
        if ((*link)->dialog == dialog) {
            modeless_dialog_node *gone = *link;
            *link = gone->next;
            operator delete(gone);
            return;
        }
}

uint32_t set_lumipane_message_upper_limit(uint32_t n)
{
    uint32_t previous = message_upper_limit;
    message_upper_limit = n;
    return previous;
}

void __set_message_loop_debug(int32_t bits) { loop_trace_bits = bits; }

const char *__translate_wm_message(uint32_t message) { return translate_wm_message(message); }

}

const char *__display_wm_message(const MSG *message)
{
    // Each overload has its own buffer, overwritten by its next call. The longest table name has
    // 24 characters and the three numbers add at most 27 with their spaces, so 52 bytes with the
    // NUL are enough.
    static char text[64];
    return format_wm_message(text, sizeof text, message->hwnd, message->message, message->wParam, message->lParam);
}

const char *__display_wm_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    static char text[64];
    return format_wm_message(text, sizeof text, window, message, wparam, lparam);
}
