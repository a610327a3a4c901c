// The heap layout of the storage allocator: carving from the free list,
// merging on release, the length chains and the node pool.
#include "storage_heap.h"

namespace storage {

heap_state heap;

namespace {

template <typename T>
T *at(uintptr_t address)
{
    return reinterpret_cast<T *>(address);
}

uintptr_t next_area(uintptr_t area) { return static_cast<uintptr_t>(at<free_area>(area)->link & kLinkBits) << 2; }

// Sets the link of a free area, leaving its top three bits as they were.
void set_next_area(uintptr_t area, uintptr_t next)
{
    uint32_t &link = at<free_area>(area)->link;
    link = (link & ~kLinkBits) | static_cast<uint32_t>(next >> 2);
}

uint32_t *header_word(uintptr_t header) { return at<uint32_t>(header); }
uintptr_t chained_header(uint32_t word) { return static_cast<uintptr_t>(word & kLinkBits) << 2; }

heap_region *region_holding(uintptr_t area)
{
    for (heap_region *r = heap.regions; r; r = r->next) {
        auto start = reinterpret_cast<uintptr_t>(r);
        if (start < area && area < start + r->size)
            return r;
    }
    return nullptr;
}

// Commits ahead of `point` (at least 128 bytes, whole pages, never past the
// region) when `needed` lies beyond the committed end.
bool commit_for(uintptr_t area, uintptr_t needed, uintptr_t point)
{
    heap_region *region = region_holding(area);
    if (!region || needed <= region->committed_end)
        return true;
    uintptr_t end = reinterpret_cast<uintptr_t>(region) + region->size;
    uintptr_t target = (point + 128 + 4095) & ~uintptr_t(4095);
    if (target > end)
        target = end;
    if (!commit_pages(region->committed_end, target))
        return false;
    region->committed_end = static_cast<uint32_t>(target);
    return true;
}

void link_after(uintptr_t previous, uintptr_t area)
{
    if (previous)
        set_next_area(previous, area);
    else
        heap.free_head = area;
}

}  // namespace

carve_result carve(uint32_t m)
{
    m = (m + 3) & ~3u;
    bool extra = false;
    if (m == 4) {
        m = 8;
        extra = true;
    }
    uintptr_t previous = 0;
    for (uintptr_t area = heap.free_head; area; previous = area, area = next_area(area)) {
        uint32_t size = at<free_area>(area)->size;
        if (size < m)
            continue;
        uint32_t remainder = size - m;
        if (extra && remainder == 4)
            continue;
        if (remainder >= 8) {
            uintptr_t rest = area + m;
            if (!commit_for(area, rest + 16, rest))
                return {0, false, true};
            at<free_area>(rest)->link = at<free_area>(area)->link;
            at<free_area>(rest)->size = remainder;
            link_after(previous, rest);
            return {area, extra, false};
        }
        if (!commit_for(area, area + size, area + size))
            return {0, false, true};
        link_after(previous, next_area(area));
        return {area, extra || remainder == 4, false};
    }
    return {0, false, false};
}

void give_back(uintptr_t a, uint32_t size)
{
    uintptr_t previous = 0;
    uintptr_t following = heap.free_head;
    while (following && following < a) {
        previous = following;
        following = next_area(following);
    }
    at<free_area>(a)->size = size;
    set_next_area(a, following);
    uintptr_t merged = a;
    if (previous && previous + at<free_area>(previous)->size == a) {
        at<free_area>(previous)->size += size;
        set_next_area(previous, following);
        merged = previous;
    } else {
        link_after(previous, a);
    }
    if (following && merged + at<free_area>(merged)->size == following) {
        at<free_area>(merged)->size += at<free_area>(following)->size;
        set_next_area(merged, next_area(following));
    }
}

void add_region(uintptr_t start, uint32_t size, uintptr_t committed_end)
{
    uintptr_t aligned = (start + 15) & ~uintptr_t(15);
    size -= static_cast<uint32_t>(aligned - start);
    auto *region = at<heap_region>(aligned);
    region->next = heap.regions;
    region->size = size;
    region->committed_end = static_cast<uint32_t>(committed_end);
    region->unused = 0;
    heap.regions = region;
    give_back(aligned + sizeof(heap_region), size - sizeof(heap_region));
}

carve_result refill_pool()
{
    carve_result carved = carve(kPoolRefill * sizeof(length_chain_node));
    if (!carved.area)
        return carved;
    auto *nodes = at<length_chain_node>(carved.area);
    for (unsigned i = 0; i < kPoolRefill; ++i)
        nodes[i].next = i + 1 < kPoolRefill ? &nodes[i + 1] : heap.pool;
    heap.pool = nodes;
    return carved;
}

void enter_block(uintptr_t header, uint32_t length, uint32_t flags)
{
    length_chain_node **bucket = &heap.buckets[bucket_of(header)];
    length_chain_node *node = *bucket;
    while (node && node->length != length)
        node = node->next;
    if (!node) {
        node = heap.pool;
        heap.pool = node->next;
        node->next = *bucket;
        node->length = length;
        node->first_block = 0;
        *bucket = node;
    }
    *header_word(header) = 0;
    *header_word(header) = static_cast<uint32_t>(node->first_block >> 2) | flags;
    node->first_block = static_cast<uint32_t>(header);
}

bool find_block(uintptr_t header, chain_position *position)
{
    if (!heap.buckets)
        return false;
    length_chain_node **node_link = &heap.buckets[bucket_of(header)];
    for (length_chain_node *node = *node_link; node; node_link = &node->next, node = node->next) {
        uint32_t *previous = nullptr;
        for (uintptr_t block = node->first_block; block; block = chained_header(*header_word(block))) {
            if (block == header) {
                *position = {node_link, node, previous};
                return true;
            }
            previous = header_word(block);
        }
    }
    return false;
}

void unchain(const chain_position &position, uintptr_t header)
{
    uint32_t next = *header_word(header) & kLinkBits;
    length_chain_node *node = position.node;
    if (position.previous_header)
        *position.previous_header = (*position.previous_header & ~kLinkBits) | next;
    else
        node->first_block = next << 2;
    if (node->first_block)
        return;
    *position.node_link = node->next;
    node->next = heap.pool;
    heap.pool = node;
}

uint64_t free_bytes()
{
    uint64_t sum = 0;
    for (uintptr_t area = heap.free_head; area; area = next_area(area))
        sum += at<free_area>(area)->size;
    return sum;
}

uint32_t largest_free_area()
{
    uint32_t largest = 0;
    for (uintptr_t area = heap.free_head; area; area = next_area(area))
        if (at<free_area>(area)->size > largest)
            largest = at<free_area>(area)->size;
    return largest;
}

}  // namespace storage
