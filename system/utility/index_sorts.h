// The index quicksort of ISORT#, RSORT#, DSORT# and CHSORT#: INDEX(1..N)
// is set so that the keys read through it ascend; the keys are only read.
// Pure: built natively for the host tests, which call the key kinds'
// entry points at the end as the exports do.
#pragma once

#include <cstddef>
#include <cstdint>

// Pending segments: the larger part is stacked, so the depth stays within
// the base-2 logarithm of N; 32 serve every INTEGER*4 N.
constexpr int kSortSegments = 32;

// A key kind gives key(a), the key numbered a (1-based) held by value;
// less(p, q) on two such keys; same(p, q), true only of keys that every
// comparison treats alike (never of a NaN); and ordered, whether less is a
// total order, so that the scans need no bounds beyond the keys.

// The steps on a segment whose keys are all the same, without comparing:
// each partition leaves the ends, reverses the interior and splits it at
// the middle into parts of one size, the right one stacked and the left
// sorted first; the left end of the array is partitioned down to single
// elements, other segments stop below 12 (insertion moves nothing).
inline void index_sort_same_segment(int32_t *x, int32_t i, int32_t j)
{
    while (j - i >= 11 || (i == 1 && i < j)) {
        for (int32_t p = i + 1, q = j - 1; p < q; ++p, --q) {
            int32_t u = x[p];
            x[p] = x[q];
            x[q] = u;
        }
        int32_t half = (j - i) / 2;
        int32_t l = (j - i) % 2 ? i + half : i + half - 1, k = i + half + 1;
        index_sort_same_segment(x, k, j);
        j = l;
    }
}

// The same for a segment holding x[i] = a, then s, s + d, s + 2d, ... up to
// x[j - 1], and x[j] = b (i < j): the whole array of equal keys, whose INDEX
// is still 1..N. Each element is written once, at its final place.
inline void index_sort_same_run(int32_t *x, int32_t i, int32_t j, int32_t a, int32_t s, int32_t d,
                                int32_t b)
{
    for (;;) {
        if (j - i < 11 && i != 1) {
            x[i] = a;
            for (int32_t p = i + 1, v = s; p < j; ++p, v += d)
                x[p] = v;
            x[j] = b;
            return;
        }
        // The interior reversed: x[p] = r - d * (p - i - 1).
        int32_t r = s + d * (j - i - 2);
        int32_t half = (j - i) / 2;
        int32_t l = (j - i) % 2 ? i + half : i + half - 1, k = i + half + 1;
        if (k == j)
            x[j] = b;
        else
            index_sort_same_run(x, k, j, r - d * (k - i - 1), r - d * (k - i), -d, b);
        if (l + 1 < k)
            x[l + 1] = r - d * (l - i);  // the pivot between the parts
        if (l == i) {
            x[i] = a;
            return;
        }
        b = r - d * (l - i - 1);
        s = r;
        d = -d;
        j = l;
    }
}

template <typename Keys>
bool index_sort_all_same(const int32_t *x, int32_t i, int32_t j, const Keys &keys)
{
    auto first = keys.key(x[i]);
    for (int32_t p = i + 1; p <= j; ++p)
        if (!keys.same(keys.key(x[p]), first))
            return false;
    return true;
}

template <typename Keys>
void index_sort(int32_t *index, int32_t n, const Keys &keys)
{
    using Key = decltype(keys.key(1));
    int32_t *x = index - 1;  // x[1..n]
    for (int32_t k = 1; k <= n; ++k)
        x[k] = k;
    if (n <= 1)
        return;
    int32_t first[kSortSegments], last[kSortSegments];
    int32_t i = 1, j = n;
    int m = 1;
    bool untouched = true;  // INDEX is still 1..N
step3:
    if (i >= j)
        goto step8;
step4: {
    int32_t k = i, ij = i + (j - i) / 2, t = x[ij];
    Key pivot = keys.key(t), low = keys.key(x[i]), high = keys.key(x[j]);
    // A segment whose first, middle and last keys are the same is looked
    // at whole: when all its keys are, its order follows without compares.
    if (keys.same(low, pivot) && keys.same(pivot, high) && index_sort_all_same(x, i, j, keys)) {
        if (untouched)
            index_sort_same_run(x, 1, n, 1, 2, 1, n);
        else
            index_sort_same_segment(x, i, j);
        goto step8;
    }
    untouched = false;
    // Median of the first, middle and last key, the median in the middle.
    if (keys.less(pivot, low)) {
        x[ij] = x[i];
        x[i] = t;
        t = x[ij];
        pivot = low;
    }
    int32_t l = j;
    if (keys.less(high, pivot)) {
        x[ij] = x[j];
        x[j] = t;
        t = x[ij];
        pivot = high;
        low = keys.key(x[i]);
        if (keys.less(pivot, low)) {
            x[ij] = x[i];
            x[i] = t;
            t = x[ij];
            pivot = low;
        }
    }
    // The ends now stop both scans where the keys are ordered; unordered
    // ones (NaN) are stopped at the segment's ends.
    for (;;) {
        if (Keys::ordered) {
            do
                --l;
            while (keys.less(pivot, keys.key(x[l])));
        } else {
            do
                --l;
            while (l > i && keys.less(pivot, keys.key(x[l])));
        }
        int32_t u = x[l];
        if (Keys::ordered) {
            do
                ++k;
            while (keys.less(keys.key(x[k]), pivot));
        } else {
            do
                ++k;
            while (k < j && keys.less(keys.key(x[k]), pivot));
        }
        if (k > l)
            break;
        x[l] = x[k];
        x[k] = u;
    }
    // The larger part is stacked, the smaller sorted next.
    if (l - i > j - k) {
        first[m - 1] = i;
        last[m - 1] = l;
        i = k;
    } else {
        first[m - 1] = k;
        last[m - 1] = j;
        j = l;
    }
    ++m;
}
step5:
    if (j - i >= 11)
        goto step4;
    if (i == 1)
        goto step3;  // the left end is partitioned down to single elements
    // Straight insertion behind the sentinel x[i - 1].
    for (; i < j; ++i) {
        int32_t t = x[i + 1];
        Key moving = keys.key(t);
        if (keys.less(moving, keys.key(x[i]))) {
            int32_t p = i;
            do {
                x[p + 1] = x[p];
                --p;
            } while ((Keys::ordered || p >= 1) && keys.less(moving, keys.key(x[p])));
            x[p + 1] = t;
        }
    }
step8:
    if (--m == 0)
        return;
    i = first[m - 1];
    j = last[m - 1];
    goto step5;
}

// Numbers compared by value: integers signed, reals as floating values.
template <typename Number, bool Ordered>
struct IndexSortNumbers {
    const Number *keys;
    static constexpr bool ordered = Ordered;
    Number key(int32_t a) const { return keys[a - 1]; }
    static bool less(Number p, Number q) { return p < q; }
    static bool same(Number p, Number q) { return p == q; }  // +0 and -0 alike
};

// Elements of SIZE bytes compared byte by byte as unsigned values: four at
// a time as big-endian words, then one at a time.
struct IndexSortTexts {
    const unsigned char *keys;
    size_t size;
    static constexpr bool ordered = true;
    const unsigned char *key(int32_t a) const { return keys + static_cast<size_t>(a - 1) * size; }
    static uint32_t word(const unsigned char *p)
    {
        uint32_t w;
        __builtin_memcpy(&w, p, sizeof w);
        return __builtin_bswap32(w);
    }
    bool less(const unsigned char *p, const unsigned char *q) const
    {
        size_t k = 0;
        for (; k + 4 <= size; k += 4) {
            uint32_t a = word(p + k), b = word(q + k);
            if (a != b)
                return a < b;
        }
        for (; k < size; ++k)
            if (p[k] != q[k])
                return p[k] < q[k];
        return false;
    }
    bool same(const unsigned char *p, const unsigned char *q) const
    {
        size_t k = 0;
        for (; k + 4 <= size; k += 4) {
            uint32_t a, b;
            __builtin_memcpy(&a, p + k, sizeof a);
            __builtin_memcpy(&b, q + k, sizeof b);
            if (a != b)
                return false;
        }
        for (; k < size; ++k)
            if (p[k] != q[k])
                return false;
        return true;
    }
};

inline void index_sort_int32(int32_t *index, const int32_t *keys, int32_t n)
{
    index_sort(index, n, IndexSortNumbers<int32_t, true>{keys});
}

inline void index_sort_float(int32_t *index, const float *keys, int32_t n)
{
    index_sort(index, n, IndexSortNumbers<float, false>{keys});
}

inline void index_sort_double(int32_t *index, const double *keys, int32_t n)
{
    index_sort(index, n, IndexSortNumbers<double, false>{keys});
}

inline void index_sort_chars(int32_t *index, const char *keys, int32_t n, size_t size)
{
    index_sort(index, n, IndexSortTexts{reinterpret_cast<const unsigned char *>(keys), size});
}
