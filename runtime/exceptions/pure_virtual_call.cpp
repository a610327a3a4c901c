// The routine that stands in every pure virtual slot of a virtual-table
// record: a call through such a slot is run-time error 312. It also closes
// the range of checking mode's table routines (.text$sai_a to .text$sai_z),
// which the fatal path steps over.
#include "runtime/core/runtime.h"

extern "C" __attribute__((section(".text$sai_z"))) void __bad_vf_call() { runtime_error<312>(); }
