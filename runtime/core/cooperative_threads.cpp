// Cooperative threads: the threads a program starts with SPAWN# run one at a
// time, whichever holds lock 1, and hand over only in YIELD# (or while
// waiting for a key in GET_KEY_OR_YIELD#).
#include "library_locks.h"
#include "runtime.h"
#include "libc/conversion/conversion.h"

#include <windows.h>

namespace {

constexpr DWORD kQuietInterval = 30;  // milliseconds; YIELD#(0) hands over at most this often

volatile int32_t running_threads;     // SPAWN# threads still in their routine
volatile DWORD last_hand_over;
bool first_spawn = true;
volatile int32_t next_thread_number = 1;

// The record a thread links at FS:[0] for the library's exception handler.
struct thread_frame_record {
    thread_frame_record *link;
    void *handler;
    void *entry_stack_pointer;
    thread_frame_record *self;
};

// The library's exception handler, which runtime/exceptions registers.
void *thread_exception_handler;

void hand_over()
{
    leave_library_lock(&thread_lock);
    sleep_ten_thousandths(10);
    enter_library_lock(&thread_lock);
}

[[noreturn]] void report_failed_spawn(DWORD error)
{
    format_bounded_args(fatal_message_buffer, sizeof fatal_message_buffer,
                        "SPAWN@ could not start a thread (system error %u)\n", static_cast<unsigned>(error));
    runtime_error<359>();
}

}  // namespace

extern "C" {

DWORD __stdcall spawn_function(void *parameter)
{
    __atomic_add_fetch(&running_threads, 1, __ATOMIC_SEQ_CST);
    enter_library_lock(&thread_lock);

    thread_frame_record record;
    asm volatile("movl %%fs:0, %0" : "=r"(record.link));
    record.handler = thread_exception_handler;
    record.entry_stack_pointer = static_cast<char *>(__builtin_frame_address(0)) + 4;
    record.self = &record;
    asm volatile("movl %0, %%fs:0" : : "r"(&record) : "memory");

    reinterpret_cast<void (*)()>(parameter)();

    asm volatile("movl %0, %%fs:0" : : "r"(record.link) : "memory");
    leave_library_lock(&thread_lock);
    __atomic_sub_fetch(&running_threads, 1, __ATOMIC_SEQ_CST);
    return 0;
}

// SPAWN#(routine, unused, stack size, thread number out). The caller becomes
// a cooperative thread at its first spawn; it returns holding lock 1.
void spawn(void (*routine)(), void *, const int32_t *stack_size, int16_t *thread_number)
{
    if (first_spawn) {
        enter_library_lock(&thread_lock);
        first_spawn = false;
    }
    *thread_number = static_cast<int16_t>(__atomic_fetch_add(&next_thread_number, 1, __ATOMIC_SEQ_CST));
    DWORD id;
    HANDLE thread = CreateThread(nullptr, static_cast<SIZE_T>(*stack_size), spawn_function,
                                 reinterpret_cast<void *>(routine), 0, &id);
    if (!thread)
        report_failed_spawn(GetLastError());
    CloseHandle(thread);
    hand_over();
}

// YIELD#(force): hands lock 1 to another cooperative thread, at most every
// 30 ms unless forced; nothing while no spawned thread runs.
void yield(const int16_t *force)
{
    if (*force == 0 && GetTickCount() - last_hand_over < kQuietInterval)
        return;
    if (__atomic_load_n(&running_threads, __ATOMIC_SEQ_CST) <= 0)
        return;
    last_hand_over = GetTickCount();
    hand_over();
}

}  // extern "C"

void register_thread_exception_handler(void *handler) { thread_exception_handler = handler; }
