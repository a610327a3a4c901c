// Polygon definitions under small integer handles, without Windows headers:
// the definitions in both word widths (INTEGER*2 for the short forms,
// INTEGER*4 for the L forms), the eight chains of nodes sorted by handle and
// the allocation of the smallest free handle. Built natively by tests/host
// and tests/fuzz too.
#pragma once

#include <cstddef>
#include <cstdint>

namespace polygon_store {

// Error codes of every polygon routine.
constexpr int32_t kDone = 0, kNoStorage = 1, kUndefined = 2;

// One definition: prev and next are node addresses, -1 where there is none.
struct polygon_node {
    intptr_t prev, next;
    int32_t handle;
    void *points;  // a block of exactly the words: parts P, then per part n, n x values, n y values
};

// The chain heads, -1 when empty; handle h lives in chain (h - 1) & 7.
extern intptr_t chains[8];
void free_chains();  // every chain empty (the nodes are not freed)

// The storage the store takes its blocks from (malloc unless a test replaces
// it) and the size of a block as that storage records it, which bounds every
// read of a definition (a caller's block from malloc included).
extern void *(*allocate)(size_t size);
extern void (*release)(void *block);
extern size_t (*block_size)(void *block);

polygon_node *find(int32_t handle);
// Links the node into its chain under the smallest positive handle not in use; returns it.
int32_t allocate_handle(polygon_node *node);

// A definition read back in the width W: the parts' point counts and their
// points as ints, in blocks of the store's storage (free_flat releases them).
struct flat_polygon {
    int32_t parts;
    int32_t *counts;
    int32_t *x, *y;
    int32_t points;
};
void free_flat(flat_polygon &flat);

template <typename W>
struct forms {
    // CREATE_POLYGON#: one part of the n points, closed (n + 1 points unless
    // the last repeats the first). n < 1 creates nothing (kNoStorage).
    static int32_t create(const W *x, const W *y, int32_t n, int32_t *handle);
    // MOVE_POLYGON#: dx and dy added in the width of the definition.
    static int32_t move(int32_t handle, int32_t dx, int32_t dy);
    // COMBINE_POLYGONS#: a new definition of every part of the given ones in order.
    static int32_t combine(const W *handles, int32_t count, int32_t *handle);
    // The definition's parts for drawing; kUndefined, kNoStorage or kDone.
    static int32_t flatten(int32_t handle, flat_polygon &flat);
};
extern template struct forms<int16_t>;
extern template struct forms<int32_t>;

// __delete_polygon: the points released, the handle kept.
int32_t delete_points(int32_t handle);
// DELETE_POLYGON_DEFINITION#: the points released and the node unlinked and freed.
int32_t delete_definition(int32_t handle);

}  // namespace polygon_store
