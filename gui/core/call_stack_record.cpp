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

// The frames faked for a debugger, innermost last: each keeps the two words
// it replaced (a call-back that never returns leaves its entry behind; the
// next removal further out drops it).
namespace {
struct faked_frame {
    void **words;
    void *saved[2];
};
constexpr int kFakedFrames = 64;
faked_frame faked_frames[kFakedFrames];
int faked_count;
}  // namespace

extern "C" {

// frame is the address of a dispatcher's first argument: the two words below
// it are its saved frame pointer and its return address. While the call-back
// runs they are the innermost loop entry's record, so that a stack walk goes
// from the dispatcher straight to the code that entered the message loop.
void __fake_stack_for_debugger(void *frame)
{
    if (!frame || !current_callstack.frame || faked_count == kFakedFrames)
        return;
    void **words = static_cast<void **>(frame) - 2;
    faked_frames[faked_count++] = {words, {words[0], words[1]}};
    words[0] = current_callstack.frame;
    words[1] = current_callstack.return_address;
}

void __remove_faked_stack(void *frame)
{
    void **words = static_cast<void **>(frame) - 2;
    for (int i = faked_count - 1; i >= 0; --i)
        if (faked_frames[i].words == words) {
            words[0] = faked_frames[i].saved[0];
            words[1] = faked_frames[i].saved[1];
            faked_count = i;
            return;
        }
}

}
