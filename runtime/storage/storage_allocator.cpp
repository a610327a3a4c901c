// The storage allocator's core: a heap in address space reserved from
// Windows and committed as it grows, guarded by lock 2. Errors are raised
// after the lock is left, so the fatal road can still allocate.
#include "storage_allocator.h"
#include "storage_heap.h"
#include "runtime/core/library_locks.h"
#include "runtime/core/runtime.h"
#include "storage.h"
#include "include/string.h"

#include <windows.h>

namespace storage {

namespace {

constexpr uint32_t kReservation = 104857600;          // 100 MB
constexpr uint32_t kBucketTableBytes = kBuckets * sizeof(length_chain_node *);
constexpr uint32_t kFirstCommit = 12288;              // the bucket table and 8 KB of the first region
constexpr uint32_t kRegionCommit = 8192;
constexpr uint32_t kLargestFurtherRegion = 3145728000u;  // 3,000 MB
constexpr int kLowMemoryRetries = 100;

bool further_region_added;

[[noreturn, gnu::always_inline]] inline void fail(int number) { c_fail(&number); }

bool fits_below_limit(void *base, uint32_t size)
{
    return reinterpret_cast<uintptr_t>(base) + size <= kAddressLimit;
}

// A reservation the 29-bit links can address: where Windows puts it, or
// else the first free range below 2 GB that is large enough.
void *reserve_addressable(uint32_t size)
{
    void *base = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
    if (base && fits_below_limit(base, size))
        return base;
    if (base)
        VirtualFree(base, 0, MEM_RELEASE);
    MEMORY_BASIC_INFORMATION info;
    for (uintptr_t a = 0x10000; a < kAddressLimit && VirtualQuery(reinterpret_cast<void *>(a), &info, sizeof info);
         a = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize) {
        if (info.State != MEM_FREE)
            continue;
        uintptr_t start = (reinterpret_cast<uintptr_t>(info.BaseAddress) + 0xFFFF) & ~uintptr_t(0xFFFF);
        uintptr_t end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        if (end > kAddressLimit)
            end = kAddressLimit;
        if (end > start && end - start >= size)
            if ((base = VirtualAlloc(reinterpret_cast<void *>(start), size, MEM_RESERVE, PAGE_NOACCESS)))
                return base;
    }
    return nullptr;
}

// The one further region a process may add: the largest reservation that
// Windows grants below 2 GB, from 3,000 MB down to 100 MB.
bool add_more_storage()
{
    if (dotnet_mode() || further_region_added)
        return false;
    for (uint32_t size = kLargestFurtherRegion; size >= kReservation; size -= kReservation) {
        void *base = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (!base)
            continue;
        auto start = reinterpret_cast<uintptr_t>(base);
        if (!fits_below_limit(base, size) || !commit_pages(start, start + kRegionCommit)) {
            VirtualFree(base, 0, MEM_RELEASE);
            continue;
        }
        add_region(start, size, start + kRegionCommit);
        further_region_added = true;
        return true;
    }
    return false;
}

storage::low_memory_routine low_memory;

// When pages cannot be committed, the low-memory routine runs (outside the
// lock: it may release storage) and the carve is tried again from the start.
template <typename Carve>
carve_result carve_with_low_memory_signal(Carve attempt)
{
    for (int retries = 0;; ++retries) {
        carve_result result = attempt();
        if (!result.commit_failed)
            return result;
        if (!low_memory || retries == kLowMemoryRetries)
            return {0, false, false};
        leave_library_lock(&allocator_lock);
        bool ran = low_memory();
        enter_library_lock(&allocator_lock);
        if (!ran)
            return {0, false, false};
    }
}

carve_result carve_area(uint32_t m)
{
    return carve_with_low_memory_signal([m] { return carve(m); });
}

bool ensure_pool()
{
    return !pool_empty() || carve_with_low_memory_signal(refill_pool).area;
}

// A node for a block that must be entered again: the pool, one node carved
// alone, or a further region; without any, the block cannot be kept.
void ensure_pool_for_reentry()
{
    if (ensure_pool())
        return;
    if (uintptr_t node = carve_area(sizeof(length_chain_node)).area) {
        auto *single = reinterpret_cast<length_chain_node *>(node);
        single->next = heap.pool;
        heap.pool = single;
        return;
    }
    if (add_more_storage() && ensure_pool())
        return;
    leave_library_lock(&allocator_lock);
    fail(257);
}

struct located_block {
    uintptr_t header;
    chain_position position;
};

// Finds p's block with the lock held; an unknown block leaves the lock and
// raises `error`.
located_block locate_or_fail(void *p, int error)
{
    located_block block{reinterpret_cast<uintptr_t>(p) - 4, {}};
    if (!find_block(block.header, &block.position)) {
        leave_library_lock(&allocator_lock);
        fail(error);
    }
    return block;
}

// Shrinks a located block to n bytes (n at most its recorded length): the
// tail goes back to the free list, or stays as the 4 extra bytes.
void shrink_located(const located_block &block, uint32_t n)
{
    uint32_t word = *reinterpret_cast<uint32_t *>(block.header);
    uint32_t old_length = block.position.node->length;
    unchain(block.position, block.header);
    heap.total += n - old_length;
    uint32_t old_area = block_area(old_length, word & kExtraBytes);
    uint32_t new_area = request_area(n);
    bool extra = false;
    if (new_area == 4) {  // a block is never smaller than 8 bytes
        new_area = 8;
        extra = true;
    }
    uint32_t tail = old_area - new_area;
    if (tail == 4)
        extra = true;  // (for n = 0 the 4 bytes beyond the 8 stay unused)
    else if (tail >= 8)
        give_back(block.header + new_area, tail);
    ensure_pool_for_reentry();
    enter_block(block.header, n, (word & kFromNew) | (extra ? kExtraBytes : 0));
}

// Grows a located block to n bytes (more than its recorded length) when the
// area after it is free and large enough: the block takes the front of that
// area, as a carve would. False, with nothing changed, otherwise.
bool grow_located(const located_block &block, uint32_t n)
{
    if (n > kLargestRequest || !ensure_pool())
        return false;
    uint32_t word = *reinterpret_cast<uint32_t *>(block.header);
    uint32_t old_length = block.position.node->length;
    uint32_t old_area = block_area(old_length, word & kExtraBytes);
    uint32_t new_area = request_area(n);
    // n can fit the old area with 4 bytes to spare (a block that had its 4
    // extra bytes); a rest of 4 of the free area also stays with the block.
    bool extra = new_area < old_area;
    if (new_area > old_area && !extend_into_free(block.header + old_area, new_area - old_area, &extra))
        return false;
    unchain(block.position, block.header);
    heap.total += n - old_length;
    enter_block(block.header, n, (word & kFromNew) | (extra ? kExtraBytes : 0));
    return true;
}

}  // namespace

void *allocate_index_chunk(size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

bool commit_pages(uintptr_t from, uintptr_t to)
{
    return VirtualAlloc(reinterpret_cast<void *>(from), to - from, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

bool dotnet_mode() { return dotnet_mode_cell != 0; }
void *global_allocate(uint32_t n) { return reinterpret_cast<void *>(GlobalAlloc(0, n)); }
void global_free(void *p) { GlobalFree(reinterpret_cast<HGLOBAL>(p)); }
void *global_reallocate(void *p, uint32_t n)
{
    return reinterpret_cast<void *>(GlobalReAlloc(reinterpret_cast<HGLOBAL>(p), n, 0));
}

void *allocate(uint32_t n, uint32_t flags)
{
    if (dotnet_mode())
        return global_allocate(n);
    if (n > kLargestRequest)
        return nullptr;
    uint32_t m = request_area(n);
    enter_library_lock(&allocator_lock);
    if (!ensure_pool()) {
        leave_library_lock(&allocator_lock);
        return nullptr;
    }
    carve_result carved = carve_area(m);
    if (!carved.area && add_more_storage())
        carved = carve_area(m);
    if (!carved.area) {
        leave_library_lock(&allocator_lock);
        return nullptr;
    }
    enter_block(carved.area, n, flags | (carved.extra ? kExtraBytes : 0));
    heap.total += n;
    leave_library_lock(&allocator_lock);
    void *p = reinterpret_cast<void *>(carved.area + 4);
    note_allocation(p, n);
    return p;
}

release_result release(void *p, int unknown_error, release_lookup lookup)
{
    if (dotnet_mode()) {
        global_free(p);
        return {true, 0};
    }
    note_free_request(p);
    uintptr_t header = reinterpret_cast<uintptr_t>(p) - 4;
    enter_library_lock(&allocator_lock);
    chain_position position;
    if (!find_block(header, &position)) {
        leave_library_lock(&allocator_lock);
        if (lookup == release_lookup::quiet)
            return {false, 0};
        fail(unknown_error ? unknown_error : 30);
    }
    uint32_t word = *reinterpret_cast<uint32_t *>(header);
    uint32_t length = position.node->length;
    unchain(position, header);
    heap.total -= length;
    bool extra = word & kExtraBytes;
    uint32_t area = block_area(length, extra);
    give_back(header, area);
    leave_library_lock(&allocator_lock);
    note_release(p, header, area, length + (extra ? 4 : 0));
    return {true, word};
}

uint32_t recorded_length(void *p)
{
    enter_library_lock(&allocator_lock);
    uint32_t length = locate_or_fail(p, 30).position.node->length;
    leave_library_lock(&allocator_lock);
    return length;
}

void *resize_in_place(void *p, uint32_t n, uint32_t *old_length)
{
    enter_library_lock(&allocator_lock);
    located_block block = locate_or_fail(p, 30);
    *old_length = block.position.node->length;
    bool kept = true;
    if (*old_length > n)
        shrink_located(block, n);
    else if (*old_length < n)
        kept = grow_located(block, n);
    leave_library_lock(&allocator_lock);
    return kept ? p : nullptr;
}

}  // namespace storage

using namespace storage;

extern "C" {

void __initialise_storage_allocator()
{
    reset_heap();
    further_region_added = false;
    void *base = reserve_addressable(kReservation);
    auto start = reinterpret_cast<uintptr_t>(base);
    if (!base || !commit_pages(start, start + kFirstCommit))
        return;  // no heap: every allocation fails
    heap.buckets = static_cast<length_chain_node **>(base);
    memset(base, 0, kBucketTableBytes);
    add_region(start + kBucketTableBytes, kReservation - kBucketTableBytes, start + kFirstCommit);
}

void *__get_memory(uint32_t n, uint32_t) { return allocate(n); }

void __release_memory(void *p) { release(p, 0); }

int __find_memory_size(void *p) { return static_cast<int>(recorded_length(p)); }

int __seek_memory(void *p)
{
    chain_position position;
    enter_library_lock(&allocator_lock);
    bool found = find_block(reinterpret_cast<uintptr_t>(p) - 4, &position);
    leave_library_lock(&allocator_lock);
    return found;
}

void __shrink_memory(void *p, uint32_t n)
{
    enter_library_lock(&allocator_lock);
    located_block block = locate_or_fail(p, 30);
    if (block.position.node->length < n) {
        leave_library_lock(&allocator_lock);
        fail(30);
    }
    shrink_located(block, n);
    leave_library_lock(&allocator_lock);
}

int __total_allocated_memory() { return static_cast<int>(heap.total); }

int __report_memory_available()
{
    enter_library_lock(&allocator_lock);
    uint64_t sum = free_bytes();
    leave_library_lock(&allocator_lock);
    return static_cast<int>(sum - 1000);
}

int __report_largest_memory_block()
{
    enter_library_lock(&allocator_lock);
    bool empty = heap.free_head == 0;
    uint32_t largest = largest_free_area();
    leave_library_lock(&allocator_lock);
    return empty ? 0 : static_cast<int>(largest - 2000);
}

}  // extern "C"

void storage::register_low_memory_routine(low_memory_routine routine) { low_memory = routine; }

void start_storage()
{
    __initialise_storage_allocator();
    reset_allocator_debugging();
    reset_allocator_release_errors();
}
