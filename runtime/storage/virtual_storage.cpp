// Virtual storage: blocks carved out of 50 MB expanding regions. Each
// region keeps a chain of used blocks and an ascending chain of free ones
// whose last block, the tail, is the storage above every block handed out.
// Pure logic: the regions come from setup_virtual_region.
#include <brox/virtual_storage.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kRegionSize = 52428800;  // 50 MB
constexpr uint32_t kLargeRounding = 65536;
constexpr uint32_t kLargestRequest = 0x7FFF0000;

vregion_block *vregion_list;  // newest first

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
    *r = {vregion_list, size, base, new_block(nullptr, m, base), new_block(nullptr, size - m, base + m)};
    vregion_list = r;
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
    if (block->size == size && !is_tail(block)) {
        vstorage_region **link = &region->free;
        while (*link != block)
            link = &(*link)->next;
        *link = block->next;
        block->next = region->used;
        region->used = block;
        return address;
    }
    region->used = new_block(region->used, size, address);
    block->address += size;
    block->size -= size;
    return address;
}

// Joins the block that follows it; one that ends where it starts is left alone.
void putback_free_chain(vregion_block *region, vstorage_region *block)
{
    auto end = reinterpret_cast<intptr_t>(block->address + block->size);
    vstorage_region **link = &region->free;
    while (*link && reinterpret_cast<intptr_t>((*link)->address) < end)
        link = &(*link)->next;
    vstorage_region *after = *link;
    if (after && reinterpret_cast<intptr_t>(after->address) == end) {
        after->address = block->address;
        after->size += block->size;
        operator delete(block);
        return;
    }
    block->next = after;
    *link = block;
}

void __vfree(void *p)
{
    vregion_block *r = region_of(p);
    if (!r)
        return;
    vstorage_region **link = &r->used;
    while (*link && (*link)->address != p)
        link = &(*link)->next;
    vstorage_region *block = *link;
    if (!block)
        return;
    *link = block->next;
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
    block->next = new_block(block->next, static_cast<uint32_t>(cut), static_cast<char *>(p) + size);
    __vfree(static_cast<char *>(p) + size);
    return p;
}

}  // extern "C"
