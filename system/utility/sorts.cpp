// ISORT#, RSORT#, DSORT#, CHSORT# (and plain CHSORT) over index_sort, and
// CHSEEK#'s binary search.
#include "index_sorts.h"
#include "text_assignment.h"
#include "utility.h"

extern "C" {

void isort(int32_t *index, const int32_t *keys, const int32_t *n)
{
    index_sort_int32(index, keys, *n);
}

void rsort(int32_t *index, const float *keys, const int32_t *n)
{
    index_sort_float(index, keys, *n);
}

void dsort(int32_t *index, const double *keys, const int32_t *n)
{
    index_sort_double(index, keys, *n);
}

// Elements compared byte by byte as unsigned values over their length.
void chsort(int32_t *index, const char *keys, const int32_t *n, int length)
{
    index_sort_chars(index, keys, *n, length > 0 ? static_cast<size_t>(length) : 0);
}

// Plain CHSORT: IFAIL 4 when N < 1, otherwise 0.
void chsort_plain(int32_t *index, const char *keys, const int32_t *n, int32_t *ifail, int length)
{
    chsort(index, keys, n, length);
    *ifail = *n < 1 ? 4 : 0;
}

// CHSEEK#: POS of an element equal to KEY (CHARACTER comparison), or 0.
void chseek(const char *key, const char *array, const int32_t *n, int32_t *position, int key_length,
            int element_length)
{
    *position = 0;
    int32_t count = *n;
    if (count <= 0)
        return;
    int64_t power = 1;
    while (power <= count)
        power *= 2;
    int32_t k = static_cast<int32_t>(power / 2), step = k / 2;
    size_t size = element_length > 0 ? static_cast<size_t>(element_length) : 0;
    for (;;) {
        if (k <= count) {
            int order = compare_texts(array + (k - 1) * size, element_length, key, key_length);
            if (order == 0) {
                *position = k;
                return;
            }
            k = order > 0 ? k - step : k + step;
        } else {
            k -= step;
        }
        if (step == 0)
            return;
        step /= 2;
    }
}

}
