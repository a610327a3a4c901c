// The services checking mode registers for the layers below it.
#include "runtime.h"

namespace {

// Holds a copy of the registered routines and forwards calls to them while checking is on. Until
// registration it is all zero, so checking is off.
check_mode::services checking;

}  // namespace

namespace check_mode {

void register_services(const services &routines) { checking = routines; }

const services &registered() { return checking; }

// The flag behind table_head is read at each call, so checking can start or stop without
// registering again.
bool on() { return checking.table_head && *checking.table_head; }

void add_sai_entry(void *address, uint32_t length, int kind)
{
    if (on())
        checking.add_sai_entry(address, length, kind);
}

void invalidate_data_block(void *address)
{
    if (on())
        checking.invalidate_data_block(address);
}

void remove_data_block(void *address)
{
    if (on())
        checking.remove_data_block(address);
}

void validate_pointer(const void *address, unsigned length, int kind)
{
    if (on())
        checking.validate_pointer(address, length, kind);
}

uintptr_t validated_area_last() { return on() && checking.validated_area_last ? checking.validated_area_last() : 0; }

}  // namespace check_mode
