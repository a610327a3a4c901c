// A call of a type-free array intrinsic from its argument words: the result
// block (supplied when R[0] is set, else on the stack) and 16 INTEGER*4
// elements of storage marked 0xCCCCCCCC for a supplied result.
#pragma once

#include <cstdint>
#include <vector>

#include "array_harness.h"
#include "brox_test.h"

namespace harness {

inline uint32_t word(const void *p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

struct words_call {
    uint32_t block[10] = {};
    std::vector<int32_t> storage = std::vector<int32_t>(16, int32_t(0xCCCCCCCC));
    array_call call = {};

    void run(void (*routine)(), const std::vector<uint32_t> &arguments)
    {
        call.target = reinterpret_cast<void *>(routine);
        call.count = uint32_t(arguments.size());
        for (size_t i = 0; i < arguments.size(); ++i) call.words[i] = arguments[i];
        brox::fpu_guard guard;
        array_harness(&call);
    }
    // The first n elements of a supplied result.
    std::vector<int32_t> result(size_t n) const
    {
        const int32_t *at = reinterpret_cast<const int32_t *>(uintptr_t(block[0]));
        return std::vector<int32_t>(at, at + n);
    }
};

}  // namespace harness
