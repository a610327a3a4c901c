// Provisional key routines of the console layer, on the C library's get_key,
// until the console layer is built.
#include "system.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

extern "C" {

// Waits for a key.
void GET_KEY(short *code) { *code = static_cast<short>(get_key(1)); }

// The next key, or 0 when none is waiting.
void GET_KEY1(short *code) { *code = static_cast<short>(get_key(0)); }

// GET_KEY_OR_YIELD#: waits for a key, handing lock 1 to the other
// cooperative threads while none is there.
void get_key_or_yield(int16_t *key)
{
    static const int16_t forced = 1;
    for (GET_KEY1(key); !*key; GET_KEY1(key))
        yield(&forced);
}

}
