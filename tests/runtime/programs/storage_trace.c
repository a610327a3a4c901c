/* A random trace of 100,000 malloc, calloc, realloc and free calls, each
 * block's address compared with a small reference model of the allocator's
 * rules: first fit over the address-ordered free areas, the 4 extra bytes,
 * splitting at the front, merging with both neighbours on release, shrinking
 * in place, growing into the free area after a block, and the node pool that
 * takes 600 bytes from the free list whenever it runs dry. */
#include <brox/storage.h>
#include <stdlib.h>
#include <string.h>
#include "storage_prime.h"
#include "test_output.h"
#include "win32_min.h"

/* The fields follow the order of the 32-bit MEMORY_BASIC_INFORMATION that VirtualQuery fills in,
   so none may be moved or dropped, though main reads only allocation_base. */
typedef struct {
    void *base;
    void *allocation_base;
    unsigned protect;
    unsigned long size;
    unsigned state, protection, type;
} memory_information;
unsigned long WINAPI VirtualQuery(const void *address, memory_information *info, unsigned long length);

enum { kOperations = 100000, kSlots = 3000, kMaxAreas = 20000, kPairs = 1 << 16 };
static const unsigned kReservation = 104857600;

/* ---- The model -------------------------------------------------------- */

static struct {
    /* Kept sorted by address, with no two areas touching. Sizes are multiples of 4 and at least 8,
       since a remainder of 4 goes to the block instead. */
    unsigned address, size;
} areas[kMaxAreas];
static int area_count;
static int pool;

/* Live blocks per (bucket, length): a length chain node exists while > 0. */
static struct {
    unsigned key;
    int blocks;
} pairs[kPairs];

static unsigned bucket(unsigned header) { return (header * 0x12345678u) >> 22; }

/* Open addressing with linear probing; the hash keeps 16 bits, which matches kPairs. Key 0 is a
   real key (bucket 0, length 0), so a slot counts as empty only when its count is 0 too. */
static int *pair_count(unsigned header, unsigned length)
{
    unsigned key = bucket(header) << 20 | length, i = (key * 2654435761u) >> 16;
    while (pairs[i].key != key && (pairs[i].key || pairs[i].blocks))
        i = (i + 1) % kPairs;
    pairs[i].key = key;
    return &pairs[i].blocks;
}

/* Only the first live block of a pair takes a node. Callers run refill_if_empty beforehand, so
   that the pool has one to give. */
static void chain_block(unsigned header, unsigned length)
{
    if ((*pair_count(header, length))++ == 0)
        --pool;
}

static void unchain_block(unsigned header, unsigned length)
{
    if (--*pair_count(header, length) == 0)
        ++pool;
}

static void remove_area(int i)
{
    memmove(&areas[i], &areas[i + 1], (size_t)(area_count - i - 1) * sizeof areas[0]);
    --area_count;
}

/* First fit; returns the area's address (0: none) and whether it is 4 bytes longer. */
static unsigned carve(unsigned m, int *extra)
{
    m = (m + 3) & ~3u;
    *extra = 0;
    if (m == 4) {
        m = 8;
        *extra = 1;
    }
    for (int i = 0; i < area_count; ++i) {
        /* A zero-length block already has its 4 extra bytes. Taking an area of 12 for it would
           leave 4 more, which the single flag cannot record, so such an area is passed over. */
        if (areas[i].size < m || (*extra && areas[i].size - m == 4))
            continue;
        unsigned address = areas[i].address, rest = areas[i].size - m;
        /* For malloc(10), m is 16. An area of 24 keeps its last 8 bytes as a free area; an area of
           20 would keep 4, so it goes whole to the block and extra becomes 1. */
        if (rest >= 8) {
            areas[i].address += m;
            areas[i].size = rest;
        } else {
            *extra |= rest == 4;
            remove_area(i);
        }
        return address;
    }
    return 0;
}

static void give_back(unsigned address, unsigned size)
{
    int i = 0;
    while (i < area_count && areas[i].address < address)
        ++i;
    /* Here i is the first area not below the address, so only areas i - 1 and i can touch the
       returned range. */
    int joins_previous = i > 0 && areas[i - 1].address + areas[i - 1].size == address;
    int joins_next = i < area_count && address + size == areas[i].address;
    if (joins_previous) {
        areas[i - 1].size += size;
        if (joins_next) {
            /* The next area's size must be added before remove_area shifts the entries down over
               it. */
            areas[i - 1].size += areas[i].size;
            remove_area(i);
        }
    } else if (joins_next) {
        areas[i].address = address;
        areas[i].size += size;
    } else {
        memmove(&areas[i + 1], &areas[i], (size_t)(area_count - i) * sizeof areas[0]);
        areas[i].address = address;
        areas[i].size = size;
        ++area_count;
    }
}

static void refill_if_empty(void)
{
    int extra;
    if (pool == 0 && carve(600, &extra))
        pool = 50;
}

/* Rebuilds the size that carve took from the length and the flag alone: length 10 gives 16, or 20
   with extra, and length 0 with extra gives 8. A wrong flag would return the wrong number of
   bytes. */
static unsigned block_area(unsigned length, int extra) { return (length + (extra ? 4 : 0) + 7) & ~3u; }

static unsigned model_malloc(unsigned n, int *extra)
{
    /* The refill comes before the block's own carve. Both take the first fit, so swapping them
       would change the predicted addresses. */
    refill_if_empty();
    unsigned header = carve((n + 7) & ~3u, extra);
    chain_block(header, n);
    return header;
}

static void model_free(unsigned header, unsigned length, int extra)
{
    unchain_block(header, length);
    give_back(header, block_area(length, extra));
}

/* Needs n below length. From length 20 (area 24), n = 13 needs 20 and keeps the odd 4 bytes as
   extra, while n = 10 needs 16 and gives back 8. */
static void model_shrink(unsigned header, unsigned length, int *extra, unsigned n)
{
    unchain_block(header, length);
    unsigned old_area = block_area(length, *extra), new_area = (n + 7) & ~3u;
    *extra = 0;
    if (new_area == 4) {
        new_area = 8;
        *extra = 1;
    }
    if (old_area - new_area == 4)
        *extra = 1;
    else if (old_area - new_area >= 8)
        give_back(header + new_area, old_area - new_area);
    /* By now the old length may have returned its node, making a refill needless, and the bytes
       cut off are already free, so a refill can be carved from them. */
    refill_if_empty();
    chain_block(header, n);
}

/* Growth in place: the block takes the front of the free area right after it
 * when that holds the room, after making sure of a chain node. */
static int model_grow(unsigned header, unsigned length, int *extra, unsigned n)
{
    /* The refill may itself take the area after the block, so it must precede the search. It
       stands even when growth then fails. */
    refill_if_empty();
    unsigned old_area = block_area(length, *extra), new_area = (n + 7) & ~3u;
    /* The 4 extra bytes can absorb the growth: length 5 with extra fills 16 bytes, so n = 8 needs
       12 and stays spare, while n = 9 uses all 16. */
    int spare = new_area < old_area;
    if (new_area > old_area) {
        unsigned end = header + old_area, more = new_area - old_area;
        int i = 0;
        while (i < area_count && areas[i].address < end)
            ++i;
        if (i == area_count || areas[i].address != end || areas[i].size < more)
            return 0;
        unsigned rest = areas[i].size - more;
        if (rest >= 8) {
            areas[i].address += more;
            areas[i].size = rest;
        } else {
            spare = rest == 4;
            remove_area(i);
        }
    }
    unchain_block(header, length);
    chain_block(header, n);
    *extra = spare;
    return 1;
}

/* ---- The trace -------------------------------------------------------- */

static struct {
    char *p;
    unsigned length;
    int extra;
} slots[kSlots];

/* A fixed seed repeats the same trace on each run, so a reported operation number can be reached
   again. */
static unsigned seed = 20240611;
static unsigned next_random(unsigned limit)
{
    /* The low bits of such a generator repeat after short periods, hence the shift before the
       remainder. */
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % limit;
}

static unsigned random_length(void)
{
    /* Two in ten lengths are 0 to 12, around the smallest areas; six are below 300 and two below
       4000. */
    unsigned kind = next_random(10);
    return kind < 2 ? next_random(13) : kind < 8 ? next_random(300) : next_random(4000);
}

static int mismatches;

static void check(int operation, const char *what, char *actual, unsigned header)
{
    /* Only the first mismatch is printed, as later addresses would differ merely because the model
       has lost step. */
    if (actual == (char *)header + 4 || mismatches++)
        return;
    put_text("operation ");
    put_int(operation);
    put_text(" (");
    put_text(what);
    put_text("): block at ");
    put_hex((unsigned)actual);
    put_text(", the model says ");
    put_hex(header + 4);
    put_text("\n");
}

/* The blocks already live (start-up's and the priming's) seed the model's chains. */
static void record_live_blocks(unsigned first, unsigned end)
{
    /* Tries each 4-byte step as a possible header. The pool is left alone, because these blocks
       took their nodes before the model began. */
    for (unsigned header = first; header < end; header += 4)
        if (__seek_memory((char *)header + 4))
            ++*pair_count(header, (unsigned)__find_memory_size((char *)header + 4));
}

int main(void)
{
    unsigned last_length;
    char *last = prime_node_pool(&last_length);
    memory_information info;
    VirtualQuery(last, &info, sizeof info);
    unsigned base = (unsigned)info.allocation_base;
    unsigned tail = (unsigned)last - 4 + request_area(last_length), end = base + kReservation;
    /* The model starts from one free area, the tail. Free storage elsewhere could receive blocks
       that the model would place in the tail. */
    if (!last || (unsigned)__report_memory_available() + 1000 != end - tail) {
        put_text("the heap is not in the expected state\n");
        return 1;
    }
    record_live_blocks(base + 4096 + 16, tail);
    /* The last block was itself just recorded, so a count of 1 means its length has a chain node
       of its own. */
    pool = *pair_count((unsigned)last - 4, last_length) == 1 ? 49 : 50;
    areas[0].address = tail;
    areas[0].size = end - tail;
    area_count = 1;

    int mallocs = 0, frees = 0, reallocs = 0, grown = 0;
    for (int op = 0; op < kOperations && !mismatches; ++op) {
        int s = (int)next_random(kSlots);
        unsigned choice = next_random(100);
        if (!slots[s].p) {
            unsigned n = random_length();
            int by_calloc = choice < 10;
            slots[s].p = by_calloc ? calloc(1, n) : choice < 15 ? realloc(0, n) : malloc(n);
            slots[s].length = n;
            check(op, by_calloc ? "calloc" : "malloc", slots[s].p, model_malloc(n, &slots[s].extra));
            ++mallocs;
        } else if (choice < 75) {
            free(slots[s].p);
            model_free((unsigned)slots[s].p - 4, slots[s].length, slots[s].extra);
            slots[s].p = 0;
            ++frees;
        } else {
            /* Choices 75 to 79 release through realloc and 80 to 84 keep the length; the rest draw
               a length, which may also be 0. */
            unsigned n = choice < 80 ? 0 : choice < 85 ? slots[s].length : random_length();
            unsigned header = (unsigned)slots[s].p - 4;
            char *moved = realloc(slots[s].p, n);
            ++reallocs;
            if (n == 0) {
                model_free(header, slots[s].length, slots[s].extra);
                slots[s].p = 0;
                continue;
            }
            if (n < slots[s].length)
                model_shrink(header, slots[s].length, &slots[s].extra, n);
            /* The slot still holds the old length here, so equal lengths, which change nothing in
               the model, and shrunk blocks are both expected at the old header. */
            if (n <= slots[s].length) {
                check(op, "realloc in place", moved, header);
            } else if (model_grow(header, slots[s].length, &slots[s].extra, n)) {
                check(op, "realloc growing in place", moved, header);
                ++grown;
            } else {
                int extra;
                /* The new block is carved while the old one is still held, so it cannot reuse that
                   space. The separate extra keeps the old flag intact for model_free. */
                unsigned fresh = model_malloc(n, &extra);
                model_free(header, slots[s].length, slots[s].extra);
                slots[s].extra = extra;
                check(op, "realloc moving", moved, fresh);
            }
            slots[s].p = moved;
            slots[s].length = n;
        }
    }

    unsigned free_sum = 0;
    for (int i = 0; i < area_count; ++i)
        free_sum += areas[i].size;
    put_int(mallocs);
    put_text(" allocations, ");
    put_int(frees);
    put_text(" releases, ");
    put_int(reallocs);
    put_text(" reallocations (");
    put_int(grown);
    put_text(" grown in place): ");
    put_text(mismatches ? "blocks differ from the model" : "every block where the model put it");
    put_text((unsigned)__report_memory_available() + 1000 == free_sum ? ", free storage agrees\n"
                                                                      : ", free storage differs\n");
    /* The exit status depends on block addresses alone; the comparison of free storage shows only
       in the printed text. */
    return mismatches != 0;
}
