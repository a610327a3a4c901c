// RESHAPE with its optional PAD and ORDER: type-free, elements moved as byte
// blocks of the element size, through the result conventions of
// array_conventions.h. Every check, a negative SHAPE value among them,
// comes before any stack is taken or element written.
#include <cstdint>
#include <cstring>

#include "array_conventions.h"

namespace {

using namespace array_conventions;

struct reshape_arguments {
    const int32_t *rank;
    const char *base;
    const int32_t *extents;
    const int32_t *element_size;
    const int32_t *shape_rank;
    const char *shape;
    const int32_t *shape_extents;
    const int32_t *shape_size;
    const int32_t *pad_rank;
    const char *pad;
    const int32_t *pad_extents;
    const int32_t *order_rank;
    const char *order;
    const int32_t *order_extents;
    const int32_t *order_size;
    uint32_t *result;
};

// The result's rank, extents and the order of its dimensions (0-based).
struct layout {
    int rank;
    int32_t extents[kMaxRank];
    int order[kMaxRank];
};

layout layout_of(const reshape_arguments &a)
{
    layout l;
    l.rank = a.shape_extents[0];
    for (int k = 0; k < l.rank; ++k) {
        l.extents[k] = signed_value(a.shape, *a.shape_size, uint32_t(k));
        l.order[k] = present(a.order) ? signed_value(a.order, *a.order_size, uint32_t(k)) - 1 : k;
    }
    return l;
}

uint32_t prepare_reshape(const array_family *, void *const *words)
{
    const auto &a = *reinterpret_cast<const reshape_arguments *>(words);
    if (*a.shape_rank != 1) fortran_error<400>();
    const bool pad = present(a.pad);
    if (pad && *a.pad_rank == 0) fortran_error<402>();
    const uint64_t pad_count = pad ? elements_of(*a.pad_rank, a.pad_extents) : 0;
    if (present(a.order)) {
        if (*a.order_rank != 1) fortran_error<401>();
        if (a.order_extents[0] != a.shape_extents[0]) fortran_error<394>();
    }
    const int32_t rank = a.shape_extents[0];
    if (rank < 1 || rank > kMaxRank) fortran_error<174>();
    const layout l = layout_of(a);
    const uint32_t e = uint32_t(*a.element_size);
    uint64_t bytes = e;
    for (int k = 0; k < rank; ++k) {
        if (l.extents[k] < 0) fortran_error<389>();
        bytes = saturating_product(bytes, l.extents[k]);
    }
    if (present(a.order)) {
        uint32_t seen = 0;
        for (int k = 0; k < rank; ++k) {
            if (l.order[k] < 0 || l.order[k] >= rank) fortran_error<395>();
            seen ^= 1u << l.order[k];
        }
        if (seen != (1u << rank) - 1) fortran_error<395>();
    }
    uint32_t *const r = a.result;
    if (r[0] == 0) {
        for (int k = 0; k < rank; ++k) r[2 + k] = uint32_t(l.extents[k]);
    } else {
        check_supplied_base(r[0]);
        for (int k = 0; k < rank; ++k)
            if (int32_t(r[2 + k]) != l.extents[k]) fortran_error<389>();
    }
    if (pad_count == 0 && uint64_t(e) * elements_of(*a.rank, a.extents) < bytes) fortran_error<389>();
    return r[0] == 0 ? stack_room(bytes) : 0;
}

// The result in ORDER's subscript order, ORDER(1) innermost: SOURCE's
// elements in storage order, then PAD's, PAD again from its start each
// time it is used up.
void fill_reshape(const array_family *, void *const *words, char *stack)
{
    const auto &a = *reinterpret_cast<const reshape_arguments *>(words);
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    const layout l = layout_of(a);
    const uint32_t e = uint32_t(*a.element_size);
    uint32_t stride[kMaxRank], count[kMaxRank] = {};
    uint64_t total = 1;
    uint32_t step = e;
    for (int k = 0; k < l.rank; ++k) {
        stride[k] = step;
        step *= uint32_t(l.extents[k]);
        total *= uint32_t(l.extents[k]);
    }
    const uint64_t supply = elements_of(*a.rank, a.extents);
    const uint64_t pad_count = present(a.pad) ? elements_of(*a.pad_rank, a.pad_extents) : 0;
    char *out = reinterpret_cast<char *>(a.result[0]);
    const char *from = a.base, *pad_at = a.pad;
    uint64_t pad_used = 0;
    for (uint64_t t = 0; t < total; ++t) {
        if (t < supply) {
            std::memcpy(out, from, e);
            from += e;
        } else {
            if (pad_used == pad_count) pad_used = 0, pad_at = a.pad;
            std::memcpy(out, pad_at, e);
            pad_at += e;
            ++pad_used;
        }
        for (int level = 0; level < l.rank; ++level) {
            const int d = l.order[level];
            out += stride[d];
            if (++count[d] < uint32_t(l.extents[d])) break;
            count[d] = 0;
            out -= stride[d] * uint32_t(l.extents[d]);
        }
    }
}

// n: the sixteen arguments and the marker.
constexpr uint32_t kReshapeWords = 17;

}  // namespace

extern "C" const array_family array_reshape_family = {kReshapeWords, prepare_reshape, fill_reshape};
