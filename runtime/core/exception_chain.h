// The thread's chain of exception frame records, as the handler's
// registration and dispatch, and the ends of the program, reach it through FS.
#pragma once

#include <cstdint>

// A frame record in a registered slot array: the link and the handler as the
// system reads them, then the address of the fourth word and the record's
// own address, by which the library knows its records.
struct frame_record {
    frame_record *link;
    void *handler;
    uint32_t *fourth_word;
    frame_record *self;
};

constexpr uintptr_t kEndOfChain = 0xFFFFFFFF;

inline frame_record *chain_head()
{
    frame_record *head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

inline void set_chain_head(frame_record *head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

// The thread's stack: its base (first address above it) and its committed limit.
inline uintptr_t thread_stack_base()
{
    uintptr_t base;
    asm volatile("movl %%fs:4, %0" : "=r"(base));
    return base;
}

inline uintptr_t thread_stack_limit()
{
    uintptr_t limit;
    asm volatile("movl %%fs:8, %0" : "=r"(limit));
    return limit;
}

// Takes the newest record off the chain, unless the chain is empty or the
// record's handler lies at or above 2 GB.
inline void unlink_top_exception_record()
{
    frame_record *head = chain_head();
    if (reinterpret_cast<uintptr_t>(head) != kEndOfChain && reinterpret_cast<intptr_t>(head->handler) > 0)
        set_chain_head(head->link);
}
