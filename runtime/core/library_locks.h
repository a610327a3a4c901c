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
    bool contended;
    asm volatile("lock incl (%1)" : "=@ccg"(contended) : "r"(counter) : "memory");
    if (__builtin_expect(contended, false))
        asm volatile("call _bcs_enter1" : : "D"(counter) : "memory", "cc");
}

inline void leave_library_lock(volatile int32_t *counter)
{
    bool waiters;
    asm volatile("lock decl (%1)" : "=@ccge"(waiters) : "r"(counter) : "memory");
    if (__builtin_expect(waiters, false))
        asm volatile("call _bcs_leave1" : : "D"(counter) : "memory", "cc");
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
