// The routines the layers above give the format engines: the run-time error
// path and check-mode validation.
#include "format_engine.h"

namespace {

conversion::failure_routine failure;
conversion::validators validation;

}  // namespace

namespace conversion {

void register_failure_routine(failure_routine routine) { failure = routine; }

void register_validators(const validators &routines) { validation = routines; }

}  // namespace conversion

namespace format_engine {

// Registered first thing at start-up; without it there is no report to give.
void fail(int number)
{
    if (failure)
        failure(number);
    __builtin_trap();
}

void validate_pointer(const void *address, unsigned length, int kind)
{
    if (validation.pointer)
        validation.pointer(address, length, kind);
}

const char *validate_string(const char *text)
{
    return validation.string ? validation.string(text) : text;
}

}  // namespace format_engine
