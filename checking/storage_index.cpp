// The storage availability index (storage_index.h): nodes and sentinels,
// the index over the sentinels, the pool, lookup and rebuild, validation,
// the quarantine, the rings and the watch list.
#include "storage_index.h"

// In the library the table's routines lie together, between
// __extend_sai_pool and __bad_vf_call, so that the fatal path knows their
// frames.
#if defined(_WIN32)
#define SAI_CODE __attribute__((section(".text$sai_m")))
// The Windows linker orders the pieces of a section by the text after the "$", so sai_a comes
// before sai_m and extend_pool, which alone carries this mark, precedes the other routines.
#define SAI_FIRST_CODE __attribute__((section(".text$sai_a")))
#else
#define SAI_CODE
#define SAI_FIRST_CODE
#endif

namespace sai {

// One list in ascending address order, from head to the end sentinel, holds the live areas and the
// sentinels; the index points only at sentinels. Freed areas move to a second list, newest to
// oldest, that uses the same next field. initialise must run before position or validate, which
// follow head and index without testing built().
sai_state state;

namespace {

constexpr int32_t kSentinelSpacing = 200;
constexpr int32_t kUpperSentinelBase = 102400 + 0x7FF0000;
constexpr int kLowerSentinels = 512;
constexpr int64_t kQuarantineOverhead = 16;

// Leaves next alone, so a sentinel already in the list can change its address without being
// relinked.
SAI_CODE void set_sentinel(sai_node *n, int32_t address)
{
    n->first = n->last = address;
    n->flags = sentinel << 2;
    n->newer = nullptr;
}

// The node still has its old contents, so the caller sets the fields. extend_pool either fills the
// pool or does not return.
SAI_CODE sai_node *take_node()
{
    if (!state.pool)
        extend_pool();
    sai_node *n = state.pool;
    state.pool = n->next;
    return n;
}

// Overwrites next, so a caller that still needs the node's links reads them first.
SAI_CODE void give_node(sai_node *n)
{
    n->next = state.pool;
    state.pool = n;
}

SAI_CODE void empty_ring(access_ring &ring)
{
    for (ring_slot &s : ring.slots)
        s = {-1, 0};
}

// Goes round the slots 0, 1, 2 and back to 0. A slot takes the bounds of the whole area, not of
// the access, and an area validated twice takes two slots.
SAI_CODE void record(access_ring &ring, const sai_node *n)
{
    ring.slots[ring.next] = {n->first, static_cast<int32_t>(size_of(n))};
    ring.next = ring.next == 2 ? 0 : ring.next + 1;
}

// Access table by access (read, write, call) and kind (read-only,
// read-write, code).
constexpr bool kAllowed[3][3] = {
    {true, true, false},
    {false, true, false},
    {false, false, true},
};

// Comes back only in probe mode; otherwise the program ends in platform::fail. Callers therefore
// return its result at once and do nothing after it.
SAI_CODE uintptr_t report(int number)
{
    if (state.probe >= 0) {
        state.probe = number;
        return static_cast<uintptr_t>(number);
    }
    platform::fail(number);
}

// The node of the quarantine, newest first, whose range holds the run.
SAI_CODE sai_node *quarantined(int64_t first, int64_t last)
{
    // The whole run must lie in one freed block. A run that only overlaps one is not found, and
    // validate then diagnoses its address as outside every area.
    for (sai_node *n = state.newest; n; n = n->next)
        if (n->first <= first && last <= n->last)
            return n;
    return nullptr;
}

// The live node that holds the address, unlinked from the list. Any kind of
// area may go (code too); an address in no live area is diagnosed as a read
// through it would be.
SAI_CODE sai_node *unlink_validated(uint32_t address)
{
    const auto a = static_cast<int32_t>(address);
    sai_node *p = address ? position(address) : nullptr;
    sai_node *n = p ? p->next : nullptr;
    if (!n || is_sentinel(n) || a < n->first || a > n->last) {
        // validate picks the precise error, such as 288 for a block already freed. The length must
        // not be 0, which validate accepts without a lookup.
        validate(address, 1, read);
        platform::fail(274);
    }
    // The index needs no change, since it refers to sentinels and never to an area.
    p->next = n->next;
    --state.entry_count;
    // validate hands out last_node for a length of 0, so it must not keep a node that has left the
    // list.
    if (state.last_node == n)
        state.last_node = nullptr;
    return n;
}

SAI_CODE void quarantine(sai_node *n)
{
    n->flags = static_cast<uint8_t>((n->flags & 3) | (freed << 2));
    n->next = state.newest;
    n->newer = nullptr;
    if (state.newest)
        state.newest->newer = n;
    else
        state.oldest = n;
    state.newest = n;
    state.quarantined_bytes += size_of(n) + kQuarantineOverhead;
    // The newest block stays even when it alone exceeds the budget. With a budget of 100, two
    // blocks of 50 bytes count 66 each: the second brings the sum to 132, the first is released
    // and 66 remain.
    while (state.quarantined_bytes > state.quarantine_budget && state.oldest != state.newest) {
        sai_node *o = state.oldest;
        state.quarantined_bytes -= size_of(o) + kQuarantineOverhead;
        // newer must be read before give_node recycles the node. Clearing next on the new oldest
        // block then cuts the link to the released one, which quarantined would otherwise follow.
        state.oldest = o->newer;
        state.oldest->next = nullptr;
        platform::release_block(static_cast<uint32_t>(o->first));
        give_node(o);
    }
}

}  // namespace

// First of the table's routines.
SAI_FIRST_CODE void extend_pool()
{
    auto *nodes = static_cast<sai_node *>(platform::allocate(kPoolExtension * sizeof(sai_node)));
    if (!nodes)
        platform::fail(113);
    for (int i = 0; i < kPoolExtension; ++i)
        give_node(&nodes[i]);
}

SAI_CODE void initialise(int64_t budget)
{
    // The scatter factor outlives the reset, raised to 1 if it was lower.
    const float scatter_factor = state.scatter_factor;
    state = {};
    state.scatter_factor = scatter_factor < 1.0f ? 1.0f : scatter_factor;
    empty_rings();
    state.read_ring.next = state.write_ring.next = 0;
    state.quarantine_budget = budget;
    auto *nodes = static_cast<sai_node *>(platform::allocate(kInitialIndexSize * sizeof(sai_node)));
    auto **index = static_cast<sai_node **>(platform::allocate(kInitialIndexSize * sizeof(sai_node *)));
    if (!nodes || !index)
        platform::fail(113);
    for (int i = 0; i < kInitialIndexSize; ++i) {
        // Slots 0 to 512 get the addresses 0 to 102400 in steps of 200; slot 513 starts the upper
        // group at kUpperSentinelBase + 200, and the last slot gets kEndAddress.
        int32_t address = i <= kLowerSentinels ? kSentinelSpacing * i
                                               : kUpperSentinelBase + kSentinelSpacing * (i - kLowerSentinels);
        set_sentinel(&nodes[i], i == kInitialIndexSize - 1 ? kEndAddress : address);
        nodes[i].next = i + 1 < kInitialIndexSize ? &nodes[i + 1] : nullptr;
        index[i] = &nodes[i];
    }
    state.index = index;
    state.index_size = kInitialIndexSize;
    // The reset above left 0 here, which would mean probe mode and keep errors from being raised.
    state.probe = -1;
    // Set last, because built() tests head: the table counts as built only once its index is in
    // place.
    state.head = &nodes[0];
}

SAI_CODE sai_node *position(uint32_t address)
{
    const auto a = static_cast<int32_t>(address);
    // Runs at most twice. After a rebuild the search starts afresh, as the old sentinels, n
    // perhaps among them, have gone back to the pool.
    for (bool rebuilt = false;; rebuilt = true) {
        const uint32_t walk_start = state.walk_count;
        int lo = 0;
        // The index size must be a power of two: for 1024 the steps 512 to 1 add up to 1023, so
        // the last slot can be reached and none beyond it.
        for (int step = state.index_size / 2; step >= 1; step /= 2)
            if (state.index[lo + step]->first < a)
                lo += step;
        for (; lo > 0; --lo, ++state.walk_count) {
            const sai_node *e = state.index[lo];
            if (e->last < a || (is_sentinel(e) && e->first == a))
                break;
        }
        sai_node *n = state.index[lo];
        // Stops before the first node that ends at or after the address. A sentinel exactly at the
        // address is passed, so an area beginning at 200 goes after a sentinel at 200.
        while (n->next && (n->next->last < a || (is_sentinel(n->next) && n->next->first == a))) {
            n = n->next;
            ++state.walk_count;
        }
        // A second rebuild could not shorten the walk: the index is as fine
        // as the areas allow.
        if (state.walk_count - walk_start > static_cast<uint32_t>(kWalkLimit) && !rebuilt) {
            rebuild();
            continue;
        }
        state.last_predecessor = n;
        return n;
    }
}

SAI_CODE void add(uint32_t address, int32_t length, int kind)
{
    if (!built() || !address)
        return;
    if (length < 0)
        platform::fail(301);
    // Computed in 64 bits so that the sum cannot wrap. Address 0x1000 with length 16 gives 0x100F;
    // length 0 gives 0x1000.
    const int64_t last64 = static_cast<int64_t>(address) + (length ? length : 1) - 1;
    // The end sentinel keeps 0x7FFFFFFF: an area may end below it.
    if (address >= 0x80000000u || last64 >= kEndAddress)
        platform::fail(301);
    const auto first = static_cast<int32_t>(address);
    const auto last = static_cast<int32_t>(last64);
    sai_node *p = position(address);
    sai_node *n = p->next;
    if (n && !is_sentinel(n) && n->first <= first && n->last >= last) {
        // Registering the same range again changes nothing: the area keeps its first kind, and
        // last_node is not set.
        if (n->first == first && n->last == last)
            return;
        platform::fail(278);
    }
    // The first node past the sentinels inside the new area must begin
    // after it.
    const sai_node *beyond = n;
    while (beyond && is_sentinel(beyond) && beyond->first <= last)
        beyond = beyond->next;
    // With 0x1000 to 0x100F registered, a new area from 0x1008 to 0x1017 is not inside it but
    // begins before its end, so it fails here. The list is still unchanged at this point.
    if (beyond && beyond->first <= last)
        platform::fail(320);
    // Sentinels follow the registrations: among three in a row the middle
    // one moves to the new area, which goes after it.
    if (is_sentinel(p) && n && is_sentinel(n) && n->next && is_sentinel(n->next)) {
        // The index slot holds this same node and so follows the move. Order is kept, since
        // position stopped before n and its address is therefore above first.
        set_sentinel(n, first);
        p = n;
        n = n->next;
    }
    // Several sentinels may end up at the same address. The end sentinel is never moved, because
    // last lies below it.
    for (sai_node *s = n; s && is_sentinel(s) && s->first <= last; s = s->next)
        set_sentinel(s, last + 1);
    sai_node *node = take_node();
    node->first = first;
    node->last = last;
    node->flags = static_cast<uint8_t>(kind & 3);
    node->newer = nullptr;
    node->next = n;
    p->next = node;
    state.last_node = node;
    ++state.entry_count;
}

SAI_CODE void rebuild()
{
    ++state.rebuild_count;
    const int32_t count = state.entry_count;
    int32_t size = state.index_size;
    // Doubling keeps the size a power of two, as position requires. For 10,000 areas the bound is
    // 1250, so 1024 becomes 2048.
    while (size < count / 8)
        size *= 2;
    if (size != state.index_size) {
        auto **index = static_cast<sai_node **>(platform::allocate(static_cast<size_t>(size) * sizeof(sai_node *)));
        if (!index)
            platform::fail(113);
        platform::release(state.index);
        state.index = index;
        state.index_size = size;
    }
    // The areas per sentinel, rounded up so that the sentinels reach past the last area: 2000
    // areas and 1024 slots give 3022 / 1023 = 2.
    const int32_t spacing = (count + size - 2) / (size - 1);
    // Drops every sentinel but the head. They go to the pool, from which the loop below takes its
    // nodes again.
    for (sai_node *n = state.head; n->next;) {
        sai_node *s = n->next;
        if (is_sentinel(s)) {
            n->next = s->next;
            give_node(s);
        } else {
            n = s;
        }
    }
    state.index[0] = state.head;
    sai_node *from = state.head;
    for (int i = 1; i < size; ++i) {
        // When the areas run out, the remaining sentinels follow one another at successive
        // addresses, up to kEndAddress.
        for (int k = 0; k < spacing && from->next; ++k)
            from = from->next;
        sai_node *s = take_node();
        set_sentinel(s, from->last < kEndAddress ? from->last + 1 : kEndAddress);
        s->next = from->next;
        from->next = s;
        state.index[i] = s;
        from = s;
    }
    set_sentinel(state.index[size - 1], kEndAddress);
}

SAI_CODE bool in_sequence()
{
    int64_t previous = -1;
    for (const sai_node *n = state.head; n; n = n->next) {
        // Equal addresses are in order, since sentinels may share one.
        if (n->first < previous)
            return false;
        previous = n->first;
    }
    return true;
}

SAI_CODE void empty_rings()
{
    empty_ring(state.read_ring);
    empty_ring(state.write_ring);
}

SAI_CODE int diagnosis(uint32_t address, bool subscript)
{
    int number;
    // True for 0 to 0x7000 and, as the sum wraps, for 0xFFFF7001 upwards: addresses a short way to
    // either side of null.
    if (((address + 0x8FFFu) & 0xFFFF0000u) == 0)
        number = 275;
    else if ((address >> 16) == 0xF0F0)
        number = 15;
    else if ((address >> 16) == 0x8080)
        number = 276;
    else
        number = 274;
    return subscript ? 11 : number;
}

SAI_CODE uintptr_t validate(uint32_t address, int32_t length, uint32_t mode)
{
    const bool subscript = mode & kSubscriptFlag;
    const uint32_t access = mode & ~kSubscriptFlag;
    if (!address)
        return report(diagnosis(address, subscript));
    ++state.validation_count;
    // Nothing is looked up for an empty access; the result is the last area found, which may be
    // null.
    if (length == 0)
        return reinterpret_cast<uintptr_t>(state.last_node);
    if (length < 0)
        return report(284);
    // Addresses from 0x80000000 become negative and so match no area.
    const int64_t first = static_cast<int32_t>(address);
    const int64_t last = first + length - 1;
    sai_node *n = position(address)->next;
    if (n && !is_sentinel(n) && n->first <= first && first <= n->last) {
        // The run must end in the area where it starts, even if another area follows directly.
        if (n->last < last)
            return report(294);
        const uint8_t kind = kind_of(n);
        if (access > call || kind > code || !kAllowed[access][kind])
            return report(access == call ? 292 : kind == code ? 293 : 277);
        if (access == read)
            record(state.read_ring, n);
        else if (access == write)
            record(state.write_ring, n);
    } else {
        // A list out of order could make the search miss a live area, so the order is checked
        // before the address is blamed. This walks the whole list, but only after a miss.
        if (!in_sequence())
            platform::trap();
        n = quarantined(first, last);
        if (!n)
            return report(diagnosis(address, subscript));
    }
    switch (state_of(n)) {
    case freed: return report(288);
    case overwritten: return report(289);
    default: state.last_node = n; return reinterpret_cast<uintptr_t>(n);
    }
}

SAI_CODE int confirm(uint32_t address, int32_t length, uint32_t mode)
{
    // With 0 here report stores the error instead of raising it. The cell must go back to -1
    // afterwards, or later faults would pass silently.
    state.probe = 0;
    validate(address, length, mode);
    const int found = state.probe;
    state.probe = -1;
    return found;
}

SAI_CODE void invalidate(uint32_t address)
{
    if (!built())
        return;
    sai_node *n = unlink_validated(address);
    // The rings may still name the area that has just left the list.
    empty_rings();
    quarantine(n);
}

SAI_CODE void remove(uint32_t address)
{
    if (!built())
        return;
    sai_node *n = unlink_validated(address);
    empty_rings();
    // The node is reused at once and no trace of the area stays, so a later access is diagnosed as
    // outside every area, not as freed.
    give_node(n);
}

SAI_CODE uint32_t watch(uint32_t text, uint32_t n)
{
    const uint32_t copy = platform::copy_text(text, n);
    if (!copy)
        platform::fail(113);
    add(copy, static_cast<int32_t>(n + 1), read_write);
    // add leaves the node it has made in last_node.
    sai_node *node = state.last_node;
    const uint64_t last = static_cast<uint64_t>(text) + n;
    for (watch_record **r = &state.watches; *r;) {
        watch_record *w = *r;
        // Both ends are inclusive. A record for 100 to 110 is hit by a new text at 105 with n = 3,
        // which covers 105 to 108.
        if (w->first <= last && text <= w->last) {
            // A copy its owner has freed already just leaves the list.
            if (confirm(w->copy, 1, read) == 0) {
                // The state changes after the call, because quarantine marks the node freed;
                // validate then reports 289 in place of 288. The block just freed is the newest
                // and so is not released by that call.
                invalidate(w->copy);
                w->node->flags = static_cast<uint8_t>((w->node->flags & 3) | (overwritten << 2));
            }
            *r = w->next;
            platform::release(w);
        } else {
            r = &w->next;
        }
    }
    // Made after the scan, or the new record would match its own range and its copy would be
    // invalidated.
    auto *w = static_cast<watch_record *>(platform::allocate(sizeof(watch_record)));
    if (!w)
        platform::fail(113);
    *w = {state.watches, node, copy, text, static_cast<uint32_t>(last)};
    state.watches = w;
    return copy;
}

}  // namespace sai
