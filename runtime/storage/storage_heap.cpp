// The heap layout of the storage allocator: carving from the free list,
// merging on release, the length chains and the node pool. The free list is
// searched through its index (free_index.h); while the index is active it
// holds exactly the areas of the list.
#include "storage_heap.h"
#include "free_index.h"

namespace storage {

heap_state heap;

namespace {

free_index areas;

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

uint32_t size_of(uintptr_t area) { return at<free_area>(area)->size; }

// The free area before `address` in the list (0: none) and the one at or
// after it.
struct list_place {
    uintptr_t previous;
    uintptr_t following;
};

list_place place_of(uintptr_t address)
{
    if (areas.active()) {
        uintptr_t previous = areas.below(address);
        return {previous, previous ? next_area(previous) : heap.free_head};
    }
    list_place place{0, heap.free_head};
    while (place.following && place.following < address) {
        place.previous = place.following;
        place.following = next_area(place.following);
    }
    return place;
}

// An area fits a carve of m bytes unless it is short, or 4 bytes longer
// than a request that already carries the 4 extra bytes.
bool fits(uint32_t size, uint32_t m, bool extra) { return size >= m && !(extra && size - m == 4); }

// The first area that fits, as the walk from the list's head finds it.
list_place first_fit(uint32_t m, bool extra)
{
    if (areas.active()) {
        uintptr_t area = areas.first_fit(m, extra);  // extra: m is 8, and an area of 12 is passed over
        return area ? place_of(area) : list_place{0, 0};
    }
    list_place place{0, heap.free_head};
    while (place.following && !fits(size_of(place.following), m, extra)) {
        place.previous = place.following;
        place.following = next_area(place.following);
    }
    return place;
}

// Hands out `taken` bytes from the front of the free area at place.following
// (whose size is at least that): a rest of 8 bytes or more stays free in its
// place; a rest of 4 goes with them (*whole_plus_4). Pages are committed first.
bool take_front(const list_place &place, uint32_t taken, bool *plus_4)
{
    uintptr_t area = place.following;
    uint32_t size = size_of(area);
    uint32_t remainder = size - taken;
    if (remainder >= 8) {
        uintptr_t rest = area + taken;
        if (!commit_for(area, rest + 16, rest))
            return false;
        at<free_area>(rest)->link = at<free_area>(area)->link;
        at<free_area>(rest)->size = remainder;
        link_after(place.previous, rest);
        areas.change(area, rest, remainder);
        *plus_4 = false;
        return true;
    }
    if (!commit_for(area, area + size, area + size))
        return false;
    link_after(place.previous, next_area(area));
    areas.erase(area);
    *plus_4 = remainder == 4;
    return true;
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
    list_place place = first_fit(m, extra);
    if (!place.following)
        return {0, false, false};
    bool plus_4;
    if (!take_front(place, m, &plus_4))
        return {0, false, true};
    return {place.following, extra || plus_4, false};
}

bool extend_into_free(uintptr_t end, uint32_t more, bool *plus_4)
{
    list_place place = place_of(end);
    if (place.following != end || size_of(end) < more)
        return false;
    return take_front(place, more, plus_4);
}

void give_back(uintptr_t a, uint32_t size)
{
    auto [previous, following] = place_of(a);
    at<free_area>(a)->size = size;
    set_next_area(a, following);
    bool into_previous = previous && previous + size_of(previous) == a;
    bool with_following = following && a + size == following;
    uintptr_t merged = into_previous ? previous : a;
    if (into_previous) {
        at<free_area>(previous)->size += size;
        set_next_area(previous, following);
    } else {
        link_after(previous, a);
    }
    if (with_following) {
        at<free_area>(merged)->size += size_of(following);
        set_next_area(merged, next_area(following));
    }
    // The index follows: one change of a neighbour's entry, or a new entry.
    if (into_previous) {
        if (with_following)
            areas.erase(following);
        areas.change(previous, previous, size_of(previous));
    } else if (with_following) {
        areas.change(following, a, size_of(a));
    } else {
        areas.insert(a, size);
    }
}

void reset_heap()
{
    heap = {};
    areas.clear();
}

bool index_active() { return areas.active(); }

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
    if (areas.active())
        return areas.largest();
    uint32_t largest = 0;
    for (uintptr_t area = heap.free_head; area; area = next_area(area))
        if (at<free_area>(area)->size > largest)
            largest = at<free_area>(area)->size;
    return largest;
}

}  // namespace storage
