// Provisional symbol lookup: no map is registered until symbol maps are built,
// so no routine start is known.
#include "runtime.h"

uintptr_t routine_start_of(uintptr_t) { return 0; }
