// Check-mode twins of the formatted I/O functions (and of the stream.h
// form) that take their arguments from the caller's stack. Each finds how
// many argument bytes its caller pushed from the "add esp, imm32" (81 C4)
// that follows the call, leaves the bytes after its fixed arguments in
// format_argument_budget for the engine, validates its pointers and jumps to
// the plain function with the caller's arguments untouched (the stubs are
// in formatted_io_wrappers.S).
#include "checking.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"

namespace {

// What the first argument of a formatted function is, and how it is checked
// (the stubs pass its number).
enum first_argument { format_first = 0, buffer_written = 1, string_read = 2, stream_read = 3 };
constexpr unsigned kFileRecordBytes = 564;

// -1 (unknown) when the caller's code does not adjust the stack that way.
int32_t argument_bytes_after(const unsigned char *return_address, int fixed_bytes)
{
    if (return_address[0] != 0x81 || return_address[1] != 0xC4)
        return -1;
    int32_t pushed;
    __builtin_memcpy(&pushed, return_address + 2, 4);
    int32_t after = pushed - fixed_bytes;
    if (after < 0)
        runtime_error<290>();
    return after;
}

}  // namespace

extern "C" {

// Called by the stubs (formatted_io_wrappers.S) with the caller's return
// address, the address of the first argument, the bytes of the fixed
// arguments (the format last) and the kind of the first argument.
void prepare_formatted_call(const unsigned char *return_address, void **arguments, int fixed_bytes, int first)
{
    format_argument_budget = argument_bytes_after(return_address, fixed_bytes);
    switch (first) {
    case buffer_written: __validate_pointer(arguments[0], 1, 1); break;
    case string_read: __validate_pointer(arguments[0], 1, 0); break;
    case stream_read: __validate_pointer(arguments[0], kFileRecordBytes, 0); break;
    default: break;
    }
    __validate_string(static_cast<const char *>(arguments[fixed_bytes / 4 - 1]));
}

}
