// Provisional entries of the table of valid storage areas. Checking mode is
// not built: with __sai at 0, as outside checking mode, they do nothing.
#include "checking.h"

extern "C" {

void __add_sai_entry(void *, uint32_t, int) {}

void __invalidate_data_block(void *) {}

void __remove_data_block(void *) {}

}
