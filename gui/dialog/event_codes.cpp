// The call-back and scroll-bar codes of a window: %sc %cc %ew %dl %dr %mv
// %rm, the message hooks of %mg and %wm, and the window's own scroll bars
// %hs and %vs. Each writes the current window's record; the window
// procedure acts on it.
#include "window_codes.h"

#include "format_codes.h"
#include "procedure_seams.h"
#include "razad_arguments.h"
#include "standard_actions.h"
#include "window_records.h"

#include <cstdint>
#include <new>

namespace {

constexpr uint32_t kWsHScroll = 0x00100000u, kWsVScroll = 0x00200000u;

// A call-back field that takes one call-back: the code stops with its
// message when the field already holds one.
void set_once(void *&field, void *callback, const char *message)
{
    if (field)
        dialog_fatal("%s", message);
    field = callback;
}

// The close call-back, or with the grave accent the post-close one. A
// post-close call-back already set stops either form, and so does a second
// close call-back: replacing it silently would lose the first.
void close_code(char **arguments, bool grave)
{
    fancy_window *w = current_window;
    void *callback = get_callback_function(arguments, grave ? "should be a post-window-close call-back function"
                                                            : "should be a window-close call-back function");
    if (w->post_close_callback || (!grave && w->close_callback))
        dialog_fatal("Attempt to use %%CC more than once within one window");
    (grave ? w->post_close_callback : w->close_callback) = callback;
}

// The timer: an interval in seconds, kept as whole milliseconds (trunc),
// held within the range of the stored int.
void timer_code(char **arguments)
{
    const double seconds = __user_float(arguments, "Invalid number passed to %dl format");
    void *callback = get_callback_function(arguments, "should be a timer call-back function");
    fancy_window *w = current_window;
    set_once(w->timer_callback, callback, "A timer has already been defined for this window");
    const double ms = seconds * 1000.0;  // the cast truncates
    w->timer_interval = ms >= 2147483647.0 ? INT32_MAX : ms <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(ms);
}

// %mg and %wm: a hook for one message number, pushed at the head of the list.
void message_hook_code(char **arguments)
{
    const uint32_t message = static_cast<uint32_t>(__user_integer(arguments));
    void *callback = get_callback_function(arguments, "should be a Windows message call-back function");
    fancy_window *w = current_window;
    for (auto *h = static_cast<message_hook *>(w->message_hooks); h; h = h->next)
        if (h->message == message)
            dialog_fatal("Attempt to trap Windows message more than once for the same window");
    auto *hook = static_cast<message_hook *>(operator new(sizeof(message_hook), std::nothrow));
    confirm(hook);
    *hook = {static_cast<message_hook *>(w->message_hooks), message, callback};
    w->message_hooks = hook;
}

// %hs and %vs: the page size and range in the window's own cells (the range
// first of the pair, as the window procedure reads them), the position
// variable, and with the caret the call-back, which the grave accent makes
// run at every step of a drag.
void scroll_bar_code(char **arguments, const format_code &code, bool horizontal)
{
    fancy_window *w = current_window;
    if (!horizontal && w->hypertext)
        dialog_fatal("This window already contains a hypertext control - it cannot have an explicit vertical "
                     "scroll bar");
    const uint32_t flag = horizontal ? window_flag::kHorizontalScroll : window_flag::kVerticalScroll;
    if (w->frame_flags & flag)
        dialog_fatal(horizontal ? "More than one horizontal scroll-bar specified"
                                : "More than one vertical scroll-bar specified");
    w->frame_flags |= flag;
    w->style |= horizontal ? kWsHScroll : kWsVScroll;
    pointed_value *values = horizontal ? w->h_scroll_values : w->v_scroll_values;
    values[1].value = __user_integer(arguments);
    values[0].value = __user_integer(arguments);
    values[0].pointer = &values[0].value;
    values[1].pointer = &values[1].value;
    (horizontal ? w->h_scroll_position : w->v_scroll_position) = user_int_pointer(arguments);
    if (!code.modifiers[kCaret])
        return;
    (horizontal ? w->h_scroll_callback : w->v_scroll_callback) =
        get_callback_function(arguments, "should be a scroll call-back function");
    if (code.modifiers[kGrave])
        w->frame_flags |= horizontal ? window_flag::kHorizontalThumbCalls : window_flag::kVerticalThumbCalls;
}

}  // namespace

int do_event_code(char **, char **arguments, const format_code &code)
{
    fancy_window *w = current_window;
    const bool grave = code.modifiers[kGrave] != 0;
    switch (code.code) {
    case code_of('s', 'c'):
        set_once(w->startup_callback,
                 get_callback_function(arguments, "should be a window-startup call-back function"),
                 "More that one startup function (%sc) defined");
        return 1;
    case code_of('c', 'c'):
        close_code(arguments, grave);
        return 1;
    case code_of('e', 'w'):
        w->shutdown_callback = get_callback_function(arguments, "should be a window-shutdown call-back function");
        return 1;
    case code_of('d', 'l'):
        timer_code(arguments);
        return 1;
    case code_of('d', 'r'):
        set_once(w->drop_callback, get_callback_function(arguments, "should be a file drag-drop call-back function"),
                 "A drag-drop function has already been specified for this window");
        return 1;
    case code_of('m', 'v'):
        if (grave)
            set_once(w->resize_callback, get_callback_function(arguments, "should be a window re-size callback function."),
                     "Re-size call-back function already supplied");
        else
            set_once(w->move_callback, get_callback_function(arguments, "should be a window movement callback function."),
                     "Movement call-back function already supplied");
        return 1;
    case code_of('r', 'm'):
        set_once(w->message_callback, get_callback_function(arguments, "should be a message receiver call-back function"),
                 "More than one %RM specified for this window");
        return 1;
    case code_of('m', 'g'):
    case code_of('w', 'm'):
        message_hook_code(arguments);
        return 1;
    case code_of('h', 's'):
    case code_of('v', 's'):
        scroll_bar_code(arguments, code, code.code == code_of('h', 's'));
        return 1;
    default:
        return 0;
    }
}
