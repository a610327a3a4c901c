// setjmp and longjmp over the chain of scoped operations: the buffer keeps
// the chain head with the frame, and a check sum that refuses a damaged or
// foreign buffer.
#include "scoped_operations.h"

namespace {

uint32_t check_sum(const jump_buffer_words &b)
{
    return b.stack_pointer + b.return_address + b.frame_pointer + reinterpret_cast<uintptr_t>(b.chain);
}

}  // namespace

extern "C" {

// setjmp: long_jump.S.

// Runs the records pushed since setjmp, then returns from setjmp again.
[[noreturn]] void longjmp(jump_buffer_words *buffer, int value)
{
    if (value == 0)
        value = 1;
    jump_buffer_words b = *buffer;
    if (b.check_sum != check_sum(b))
        interrupt7f_error<282>();
    run_records_down_to(b.chain);
    *reinterpret_cast<uint32_t *>(b.stack_pointer) = b.return_address;
    land_in_frame(b.stack_pointer + 4, b.frame_pointer, b.return_address, static_cast<uint32_t>(value));
}

}  // extern "C"
