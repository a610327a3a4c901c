// Check-mode twins of the formatted I/O functions (and of the stream.h
// form) that take their arguments from the caller's stack. Each finds how
// many argument bytes its caller pushed from the "add esp, imm32" (81 C4)
// that follows the call, leaves the bytes after its fixed arguments in
// format_argument_budget for the engine, validates its pointers and jumps to
// the plain function with the caller's arguments untouched (the stubs are
// in formatted_io_wrappers.S). The va_list forms take the bytes from the
// list to the end of the storage area that holds it.
#include "checking.h"
#include "storage_index.h"
#include "libc/libc.h"
#include "runtime/core/runtime.h"
#include "include/stdio.h"

#define CHECKED_ENTRY __attribute__((section(".text$ck_m")))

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

// The bytes from the list to the end of its area: the list is validated for
// reading, or, probed, gives 0 outside every live area. Unknown (-1) while
// checking is off.
int32_t list_budget(const void *list, bool probed)
{
    if (!sai::built())
        return -1;
    const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list));
    if (probed) {
        if (sai::confirm(address, 1, sai::read) != 0)
            return 0;
    } else {
        sai::validate(address, 1, sai::read);
    }
    return static_cast<int32_t>(sai::state.last_node->last - static_cast<int32_t>(address) + 1);
}

}  // namespace

extern "C" {

CHECKED_ENTRY int vprintf__C(const char *format, va_list list)
{
    format_argument_budget = list_budget(list, false);
    __validate_string(format);
    return vprintf(format, list);
}

CHECKED_ENTRY int vfprintf__C(FILE *stream, const char *format, va_list list)
{
    format_argument_budget = list_budget(list, false);
    __validate_pointer(stream, kFileRecordBytes, 0);
    __validate_string(format);
    return vfprintf(stream, format, list);
}

CHECKED_ENTRY int vsprintf__C(char *buffer, const char *format, va_list list)
{
    format_argument_budget = list_budget(list, true);
    __validate_pointer(buffer, 1, 1);
    __validate_string(format);
    return vsprintf(buffer, format, list);
}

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
