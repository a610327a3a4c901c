// A treap keyed by address: a binary search tree on the keys, a heap on
// priorities that a hash of the key gives, so that its expected depth is
// logarithmic. The nodes are the caller's: a Node has `key`, `left`,
// `right` and `priority`, and Node::pull(n) recomputes what n keeps of its
// subtree (nothing, for a plain index). Pure logic.
#pragma once

#include <cstdint>

namespace storage {

inline uint32_t treap_priority(uintptr_t key)
{
    uint32_t x = static_cast<uint32_t>(key) * 0x9E3779B1u;
    return x ^ (x >> 15);
}

template <class Node>
class address_treap {
public:
    Node *root() const { return root_; }
    void clear() { root_ = nullptr; }

    // The node with the highest key below `key`, null when none.
    Node *below(uintptr_t key) const
    {
        Node *best = nullptr;
        for (Node *t = root_; t;) {
            if (t->key < key) {
                best = t;
                t = t->right;
            } else {
                t = t->left;
            }
        }
        return best;
    }

    Node *highest() const
    {
        Node *t = root_;
        if (t)
            while (t->right)
                t = t->right;
        return t;
    }

    // n's key is not in the tree yet.
    void insert(Node *n)
    {
        n->left = n->right = nullptr;
        n->priority = treap_priority(n->key);
        Node::pull(n);
        Node *left, *right;
        split(root_, n->key, left, right);
        root_ = merge(merge(left, n), right);
    }

    // Takes the node with this key out of the tree and returns it, or null.
    Node *remove(uintptr_t key)
    {
        Node *removed = nullptr;
        root_ = removed_from(root_, key, removed);
        return removed;
    }

    // Calls change(node) on the node with this key (a new key must keep its
    // place among the others) and brings the path back up to date.
    template <class Change>
    void update(uintptr_t key, Change change)
    {
        root_ = updated(root_, key, change);
    }

private:
    static Node *merge(Node *a, Node *b)
    {
        if (!a)
            return b;
        if (!b)
            return a;
        if (a->priority > b->priority) {
            a->right = merge(a->right, b);
            Node::pull(a);
            return a;
        }
        b->left = merge(a, b->left);
        Node::pull(b);
        return b;
    }

    static void split(Node *t, uintptr_t key, Node *&left, Node *&right)
    {
        if (!t) {
            left = right = nullptr;
        } else if (t->key < key) {
            split(t->right, key, t->right, right);
            left = t;
            Node::pull(t);
        } else {
            split(t->left, key, left, t->left);
            right = t;
            Node::pull(t);
        }
    }

    static Node *removed_from(Node *t, uintptr_t key, Node *&removed)
    {
        if (!t)
            return nullptr;
        if (t->key == key) {
            removed = t;
            return merge(t->left, t->right);
        }
        if (key < t->key)
            t->left = removed_from(t->left, key, removed);
        else
            t->right = removed_from(t->right, key, removed);
        Node::pull(t);
        return t;
    }

    template <class Change>
    static Node *updated(Node *t, uintptr_t key, Change &change)
    {
        if (!t)
            return nullptr;
        if (t->key == key)
            change(t);
        else if (key < t->key)
            t->left = updated(t->left, key, change);
        else
            t->right = updated(t->right, key, change);
        Node::pull(t);
        return t;
    }

    Node *root_ = nullptr;
};

}  // namespace storage
