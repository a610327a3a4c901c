// TRANSPOSE and SPREAD: type-free rearranging of whole elements, moved as
// byte blocks of the element size, through the result conventions of
// array_conventions.h; every check comes before the first element is
// written.
#include <cstdint>
#include <cstring>

#include "array_conventions.h"

namespace {

using namespace array_conventions;

inline uint32_t extent_of(int32_t extent) { return extent > 0 ? uint32_t(extent) : 0u; }

// ---- TRANSPOSE ----------------------------------------------------------
struct transpose_arguments {
    const char *base;
    const int32_t *extents;
    const int32_t *element_size;
    uint32_t *result;
};

// The result extents (e2, e1); a supplied result's R[3] is compared first.
uint32_t prepare_transpose(const array_family *, void *const *words)
{
    const auto &a = *reinterpret_cast<const transpose_arguments *>(words);
    uint32_t *const r = a.result;
    const int32_t e1 = a.extents[0], e2 = a.extents[1];
    if (r[0] == 0) {
        r[2] = uint32_t(e2);
        r[3] = uint32_t(e1);
        return stack_room(saturating_product(saturating_product(uint32_t(*a.element_size), e1), e2));
    }
    check_supplied_base(r[0]);
    if (int32_t(r[3]) != e1 || int32_t(r[2]) != e2) fortran_error<389>();
    return 0;
}

// MATRIX read once in storage order; column j becomes row j of the result.
void fill_transpose(const array_family *, void *const *words, char *stack)
{
    const auto &a = *reinterpret_cast<const transpose_arguments *>(words);
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    const uint32_t e = uint32_t(*a.element_size), e1 = extent_of(a.extents[0]), e2 = extent_of(a.extents[1]);
    const uint32_t row = e2 * e;
    const char *at = a.base;
    char *column = reinterpret_cast<char *>(a.result[0]);
    for (uint32_t j = 0; j < e2; ++j, column += e) {
        char *out = column;
        for (uint32_t i = 0; i < e1; ++i, at += e, out += row) std::memcpy(out, at, e);
    }
}

// ---- SPREAD -------------------------------------------------------------
struct spread_arguments {
    const int32_t *rank;
    const char *base;
    const int32_t *extents;
    const int32_t *copies;
    const int32_t *dim;
    uint32_t *result;
};

// NCOPIES of 0 or less: a stack result's block becomes zeros, a supplied
// one stays as the caller left it. Otherwise DIM (388), the rank (174) and
// the result block with NCOPIES at DIM and SOURCE's extents around it.
uint32_t prepare_spread(const array_family *, void *const *words)
{
    const auto &a = *reinterpret_cast<const spread_arguments *>(words);
    uint32_t *const r = a.result;
    const int32_t rank = *a.rank;
    if (r[0] != 0) check_supplied_base(r[0]);
    if (*a.copies <= 0) return 0;
    const int32_t dim = *a.dim;
    if (dim < 1 || dim > rank + 1) fortran_error<388>();
    if (rank + 1 > kMaxRank) fortran_error<174>();
    uint64_t bytes = r[1];
    for (int k = 0, j = 0; k <= rank; ++k) {
        const int32_t expected = k == dim - 1 ? *a.copies : a.extents[j++];
        if (r[0] == 0)
            r[2 + k] = uint32_t(expected);
        else if (int32_t(r[2 + k]) != expected)
            fortran_error<389>();
        bytes = saturating_product(bytes, expected);
    }
    return r[0] == 0 ? stack_room(bytes) : 0;
}

// Result element (a, c, b) is SOURCE element (a, b): the run of SOURCE
// below DIM, copied NCOPIES times, for each combination of the subscripts
// above it.
void fill_spread(const array_family *, void *const *words, char *stack)
{
    const auto &a = *reinterpret_cast<const spread_arguments *>(words);
    uint32_t *const r = a.result;
    if (*a.copies <= 0) {
        if (r[0] == 0) std::memset(r, 0, (size_t(*a.rank > 0 ? *a.rank : 0) + 3) * sizeof(uint32_t));
        return;
    }
    if (stack) r[0] = reinterpret_cast<uintptr_t>(stack);
    const int32_t rank = *a.rank, dim = *a.dim - 1;
    uint32_t below = 1, above = 1;
    for (int k = 0; k < rank; ++k) (k < dim ? below : above) *= extent_of(a.extents[k]);
    const uint32_t run = below * r[1], copies = uint32_t(*a.copies);
    const char *at = a.base;
    char *out = reinterpret_cast<char *>(r[0]);
    for (uint32_t b = 0; b < above; ++b, at += run)
        for (uint32_t c = 0; c < copies; ++c, out += run) std::memcpy(out, at, run);
}

// n: TRANSPOSE's four arguments, the marker and the word above it;
// SPREAD's six, the marker and the two words above it.
constexpr uint32_t kTransposeWords = 6, kSpreadWords = 9;

}  // namespace

extern "C" const array_family array_transpose_family = {kTransposeWords, prepare_transpose, fill_transpose};
extern "C" const array_family array_spread_family = {kSpreadWords, prepare_spread, fill_spread};
