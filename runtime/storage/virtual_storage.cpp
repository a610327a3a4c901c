// Virtual storage: blocks carved out of 50 MB expanding regions. Each
// region keeps a chain of used blocks and an ascending chain of free ones
// whose last block, the tail, is the storage above every block handed out.
// The used blocks are also indexed by address, so that a release finds and
// unlinks its block without walking the used chain. Pure logic: the regions
// come from setup_virtual_region.
#include "address_treap.h"

#include <brox/virtual_storage.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kRegionSize = 52428800;  // 50 MB
constexpr uint32_t kLargeRounding = 65536;
constexpr uint32_t kLargestRequest = 0x7FFF0000;

vregion_block *vregion_list;  // newest first

// Every used block by its address, with the record before it in its
// region's used chain (null at the head). An open-addressed table with
// linear probing; while it cannot grow, `off` is set and the chains are
// walked instead.
class used_index {
public:
    struct entry {
        char *address;
        vstorage_region *record;
        vstorage_region *previous;
    };

    bool off() const { return off_; }

    entry *find(const void *address)
    {
        if (off_ || !table_)
            return nullptr;
        for (uint32_t i = slot_of(address);; i = (i + 1) & mask_) {
            if (!table_[i].address)
                return nullptr;
            if (table_[i].address == address)
                return &table_[i];
        }
    }

    void add(vstorage_region *record, vstorage_region *previous)
    {
        if (entry *e = find(record->address)) {  // a record the caller dropped without a release
            *e = {record->address, record, previous};
            return;
        }
        if (off_ || (4 * (count_ + 1) > 3 * capacity() && !grow()))
            return;
        place({record->address, record, previous});
        ++count_;
    }

    // Backward-shift deletion: the entries after the hole that belong before
    // it move up, so that no probe sequence is broken.
    void remove(entry *e)
    {
        uint32_t hole = static_cast<uint32_t>(e - table_);
        for (uint32_t i = (hole + 1) & mask_; table_[i].address; i = (i + 1) & mask_) {
            uint32_t home = slot_of(table_[i].address);
            if (((i - home) & mask_) >= ((i - hole) & mask_)) {
                table_[hole] = table_[i];
                hole = i;
            }
        }
        table_[hole] = {};
        --count_;
    }

    void set_previous(vstorage_region *record, vstorage_region *previous)
    {
        if (entry *e = find(record->address))
            e->previous = previous;
    }

private:
    uint32_t capacity() const { return table_ ? mask_ + 1 : 0; }

    uint32_t slot_of(const void *address) const
    {
        uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) >> 2) * 0x9E3779B1u;
        return (h ^ (h >> 16)) & mask_;
    }

    void place(const entry &e)
    {
        uint32_t i = slot_of(e.address);
        while (table_[i].address)
            i = (i + 1) & mask_;
        table_[i] = e;
    }

    bool grow()
    {
        uint32_t old_capacity = capacity();
        uint32_t new_capacity = old_capacity ? 2 * old_capacity : 256;
        auto *fresh = static_cast<entry *>(operator new(new_capacity * sizeof(entry)));
        if (!fresh) {
            off_ = true;  // the chains are walked from now on
            return false;
        }
        memset(fresh, 0, new_capacity * sizeof(entry));
        entry *old = table_;
        table_ = fresh;
        mask_ = new_capacity - 1;
        for (uint32_t i = 0; i < old_capacity; ++i)
            if (old[i].address)
                place(old[i]);
        operator delete(old);
        return true;
    }

    entry *table_ = nullptr;
    uint32_t mask_ = 0;
    uint32_t count_ = 0;
    bool off_ = false;
};

used_index used_blocks;

// The free blocks of every region in address order, so that a block going
// back finds its place in its free chain without walking it. The tails are
// left out: a returned block always lies below its region's tail. While a
// node cannot be had, `free_blocks_off` is set and the chains are walked
// instead.
struct free_block_node {
    uintptr_t key;  // the block's address
    vstorage_region *record;
    free_block_node *left, *right;
    uint32_t priority;
    static void pull(free_block_node *) {}
};
storage::address_treap<free_block_node> free_blocks;
free_block_node *spare_nodes;  // linked through `left`; kept for the next block
bool free_blocks_off;

void index_free_block(vstorage_region *record)
{
    if (free_blocks_off)
        return;
    free_block_node *n = spare_nodes;
    if (n)
        spare_nodes = n->left;
    else if (!(n = static_cast<free_block_node *>(operator new(sizeof(free_block_node))))) {
        free_blocks_off = true;
        return;
    }
    n->key = reinterpret_cast<uintptr_t>(record->address);
    n->record = record;
    free_blocks.insert(n);
}

void unindex_free_block(const char *address)
{
    if (free_blocks_off)
        return;
    if (free_block_node *n = free_blocks.remove(reinterpret_cast<uintptr_t>(address))) {
        n->left = spare_nodes;
        spare_nodes = n;
    }
}

void move_free_block(const char *from, const char *to)
{
    if (!free_blocks_off)
        free_blocks.update(reinterpret_cast<uintptr_t>(from),
                           [to](free_block_node *n) { n->key = reinterpret_cast<uintptr_t>(to); });
}

// The indexes cover the regions on the list; a caller's region of its own
// (the exported chain primitives take any) has its chains walked.
bool listed(const vregion_block *region)
{
    for (vregion_block *r = vregion_list; r; r = r->next)
        if (r == region)
            return true;
    return false;
}

// A record enters its region's used chain at the head, or after another.
void push_used(vregion_block *r, vstorage_region *record)
{
    record->next = r->used;
    r->used = record;
    if (!listed(r))
        return;
    if (record->next)
        used_blocks.set_previous(record->next, record);
    used_blocks.add(record, nullptr);
}

void insert_used_after(vstorage_region *block, vstorage_region *record)
{
    record->next = block->next;
    if (block->next)
        used_blocks.set_previous(block->next, record);
    block->next = record;
    used_blocks.add(record, block);
}

// The used block at p in its region's chain, taken out of it; null when
// there is none.
vstorage_region *unlink_used(vregion_block *r, const void *p)
{
    if (used_blocks.off()) {
        vstorage_region **link = &r->used;
        while (*link && (*link)->address != p)
            link = &(*link)->next;
        vstorage_region *block = *link;
        if (block)
            *link = block->next;
        return block;
    }
    used_index::entry *e = used_blocks.find(p);
    if (!e)
        return nullptr;
    vstorage_region *block = e->record, *previous = e->previous;
    used_blocks.remove(e);
    (previous ? previous->next : r->used) = block->next;
    if (block->next)
        used_blocks.set_previous(block->next, previous);
    return block;
}

bool is_tail(const vstorage_region *block) { return block->next == nullptr; }

vstorage_region *new_block(vstorage_region *next, uint32_t size, char *address)
{
    auto *b = static_cast<vstorage_region *>(operator new(sizeof(vstorage_region)));
    *b = {next, size, address};
    return b;
}

bool in_region(const vregion_block *r, const void *p)
{
    auto a = reinterpret_cast<intptr_t>(p);
    auto base = reinterpret_cast<intptr_t>(r->base);
    return base <= a && a < base + static_cast<intptr_t>(r->size);
}

vregion_block *region_of(const void *p)
{
    for (vregion_block *r = vregion_list; r; r = r->next)
        if (in_region(r, p))
            return r;
    return nullptr;
}

vstorage_region *used_block_at(vregion_block *r, const void *p)
{
    if (!used_blocks.off()) {
        used_index::entry *e = used_blocks.find(p);
        return e ? e->record : nullptr;
    }
    for (vstorage_region *b = r->used; b; b = b->next)
        if (b->address == p)
            return b;
    return nullptr;
}

void *new_region_for(uint32_t m)
{
    uint32_t size = m > kRegionSize ? (m + kLargeRounding - 1) / kLargeRounding * kLargeRounding : kRegionSize;
    char *base = setup_virtual_region("VIRTUAL_STORAGE", static_cast<int>(size), nullptr);
    if (!base)
        return nullptr;
    auto *r = static_cast<vregion_block *>(operator new(sizeof(vregion_block)));
    *r = {vregion_list, size, base, nullptr, new_block(nullptr, size - m, base + m)};
    vregion_list = r;
    push_used(r, new_block(nullptr, m, base));
    return base;
}

}  // namespace

extern "C" {

// A block of 0 bytes takes 4, so that no two live blocks share an address;
// sizes no region could hold fail at once.
void *__vmalloc(unsigned size)
{
    if (size > kLargestRequest)
        return nullptr;
    uint32_t m = (size + 3) & ~3u;
    if (m == 0)
        m = 4;
    for (vregion_block *r = vregion_list; r; r = r->next)
        for (vstorage_region *b = r->free; b; b = b->next)
            if (!is_tail(b) && b->size == m)
                return __extract_storage_size(r, b, m);
    vregion_block *candidate = nullptr;
    vstorage_region *candidate_tail = nullptr;
    for (vregion_block *r = vregion_list; r; r = r->next) {
        vstorage_region *b = r->free;
        while (b && b->size < m)
            b = b->next;
        if (!b)
            continue;
        if (!is_tail(b))
            return __extract_storage_size(r, b, m);
        candidate = r;
        candidate_tail = b;
    }
    if (candidate)
        return __extract_storage_size(candidate, candidate_tail, m);
    return new_region_for(m);
}

char *__extract_storage_size(vregion_block *region, vstorage_region *block, unsigned size)
{
    char *address = block->address;
    bool indexed = listed(region);
    if (block->size == size && !is_tail(block)) {
        vstorage_region **link = &region->free;
        while (*link != block)
            link = &(*link)->next;
        *link = block->next;
        if (indexed)
            unindex_free_block(address);
        push_used(region, block);
        return address;
    }
    push_used(region, new_block(nullptr, size, address));
    block->address += size;
    block->size -= size;
    if (indexed && !is_tail(block))
        move_free_block(address, block->address);
    return address;
}

// Joins the block that follows it; one that ends where it starts is left alone.
void putback_free_chain(vregion_block *region, vstorage_region *block)
{
    auto end = reinterpret_cast<intptr_t>(block->address + block->size);
    bool indexed = listed(region) && !free_blocks_off;
    vstorage_region **link = &region->free;
    if (indexed) {
        // The link to follow is that of the last free block before the end.
        free_block_node *before = free_blocks.below(static_cast<uintptr_t>(end));
        if (before && before->record->address >= region->base)
            link = &before->record->next;
    } else {
        while (*link && reinterpret_cast<intptr_t>((*link)->address) < end)
            link = &(*link)->next;
    }
    vstorage_region *after = *link;
    if (after && reinterpret_cast<intptr_t>(after->address) == end) {
        if (indexed && !is_tail(after))
            move_free_block(after->address, block->address);
        after->address = block->address;
        after->size += block->size;
        operator delete(block);
        return;
    }
    block->next = after;
    *link = block;
    if (indexed)
        index_free_block(block);
}

void __vfree(void *p)
{
    vregion_block *r = region_of(p);
    if (!r)
        return;
    if (vstorage_region *block = unlink_used(r, p))
        putback_free_chain(r, block);
}

// Shrinks in place; the cut-off end goes back to the free chain at once.
void *__shrink_vmalloc(void *p, unsigned size)
{
    vregion_block *r = region_of(p);
    if (!r || !p || size == 0)
        return nullptr;
    vstorage_region *block = used_block_at(r, p);
    if (!block)
        return p;
    int32_t cut = static_cast<int32_t>(block->size - size);
    if (cut == 0)
        return p;
    if (cut < 0)
        return nullptr;
    block->size = size;
    insert_used_after(block, new_block(nullptr, static_cast<uint32_t>(cut), static_cast<char *>(p) + size));
    __vfree(static_cast<char *>(p) + size);
    return p;
}

}  // extern "C"
