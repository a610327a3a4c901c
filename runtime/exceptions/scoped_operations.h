// The chain of scoped operations as the unwinders share it: the chain
// itself, running its records, and landing in an older frame.
#pragma once

#include <brox/cxx.h>

#include <cstdint>

using scoped_record = scoped_operations_record;

extern "C" {
// The newest record (0 when empty), and the destructors of static objects.
extern scoped_record *scoped_operations_chain;
extern scoped_record *static_destructor_list;
}

// Runs one record by its kind; an unknown kind is run-time error 300.
void run_scoped_record(scoped_record *record);

extern "C" {
// Runs and unlinks every record above target (0: the whole chain); each
// record is the head while it runs. The target becomes the head.
void run_records_down_to(scoped_record *target);

// setjmp and longjmp over this chain, for the library's own use.
int setjmp(jump_buffer_words *buffer) __attribute__((returns_twice));
[[noreturn]] void longjmp(jump_buffer_words *buffer, int value);
}

// Continues at eip with the given stack and frame pointers and EAX, first
// unlinking the exception-handler records of the frames being left (those
// below the new stack pointer).
[[noreturn]] void land_in_frame(uintptr_t stack_pointer, uintptr_t frame_pointer, uintptr_t eip, uint32_t eax);

// Raises run-time error N through INTERRUPT7F#, as if the caller had.
template <int N>
[[noreturn, gnu::always_inline]] inline void interrupt7f_error()
{
    asm volatile("call _interrupt7f" : : "a"(N) : "memory");
    __builtin_unreachable();
}
