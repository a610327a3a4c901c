// COUNT, ANY and ALL along DIM: type-free logical reductions of the array
// itself as the mask. The six arguments (rank, base, extents, element size,
// DIM, result block) are read through the typed reductions' view with MASK
// absent, so the checks (388, 174, the result block with R[1] as the result
// element size) and the loop nest are theirs.
#include <cstdint>
#include <cstring>

#include "array_conventions.h"

namespace {

using namespace array_conventions;

struct mask_arguments {
    const int32_t *rank;
    const char *base;
    const int32_t *extents;
    const int32_t *element_size;
    const int32_t *dim;
    uint32_t *result;
};

reduction_arguments view_of(void *const *words)
{
    const auto &a = *reinterpret_cast<const mask_arguments *>(words);
    return {a.rank, a.base, a.extents, reinterpret_cast<const char *>(kAbsent), nullptr, nullptr, a.dim, a.result};
}

// COUNT: the first bytes as signed bytes, summed in 32 bits and stored in
// the low R[1] bytes (1, 2 or 4; any other width stores nothing).
struct count_line {
    uint32_t width;
    void operator()(const char *at, uint32_t step, int32_t n, const char *, uint32_t, char *out) const
    {
        uint32_t sum = 0;
        for (int32_t i = 0; i < n; ++i, at += step) sum += uint32_t(int32_t(int8_t(*at)));
        if (width == 1 || width == 2 || width == 4) std::memcpy(out, &sum, width);
    }
};

// ANY (Any) and ALL: the element cleared, then its first byte 0 (1 for ALL)
// until an element whose first byte is 1 (0 for ALL) turns it over.
template <bool Any>
struct truth_line {
    uint32_t width;
    void operator()(const char *at, uint32_t step, int32_t n, const char *, uint32_t, char *out) const
    {
        if (width == 0) return;
        std::memset(out, 0, width);
        const char stop = Any ? 1 : 0;
        char value = Any ? 0 : 1;
        for (int32_t i = 0; i < n; ++i, at += step)
            if (*at == stop) {
                value = stop;
                break;
            }
        out[0] = value;
    }
};

uint32_t prepare_mask(const array_family *, void *const *words)
{
    const reduction_arguments a = view_of(words);
    return prepare_along_dim(a, a.result[1]);
}

template <class Line>
void fill_mask(const array_family *, void *const *words, char *stack)
{
    const reduction_arguments a = view_of(words);
    const uint32_t width = a.result[1];
    fill_along_dim(a, stack, uint32_t(*reinterpret_cast<const mask_arguments *>(words)->element_size), width,
                   Line{width});
}

// n = 8: the six arguments, the marker and the word above it.
constexpr uint32_t kMaskWords = 8;

}  // namespace

extern "C" const array_family array_count_family = {kMaskWords, prepare_mask, fill_mask<count_line>};
extern "C" const array_family array_any_family = {kMaskWords, prepare_mask, fill_mask<truth_line<true>>};
extern "C" const array_family array_all_family = {kMaskWords, prepare_mask, fill_mask<truth_line<false>>};
