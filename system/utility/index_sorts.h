// The index quicksort of ISORT#, RSORT#, DSORT# and CHSORT#: INDEX(1..N)
// is set so that the keys read through it ascend; the keys are only read.
// Pure: built natively for the host tests, which call the key kinds'
// entry points at the end as the exports do.
#pragma once

#include <cstdint>
#include <cstring>

// Pending segments: the larger part is stacked, so the depth stays within
// the base-2 logarithm of N; 32 serve every INTEGER*4 N.
constexpr int kSortSegments = 32;

// LESS(a, b) compares the keys numbered a and b (1-based).
template <typename Less>
void index_sort(int32_t *index, int32_t n, Less less)
{
    int32_t *x = index - 1;  // x[1..n]
    for (int32_t k = 1; k <= n; ++k)
        x[k] = k;
    if (n <= 1)
        return;
    int32_t first[kSortSegments], last[kSortSegments];
    int32_t i = 1, j = n;
    int m = 1;
step3:
    if (i >= j)
        goto step8;
step4: {
    // Median of the first, middle and last key, the median in the middle.
    int32_t k = i, ij = i + (j - i) / 2, t = x[ij];
    if (less(t, x[i])) {
        x[ij] = x[i];
        x[i] = t;
        t = x[ij];
    }
    int32_t l = j;
    if (less(x[j], t)) {
        x[ij] = x[j];
        x[j] = t;
        t = x[ij];
        if (less(t, x[i])) {
            x[ij] = x[i];
            x[i] = t;
            t = x[ij];
        }
    }
    // The scans stop at the segment's ends, where ordered keys stop them
    // anyway (unordered ones, NaN, may not).
    for (;;) {
        do
            --l;
        while (l > i && less(t, x[l]));
        int32_t u = x[l];
        do
            ++k;
        while (k < j && less(x[k], t));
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
        if (less(t, x[i])) {
            int32_t p = i;
            do {
                x[p + 1] = x[p];
                --p;
            } while (p >= 1 && less(t, x[p]));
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

inline void index_sort_int32(int32_t *index, const int32_t *keys, int32_t n)
{
    index_sort(index, n, [keys](int32_t a, int32_t b) { return keys[a - 1] < keys[b - 1]; });
}

inline void index_sort_float(int32_t *index, const float *keys, int32_t n)
{
    index_sort(index, n, [keys](int32_t a, int32_t b) { return keys[a - 1] < keys[b - 1]; });
}

inline void index_sort_double(int32_t *index, const double *keys, int32_t n)
{
    index_sort(index, n, [keys](int32_t a, int32_t b) { return keys[a - 1] < keys[b - 1]; });
}

// Elements of SIZE bytes compared byte by byte as unsigned values.
inline void index_sort_chars(int32_t *index, const char *keys, int32_t n, size_t size)
{
    index_sort(index, n, [keys, size](int32_t a, int32_t b) {
        return memcmp(keys + (a - 1) * size, keys + (b - 1) * size, size) < 0;
    });
}
