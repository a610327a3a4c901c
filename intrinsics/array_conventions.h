// The conventions the array intrinsics share: the family descriptor the
// stack_result shim takes (array_result.inc), the checks of the result
// block, and the loop nest along DIM. The arguments are read through the
// view of the typed reductions' eight words; a family with other words
// builds that view over its own.
#pragma once

#include <cstdint>

#include "runtime/core/runtime.h"

// The descriptor an entry hands to the stack_result shim (array_result.inc).
struct array_family {
    uint32_t words;
    uint32_t (*prepare)(const array_family *, void *const *arguments);
    void (*fill)(const array_family *, void *const *arguments, char *result);
};

namespace array_conventions {

constexpr uintptr_t kAbsent = 0xF0F0F0F0u;
constexpr int kMaxRank = 7;

// The eight arguments of the typed reduction form.
struct reduction_arguments {
    const int32_t *rank;
    const char *base;
    const int32_t *extents;
    const char *mask;
    const int32_t *mask_extents;
    const int32_t *mask_size;
    const int32_t *dim;
    uint32_t *result;
};

inline const reduction_arguments &arguments_of(void *const *words)
{
    return *reinterpret_cast<const reduction_arguments *>(words);
}

inline bool mask_present(const reduction_arguments &a) { return reinterpret_cast<uintptr_t>(a.mask) != kAbsent; }

// ---- Checks and the result block ---------------------------------------
inline uint64_t saturating_product(uint64_t a, int32_t extent)
{
    const uint64_t e = extent > 0 ? uint64_t(extent) : 0;
    if (a == 0 || e == 0) return 0;
    return a > (uint64_t(1) << 40) / e ? uint64_t(1) << 40 : a * e;
}

// D for a result of `bytes`: at least 128 more, a multiple of 8; a size no
// stack holds asks for more than any stack has, so that the probe ends in
// the stack-overflow report.
inline uint32_t stack_room(uint64_t bytes)
{
    const uint64_t room = (bytes + 128 + 7) & ~uint64_t(7);
    return room > 0x7FFFF000u ? 0x7FFFF000u : uint32_t(room);
}

// The elements of an array of `rank` extents; negative extents count as 0.
inline uint64_t elements_of(int32_t rank, const int32_t *extents)
{
    uint64_t n = 1;
    for (int k = 0; k < rank; ++k) n = saturating_product(n, extents[k]);
    return n;
}

// An optional argument is present when its address is not the marker.
inline bool present(const void *argument) { return reinterpret_cast<uintptr_t>(argument) != kAbsent; }

// Element k of an INTEGER argument of `size` bytes (SHAPE, ORDER, SHIFT),
// read with sign; a wider element gives its low four bytes, and a size
// below 1 or of 3 reads nothing and gives 0.
inline int32_t signed_value(const char *base, int32_t size, uint32_t k)
{
    if (size == 1) return reinterpret_cast<const int8_t *>(base)[k];
    if (size == 2) return reinterpret_cast<const int16_t *>(base)[k];
    if (size < 4) return 0;
    int32_t v;
    __builtin_memcpy(&v, base + size_t(k) * uint32_t(size), 4);
    return v;
}

inline void check_supplied_base(uint32_t base)
{
    if (base & 0x80000000u) {
        if (base == 0x80000000u) fortran_error<390>();
        if (base == 0x80808080u) fortran_error<391>();
        fortran_error<392>();
    }
}

// The checks of the form with DIM in their order (388, 174, 389 for MASK,
// the result block); D for a stack result, else 0.
inline uint32_t prepare_along_dim(const reduction_arguments &a, uint32_t result_size)
{
    const int32_t rank = *a.rank, dim = *a.dim;
    if (dim < 1 || dim > rank) fortran_error<388>();
    if (rank > kMaxRank) fortran_error<174>();
    if (mask_present(a))
        for (int k = 0; k < rank; ++k)
            if (a.mask_extents[k] != a.extents[k]) fortran_error<389>();
    uint32_t *const r = a.result;
    uint64_t count = 1;
    if (r[0] == 0) {
        for (int k = 0, j = 2; k < rank; ++k)
            if (k != dim - 1) {
                r[j++] = uint32_t(a.extents[k]);
                count = saturating_product(count, a.extents[k]);
            }
        return stack_room(count * result_size);
    }
    check_supplied_base(r[0]);
    for (int k = 0, j = 2; k < rank; ++k)
        if (k != dim - 1 && int32_t(r[j++]) != a.extents[k]) fortran_error<389>();
    return 0;
}

// ---- The loop nest along DIM -------------------------------------------
// Level 1 is dimension DIM; the others follow in increasing order, the
// first of them varying fastest. Every address is advanced by byte steps.
template <bool Masked, class Line>
void walk_along_dim(const reduction_arguments &a, uint32_t element_size, char *out, uint32_t result_size,
                    Line line)
{
    const int32_t rank = *a.rank, dim = *a.dim - 1;
    const uint32_t mask_size = Masked ? uint32_t(*a.mask_size) : 0;
    int32_t count[kMaxRank], extent[kMaxRank];
    uint32_t step[kMaxRank], mask_step[kMaxRank], back[kMaxRank], mask_back[kMaxRank];
    uint32_t stride = element_size, mask_stride = mask_size;
    uint32_t line_step = 0, line_mask_step = 0;
    int32_t line_extent = 0, outer = 0;
    for (int k = 0; k < rank; ++k) {
        const int32_t e = a.extents[k];
        if (k == dim) {
            line_extent = e;
            line_step = stride;
            line_mask_step = mask_stride;
        } else {
            if (e <= 0) return;     // no result element
            extent[outer] = e;
            step[outer] = stride;
            mask_step[outer] = mask_stride;
            back[outer] = stride * uint32_t(e);
            mask_back[outer] = mask_stride * uint32_t(e);
            count[outer] = e;
            ++outer;
        }
        stride *= uint32_t(e);
        mask_stride *= uint32_t(e);
    }
    const char *at = a.base;
    const char *mask_at = Masked ? a.mask : nullptr;
    for (;;) {
        line(at, line_step, line_extent, mask_at, line_mask_step, out);
        out += result_size;
        int j = 0;
        for (; j < outer; ++j) {
            at += step[j];
            if (Masked) mask_at += mask_step[j];
            if (--count[j] != 0) break;
            count[j] = extent[j];
            at -= back[j];
            if (Masked) mask_at -= mask_back[j];
        }
        if (j == outer) return;
    }
}

template <class Line>
void fill_along_dim(const reduction_arguments &a, char *stack, uint32_t element_size, uint32_t result_size,
                    Line line)
{
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    char *const out = reinterpret_cast<char *>(a.result[0]);
    if (mask_present(a))
        walk_along_dim<true>(a, element_size, out, result_size, line);
    else
        walk_along_dim<false>(a, element_size, out, result_size, line);
}

}  // namespace array_conventions
