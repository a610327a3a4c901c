// An index beside the address-ordered free list: the free areas in a tree
// keyed by address (a treap) whose nodes also hold the largest size below
// them, so that the lowest-addressed area of at least n bytes and an area's
// neighbours are found in logarithmic time. The highest area, where a
// growing heap takes most of its storage from, is kept beside the tree, so
// that carving from it costs no walk at all. The list in the areas stays
// what it is; the index only finds places in it. Pure logic: its nodes come
// from the one platform service allocate_index_chunk.
#pragma once

#include "address_treap.h"

#include <cstddef>
#include <cstdint>

namespace storage {

// A block of `bytes` bytes for index nodes, or null when the system has none.
void *allocate_index_chunk(size_t bytes);

class free_index {
public:
    // False once a node could not be had: the index is then given up and the
    // allocator walks the list as it always could.
    bool active() const { return active_; }
    void clear();

    // The lowest area of at least `size` bytes; with skip_12, an area of
    // exactly 12 bytes does not count. 0 when none.
    uintptr_t first_fit(uint32_t size, bool skip_12) const;
    // The highest area below `address`, 0 when none.
    uintptr_t below(uintptr_t address) const;
    // The largest size of an area, 0 when there is none.
    uint32_t largest() const;

    void insert(uintptr_t area, uint32_t size);
    void erase(uintptr_t area);
    // The area at `area` becomes `moved_to` with `size` bytes; no other area
    // lies between the two addresses.
    void change(uintptr_t area, uintptr_t moved_to, uint32_t size);

    struct node {
        uintptr_t key;             // the area
        uint32_t size;
        node *left, *right;
        uint32_t priority;
        uint32_t largest;          // of this subtree
        uint32_t largest_not_12;   // of this subtree's sizes other than 12, 0 when none
        static void pull(node *n);
    };

private:
    node *new_node(uintptr_t area, uint32_t size);
    void free_node(node *n);
    uintptr_t tree_first_fit(uint32_t size, bool skip_12) const;
    void tree_insert(uintptr_t area, uint32_t size);
    void tree_erase(uintptr_t area);

    address_treap<node> tree_;
    node *highest_ = nullptr;       // the tree's highest area
    node *spare_ = nullptr;         // free nodes, linked through `left`
    uintptr_t top_ = 0;             // the highest area of all, not in the tree
    uint32_t top_size_ = 0;
    bool active_ = true;
};

}  // namespace storage
