// The exception inquiry as the library itself needs it until the trap API is
// built: the context of the exception being trapped or reported, or null.
#include "runtime.h"
#include "exception_table.h"

extern "C" void *__get_exception_context() { return trap_context.context; }
