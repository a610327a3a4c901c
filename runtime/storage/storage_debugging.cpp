// The storage allocator's debugging aids: breaks at the allocation or release
// of a given block, the watched address, the trace file "dumpmem.dbg",
// allocation events with a break number, and printouts of the length chains.
#include "storage_allocator.h"
#include "storage_heap.h"
#include "runtime/core/runtime.h"
#include "libc/conversion/conversion.h"

#include "include/stdio.h"
#include "storage.h"

#include <cstdarg>

using namespace storage;

namespace {

void *break_when_allocated;
void *break_when_freed;
uintptr_t watched_address;
uint32_t storage_mode;  // bit 0: __use_virtual_storage was called

bool trace_on;
FILE *trace_file;

int32_t allocation_events;
int32_t event_count;
int32_t event_break_number = -1;

void breakpoint_trap() { asm volatile("int3"); }

// Standard output, one formatted line at a time.
void print_arguments(const char *format, va_list arguments)
{
    char line[256];
    format_bounded(line, sizeof line, format, arguments);
    fputs(line, stdout);
}

void print(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    print_arguments(format, arguments);
    va_end(arguments);
}

void write_trace(const char *text)
{
    fputs(text, trace_file);
    fflush(trace_file);
}

// The switch is off while the line is written, so that whatever the writing
// allocates stays out of the trace.
void trace(const char *format, uint32_t value, void *p)
{
    if (!trace_on)
        return;
    trace_on = false;
    char line[96];
    format_bounded_args(line, sizeof line, format, value, reinterpret_cast<uintptr_t>(p));
    write_trace(line);
    trace_on = true;
}

}  // namespace

namespace storage {

void note_allocation(void *p, uint32_t n)
{
    if (p == break_when_allocated)
        breakpoint_trap();
    trace("__get_memory length %d pointer %x\n", n, p);
}

void note_free_request(void *p)
{
    if (break_when_freed && p == break_when_freed && p != reinterpret_cast<void *>(-1))
        breakpoint_trap();
}

// A debugger's data breakpoint on the watched address fires when the storage
// that holds it is released.
void note_release(void *p, uintptr_t header, uint32_t area, uint32_t length)
{
    if (watched_address && watched_address >= header && watched_address < header + area) {
        auto *byte = reinterpret_cast<volatile char *>(watched_address);
        *byte = *byte;
    }
    trace("__release_memory size %d pointer %x\n", length, p);
}

}  // namespace storage

extern "C" {

void *allocator_trace_stream;

void reset_allocator_debugging() { trace_on = false; }

// Release errors travel with each release; nothing is kept between calls.
void reset_allocator_release_errors() {}

void __use_virtual_storage() { storage_mode |= 1; }

void *__set_break_when_allocated(void *p)
{
    void *previous = break_when_allocated;
    break_when_allocated = p;
    return previous;
}

void *__set_break_when_freed(void *p)
{
    void *previous = break_when_freed;
    break_when_freed = p;
    return previous;
}

void __data_break_addr(void *p) { watched_address = reinterpret_cast<uintptr_t>(p); }

int __find_hash_address(void *p) { return static_cast<int>(bucket_of(reinterpret_cast<uintptr_t>(p) - 4)); }

// The trace stream stays open when the streams are closed at program end.
void dump_memory_info(int on)
{
    if (!on) {
        trace_on = false;
        if (trace_file)
            fclose(trace_file);
        trace_file = nullptr;
        allocator_trace_stream = nullptr;
        return;
    }
    if (!trace_file) {
        FILE *file = fopen("dumpmem.dbg", "a+");
        if (!file) {
            perror("Failed to open memory dump file");
            return;
        }
        trace_file = file;
        allocator_trace_stream = file;
        write_trace("\n\n!!!!!!!!!!!!!New block of memory information\n");
    }
    trace_on = true;
}

void SET_DEBUG_ALLOCATE(const int32_t *on) { allocation_events = *on; }
void SET_DEBUG_ALLOCATE_BREAK_NUMBER(const int32_t *number) { event_break_number = *number; }

int get_allocate_event_count() { return event_count; }

// Counts the event, prints its line, and traps when the count reaches the
// break number.
void increment_allocate_event(const char *format, ...)
{
    if (!allocation_events)
        return;
    ++event_count;
    va_list arguments;
    va_start(arguments, format);
    print_arguments(format, arguments);
    va_end(arguments);
    if (event_count == event_break_number)
        breakpoint_trap();
}

// A debugging printout, read without the lock: meant for a program that is
// stopped or runs one thread.
void print_memory_chain(int bucket, int length)
{
    if (!heap.buckets)
        return;
    if (bucket < 0) {
        for (unsigned b = 0; b < kBuckets; ++b) {
            if (!heap.buckets[b])
                continue;
            print("hash_value = %d\n", b);
            for (length_chain_node *node = heap.buckets[b]; node; node = node->next)
                print("%8.8X, length of chain = %d\n", reinterpret_cast<uintptr_t>(node), node->length);
        }
        return;
    }
    if (bucket >= static_cast<int>(kBuckets))
        return;
    print("hash_value = %d\n", bucket);
    for (length_chain_node *node = heap.buckets[bucket]; node; node = node->next) {
        if (length < 0) {
            print("length of chain = %d  ", node->length);
            print("data of first chain = %8.8x\n", node->first_block);
            continue;
        }
        if (node->length != static_cast<uint32_t>(length))
            continue;
        print("c = %8.8x  length of chain = %d\n", reinterpret_cast<uintptr_t>(node), node->length);
        for (uintptr_t block = node->first_block; block;) {
            uint32_t link = *reinterpret_cast<uint32_t *>(block) & kLinkBits;
            print("pointer = %8.8x next data = %8.8x\n", block, link);
            block = static_cast<uintptr_t>(link) << 2;
        }
    }
}

}  // extern "C"
