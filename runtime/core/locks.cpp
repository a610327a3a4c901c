// The library locks' counters and Sleep(int), which a waiter sleeps in (the
// slow paths are in locks.S).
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
