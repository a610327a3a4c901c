// Provisional home of the diagnostic disassembly's instruction count, until
// the machine-state text is built.
#include "runtime.h"

extern "C" int32_t disassembly_instruction_count;
int32_t disassembly_instruction_count;
