// The routine that stands in every pure virtual slot of a virtual-table
// record: a call through such a slot is run-time error 312.
#include "runtime/core/runtime.h"

extern "C" void __bad_vf_call() { runtime_error<312>(); }
