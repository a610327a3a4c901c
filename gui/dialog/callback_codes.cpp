// The callbacks group's format codes (control_codes.h): %ac binds a named
// key to a call-back, %es the Esc key to the window's close.
#include "control_codes.h"

#include "callbacks.h"
#include "format_codes.h"
#include "standard_actions.h"
#include "window_records.h"

#include <new>

namespace {

// Turns two format codes into key bindings on the current window. do_callback_code reads a code's
// arguments, add_accelerator puts an entry on the window's list, and the return value tells the
// caller whether the code belonged to this group: 1 taken, 0 not.
constexpr uint32_t kAcceleratorMessage = 0x400 + 5;
constexpr int32_t kEscapeKey = 0x1B;

void add_accelerator(uint32_t key, void *callback)
{
    auto *entry = static_cast<accelerator_entry *>(operator new(sizeof(accelerator_entry), std::nothrow));
    confirm(entry);
    *entry = {current_window->accelerators, kAcceleratorMessage, 0, callback, key};
    // Pushed at the head: the newest binding comes first in the list.
    current_window->accelerators = entry;
}


}  // namespace

int do_callback_code(char **format, char **arguments, const format_code &code)
{
    switch (code.code) {
    case code_of('a', 'c'): {
        // Read in a statement of its own, so that the key name is taken before the call-back
        // argument.
        const int32_t key = char_from_name(get_standard_string(format, arguments, "accelerator key"));
        if (key == 0)
            dialog_fatal("Invalid accelerator key");
        add_accelerator(static_cast<uint32_t>(key), get_callback_function(arguments,
                                                                          "should be an accelerator call-back function"));
        return 1;
    }
    case code_of('e', 's'):
        add_accelerator(kEscapeKey, reinterpret_cast<void *>(window_close));
        return 1;
    default:
        return 0;
    }
}
