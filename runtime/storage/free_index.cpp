// The free areas' index: a treap of every area but the highest, each node
// carrying the largest sizes of its subtree, which lead the first-fit search
// down the tree; the highest area beside it.
#include "free_index.h"

namespace storage {

namespace {

constexpr size_t kChunkBytes = 65536;

}  // namespace

void free_index::node::pull(node *n)
{
    n->largest = n->size;
    n->largest_not_12 = n->size != 12 ? n->size : 0;
    const node *children[2] = {n->left, n->right};
    for (const node *child : children) {
        if (!child)
            continue;
        if (child->largest > n->largest)
            n->largest = child->largest;
        if (child->largest_not_12 > n->largest_not_12)
            n->largest_not_12 = child->largest_not_12;
    }
}

free_index::node *free_index::new_node(uintptr_t area, uint32_t size)
{
    if (!spare_) {
        auto *chunk = static_cast<node *>(allocate_index_chunk(kChunkBytes));
        if (!chunk)
            return nullptr;
        size_t count = kChunkBytes / sizeof(node);
        for (size_t i = 0; i < count; ++i)
            chunk[i].left = i + 1 < count ? &chunk[i + 1] : nullptr;
        spare_ = chunk;
    }
    node *n = spare_;
    spare_ = n->left;
    n->key = area;
    n->size = size;
    return n;
}

void free_index::free_node(node *n)
{
    n->left = spare_;
    spare_ = n;
}

// A new heap: nothing of an earlier one is kept, its nodes included.
void free_index::clear()
{
    tree_.clear();
    spare_ = nullptr;
    highest_ = nullptr;
    top_ = 0;
    top_size_ = 0;
    active_ = true;
}

// ---- The tree ------------------------------------------------------------------

uintptr_t free_index::tree_first_fit(uint32_t size, bool skip_12) const
{
    auto subtree_fits = [&](const node *t) {
        return t && (skip_12 ? t->largest_not_12 : t->largest) >= size;
    };
    const node *t = tree_.root();
    if (!subtree_fits(t))
        return 0;
    // Left while the left subtree holds a fit, else this node, else right
    // (which then must hold one).
    for (;;) {
        if (subtree_fits(t->left))
            t = t->left;
        else if (t->size >= size && !(skip_12 && t->size == 12))
            return t->key;
        else
            t = t->right;
    }
}

void free_index::tree_insert(uintptr_t area, uint32_t size)
{
    node *n = new_node(area, size);
    if (!n) {
        active_ = false;
        return;
    }
    tree_.insert(n);
    if (!highest_ || area > highest_->key)
        highest_ = n;
}

void free_index::tree_erase(uintptr_t area)
{
    if (node *n = tree_.remove(area)) {
        free_node(n);
        if (n == highest_)
            highest_ = tree_.highest();
    }
}

// ---- The index: the tree and the highest area beside it --------------------

uintptr_t free_index::first_fit(uint32_t size, bool skip_12) const
{
    if (uintptr_t area = tree_first_fit(size, skip_12))
        return area;
    return top_ && top_size_ >= size && !(skip_12 && top_size_ == 12) ? top_ : 0;
}

uintptr_t free_index::below(uintptr_t address) const
{
    if (top_ && top_ < address)
        return top_;
    if (highest_ && highest_->key < address)
        return highest_->key;
    node *n = tree_.below(address);
    return n ? n->key : 0;
}

uint32_t free_index::largest() const
{
    uint32_t in_tree = tree_.root() ? tree_.root()->largest : 0;
    return top_size_ > in_tree ? top_size_ : in_tree;
}

void free_index::insert(uintptr_t area, uint32_t size)
{
    if (!active_)
        return;
    if (top_ && area < top_) {
        tree_insert(area, size);
        return;
    }
    if (top_)
        tree_insert(top_, top_size_);
    top_ = area;
    top_size_ = size;
}

void free_index::erase(uintptr_t area)
{
    if (!active_)
        return;
    if (area != top_) {
        tree_erase(area);
        return;
    }
    // The tree's highest area comes out to be the new top.
    top_ = highest_ ? highest_->key : 0;
    top_size_ = highest_ ? highest_->size : 0;
    if (highest_)
        tree_erase(top_);
}

void free_index::change(uintptr_t area, uintptr_t moved_to, uint32_t size)
{
    if (!active_)
        return;
    if (area == top_) {
        top_ = moved_to;
        top_size_ = size;
        return;
    }
    tree_.update(area, [&](node *n) {
        n->key = moved_to;
        n->size = size;
    });
}

}  // namespace storage
