// The polygon store under any sequence of operations in either word width,
// with point lists, counts and handles from the input: every code is 0, 1
// or 2, new handles are the smallest free, nothing is read past a block (a
// definition read in the other width than the one that made it included)
// and a definition keeps the points it was given. A caller's definition is a
// malloc'd block of any bytes, linked under the smallest free handle.
#include "graphics/polygon_store.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

using namespace polygon_store;

namespace {

// Hands out the fuzz input from front to back. Past the end byte() gives 0 instead of failing, so
// an operation cut short still completes with zeros.
struct input {
    const uint8_t *data;
    size_t size, at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int16_t word() { return static_cast<int16_t>(byte() | (byte() << 8)); }
};

// The set live models the handles in use, and the store's answers are checked against it.
template <typename W>
void create(input &in, std::set<int32_t> &live)
{
    // The count runs from -2 to 37: a byte of 0 gives -2 and 42 gives 0. Counts below 1 leave the
    // vectors empty and must be refused.
    int32_t n = in.byte() % 40 - 2;
    std::vector<W> x, y;
    for (int32_t i = 0; i < n; ++i) {
        x.push_back(static_cast<W>(in.word()));
        y.push_back(static_cast<W>(in.word()));
    }
    int32_t handle = -1;
    int32_t code = forms<W>::create(x.data(), y.data(), n, &handle);
    fuzz::require(code == kDone || code == kNoStorage, "create code");
    if (n < 1) {
        fuzz::require(code == kNoStorage, "no points: code 1");
        return;
    }
    fuzz::require(code == kDone, "create done");
    // With 1, 2 and 4 live, this stops at 3.
    int32_t smallest = 1;
    while (live.count(smallest))
        ++smallest;
    fuzz::require(handle == smallest, "smallest free handle");
    live.insert(handle);
    flat_polygon flat;
    fuzz::require(forms<W>::flatten(handle, flat) == kDone, "flatten own");
    fuzz::require(flat.parts == 1, "one part");
    // An open outline gains one closing point: (0,0), (5,0), (5,5) flattens to 4 points, while
    // (0,0), (5,0), (0,0) stays at 3. A single point equals itself, so it counts as closed.
    bool closed = x[0] == x[n - 1] && y[0] == y[n - 1];
    fuzz::require(flat.points == (closed ? n : n + 1), "closed count");
    for (int32_t i = 0; i < n; ++i)
        fuzz::require(flat.x[i] == x[i] && flat.y[i] == y[i], "points kept");
    free_flat(flat);
}

template <typename W>
void combine(input &in, std::set<int32_t> &live)
{
    int32_t count = in.byte() % 5;
    std::vector<W> handles;
    // Handles from 0 to 11 may be undefined or repeated, so only the range of the code is checked.
    for (int32_t i = 0; i < count; ++i)
        handles.push_back(static_cast<W>(in.byte() % 12));
    int32_t handle = -1;
    int32_t code = forms<W>::combine(handles.data(), count, &handle);
    fuzz::require(code >= 0 && code <= 2, "combine code");
    if (code == kDone)
        live.insert(handle);
}

void link_caller_block(input &in, std::set<int32_t> &live)
{
    size_t bytes = in.byte() % 64;
    // The block has exactly the chosen size, so that ASan sees a read past it. Size 0 still
    // allocates one byte, which is freed below, and the node then carries null points.
    auto *block = static_cast<uint8_t *>(malloc(bytes ? bytes : 1));
    for (size_t i = 0; i < bytes; ++i)
        block[i] = in.byte();
    auto *node = static_cast<polygon_node *>(malloc(sizeof(polygon_node)));
    node->points = bytes ? block : nullptr;
    if (!bytes)
        free(block);
    int32_t smallest = 1;
    while (live.count(smallest))
        ++smallest;
    fuzz::require(allocate_handle(node) == smallest, "caller node: smallest free handle");
    live.insert(smallest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    input in{data, size};
    std::set<int32_t> live;
    while (in.more()) {
        uint8_t op = in.byte();
        // The width is chosen anew for each operation, so a definition made in one width can be
        // read in the other.
        bool wide = op & 0x80;
        // This byte is taken even by operations that ignore it; reading it conditionally would
        // change what existing inputs mean.
        int32_t handle = in.byte() % 12;
        flat_polygon flat;
        int32_t code;
        switch (op & 7) {
        case 0:
            wide ? create<int32_t>(in, live) : create<int16_t>(in, live);
            break;
        case 1:
            wide ? combine<int32_t>(in, live) : combine<int16_t>(in, live);
            break;
        case 2:
            code = wide ? forms<int32_t>::move(handle, in.word(), in.word())
                        : forms<int16_t>::move(handle, in.word(), in.word());
            fuzz::require(code == kDone || code == kUndefined, "move code");
            break;
        case 3:
            code = wide ? forms<int32_t>::flatten(handle, flat) : forms<int16_t>::flatten(handle, flat);
            // Either code passes, because live does not record deleted points or what a caller's
            // block holds.
            fuzz::require(code == kDone || code == kUndefined, "flatten code");
            if (code == kDone) {
                int64_t total = 0;
                for (int32_t k = 0; k < flat.parts; ++k)
                    total += flat.counts[k];
                fuzz::require(total == flat.points, "counts add up");
                free_flat(flat);
            }
            break;
        case 4:
            code = delete_points(handle);
            // The handle stays live: deleting the points does not end the definition.
            fuzz::require(code == (live.count(handle) ? kDone : kUndefined), "delete points code");
            break;
        case 6:
            link_caller_block(in, live);
            break;
        // Operations 5 and 7 both land here.
        default:
            code = delete_definition(handle);
            fuzz::require(code == (live.count(handle) ? kDone : kUndefined), "delete code");
            live.erase(handle);
            break;
        }
    }
    // The store outlives this call while live starts empty, so a leftover definition would upset
    // the next input's smallest-handle checks.
    for (int32_t h : live)
        delete_definition(h);
    fuzz::require(find(1) == nullptr, "all gone");
    return 0;
}
