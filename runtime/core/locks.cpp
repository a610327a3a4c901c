// The library locks' counters and slow paths, and Sleep(int), which a waiter
// sleeps in.
#include "library_locks.h"
#include "runtime.h"

#include <windows.h>

namespace {

void (*sleep_routine)(const float *seconds);

}  // namespace

extern "C" {

volatile int32_t thread_lock;
volatile int32_t allocator_lock;

void __initialise_brennox_critical_sections()
{
    thread_lock = -1;
    allocator_lock = -1;
}

// Withdraws the claim, sleeps a millisecond and claims again until the claim
// finds the lock free.
__attribute__((naked)) void bcs_enter1()
{
    asm volatile(
        "pushal\n"
        "1:\n\t"
        "lock decl (%edi)\n\t"
        "pushl $10\n\t"
        "call _sleep_ten_thousandths\n\t"
        "addl $4, %esp\n\t"
        "lock incl (%edi)\n\t"
        "jg 1b\n\t"
        "popal\n\t"
        "ret");
}

// A waiter finds the lock free at its next poll: nothing to do.
__attribute__((naked)) void bcs_leave1() { asm volatile("ret"); }

void sleep_ten_thousandths(int n)
{
    float seconds = static_cast<float>(n / 10000.0);
    if (sleep_routine)
        sleep_routine(&seconds);
    else
        Sleep(static_cast<DWORD>(n / 10));
}

void register_sleep_routine(void (*sleep)(const float *seconds)) { sleep_routine = sleep; }

}  // extern "C"
