// The exception context is current only while the library's handler reports
// or traps a floating-point exception; that handler does not do so yet.
#include "runtime.h"

extern "C" void *__get_exception_context() { return nullptr; }
