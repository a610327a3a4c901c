// The storage heap (runtime/storage/storage_heap.cpp) against a plain model
// of its rules, over a random trace of allocations, releases and shrinks
// made the way the allocator makes them: first fit over the address-ordered
// free areas, the 4 extra bytes, splitting at the front, merging with both
// neighbours, the node pool refilled from the free list whenever it runs
// dry, a further region when nothing fits. Every placement is checked, and
// the free list, the pool and the length chains are compared with the model
// as the trace goes. The heap lies in memory reserved without access: only
// pages it has committed can be touched, so a touch before a commit faults.
#include "runtime/storage/free_index.h"
#include "runtime/storage/storage_heap.h"
#include "tests/host/support/host_support.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

using namespace storage;

// ---- The platform service: committing pages ------------------------------------

struct commit_record {
    int calls = 0;
    bool refuse = false;
    std::vector<std::pair<uintptr_t, uintptr_t>> regions;   // where commits may go
    bool outside = false;                                   // a commit left its region
};
commit_record commits;

// The index's nodes: malloc, or none once `chunks_left` is used up. The
// heap never gives a chunk back; a case's chunks are freed after it.
int chunks_left = -1;   // -1: no limit
std::vector<void *> index_chunks;

}  // namespace

void *storage::allocate_index_chunk(size_t bytes)
{
    if (chunks_left == 0)
        return nullptr;
    if (chunks_left > 0)
        --chunks_left;
    return index_chunks.emplace_back(std::malloc(bytes));
}

bool storage::commit_pages(uintptr_t from, uintptr_t to)
{
    ++commits.calls;
    if (commits.refuse)
        return false;
    bool inside = false;
    for (auto [start, end] : commits.regions)
        inside = inside || (start <= from && to <= end);
    commits.outside = commits.outside || !inside || from % 4096 != 0 || to % 4096 != 0;
    return mprotect(reinterpret_cast<void *>(from), to - from, PROT_READ | PROT_WRITE) == 0;
}

namespace {

// ---- The model ----------------------------------------------------------------------

constexpr uint32_t kNodeArea = kPoolRefill * sizeof(length_chain_node);

struct model {
    std::map<uintptr_t, uint32_t> areas;   // free areas by address
    int pool = 0;                          // nodes in the pool
    std::map<std::pair<unsigned, uint32_t>, int> chains;   // live blocks by (bucket, length)

    // First fit; the area's address (0: none) and whether it is 4 bytes longer.
    uintptr_t carve(uint32_t m, bool *extra)
    {
        m = (m + 3) & ~3u;
        *extra = false;
        if (m == 4) {
            m = 8;
            *extra = true;
        }
        for (auto it = areas.begin(); it != areas.end(); ++it) {
            auto [address, size] = *it;
            if (size < m || (*extra && size - m == 4))
                continue;
            areas.erase(it);
            if (size - m >= 8)
                areas[address + m] = size - m;
            else
                *extra = *extra || size - m == 4;
            return address;
        }
        return 0;
    }

    void give_back(uintptr_t address, uint32_t size)
    {
        auto next = areas.lower_bound(address);
        if (next != areas.begin()) {
            auto previous = std::prev(next);
            if (previous->first + previous->second == address) {
                address = previous->first;
                size += previous->second;
                areas.erase(previous);
            }
        }
        if (next != areas.end() && address + size == next->first) {
            size += next->second;
            areas.erase(next);
        }
        areas[address] = size;
    }

    // The carve the heap made at `area`, of m bytes as carve rounds them:
    // whether the block got the 4 extra bytes.
    bool take(uintptr_t area, uint32_t m)
    {
        m = (m + 3) & ~3u;
        bool extra = m == 4;
        if (extra)
            m = 8;
        auto it = areas.find(area);
        if (it == areas.end() || it->second < m)
            return false;
        uint32_t rest = it->second - m;
        areas.erase(it);
        if (rest >= 8)
            areas[area + m] = rest;
        return extra || rest == 4;
    }

    // The front of the free area at `end`, as realloc's growth takes it.
    bool extend(uintptr_t end, uint32_t more, bool *extra)
    {
        auto it = areas.find(end);
        if (it == areas.end() || it->second < more)
            return false;
        uint32_t rest = it->second - more;
        areas.erase(it);
        if (rest >= 8)
            areas[end + more] = rest;
        *extra = rest == 4;
        return true;
    }

    bool refill_if_empty()
    {
        bool extra;
        if (pool == 0) {
            if (!carve(kNodeArea, &extra))
                return false;
            pool = kPoolRefill;
        }
        return true;
    }

    void chain(uintptr_t header, uint32_t length)
    {
        if (chains[{bucket_of(header), length}]++ == 0)
            --pool;
    }

    void unchain(uintptr_t header, uint32_t length)
    {
        auto key = std::make_pair(bucket_of(header), length);
        if (--chains[key] == 0) {
            chains.erase(key);
            ++pool;
        }
    }
};

// Nodes lie at 4-byte boundaries, as on the 32-bit target: read by copy.
length_chain_node *next_node(const length_chain_node *node)
{
    length_chain_node *next;
    std::memcpy(&next, reinterpret_cast<const char *>(node) + offsetof(length_chain_node, next), sizeof next);
    return next;
}

uint32_t node_length(const length_chain_node *node)
{
    uint32_t length;
    std::memcpy(&length, reinterpret_cast<const char *>(node) + offsetof(length_chain_node, length), sizeof length);
    return length;
}

// ---- The trace ------------------------------------------------------------------------

struct live_block {
    uintptr_t header = 0;
    uint32_t length = 0;
    bool extra = false;
};

class HeapTrace : public ::testing::Test {
protected:
    static constexpr uint32_t kFirstRegion = 1 << 20;
    static constexpr uint32_t kFurtherRegion = 256 << 20;
    static constexpr uint32_t kBucketBytes = kBuckets * sizeof(length_chain_node *);

    void SetUp() override
    {
        commits = {};
        chunks_left = -1;
        reset_heap();
        for (void *chunk : index_chunks)
            std::free(chunk);
        index_chunks.clear();
        first_ = host::low_memory(kFirstRegion, true);
        auto start = reinterpret_cast<uintptr_t>(first_);
        commits.regions.push_back({start, start + kFirstRegion});
        ASSERT_TRUE(commit_pages(start, start + kBucketBytes + 8192));
        heap.buckets = reinterpret_cast<length_chain_node **>(first_);
        std::memset(first_, 0, kBucketBytes);
        add(start + kBucketBytes, kFirstRegion - kBucketBytes, start + kBucketBytes + 8192);
    }

    // A region for both: its record at the first 16-byte boundary, the rest free.
    void add(uintptr_t start, uint32_t size, uintptr_t committed_end)
    {
        add_region(start, size, committed_end);
        uintptr_t aligned = (start + 15) & ~uintptr_t(15);
        model_.give_back(aligned + sizeof(heap_region), size - static_cast<uint32_t>(aligned - start) - sizeof(heap_region));
    }

    bool further_region()
    {
        if (further_added_)
            return false;
        further_added_ = true;
        unsigned char *region = host::low_memory(kFurtherRegion, true);
        auto start = reinterpret_cast<uintptr_t>(region);
        commits.regions.push_back({start, start + kFurtherRegion});
        if (!commit_pages(start, start + 8192))
            return false;
        add(start, kFurtherRegion, start + 8192);
        return true;
    }

    // As the allocator allocates: a node in the pool first, then the area.
    live_block allocate(uint32_t n)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool model_pool = model_.refill_if_empty();
            bool heap_pool = !pool_empty() || refill_pool().area;
            EXPECT_EQ(heap_pool, model_pool) << "pool refill, request " << n;
            if (!heap_pool) {
                if (further_region())
                    continue;
                return {};
            }
            bool extra = false;
            uintptr_t expected = model_.carve(request_area(n), &extra);
            carve_result carved = carve(request_area(n));
            EXPECT_FALSE(carved.commit_failed);
            EXPECT_EQ(carved.area, expected) << "request " << n << ", operation " << operation_;
            EXPECT_EQ(carved.extra, extra) << "request " << n << ", operation " << operation_;
            if (!carved.area) {
                if (further_region())
                    continue;
                return {};
            }
            enter_block(carved.area, n, carved.extra ? kExtraBytes : 0);
            model_.chain(carved.area, n);
            std::memset(reinterpret_cast<void *>(carved.area + 4), 0xA5, n);   // the block is the caller's
            return {carved.area, n, carved.extra};
        }
        return {};
    }

    void release(const live_block &block)
    {
        chain_position position;
        ASSERT_TRUE(find_block(block.header, &position)) << "operation " << operation_;
        ASSERT_EQ(node_length(position.node), block.length);
        unchain(position, block.header);
        give_back(block.header, block_area(block.length, block.extra));
        model_.unchain(block.header, block.length);
        model_.give_back(block.header, block_area(block.length, block.extra));
    }

    // As the allocator shrinks in place: the tail goes back, or stays as the
    // 4 extra bytes.
    void shrink(live_block &block, uint32_t n)
    {
        chain_position position;
        ASSERT_TRUE(find_block(block.header, &position));
        unchain(position, block.header);
        model_.unchain(block.header, block.length);
        uint32_t old_area = block_area(block.length, block.extra), new_area = request_area(n);
        bool extra = false;
        if (new_area == 4) {
            new_area = 8;
            extra = true;
        }
        if (old_area - new_area == 4) {
            extra = true;
        } else if (old_area - new_area >= 8) {
            give_back(block.header + new_area, old_area - new_area);
            model_.give_back(block.header + new_area, old_area - new_area);
        }
        bool model_pool = model_.refill_if_empty();
        bool heap_pool = !pool_empty() || refill_pool().area;
        ASSERT_TRUE(heap_pool && model_pool);
        enter_block(block.header, n, extra ? kExtraBytes : 0);
        model_.chain(block.header, n);
        block.length = n;
        block.extra = extra;
    }

    // A node in both pools, as an allocation first makes sure of.
    void refill_pools()
    {
        bool model_pool = model_.refill_if_empty();
        bool heap_pool = !pool_empty() || refill_pool().area;
        ASSERT_TRUE(heap_pool && model_pool);
    }

    // As realloc grows in place: a chain node first, then the front of the
    // free area right after the block. False when that area has no room.
    bool grow(live_block &block, uint32_t n)
    {
        bool model_pool = model_.refill_if_empty();
        bool heap_pool = !pool_empty() || refill_pool().area;
        EXPECT_EQ(heap_pool, model_pool);
        if (!heap_pool)
            return false;
        uint32_t old_area = block_area(block.length, block.extra), new_area = request_area(n);
        bool extra = new_area < old_area;
        if (new_area > old_area) {
            uintptr_t end = block.header + old_area;
            bool expected = model_.extend(end, new_area - old_area, &extra);
            bool model_extra = extra;
            EXPECT_EQ(extend_into_free(end, new_area - old_area, &extra), expected) << "operation " << operation_;
            EXPECT_EQ(extra, model_extra) << "operation " << operation_;
            if (!expected)
                return false;
        }
        chain_position position;
        EXPECT_TRUE(find_block(block.header, &position));
        unchain(position, block.header);
        model_.unchain(block.header, block.length);
        enter_block(block.header, n, extra ? kExtraBytes : 0);
        model_.chain(block.header, n);
        std::memset(reinterpret_cast<void *>(block.header + 4), 0xA5, n);
        block.length = n;
        block.extra = extra;
        return true;
    }

    // The heap's free list, pool and chains beside the model's.
    void compare_with_model()
    {
        std::map<uintptr_t, uint32_t> listed;
        uintptr_t previous = 0;
        for (uintptr_t area = heap.free_head; area; area = static_cast<uintptr_t>(reinterpret_cast<free_area *>(area)->link & kLinkBits) << 2) {
            ASSERT_GT(area, previous) << "the free list is in address order";
            listed[area] = reinterpret_cast<free_area *>(area)->size;
            previous = area;
        }
        ASSERT_EQ(listed, model_.areas) << "operation " << operation_;
        uint64_t sum = 0;
        uint32_t largest = 0;
        for (auto [address, size] : model_.areas) {
            sum += size;
            largest = std::max(largest, size);
        }
        EXPECT_EQ(free_bytes(), sum);
        EXPECT_EQ(largest_free_area(), largest);
        int pooled = 0;
        for (length_chain_node *node = heap.pool; node; node = next_node(node))
            ++pooled;
        EXPECT_EQ(pooled, model_.pool);
        size_t nodes = 0;
        for (unsigned b = 0; b < kBuckets; ++b)
            for (length_chain_node *node = heap.buckets[b]; node; node = next_node(node))
                ++nodes;
        EXPECT_EQ(nodes, model_.chains.size());
        EXPECT_FALSE(commits.outside) << "a commit outside its region, or not of whole pages";
    }

    unsigned char *first_ = nullptr;
    bool further_added_ = false;
    model model_;
    int operation_ = 0;
};

uint32_t random_length(host::random_source &random)
{
    unsigned kind = random.below(10);
    return kind < 2 ? random.below(13) : kind < 8 ? random.below(300) : random.below(4000);
}

TEST_F(HeapTrace, EveryPlacementFollowsTheModel)
{
    host::random_source random(20240611);
    std::vector<live_block> slots(3000);
    int allocations = 0, releases = 0, shrinks = 0, grown = 0;
    for (operation_ = 0; operation_ < 100000 && !HasFailure(); ++operation_) {
        live_block &slot = slots[random.below(static_cast<uint32_t>(slots.size()))];
        unsigned choice = random.below(100);
        if (!slot.header) {
            slot = allocate(random_length(random));
            ++allocations;
        } else if (choice < 70) {
            release(slot);
            slot = {};
            ++releases;
        } else if (choice < 85 && slot.length > 0) {
            shrink(slot, random.below(slot.length));
            ++shrinks;
        } else if (uint32_t n = slot.length + 1 + random_length(random); !grow(slot, n)) {
            // Moving to a larger block: the new one first, then the old released.
            live_block moved = allocate(n);
            release(slot);
            slot = moved;
            ++allocations;
            ++releases;
        } else {
            ++grown;
        }
        if (operation_ % 500 == 0)
            compare_with_model();
        // Every live block is found where it is, and only there.
        const live_block &probe = slots[random.below(static_cast<uint32_t>(slots.size()))];
        if (probe.header) {
            chain_position position;
            ASSERT_TRUE(find_block(probe.header, &position));
            EXPECT_EQ(node_length(position.node), probe.length);
            EXPECT_FALSE(find_block(probe.header + 4, &position));
        }
    }
    compare_with_model();
    EXPECT_TRUE(further_added_) << "the trace should outgrow the first region";
    EXPECT_GT(grown, 0) << "some blocks should grow in place";
    EXPECT_TRUE(index_active());
    RecordProperty("operations", std::to_string(allocations) + " allocations, " + std::to_string(releases) +
                                     " releases, " + std::to_string(shrinks) + " shrinks, " + std::to_string(grown) +
                                     " grown in place");
}

// The first fit of a request as the plain walk of the free list from its
// head finds it.
uintptr_t first_fit_by_walk(uint32_t n)
{
    uint32_t m = request_area(n);
    bool extra = m == 4;
    if (extra)
        m = 8;
    for (uintptr_t area = heap.free_head; area;
         area = static_cast<uintptr_t>(reinterpret_cast<free_area *>(area)->link & kLinkBits) << 2) {
        uint32_t size = reinterpret_cast<free_area *>(area)->size;
        if (size >= m && !(extra && size - m == 4))
            return area;
    }
    return 0;
}

// 200,000 blocks live, of random sizes, then 20,000 releases and
// allocations: every carve lands where the walk of the list finds the first
// fit, and the list, the index's sums and the model (which follows the heap
// here) agree throughout.
TEST_F(HeapTrace, IndexAgreesWithTheListWalk)
{
    host::random_source random(77);
    std::vector<live_block> slots(200000);
    ASSERT_TRUE(further_region());   // room for them all from the start
    auto allocate_walked = [&](live_block &slot) {
        uint32_t n = random.below(300);
        if (pool_empty()) {
            carve_result pool = refill_pool();
            ASSERT_TRUE(pool.area);
            model_.take(pool.area, kNodeArea);
            model_.pool += kPoolRefill;
        }
        uintptr_t walked = first_fit_by_walk(n);
        carve_result carved = carve(request_area(n));
        ASSERT_EQ(carved.area, walked) << "request " << n << ", operation " << operation_;
        bool extra = model_.take(carved.area, request_area(n));
        ASSERT_EQ(carved.extra, extra);
        enter_block(carved.area, n, carved.extra ? kExtraBytes : 0);
        model_.chain(carved.area, n);
        slot = {carved.area, n, carved.extra};
    };
    for (live_block &slot : slots)
        allocate_walked(slot);
    compare_with_model();
    for (operation_ = 0; operation_ < 20000 && !HasFailure(); ++operation_) {
        live_block &slot = slots[random.below(static_cast<uint32_t>(slots.size()))];
        release(slot);
        allocate_walked(slot);
        if (operation_ % 5000 == 0)
            compare_with_model();
    }
    compare_with_model();
    EXPECT_TRUE(index_active());
    EXPECT_GT(model_.areas.size(), 10000u) << "the trace should leave many free areas";
}

// When the index cannot have a node, it is given up and the list walks
// serve: the placements go on following the model.
TEST_F(HeapTrace, IndexGivenUpMidwayChangesNoPlacement)
{
    host::random_source random(5);
    std::vector<live_block> slots(20000);
    chunks_left = 2;
    for (operation_ = 0; operation_ < 60000 && !HasFailure(); ++operation_) {
        live_block &slot = slots[random.below(static_cast<uint32_t>(slots.size()))];
        if (slot.header)
            release(slot);
        slot = allocate(random_length(random));
        if (operation_ % 5000 == 0)
            compare_with_model();
    }
    compare_with_model();
    EXPECT_FALSE(index_active()) << "the trace should have outgrown the index's two chunks";
}

// A commit the system refuses leaves the heap as it was; the carve then
// succeeds once commits are granted again.
TEST_F(HeapTrace, RefusedCommitChangesNothing)
{
    ASSERT_TRUE(allocate(100).header);   // the pool is filled
    compare_with_model();
    std::map<uintptr_t, uint32_t> before = model_.areas;
    commits.refuse = true;
    carve_result refused = carve(request_area(200000));
    EXPECT_EQ(refused.area, 0u);
    EXPECT_TRUE(refused.commit_failed);
    compare_with_model();
    EXPECT_EQ(model_.areas, before);
    commits.refuse = false;
    bool extra;
    uintptr_t expected = model_.carve(request_area(200000), &extra);
    carve_result granted = carve(request_area(200000));
    EXPECT_EQ(granted.area, expected);
    EXPECT_FALSE(granted.commit_failed);
    std::memset(reinterpret_cast<void *>(granted.area), 0, 200000);   // committed, all of it
    compare_with_model();
}

// Requests no area can meet find nothing and change nothing.
TEST_F(HeapTrace, RequestsTooLargeFindNothing)
{
    compare_with_model();
    for (uint32_t m : {kFirstRegion, kLargestRequest}) {
        carve_result none = carve(request_area(m));
        EXPECT_EQ(none.area, 0u);
        EXPECT_FALSE(none.commit_failed);
    }
    compare_with_model();
}

}  // namespace
