// Provisional library locks: the two counters start-up makes free. The locks
// and cooperative threads replace this file.
#include "runtime.h"

namespace {
volatile int32_t library_lock[2];
}

extern "C" void __initialise_brennox_critical_sections()
{
    library_lock[0] = 0;
    library_lock[1] = 0;
}
