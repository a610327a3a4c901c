// The storage entries of compiled Fortran code: GET_STORAGE2# and
// RETURN_STORAGE1# (register interfaces, in fortran_storage.S), ALLOCATE and
// DEALLOCATE.
#include "storage_allocator.h"
#include "runtime/core/runtime.h"
#include "include/string.h"

#include <windows.h>

using namespace storage;

namespace {

constexpr uint32_t kAlignmentMarker = 0xABCDEF12;
constexpr uintptr_t kUndefinedAddress = 0x80808080;  // a never-assigned ALLOCATABLE

[[noreturn, gnu::always_inline]] inline void fail(int number) { c_fail(&number); }

// A block whose address is not a multiple of 8 gets the marker in front, and
// the caller the address after it.
void *aligned_by_marker(void *block)
{
    auto address = reinterpret_cast<uintptr_t>(block);
    if (!(address & 4))
        return block;
    *static_cast<uint32_t *>(block) = kAlignmentMarker;
    return static_cast<char *>(block) + 4;
}

void allocation_event(void *p, int n)
{
    increment_allocate_event("***ALLOCATE Z'%x' size %d (hash %d) (Event %d)\n", reinterpret_cast<uintptr_t>(p), n,
                             __find_hash_address(p), get_allocate_event_count());
}

// Status 1 when the caller gave one, else run-time error `error`.
void report_failure(int32_t *status, int value, int error)
{
    if (!status)
        fail(error);
    *status = value;
}

// What both ALLOCATE entries hand out for a block (or its absence).
void *handed_out(void *block, int32_t *status, int n)
{
    if (!block) {
        report_failure(status, 1, 408);
        return nullptr;
    }
    void *p = aligned_by_marker(block);
    allocation_event(p, n);
    return p;
}

bool step_back_over_marker(uintptr_t p)
{
    // The word before p may lie on another page: read it only when readable.
    if ((p & 0xFFF) < 4 && !memory_readable(reinterpret_cast<void *>(p - 4), 4))
        return false;
    return reinterpret_cast<const uint32_t *>(p)[-1] == kAlignmentMarker;
}

}  // namespace

extern "C" {

// GET_STORAGE2# and RETURN_STORAGE1#: fortran_storage.S.

// Process-heap storage, zero-filled; `current` is the ALLOCATABLE's address now.
void *__ALLOCATE1(int n, int32_t *status, void *current)
{
    if (n < 0)
        n = 0;
    if (current && reinterpret_cast<uintptr_t>(current) != kUndefinedAddress) {
        report_failure(status, 2, 432);
        return nullptr;
    }
    return handed_out(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, static_cast<SIZE_T>(n) + 4), status, n);
}

void *__ALLOCATE(int n, int32_t *status)
{
    if (n < 0)
        n = 0;
    return handed_out(allocate(static_cast<uint32_t>(n) + 4), status, n);
}

// __ALLOCATE with the storage set to the undefined-value byte.
void *__ALLOCATE_U(int n, int32_t *status)
{
    void *p = __ALLOCATE(n, status);
    if (p && n > 0)
        memset(p, 0x80, static_cast<size_t>(n));
    return p;
}

// Storage from the library allocator goes back to it; storage from
// __ALLOCATE1 to the process heap.
void __DEALLOCATE(void *p, int32_t *status)
{
    increment_allocate_event("***DEALLOCATE Z'%x' (Event %d)\n", reinterpret_cast<uintptr_t>(p),
                             get_allocate_event_count());
    if (!p) {
        if (status)
            *status = 1;
        return;
    }
    auto address = reinterpret_cast<uintptr_t>(p);
    if (step_back_over_marker(address))
        address -= 4;
    auto *block = reinterpret_cast<void *>(address);
    if (release(block, 0, release_lookup::quiet).found)
        return;
    HANDLE process_heap = GetProcessHeap();
    if (HeapValidate(process_heap, 0, block) && HeapFree(process_heap, 0, block))
        return;
    report_failure(status, 1, 407);
}

}  // extern "C"
