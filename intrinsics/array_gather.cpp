// PACK and UNPACK: type-free gather and scatter under a MASK, elements moved
// as byte blocks of the element size, through the result conventions of
// array_conventions.h. PACK checks its supply of result positions and
// UNPACK its supply of VECTOR elements while they copy (397, 403); every
// other check comes before the first element is written.
#include <cstdint>
#include <cstring>

#include "array_conventions.h"

namespace {

using namespace array_conventions;

// Selects elements under a MASK: PACK gathers the true ones into a vector, and UNPACK scatters a
// vector over the true positions and takes FIELD elsewhere. For each, a prepare step validates the
// arguments and returns the stack bytes wanted, or 0 when the caller supplied the result; the fill
// step then copies. The two steps communicate through the result block, where word 0 is the data
// address (0 asks for a stack result) and the extents start at word 2. Fill repeats none of
// prepare's shape checks, so prepare must run first.
inline uint32_t count_of(const int32_t *size) { return *size > 0 ? uint32_t(*size) : 0u; }

// ---- PACK ---------------------------------------------------------------
struct pack_arguments {
    const int32_t *rank;
    const char *base;
    const int32_t *extents;
    const int32_t *element_size;
    // Rank 0 means a scalar MASK, whose extents are then not read.
    const int32_t *mask_rank;
    const char *mask;
    const int32_t *mask_extents;
    const int32_t *mask_size;
    const char *vector;
    // Read only when VECTOR is present.
    const int32_t *vector_size;
    uint32_t *result;
};

// The result's bytes: room for VECTOR, or for every element of ARRAY, on
// the stack; R[2] elements of a supplied result.
uint64_t pack_result_bytes(const pack_arguments &a, uint64_t array_bytes)
{
    const uint32_t e = uint32_t(*a.element_size);
    // The number of true elements is not known before the copy, so without VECTOR the stack gets
    // room for the whole array. A VECTOR of 5 elements of 8 bytes asks for 40 bytes instead.
    if (a.result[0] == 0) return present(a.vector) ? uint64_t(e) * count_of(a.vector_size) : array_bytes;
    return uint64_t(e) * a.result[2];
}

uint32_t prepare_pack(const array_family *, void *const *words)
{
    const auto &a = *reinterpret_cast<const pack_arguments *>(words);
    const int32_t rank = *a.rank;
    if (rank > kMaxRank) fortran_error<174>();
    const uint64_t array_bytes = uint64_t(uint32_t(*a.element_size)) * elements_of(rank, a.extents);
    if (*a.mask_rank != 0) {
        if (*a.mask_rank != rank) fortran_error<389>();
        for (int k = 0; k < rank; ++k)
            if (a.mask_extents[k] != a.extents[k]) fortran_error<389>();
    }
    if (a.result[0] != 0) check_supplied_base(a.result[0]);
    const uint64_t bytes = pack_result_bytes(a, array_bytes);
    const uint64_t vector_bytes = uint64_t(uint32_t(*a.element_size)) * (present(a.vector) ? count_of(a.vector_size) : 0);
    if (a.result[0] != 0 && present(a.vector) && bytes != vector_bytes) fortran_error<396>();
    // A scalar true MASK selects every element, so the sizes can be settled here and fill can copy
    // in one block without a bounds test. Six elements with a VECTOR of 4 give 398; without
    // VECTOR, a supplied result of 7 gives 399.
    if (*a.mask_rank == 0 && *a.mask == 1) {
        if (present(a.vector) && vector_bytes < array_bytes) fortran_error<398>();
        if (!present(a.vector) && bytes != array_bytes) fortran_error<399>();
    }
    return a.result[0] == 0 ? stack_room(bytes) : 0;
}

void fill_pack(const array_family *, void *const *words, char *stack)
{
    const auto &a = *reinterpret_cast<const pack_arguments *>(words);
    const uint32_t e = uint32_t(*a.element_size);
    const uint64_t n = elements_of(*a.rank, a.extents);
    // Must be computed before the stack address is stored: a nonzero word 0 would make the helper
    // read the extent in word 2, which is not yet set for a stack result.
    const uint64_t bytes = pack_result_bytes(a, uint64_t(e) * n);
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    char *const out = reinterpret_cast<char *>(a.result[0]);
    uint64_t packed = 0;
    if (*a.mask_rank != 0) {
        const uint32_t mask_size = uint32_t(*a.mask_size);
        const char *at = a.base, *mask_at = a.mask;
        for (uint64_t i = 0; i < n; ++i, at += e, mask_at += mask_size)
            if (*mask_at == 1) {
                // Tested before the write. With a supplied result of three 4-byte elements, a
                // fourth true element needs 16 bytes against 12 and stops with 397, the first
                // three already being written.
                if ((packed + 1) * e > bytes) fortran_error<397>();
                std::memcpy(out + packed * e, at, e);
                ++packed;
            }
    } else if (*a.mask == 1) {
        std::memcpy(out, a.base, size_t(n * e));
        packed = n;
    }
    if (present(a.vector)) {
        const uint32_t size = count_of(a.vector_size);
        // The tail keeps its positions: with 2 elements packed and a VECTOR of 5, result elements
        // 3 to 5 are VECTOR's elements 3 to 5. A scalar false MASK packs nothing, so all of VECTOR
        // is copied.
        if (packed < size) std::memcpy(out + packed * e, a.vector + packed * e, size_t((size - packed) * e));
        a.result[2] = size;
    } else {
        // Without VECTOR the extent becomes the number packed, which can be less than the room
        // reserved or the extent the caller supplied.
        a.result[2] = uint32_t(packed);
    }
}

// ---- UNPACK -------------------------------------------------------------
struct unpack_arguments {
    const int32_t *rank;
    const char *vector;
    const int32_t *vector_size;
    const int32_t *element_size;
    const char *mask;
    const int32_t *mask_extents;
    const int32_t *mask_size;
    const int32_t *field_rank;
    const char *field;
    const int32_t *field_extents;
    uint32_t *result;
};

// The result block with MASK's extents, then an array FIELD's shape (389).
uint32_t prepare_unpack(const array_family *, void *const *words)
{
    const auto &a = *reinterpret_cast<const unpack_arguments *>(words);
    const int32_t rank = *a.rank;
    if (rank > kMaxRank) fortran_error<174>();
    uint32_t *const r = a.result;
    // Kept as a flag because the return value depends on it after the shape checks.
    const bool stack = r[0] == 0;
    if (stack) {
        for (int k = 0; k < rank; ++k) r[2 + k] = uint32_t(a.mask_extents[k]);
    } else {
        check_supplied_base(r[0]);
        for (int k = 0; k < rank; ++k)
            if (int32_t(r[2 + k]) != a.mask_extents[k]) fortran_error<389>();
    }
    if (*a.field_rank != 0) {
        if (*a.field_rank != rank) fortran_error<389>();
        for (int k = 0; k < rank; ++k)
            if (a.field_extents[k] != a.mask_extents[k]) fortran_error<389>();
    }
    return stack ? stack_room(uint64_t(uint32_t(*a.element_size)) * elements_of(rank, a.mask_extents)) : 0;
}

void fill_unpack(const array_family *, void *const *words, char *stack)
{
    const auto &a = *reinterpret_cast<const unpack_arguments *>(words);
    if (stack) a.result[0] = reinterpret_cast<uintptr_t>(stack);
    const uint32_t e = uint32_t(*a.element_size), mask_size = uint32_t(*a.mask_size);
    // A step of 0 rereads the same scalar FIELD for each false position.
    const uint32_t field_step = *a.field_rank != 0 ? e : 0;
    const uint64_t n = elements_of(*a.rank, a.mask_extents);
    const uint32_t supply = count_of(a.vector_size);
    char *out = reinterpret_cast<char *>(a.result[0]);
    const char *mask_at = a.mask, *field_at = a.field, *next = a.vector;
    uint32_t used = 0;
    for (uint64_t i = 0; i < n; ++i, out += e, mask_at += mask_size, field_at += field_step)
        if (*mask_at == 1) {
            // Tested before VECTOR is read, so a true position beyond its last element ends in
            // 403; surplus VECTOR elements are ignored.
            if (used == supply) fortran_error<403>();
            std::memcpy(out, next, e);
            // Only a true position consumes VECTOR, while FIELD advances with the result. MASK (T,
            // F, T), VECTOR (1, 2) and FIELD (7, 8, 9) give (1, 8, 2).
            next += e;
            ++used;
        } else {
            std::memcpy(out, field_at, e);
        }
}

// n: PACK's eleven arguments, the marker and the word above it; UNPACK's
// eleven and the marker.
constexpr uint32_t kPackWords = 13, kUnpackWords = 12;

}  // namespace

extern "C" const array_family array_pack_family = {kPackWords, prepare_pack, fill_pack};
extern "C" const array_family array_unpack_family = {kUnpackWords, prepare_unpack, fill_unpack};
