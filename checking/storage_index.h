// The storage availability index: the table of the address ranges a program
// in checking mode may touch, the lookup every check starts with, pointer
// validation, the quarantine of freed blocks, the rings of recently validated
// areas and the watch list of copies of the circular format buffer.
//
// Pure logic: no Windows header. It reaches storage and the fatal road
// through the few routines of `sai::platform` below, which the library
// (storage_areas.cpp) and the host tests each define. Addresses are 32-bit
// numbers; the table never touches the storage it describes.
#pragma once

#include <cstddef>
#include <cstdint>

// One area or one sentinel, a member of the list in ascending address order.
struct sai_node {
    sai_node *next;
    int32_t first;     // inclusive
    int32_t last;      // inclusive
    uint8_t flags;     // bits 0-1 kind, bits 2-3 state
    sai_node *newer;   // in the quarantine: the block freed after this one
};

namespace sai {

enum kind : uint8_t { read_only = 0, read_write = 1, code = 2 };
enum state : uint8_t { live = 0, freed = 1, overwritten = 2, sentinel = 3 };
enum access : uint32_t { read = 0, write = 1, call = 2 };
constexpr uint32_t kSubscriptFlag = 0x80000000u;
constexpr int32_t kEndAddress = 0x7FFFFFFF;
constexpr int kInitialIndexSize = 1024;
constexpr int kPoolExtension = 50;
constexpr int kWalkLimit = 15;

inline uint8_t kind_of(const sai_node *n) { return n->flags & 3; }
inline uint8_t state_of(const sai_node *n) { return (n->flags >> 2) & 3; }
inline bool is_sentinel(const sai_node *n) { return state_of(n) == sentinel; }
inline uint32_t size_of(const sai_node *n) { return static_cast<uint32_t>(n->last - n->first) + 1; }

// One slot of an access ring: an empty slot has first -1 and length 0.
struct ring_slot {
    int32_t first;
    int32_t length;
};
struct access_ring {
    ring_slot slots[3];
    int32_t next;
};

// A copy handed out for a text in a reused buffer.
struct watch_record {
    watch_record *next;
    sai_node *node;
    uint32_t copy;
    uint32_t first;   // the watched buffer bytes, the terminator's position last
    uint32_t last;
};

// The table's process-wide cells.
struct sai_state {
    sai_node *head;             // what __sai holds once the table is built
    sai_node **index;
    int32_t index_size;
    sai_node *pool;
    int32_t entry_count;
    sai_node *last_node;
    sai_node *last_predecessor;
    uint32_t walk_count;
    int64_t quarantine_budget;
    int64_t quarantined_bytes;
    sai_node *newest;           // the quarantine, newest to oldest through next
    sai_node *oldest;
    float scatter_factor;
    uint32_t validation_count;
    uint32_t read_checks, read_ring_hits, write_checks, write_ring_hits;
    access_ring read_ring, write_ring;
    int32_t probe;              // -1 off, else 0 or the last error found
    uint32_t rebuild_count;
    watch_record *watches;
};
extern sai_state state;

// The table is built (a fake head in __sai does not count).
inline bool built() { return state.head != nullptr; }

// ---- The table --------------------------------------------------------------
// Builds it: 1024 sentinels, empty quarantine, pool, watch list, counters and
// rings; the budget of quarantined bytes is `budget`. The library's own
// objects are registered by the caller.
void initialise(int64_t budget);
// Registers [address, address + length - 1] (length 0 counts as 1) as a live
// area of `kind`. Errors: 301 beyond 0x7FFFFFFE, 278 inside another area,
// 320 overlapping one.
void add(uint32_t address, int32_t length, int kind);
// The node after which an area beginning at `address` belongs (its next
// contains the address, when any node does); also the last predecessor.
sai_node *position(uint32_t address);
void rebuild();
void extend_pool();
// False when some node lies below its predecessor.
bool in_sequence();

// ---- Validation ---------------------------------------------------------------
// The node of the area that allows `length` bytes at `address` for the
// access of `mode`; a fault is raised, or in probe mode stored in the probe
// cell and returned as its number (the result is then not a node).
uintptr_t validate(uint32_t address, int32_t length, uint32_t mode);
// validate in probe mode: 0 or the error number.
int confirm(uint32_t address, int32_t length, uint32_t mode);
// The diagnosis of an address outside every area.
int diagnosis(uint32_t address, bool subscript);
void empty_rings();

// ---- Quarantine and removal ----------------------------------------------------
// The area holding the address goes into the quarantine (freed); the oldest
// blocks leave it while the budget is exceeded.
void invalidate(uint32_t address);
// The area holding the address leaves the table.
void remove(uint32_t address);
// A registered copy of the n bytes and terminator at `text` (made by
// platform::copy_text); earlier copies whose watched bytes it shares become
// overwritten format copies.
uint32_t watch(uint32_t text, uint32_t n);

// ---- What the library and the host tests each provide ------------------------
namespace platform {
// Storage for nodes, the index and watch records; null when none is left.
void *allocate(size_t bytes);
void release(void *block);
// A quarantined block leaves the quarantine: its storage goes back to the
// allocator when the allocator owns it.
void release_block(uint32_t first);
// A private copy of n bytes and a terminator, 0 when none can be had.
uint32_t copy_text(uint32_t text, uint32_t n);
// The run-time error road; does not return.
[[noreturn]] void fail(int number);
// The consistency trap of a list out of order; does not return.
[[noreturn]] void trap();
}  // namespace platform

}  // namespace sai
