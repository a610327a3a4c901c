// errno lives in the exported data block, behind __errno_address.
#include "descriptors.h"
#include "runtime/core/runtime.h"

extern "C" {

void set_errno(int value) { exported_data.errno_value = value; }
int get_errno() { return exported_data.errno_value; }

}
