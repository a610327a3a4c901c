// Process-wide state of checking mode, and its start: the services the
// layers below reach checking through.
#include "checking.h"
#include "libc/conversion/conversion.h"
#include "runtime/core/runtime.h"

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
check_mode::code_range wrapper_range() { return {0, 0}; }
check_mode::code_range sai_routine_range() { return {0, 0}; }

}  // namespace checking

void start_checking()
{
    reset_check_mode_state();
    check_mode::register_services({&__sai, checking::wrapper_range(),
                                   checking::sai_routine_range(), __add_sai_entry, __invalidate_data_block,
                                   __remove_data_block, __validate_pointer});
    conversion::register_validators({__validate_pointer, __validate_string});
}
