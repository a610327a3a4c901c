// qsort and bsearch over arrays of fixed-size elements.
#include "libc.h"

namespace {

// Sorts and searches arrays whose element size is known only at run time, so elements are reached
// by byte offset and moved by a bytewise swap. The sort keeps its own stack of pending parts
// instead of recursing: each round finishes a part of at most six elements by insertion, or
// partitions it and goes on with one side. The search halves an index range and needs an array
// already ordered by the same comparison.
inline char *element(char *base, size_t index, size_t size) { return base + index * size; }

struct part {
    size_t start;
    size_t count;
};

// Pending parts: the larger side is pushed and the smaller sorted first, so
// the stack holds at most log2(count) parts; 64 covers any 32-bit count.
constexpr int kStackDepth = 64;

void insertion_sort(char *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
    // Only strictly greater neighbours are exchanged, so equal elements keep their order here and
    // the inner loop ends at once on sorted input.
    for (size_t i = 1; i < count; ++i)
        for (size_t j = i; j > 0 && compare(element(base, j - 1, size), element(base, j, size)) > 0; --j)
            _swap(element(base, j - 1, size), element(base, j, size), size);
}

// The middle element goes to the front as the pivot; returns the pivot's
// final index within the part.
size_t partition(char *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
    _swap(base, element(base, count / 2, size), size);
    size_t left = 1, right = count - 1;
    for (;;) {
        // Stops at the first element greater than the pivot; the bound keeps it inside the part
        // when there is none.
        while (left < count - 1 && compare(element(base, left, size), base) <= 0)
            ++left;
        while (right > 0 && compare(element(base, right, size), base) > 0)
            --right;
        if (left >= right)
            break;
        _swap(element(base, left, size), element(base, right, size), size);
    }
    // The right index now marks the last element not greater than the pivot, so this exchange puts
    // the pivot between the two sides. Zero means the pivot is the smallest and already in place.
    if (right != 0)
        _swap(base, element(base, right, size), size);
    return right;
}

}  // namespace

extern "C" {

// Exchanges two elements byte by byte.
void _swap(void *a, void *b, size_t size)
{
    auto *x = static_cast<unsigned char *>(a), *y = static_cast<unsigned char *>(b);
    for (size_t i = 0; i < size; ++i) {
        unsigned char t = x[i];
        x[i] = y[i];
        y[i] = t;
    }
}

void qsort(void *base, size_t count, size_t size, int (*compare)(const void *, const void *))
{
    part stack[kStackDepth];
    int depth = 0;
    part current{0, count};
    for (;;) {
        if (current.count < 2) {
            if (depth == 0)
                return;
            current = stack[--depth];
            continue;
        }
        char *first = element(static_cast<char *>(base), current.start, size);
        if (current.count <= 6) {
            insertion_sort(first, current.count, size, compare);
            // An empty part makes the next round take a pending one from the stack, or return.
            current.count = 0;
            continue;
        }
        size_t pivot = partition(first, current.count, size, compare);
        part below{current.start, pivot};
        // The pivot index is relative to the part and the pivot itself is left out: start 10,
        // count 20 and pivot 7 give below {10, 7} and above {18, 12}.
        part above{current.start + pivot + 1, current.count - pivot - 1};
        bool below_larger = below.count > above.count;
        stack[depth++] = below_larger ? below : above;
        current = below_larger ? above : below;
    }
}

void *bsearch(const void *key, const void *base, size_t count, size_t size,
              int (*compare)(const void *, const void *))
{
    if (count == 0)
        return nullptr;
    size_t low = 0, high = count - 1;
    while (low <= high) {
        size_t middle = (low + high) / 2;
        auto *candidate = static_cast<const char *>(base) + middle * size;
        int order = compare(key, candidate);
        if (order == 0)
            return const_cast<char *>(candidate);
        if (order < 0) {
            // The indexes are unsigned, so 0 - 1 would wrap to a huge upper bound.
            if (middle == 0)
                break;
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}

}
