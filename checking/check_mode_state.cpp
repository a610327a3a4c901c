// Process-wide state of checking mode, and its start: the services the
// layers below reach checking through.
#include "checking.h"
#include "storage_index.h"
#include "libc/conversion/conversion.h"
#include "runtime/core/runtime.h"

void reset_storage_areas();

extern "C" {

void *volatile __sai;

// The markers around the checked entry points (register_entries.S), and the
// first and last of the table's routines.
void __FIRST_CK_STUB__C();
void __LAST_CK_STUB__C();
void __bad_vf_call();

void reset_check_mode_state()
{
    __sai = nullptr;
    reset_storage_areas();
}

}

namespace checking {

namespace {

uintptr_t code_address(void (*routine)()) { return reinterpret_cast<uintptr_t>(routine); }

}  // namespace

check_mode::code_range wrapper_range() { return {code_address(__FIRST_CK_STUB__C), code_address(__LAST_CK_STUB__C)}; }
check_mode::code_range sai_routine_range() { return {code_address(sai::extend_pool), code_address(__bad_vf_call)}; }

}  // namespace checking

void start_checking()
{
    reset_check_mode_state();
    check_mode::register_services(
        {&__sai, checking::wrapper_range(), checking::sai_routine_range(),
         [](void *address, uint32_t length, int kind) { __add_sai_entry(address, static_cast<int>(length), kind); },
         __invalidate_data_block, __remove_data_block,
         [](const void *address, unsigned length, int kind) { __validate_pointer(address, static_cast<int>(length), kind); },
         [] { return sai::state.last_node ? static_cast<uintptr_t>(static_cast<uint32_t>(sai::state.last_node->last)) : 0; }});
    conversion::register_validators(
        {[](const void *address, unsigned length, int kind) { __validate_pointer(address, static_cast<int>(length), kind); },
         __validate_string});
}
