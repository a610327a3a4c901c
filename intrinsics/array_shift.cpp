// CSHIFT and EOSHIFT: type-free shifts of the lines along DIM, elements
// moved as byte blocks of the element size, through the result conventions
// of array_conventions.h. The result has ARRAY's shape; every check comes
// before the first element is written.
#include <cstdint>
#include <cstring>

#include "array_conventions.h"

namespace {

using namespace array_conventions;

// The words both routines begin with: ARRAY and SHIFT.
struct shift_head {
    const int32_t *rank;
    const char *base;
    const int32_t *extents;
    const int32_t *element_size;
    const int32_t *shift_rank;
    const char *shift;
    const int32_t *shift_extents;
    const int32_t *shift_size;
};

struct cshift_arguments : shift_head {
    const int32_t *dim;
    uint32_t *result;
};

struct eoshift_arguments : shift_head {
    const int32_t *boundary_rank;
    const char *boundary;
    const int32_t *boundary_extents;
    const int32_t *dim;
    const int32_t *character;
    uint32_t *result;
};
static_assert(sizeof(cshift_arguments) == 10 * sizeof(void *) && sizeof(eoshift_arguments) == 14 * sizeof(void *));

// DIM, 1 when absent: 388 outside 1..rank (EOSHIFT does not test an absent
// DIM), 174 for a rank above 7.
int32_t dim_of(const int32_t *dim, int32_t rank, bool test_absent)
{
    const int32_t d = present(dim) ? *dim : 1;
    if ((test_absent || present(dim)) && (d < 1 || d > rank)) fortran_error<388>();
    if (rank > kMaxRank) fortran_error<174>();
    return d;
}

// An array SHIFT or BOUNDARY has one element per line: ARRAY's extents
// other than DIM, in order (389).
void check_per_line(const int32_t *extents, int32_t rank, int32_t dim, const int32_t *other)
{
    for (int k = 0, j = 0; k < rank; ++k)
        if (k != dim - 1 && other[j++] != extents[k]) fortran_error<389>();
}

// The result block with all of ARRAY's extents; D for a stack result.
uint32_t prepare_shape_of_array(const int32_t *extents, int32_t rank, uint32_t element_size, uint32_t *r)
{
    if (r[0] == 0) {
        for (int k = 0; k < rank; ++k) r[2 + k] = uint32_t(extents[k]);
        return stack_room(uint64_t(element_size) * elements_of(rank, extents));
    }
    check_supplied_base(r[0]);
    for (int k = 0; k < rank; ++k)
        if (int32_t(r[2 + k]) != extents[k]) fortran_error<389>();
    return 0;
}

// The lines along DIM in the loop order: for each combination of the
// subscripts above DIM, the lines at each subscript below it, the lowest
// varying fastest. Each is shifted by `line(number, from, to, step, n)`,
// from and to its first elements in ARRAY and in the result.
template <class Line>
void each_line(const int32_t *extents, int32_t rank, int32_t dim, uint32_t element_size, const char *base,
               char *out, Line line)
{
    uint64_t below = 1, above = 1;
    int32_t n = 0;
    for (int k = 0; k < rank; ++k) {
        const int32_t e = extents[k] > 0 ? extents[k] : 0;
        if (k < dim - 1)
            below *= uint32_t(e);
        else if (k == dim - 1)
            n = e;
        else
            above *= uint32_t(e);
    }
    if (n == 0 || below == 0 || above == 0) return;
    const uint32_t step = uint32_t(below) * element_size, column = step * uint32_t(n);
    uint32_t number = 0;
    for (uint64_t hi = 0; hi < above; ++hi, base += column, out += column)
        for (uint32_t lo = 0; lo < step; lo += element_size)
            line(number++, base + lo, out + lo, step, n);
}

// `count` elements from `from` to `to`, both advancing by `step` bytes: one
// block when the elements are adjacent.
inline void copy_run(const char *from, char *to, uint32_t step, uint32_t element_size, uint32_t count)
{
    if (step == element_size) {
        std::memcpy(to, from, size_t(count) * element_size);
        return;
    }
    for (uint32_t i = 0; i < count; ++i, from += step, to += step) std::memcpy(to, from, element_size);
}

// SHIFT value of line `number` (a scalar SHIFT for every line).
inline int32_t shift_of(const shift_head &a, uint32_t number)
{
    return signed_value(a.shift, *a.shift_size, *a.shift_rank == 0 ? 0 : number);
}

// ---- CSHIFT -------------------------------------------------------------
uint32_t prepare_cshift(const array_family *, void *const *words)
{
    const auto &a = *reinterpret_cast<const cshift_arguments *>(words);
    const int32_t rank = *a.rank, dim = dim_of(a.dim, rank, true);
    if (*a.shift_rank != 0) {
        if (*a.shift_rank != rank - 1) fortran_error<389>();
        check_per_line(a.extents, rank, dim, a.shift_extents);
    }
    return prepare_shape_of_array(a.extents, rank, uint32_t(*a.element_size), a.result);
}

// Line elements r + 1 to n first, then 1 to r, with r = s modulo n.
void fill_cshift(const array_family *, void *const *words, char *stack)
{
    const auto &a = *reinterpret_cast<const cshift_arguments *>(words);
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    const int32_t rank = *a.rank;
    const uint32_t e = uint32_t(*a.element_size);
    each_line(a.extents, rank, present(a.dim) ? *a.dim : 1, e, a.base, reinterpret_cast<char *>(a.result[0]),
              [&](uint32_t number, const char *from, char *to, uint32_t step, int32_t n) {
                  int32_t r = shift_of(a, number) % n;
                  if (r < 0) r += n;
                  const uint32_t kept = uint32_t(n - r);
                  copy_run(from + uint32_t(r) * step, to, step, e, kept);
                  copy_run(from, to + kept * step, step, e, uint32_t(r));
              });
}

// ---- EOSHIFT ------------------------------------------------------------
inline bool boundary_per_line(const eoshift_arguments &a) { return present(a.boundary) && *a.boundary_rank != 0; }

uint32_t prepare_eoshift(const array_family *, void *const *words)
{
    const auto &a = *reinterpret_cast<const eoshift_arguments *>(words);
    const int32_t rank = *a.rank, dim = dim_of(a.dim, rank, false);
    if (*a.shift_rank != 0) check_per_line(a.extents, rank, dim, a.shift_extents);
    if (boundary_per_line(a)) check_per_line(a.extents, rank, dim, a.boundary_extents);
    return prepare_shape_of_array(a.extents, rank, uint32_t(*a.element_size), a.result);
}

// `count` vacated positions from `to`: the BOUNDARY element, else blanks
// for CHARACTER and zero bytes otherwise.
inline void fill_run(char *to, uint32_t step, uint32_t element_size, uint32_t count, const char *boundary,
                     int blank)
{
    for (uint32_t i = 0; i < count; ++i, to += step)
        if (boundary)
            std::memcpy(to, boundary, element_size);
        else
            std::memset(to, blank, element_size);
}

// A shift s > 0 moves elements m + 1 to n to the front and fills the last
// m positions, s <= 0 fills the first m and moves elements 1 to n - m
// behind them; m = min(|s|, n).
void fill_eoshift(const array_family *, void *const *words, char *stack)
{
    const auto &a = *reinterpret_cast<const eoshift_arguments *>(words);
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    const uint32_t e = uint32_t(*a.element_size);
    const bool per_line = boundary_per_line(a);
    const int blank = !present(a.boundary) && *a.character != 0 ? ' ' : 0;
    each_line(a.extents, *a.rank, present(a.dim) ? *a.dim : 1, e, a.base, reinterpret_cast<char *>(a.result[0]),
              [&](uint32_t number, const char *from, char *to, uint32_t step, int32_t n) {
                  const int64_t s = shift_of(a, number);
                  const uint32_t m = uint32_t(s > 0 ? (s < n ? s : n) : (-s < n ? -s : n)), kept = uint32_t(n) - m;
                  const char *boundary =
                      !present(a.boundary) ? nullptr : per_line ? a.boundary + size_t(number) * e : a.boundary;
                  if (s > 0) {
                      copy_run(from + m * step, to, step, e, kept);
                      fill_run(to + kept * step, step, e, m, boundary, blank);
                  } else {
                      fill_run(to, step, e, m, boundary, blank);
                      copy_run(from, to + m * step, step, e, kept);
                  }
              });
}

// n: CSHIFT's ten arguments, the marker and the word above it; EOSHIFT's
// fourteen, the marker and the word above it.
constexpr uint32_t kCshiftWords = 12, kEoshiftWords = 16;

}  // namespace

extern "C" const array_family array_cshift_family = {kCshiftWords, prepare_cshift, fill_cshift};
extern "C" const array_family array_eoshift_family = {kEoshiftWords, prepare_eoshift, fill_eoshift};
