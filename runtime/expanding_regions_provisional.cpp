// Provisional expanding-region list: empty until virtual storage is built.
#include "runtime.h"

// Regions set up before a module registered take the version of the first that does.
extern "C" void add_expanding_region_version(int16_t) {}
