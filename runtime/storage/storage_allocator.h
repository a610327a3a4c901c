// The storage allocator's core as its entry points (malloc and its family,
// operator new and delete, the Fortran storage entries) and its debugging
// aids use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace storage {

// A block of n bytes, its header marked with `flags` (kFromNew); null when
// none can be had.
void *allocate(uint32_t n, uint32_t flags = 0);

enum class release_lookup { report, quiet };

struct release_result {
    bool found;
    uint32_t header;  // the header word as it was, for its bits 29 and 30
};

// Releases the block at p. A pointer the allocator never handed out is
// run-time error `unknown_error` (30 when 0), or with a quiet lookup only
// found = false.
release_result release(void *p, int unknown_error, release_lookup lookup = release_lookup::report);

// Recorded length of the block at p; run-time error 30 when unknown.
uint32_t recorded_length(void *p);

// realloc's work on a block that can keep its place: p when its recorded
// length is n or more (shrunk in place) or the free area after it has the
// room (grown into it), null when it must move; its recorded length before
// in *old_length.
void *resize_in_place(void *p, uint32_t n, uint32_t *old_length);

// .NET mode: every entry uses Windows global memory.
bool dotnet_mode();
void *global_allocate(uint32_t n);
void global_free(void *p);
void *global_reallocate(void *p, uint32_t n);

// Debugging aids, told of every allocation and release after the lock is left.
void note_allocation(void *p, uint32_t n);
void note_release(void *p, uintptr_t header, uint32_t area, uint32_t length);
void note_free_request(void *p);

}  // namespace storage

extern "C" {

void *__get_memory(uint32_t n, uint32_t unused);
void __release_memory(void *p);
int __find_memory_size(void *p);
int __seek_memory(void *p);
void __shrink_memory(void *p, uint32_t n);
int __find_hash_address(void *p);
int get_allocate_event_count();
void increment_allocate_event(const char *format, ...);

}
