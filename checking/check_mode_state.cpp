// Process-wide state of checking mode.
#include "checking.h"

namespace {
int32_t invalidation_state;
double sai_scatter_factor;
int32_t check_information_state;
}  // namespace

extern "C" {

void *volatile __sai;

void reset_check_mode_state()
{
    __sai = nullptr;
    invalidation_state = 0;
    sai_scatter_factor = 1.0;
    check_information_state = 0;
}

}

namespace checking {

// Empty until the check-mode wrappers and the storage table are built.
code_range wrapper_range() { return {0, 0}; }
code_range sai_routine_range() { return {0, 0}; }

}  // namespace checking
