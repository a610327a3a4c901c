// The two library locks: process-wide counters, -1 when free, not re-entrant
// and not owner-recording. Enter and leave are written out at each use (one
// locked instruction when there is no contention); a contended enter polls in
// the slow path bcs_enter1, which takes the counter's address in EDI.
#pragma once

#include <cstdint>

extern "C" {

extern volatile int32_t thread_lock;     // lock 1: the SPAWN# threads take turns
extern volatile int32_t allocator_lock;  // lock 2: the storage allocator

// Slow paths, register interface: counter address in EDI; every register kept.
void bcs_enter1();
void bcs_leave1();

// Sleep(int): waits n / 10000 seconds, keeping the message loop running.
void sleep_ten_thousandths(int n);

}

inline void enter_library_lock(volatile int32_t *counter)
{
    asm volatile(
        "lock incl (%0)\n\t"
        "jle 1f\n\t"
        "call _bcs_enter1\n"
        "1:"
        :
        : "D"(counter)
        : "memory", "cc");
}

inline void leave_library_lock(volatile int32_t *counter)
{
    asm volatile(
        "lock decl (%0)\n\t"
        "jl 1f\n\t"
        "call _bcs_leave1\n"
        "1:"
        :
        : "D"(counter)
        : "memory", "cc");
}

// Holds a library lock for the life of the object.
class library_lock_guard {
public:
    explicit library_lock_guard(volatile int32_t *counter) : counter_(counter) { enter_library_lock(counter_); }
    ~library_lock_guard() { leave_library_lock(counter_); }
    library_lock_guard(const library_lock_guard &) = delete;
    library_lock_guard &operator=(const library_lock_guard &) = delete;

private:
    volatile int32_t *counter_;
};
