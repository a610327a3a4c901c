// Provisional key routines of the console layer, on the C library's get_key,
// until the console layer is built.
#include "system.h"
#include "libc/libc.h"

extern "C" {

// Waits for a key.
void GET_KEY(short *code) { *code = static_cast<short>(get_key(1)); }

// The next key, or 0 when none is waiting.
void GET_KEY1(short *code) { *code = static_cast<short>(get_key(0)); }

}
