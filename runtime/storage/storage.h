// Storage as the rest of the library sees it: the allocator's start and
// debugging cells, expanding regions and their first-touch commit. malloc
// and its family are in <stdlib.h>.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

void __initialise_storage_allocator();
void reset_allocator_debugging();
void reset_allocator_release_errors();
void (*install_new_handler(void (*handler)()))();   // set_new_handler
// operator delete as exported; it begins with push ebx, as __virtual_delete expects.
void operator_delete_entry(void *block);

// The allocator's trace stream (a FILE), which __closeall leaves open.
extern void *allocator_trace_stream;

// The version of the executable that registered, for the regions' fill rules.
void add_expanding_region_version(int16_t version);

}

// Start-up: the allocator's reservation, its debugging aids off.
void start_storage();

namespace storage {

// What the allocator does when pages cannot be committed: a routine that may
// release storage, true when it ran and the request should be tried again.
// The C library registers the low-memory signal at its start; until then a
// failed commit is a failed request.
using low_memory_routine = bool (*)();
void register_low_memory_routine(low_memory_routine routine);

}  // namespace storage

// Expanding regions: commits the pages of a first touch at `address` (an
// access violation's address). The wording is of the low-memory box shown
// when a commit fails and the user may retry.
enum class first_touch { not_in_region, committed, refused };
enum class low_memory_wording { region, library_handler };
first_touch commit_on_first_touch(uintptr_t address, low_memory_wording wording);
