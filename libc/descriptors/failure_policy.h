// The failure policy of the C library: each failing place is a site
// {run-time error, mask}. While the exception-mode word has a bit of the mask
// the failure is fatal; otherwise the caller returns its soft result.
#pragma once

#include "runtime/core/runtime.h"

namespace failure_mask {
constexpr uint32_t kSetUp = 0x04;             // buffer set-up and indicators
constexpr uint32_t kRead = 0x08;
constexpr uint32_t kWrite = 0x10;
constexpr uint32_t kOpenCloseSeekFlush = 0x1C;
}  // namespace failure_mask

// Inlined, so the failing routine is the innermost of the report.
template <int N, uint32_t Mask>
[[gnu::always_inline]] inline void c_library_failure()
{
    if (exception_mode_word & Mask)
        runtime_error<N>();
}
