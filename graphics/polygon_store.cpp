// The polygon store (polygon_store.h). A definition block is exactly the
// words the node's points address (a caller may make one with malloc), so
// reading it in the other width than the one that made it is bounded by the
// block's size as the allocator records it: parts that do not fit are left out.
#include "polygon_store.h"

#include <stdlib.h>
#include <string.h>
#if defined(_WIN32)
#include "include/brox/storage.h"
#else
#include <malloc.h>
#endif

namespace polygon_store {

// Heads and links hold node addresses as integers. allocate_handle keeps every chain in rising
// handle order, and its search for the smallest gap depends on that order.
intptr_t chains[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
// allocate, release and block_size must agree on one storage, because release and block_size are
// handed blocks that came from allocate. Replacing one alone would break the freeing or the read
// bound in part_reader.
void *(*allocate)(size_t size) = malloc;
void (*release)(void *block) = free;

namespace {

#if defined(_WIN32)
size_t allocator_size(void *block) { return static_cast<size_t>(__find_memory_size(block)); }
#else
size_t allocator_size(void *block) { return malloc_usable_size(block); }
#endif

}  // namespace

size_t (*block_size)(void *block) = allocator_size;

namespace {

constexpr intptr_t kNone = -1;

// Turns the stored -1 into a null pointer so that chain walks can test the pointer; address_of
// does the reverse when links are written.
polygon_node *node_at(intptr_t address) { return address == kNone ? nullptr : reinterpret_cast<polygon_node *>(address); }
intptr_t address_of(polygon_node *node) { return node ? reinterpret_cast<intptr_t>(node) : kNone; }
// Handles 1, 9 and 17 give chain 0 and handle 8 gives chain 7. Handle 0 also gives chain 7, since
// -1 & 7 is 7.
int chain_of(int32_t handle) { return (handle - 1) & 7; }

void free_definition(void *points)
{
    if (points)
        release(points);
}

// The parts of a definition that fit in its block, read in width W.
template <typename W>
struct part_reader {
    const W *words;
    size_t count;  // words in the block
    // Index of the next part's count word; word 0 holds the number of parts, so the first part
    // starts at 1.
    size_t at = 1;
    int32_t parts_left;
    part_reader(const void *points)
        : words(static_cast<const W *>(points)), count(block_size(const_cast<void *>(points)) / sizeof(W))
    {
        // A block too small for one word gives no parts instead of a read of words[0], and a
        // negative part count is taken as none.
        parts_left = count ? words[0] : 0;
        if (parts_left < 0)
            parts_left = 0;
    }
    // The next part's point count and its first x word; false at the end.
    bool next(int32_t &n, size_t &first)
    {
        if (parts_left <= 0 || at >= count)
            return false;
        --parts_left;
        n = words[at];
        // Comparing n with half the remaining words avoids doubling an n that may be huge. In a
        // ten-word block with at = 1, at most (10 - 1 - 1) / 2 = 4 points fit. A rejected part
        // leaves at unchanged, so later calls return false as well.
        if (n < 0 || static_cast<size_t>(n) > (count - at - 1) / 2)
            return false;
        first = at + 1;
        at = first + 2 * static_cast<size_t>(n);
        return true;
    }
};

}  // namespace

void free_chains()
{
    for (intptr_t &head : chains)
        head = kNone;
}

polygon_node *find(int32_t handle)
{
    // The node found may have null points after delete_points, which is why the callers that read
    // a definition test both.
    for (polygon_node *n = node_at(chains[chain_of(handle)]); n; n = node_at(n->next))
        if (n->handle == handle)
            return n;
    return nullptr;
}

int32_t allocate_handle(polygon_node *node)
{
    // Chain k can only hold k + 1, k + 9, k + 17 and so on, so its first gap is found in one walk
    // and the smallest gap of the eight wins. With 1, 9 and 25 in chain 0 the candidate goes 1, 9,
    // 17 and stops there, because 25 is larger.
    int32_t best = 0;
    for (int k = 0; k < 8; ++k) {
        int32_t candidate = k + 1;
        for (polygon_node *n = node_at(chains[k]); n && n->handle <= candidate; n = node_at(n->next))
            if (n->handle == candidate)
                candidate += 8;
        if (best == 0 || candidate < best)
            best = candidate;
    }
    intptr_t &head = chains[chain_of(best)];
    polygon_node *before = nullptr, *after = node_at(head);
    // Finds the neighbours between which the node keeps the chain sorted.
    while (after && after->handle < best) {
        before = after;
        after = node_at(after->next);
    }
    node->handle = best;
    node->prev = address_of(before);
    node->next = address_of(after);
    if (after)
        after->prev = address_of(node);
    if (before)
        before->next = address_of(node);
    else
        head = address_of(node);
    return best;
}

void free_flat(flat_polygon &flat)
{
    // After a failed allocation in flatten some of these are null, so release must accept null as
    // free does.
    release(flat.counts);
    release(flat.x);
    release(flat.y);
    flat = {};
}

namespace {

// A node for new points; the points freed and kNoStorage when there is none.
int32_t file_definition(void *points, int32_t *handle)
{
    // Takes over points: they end up owned by the node or released here, so create and combine
    // need no cleanup after this call.
    auto *node = static_cast<polygon_node *>(allocate(sizeof(polygon_node)));
    if (!node) {
        free_definition(points);
        return kNoStorage;
    }
    node->points = points;
    *handle = allocate_handle(node);
    return kDone;
}

}  // namespace

template <typename W>
int32_t forms<W>::create(const W *x, const W *y, int32_t n, int32_t *handle)
{
    if (n < 1)
        return kNoStorage;
    // An open triangle has n = 3, so count = 4 and the block is 2 + 2 * 4 = 10 words. A single
    // point equals itself and counts as closed.
    const bool closed = x[0] == x[n - 1] && y[0] == y[n - 1];
    const int64_t count = closed ? n : int64_t(n) + 1;
    // The count is stored in one word, so the short form stops at 32767 points, the closing one
    // included.
    if (count > INT32_MAX / 2 - 2 || (sizeof(W) == 2 && count > 0x7FFF))
        return kNoStorage;
    auto *words = static_cast<W *>(allocate((2 + 2 * size_t(count)) * sizeof(W)));
    if (!words)
        return kNoStorage;
    words[0] = 1;
    words[1] = static_cast<W>(count);
    W *px = words + 2, *py = px + count;
    for (int32_t i = 0; i < n; ++i) {
        px[i] = x[i];
        py[i] = y[i];
    }
    // Adds the closing point to an open outline; in a closed one it rewrites the value already
    // there.
    px[count - 1] = x[0];
    py[count - 1] = y[0];
    return file_definition(words, handle);
}

template <typename W>
int32_t forms<W>::move(int32_t handle, int32_t dx, int32_t dy)
{
    polygon_node *node = find(handle);
    if (!node || !node->points)
        return kUndefined;
    part_reader<W> reader(node->points);
    W *words = static_cast<W *>(node->points);
    int32_t n;
    size_t first;
    // Coordinates wrap as the machine's addition does.
    while (reader.next(n, first))
        for (int32_t i = 0; i < n; ++i) {
            // The sum is formed in 64 bits and then cut to W, so a short 32767 moved by 1 becomes
            // -32768.
            words[first + i] = static_cast<W>(int64_t(words[first + i]) + dx);
            words[first + n + i] = static_cast<W>(int64_t(words[first + n + i]) + dy);
        }
    return kDone;
}

template <typename W>
int32_t forms<W>::combine(const W *handles, int32_t count, int32_t *handle)
{
    if (count < 1)
        return kNoStorage;
    // The first pass checks the handles and measures, so an undefined one returns before anything
    // is allocated. The 1 is the word for the part count. A handle listed twice contributes its
    // parts twice.
    size_t words_needed = 1;
    int64_t parts = 0;
    for (int32_t k = 0; k < count; ++k) {
        polygon_node *node = find(handles[k]);
        if (!node || !node->points)
            return kUndefined;
        part_reader<W> reader(node->points);
        int32_t n;
        size_t first;
        while (reader.next(n, first)) {
            words_needed += 1 + 2 * size_t(n);
            ++parts;
        }
    }
    if (sizeof(W) == 2 && parts > 0x7FFF)
        return kNoStorage;
    auto *words = static_cast<W *>(allocate(words_needed * sizeof(W)));
    if (!words)
        return kNoStorage;
    words[0] = static_cast<W>(parts);
    size_t at = 1;
    // The second pass repeats the same bounded reads and so writes exactly the words counted
    // above. The handles were resolved in the first pass and nothing was unlinked since.
    for (int32_t k = 0; k < count; ++k) {
        polygon_node *node = find(handles[k]);
        part_reader<W> reader(node->points);
        const W *source = static_cast<const W *>(node->points);
        int32_t n;
        size_t first;
        while (reader.next(n, first)) {
            // Starts one word before first to bring the point count along: 9 words for n = 4.
            memcpy(words + at, source + first - 1, (1 + 2 * size_t(n)) * sizeof(W));
            at += 1 + 2 * size_t(n);
        }
    }
    return file_definition(words, handle);
}

template <typename W>
int32_t forms<W>::flatten(int32_t handle, flat_polygon &flat)
{
    flat = {};
    polygon_node *node = find(handle);
    if (!node || !node->points)
        return kUndefined;
    int32_t parts = 0, points = 0;
    {
        part_reader<W> reader(node->points);
        int32_t n;
        size_t first;
        while (reader.next(n, first)) {
            ++parts;
            points += n;
        }
    }
    // At least one element is requested, since an allocator may return null for size 0, which
    // would read as a lack of storage.
    flat.counts = static_cast<int32_t *>(allocate(sizeof(int32_t) * (parts ? parts : 1)));
    flat.x = static_cast<int32_t *>(allocate(sizeof(int32_t) * (points ? points : 1)));
    flat.y = static_cast<int32_t *>(allocate(sizeof(int32_t) * (points ? points : 1)));
    if (!flat.counts || !flat.x || !flat.y) {
        free_flat(flat);
        return kNoStorage;
    }
    const W *words = static_cast<const W *>(node->points);
    part_reader<W> reader(node->points);
    int32_t n;
    size_t first;
    while (reader.next(n, first)) {
        flat.counts[flat.parts++] = n;
        for (int32_t i = 0; i < n; ++i) {
            // flat.points is the offset of the current part and grows after its copy, so the parts
            // lie end to end.
            flat.x[flat.points + i] = words[first + i];
            flat.y[flat.points + i] = words[first + n + i];
        }
        flat.points += n;
    }
    return kDone;
}

template struct forms<int16_t>;
template struct forms<int32_t>;

int32_t delete_points(int32_t handle)
{
    polygon_node *node = find(handle);
    if (!node)
        return kUndefined;
    free_definition(node->points);
    // The node stays linked, so allocate_handle still skips its number, and a second call finds
    // null points and returns kDone again.
    node->points = nullptr;
    return kDone;
}

int32_t delete_definition(int32_t handle)
{
    polygon_node *node = find(handle);
    if (!node)
        return kUndefined;
    free_definition(node->points);
    // The links are read from the node, so the neighbours are joined before it is released.
    polygon_node *before = node_at(node->prev), *after = node_at(node->next);
    if (before)
        before->next = node->next;
    else
        chains[chain_of(handle)] = node->next;
    if (after)
        after->prev = node->prev;
    release(node);
    return kDone;
}

}  // namespace polygon_store
