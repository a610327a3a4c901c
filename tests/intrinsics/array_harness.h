// An assembly harness for the array intrinsics: it pushes the marker and a
// routine's argument words as compiled code does, calls it, removes the
// words and records where the stack pointer ended up and what the words at
// and above the stack top T (ESP before the pushes) held before and after.
#pragma once

#include <cstddef>
#include <cstdint>

namespace harness {

struct array_call {
    // What the call gets.
    void *target;
    uint32_t count;          // argument words, without the marker
    uint32_t words[16];      // words[0] is the first argument (pushed last)
    // What the call leaves.
    uint32_t top;            // T
    int32_t esp_delta;       // ESP after removing the words, minus T
    uint32_t word_at_new_esp;
    uint32_t above_before[16], above_after[16];   // the words from T up
    // For array_harness_pair: the words of the result (from the R[0] of the
    // result block in words[7]) copied once both calls are done.
    uint32_t result_words;
    uint32_t result[16];
};

static_assert(offsetof(array_call, top) == 72);
static_assert(offsetof(array_call, above_before) == 84);
static_assert(offsetof(array_call, above_after) == 148);
static_assert(offsetof(array_call, result_words) == 212);

extern "C" void array_harness(array_call *call);

// Two calls in a row, the second pushed below what the first left: its T
// is the stack pointer after the first (its words from T up include the
// first result). Both results are copied out before the space is given back.
extern "C" void array_harness_pair(array_call *first, array_call *second);

}  // namespace harness
