// The fakes of libc_fakes.h.
#include "libc_fakes.h"
#include "fuzz_support.h"

extern "C" {

void set_errno(int value) { fuzz::errno_value = value; }
int get_errno() { return fuzz::errno_value; }

uint32_t exception_mode_word;

// The number comes by address and is read before raise_error, which must not return.
[[noreturn]] void c_fail(const int *number) { fuzz::raise_error(*number); }

}
