/* The library locks under contention.
 *
 *   locks counter     two threads enter, increment and leave a lock of their
 *                     own 100,000 times each, as compiled code does
 *   locks allocator   four threads allocate, fill, check and release storage
 *                     at once (lock 2 inside the allocator) */
#include <brox/storage.h>
#include <brox/threads.h>
#include <stdlib.h>
#include <string.h>
#include "test_output.h"

/* Puts the library's locks under load from several threads and prints figures that show whether
   exclusion held. Both cases start their threads through run_threads, which returns when the last
   has ended, so the shared totals are read without a lock. The counter case should end with count
   200000 and lock -1; the allocator case compares block contents and the amount of storage in use
   before and after. */
#define WINAPI __attribute__((stdcall))
void *WINAPI CreateThread(void *security, unsigned long stack, unsigned long(WINAPI *start)(void *), void *parameter,
                          unsigned flags, unsigned long *id);
unsigned WINAPI WaitForMultipleObjects(unsigned count, void *const *handles, int all, unsigned milliseconds);

enum { kRounds = 100000, kAllocatorThreads = 4, kAllocatorRounds = 20000, kLive = 64 };

static volatile int lock_counter = -1;
static volatile int shared_count;

/* Enter and leave written out as compiled code does them. */
static inline void enter(volatile int *counter)
{
    /* The counter rests at -1. The first to enter raises it to 0 and skips the call; a second
       raises it to 1 and calls the library with the counter's address in EDI. The asm declares
       only memory and flags as changed, so the called entry must preserve the registers. */
    __asm__ volatile("lock incl (%0)\n\t"
                     "jle 1f\n\t"
                     "call _bcs_enter1\n"
                     "1:"
                     :
                     : "D"(counter)
                     : "memory", "cc");
}

static inline void leave(volatile int *counter)
{
    /* Going from 0 to -1 means nobody else has entered, and the call is skipped. Going from 1 to 0
       means another thread is waiting, so the library is called. */
    __asm__ volatile("lock decl (%0)\n\t"
                     "jl 1f\n\t"
                     "call _bcs_leave1\n"
                     "1:"
                     :
                     : "D"(counter)
                     : "memory", "cc");
}

static unsigned long WINAPI counting_thread(void *unused)
{
    (void)unused;
    for (int i = 0; i < kRounds; ++i) {
        enter(&lock_counter);
        /* Read and write are separate steps: without the lock, two threads could read the same
           value and one increment would be lost. */
        shared_count = shared_count + 1;
        leave(&lock_counter);
    }
    return 0;
}

static void run_threads(int count, unsigned long(WINAPI *start)(void *))
{
    /* The array bounds count at 4; each thread gets its index as parameter. */
    void *threads[kAllocatorThreads];
    for (int i = 0; i < count; ++i)
        threads[i] = CreateThread(0, 0, start, (void *)(long)i, 0, 0);
    WaitForMultipleObjects((unsigned)count, threads, 1, 0xFFFFFFFF);
}

static volatile int damaged_blocks;

/* Each block carries its own byte pattern; any overlap between threads' blocks shows. */
static unsigned long WINAPI allocating_thread(void *parameter)
{
    unsigned seed = 12345u + 977u * (unsigned)(long)parameter;
    unsigned char *live[kLive] = {0};
    unsigned sizes[kLive] = {0};
    for (int round = 0; round < kAllocatorRounds; ++round) {
        /* The slot comes from the upper bits, because the low bits of such a generator repeat
           after a short period. */
        seed = seed * 1103515245u + 12345u;
        int slot = (int)((seed >> 16) % kLive);
        if (live[slot]) {
            unsigned char mark = (unsigned char)(slot + 1);
            for (unsigned i = 0; i < sizes[slot]; ++i)
                if (live[slot][i] != mark) {
                    ++damaged_blocks;
                    break;
                }
            free(live[slot]);
            live[slot] = 0;
        } else {
            sizes[slot] = 1 + (seed >> 8) % 700;
            live[slot] = malloc(sizes[slot]);
            memset(live[slot], slot + 1, sizes[slot]);
        }
    }
    /* Empty slots hold null, which free ignores. Releasing the rest lets the storage figure return
       to its starting value. */
    for (int slot = 0; slot < kLive; ++slot)
        free(live[slot]);
    return 0;
}

static void counter(void)
{
    run_threads(2, counting_thread);
    put_text("count ");
    put_int(shared_count);
    put_text(", lock ");
    put_int(lock_counter);
    put_text("\n");
}

static void allocator(void)
{
    int before = __total_allocated_memory();
    run_threads(kAllocatorThreads, allocating_thread);
    put_text("damaged blocks ");
    put_int(damaged_blocks);
    put_text(", storage still allocated ");
    put_int(__total_allocated_memory() - before);
    put_text("\n");
}

static const struct named_case cases[] = {
    {"counter", counter},
    {"allocator", allocator},
};

int main(int argc, char **argv) { return run_named_case(argc, argv, cases, sizeof cases / sizeof cases[0]); }
