// The call-stack record a debugger reads while the program waits in the
// message loop: the frame of the code that entered the loop and the return
// address into it. Each entry keeps the record it replaces on its own stack.
#include "gui_core.h"

extern "C" {

callstack_record current_callstack;

// Called from the entry routine itself: the entry's frame holds the frame
// pointer and the return address of the code that called it.
__attribute__((noinline)) void __preserve_callstack(callstack_record *previous)
{
    *previous = current_callstack;
    auto *own = static_cast<void **>(__builtin_frame_address(0));
    auto *entry = static_cast<void **>(own[0]);
    current_callstack = {entry ? entry[0] : nullptr, entry ? entry[1] : nullptr};
}

void __restore_callstack(const callstack_record *previous) { current_callstack = *previous; }

}
