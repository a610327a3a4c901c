// The call-stack record a debugger reads while the program waits in the
// message loop: the frame of the code that entered the loop and the return
// address into it. Nested entries keep the records they replace.
#include "gui_core.h"

namespace {

struct record {
    void *frame;
    void *return_address;
};

constexpr int kDepth = 64;
record kept[kDepth];
int depth;

}  // namespace

extern "C" {

void *callstack_frame_cell;
void *callstack_return_cell;

// Called from the entry routine itself: its frame's saved frame pointer and
// return address are those of the code that called it.
__attribute__((noinline)) void __preserve_callstack()
{
    if (depth < kDepth)
        kept[depth] = {callstack_frame_cell, callstack_return_cell};
    ++depth;
    auto *own = static_cast<void **>(__builtin_frame_address(0));
    auto *entry = static_cast<void **>(own[0]);
    callstack_frame_cell = entry ? entry[0] : nullptr;
    callstack_return_cell = entry ? entry[1] : nullptr;
}

void __restore_callstack()
{
    if (depth == 0)
        return;
    --depth;
    if (depth < kDepth) {
        callstack_frame_cell = kept[depth].frame;
        callstack_return_cell = kept[depth].return_address;
    }
}

}
