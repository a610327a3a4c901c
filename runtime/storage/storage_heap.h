// The storage allocator's heap layout: the address-ordered free list, the
// length chains that record each block's length by a hash of its address,
// the node pool and the region list. Pure logic: the caller holds lock 2 and
// supplies the one platform service, committing pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace storage {

// Header word of a block: bits 0-28 the next block of its length chain
// (address >> 2), bit 29 four extra bytes, bit 30 allocated by operator new.
constexpr uint32_t kLinkBits = 0x1FFFFFFF;
constexpr uint32_t kExtraBytes = 1u << 29;
constexpr uint32_t kFromNew = 1u << 30;

constexpr unsigned kBuckets = 1024;
constexpr unsigned kPoolRefill = 50;
// Addresses must fit the 29-bit links: everything lies below 2 GB.
constexpr uintptr_t kAddressLimit = 0x80000000u;
// Larger requests can never be met (and n + 7 would overflow).
constexpr uint32_t kLargestRequest = 0x7FFFFFF0u;

struct free_area {
    uint32_t link;  // bits 0-28: next free area >> 2; bits 29-31 kept as found
    uint32_t size;  // bytes, counting these two words
};

struct length_chain_node {
    length_chain_node *next;  // next node of the bucket, or of the pool
    uint32_t length;          // the recorded length (the byte count asked for)
    uint32_t first_block;     // header address of the newest block of that length
};

struct heap_region {
    heap_region *next;
    uint32_t size;           // from this record to the region's end
    uint32_t committed_end;  // first address not yet committed
    uint32_t unused;
};

struct heap_state {
    uintptr_t free_head;  // the lowest free area, 0 when none
    heap_region *regions;
    length_chain_node **buckets;
    length_chain_node *pool;
    uint32_t total;       // recorded lengths of the live blocks
};

extern heap_state heap;

// Commits [from, to) read-write; false when the system refuses.
bool commit_pages(uintptr_t from, uintptr_t to);

// The area a request of n bytes needs: a header word and n rounded up to 4.
constexpr uint32_t request_area(uint32_t n) { return (n + 7) & ~3u; }
// The area of a live block with recorded length n.
constexpr uint32_t block_area(uint32_t n, bool extra) { return request_area(n + (extra ? 4 : 0)); }

inline unsigned bucket_of(uintptr_t header)
{
    return static_cast<uint32_t>(static_cast<uint32_t>(header) * 0x12345678u) >> 22;
}

struct carve_result {
    uintptr_t area;      // the area handed out, 0 when none
    bool extra;          // it holds 4 bytes more than the request implies
    bool commit_failed;  // an area fitted but its pages could not be committed
};

// First fit of m bytes over the free list. Pages are committed before the
// list is changed, so a failed commit leaves the heap as it was.
carve_result carve(uint32_t m);

// Gives the area [a, a + size) back to the free list, merging neighbours.
void give_back(uintptr_t a, uint32_t size);

// Takes `more` bytes from the front of the free area that starts at `end`,
// as a carve would (a rest of 4 bytes goes too: *plus_4). False when no free
// area starts there, it is smaller, or its pages cannot be committed.
bool extend_into_free(uintptr_t end, uint32_t more, bool *plus_4);

// An empty heap: no regions, no free areas, no chains.
void reset_heap();
// The free list's index is in use (it is given up when its nodes run out).
bool index_active();

// A new region: its record at the first 16-byte boundary, the rest free.
void add_region(uintptr_t start, uint32_t size, uintptr_t committed_end);

// Node pool: refilled with 50 nodes carved as one area.
carve_result refill_pool();
inline bool pool_empty() { return heap.pool == nullptr; }

// Enters a block into the length chains; the pool must not be empty.
void enter_block(uintptr_t header, uint32_t length, uint32_t flags);

// Where a block sits in the length chains.
struct chain_position {
    length_chain_node **node_link;  // the link that points at its node
    length_chain_node *node;
    uint32_t *previous_header;      // the block before it in the chain, null when it is the first
};
bool find_block(uintptr_t header, chain_position *position);
// Takes the block out of its chain; an emptied node goes back to the pool.
void unchain(const chain_position &position, uintptr_t header);

// Sum and largest of the free areas (an uncommitted tail counts).
uint64_t free_bytes();
uint32_t largest_free_area();

}  // namespace storage
